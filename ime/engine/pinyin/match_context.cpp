#include "ime/engine/pinyin/match_context.h"

#include <cstring>

#include "common/block_writes.h"
#include "common/pinyin_tables.h"

MatchContext MatchContext::now(char* block, const char* table) {
  MatchContext c;
  c.block = block;
  c.table = table;
  c.version = block_write_version();
  std::memcpy(c.mode, pyszsj, sizeof c.mode);
  static_assert(sizeof c.retroflex == sizeof smb);
  std::memcpy(c.retroflex, smb, sizeof c.retroflex);
  c.v_key = vym;
  std::memcpy(&c.settings, &szsj1, sizeof c.settings);
  return c;
}

bool MatchContext::operator==(const MatchContext& o) const {
  return block == o.block && table == o.table && version == o.version && std::memcmp(mode, o.mode, sizeof mode) == 0 &&
         std::memcmp(retroflex, o.retroflex, sizeof retroflex) == 0 && v_key == o.v_key &&
         std::memcmp(&settings, &o.settings, sizeof settings) == 0;
}
