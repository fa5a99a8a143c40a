/*
 * Turns the setting, 1 to 10, into a percentage (50 for other values) and that into byte limits
 * for the scans.
 */
#include "ime/engine/pinyin/sentence_spans.h"

#include "common/datablock_layout.h"
#include "common/settings.h"

std::int32_t getyjkjscd(std::int32_t flag) {
  const int setting = szsj1.sentence_search_span;
  const std::int64_t c = setting >= 1 && setting <= 10 ? 10 * setting : 50;
  // 50 gives 28664 + 8192 = 36856; 100 gives 65520, just inside the 64 KiB.
  if (flag == 0) return static_cast<std::int32_t>(c * 57328 / 100 + 8192);
  if (c == 10) return 8192;
  if (c == 20) return 20480;
  if (c == 30) return 36864;
  const std::int64_t region = lmmem0.sentmem_len > 65536 ? lmmem0.sentmem_len - 65536 : 0;
  return static_cast<std::int32_t>(c * region / 100 + 65536);
}
