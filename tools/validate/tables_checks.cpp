// Checks of the symbol table, the soft-keyboard tables, the emoji pages and
// the short texts against what their readers rely on.
#include <cstdio>
#include <set>
#include <string>

#include "tools/source/gbk_map.h"
#include "tools/tables/emoji_select.h"
#include "tools/tables/short_texts.h"
#include "tools/tables/softkey_layout.h"
#include "tools/tables/softkey_pages.h"
#include "tools/tables/symbol_table.h"
#include "tools/validate/check.h"

namespace {

std::string hex(unsigned v) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%X", v);
  return buf;
}

// A GB character with an assigned code, as a 16-bit entry (lead byte low).
bool is_assigned_gb(std::uint16_t entry) {
  const unsigned lead = entry & 0xFF, trail = entry >> 8;
  return lead >= 0x81 && lead <= 0xFE && trail >= 0x40 && trail != 0x7F &&
         GbkMap::get().unicode_of(static_cast<GbChar>(entry)) != 0;
}

}  // namespace

DIVOVAZEDU_CHECK(symbol_table) {
  const std::string table = ctx.read("lumoszsj.zvd");
  // The table area holds 1280 bytes; the pages stop at the first entry of
  // 0x9FFF or less.
  if (!ctx.expect(table.size() == kSymbolTableSize, "lumoszsj.zvd is not 1280 bytes")) return;
  std::size_t count = 0;
  while (count < kSymbolTableEntries && read_u16(table, 2 * count) > kSymbolTableEnd) ++count;
  std::set<std::uint16_t> seen;
  for (std::size_t i = 0; i < count; ++i) {
    const std::uint16_t v = read_u16(table, 2 * i);
    ctx.expect(is_assigned_gb(v), "symbol " + std::to_string(i) + " (" + hex(v) + ") is no GB character");
    ctx.expect(seen.insert(v).second, "symbol " + hex(v) + " twice");
  }
  for (std::size_t i = count; i < kSymbolTableEntries; ++i)
    if (!ctx.expect(read_u16(table, 2 * i) == 0, "bytes after the end of the symbols")) break;
  ctx.expect(count >= 100, "fewer than ten pages of symbols");
  ctx.expect(gbk_to_utf8(table.substr(0, 4)) == "、。", "the symbols do not start with 、。");
  ctx.note("lumoszsj.zvd " + std::to_string(table.size()) + " bytes, " + std::to_string(count) + " symbols");
}

DIVOVAZEDU_CHECK(softkey_tables) {
  const std::string table = ctx.read("lumoskfh.zvd");
  const std::string text = ctx.read("softkey.txt");
  if (!ctx.expect(table.size() >= kSoftkeyFileSize && table.size() <= kSoftkeyFileLimit,
                  "lumoskfh.zvd is " + std::to_string(table.size()) + " bytes, not 1192..1300"))
    return;
  ctx.expect(text.size() <= kSoftkeyTextSize, "softkey.txt is longer than 100 bytes");
  // The region as loaded: "softkey.txt" lies over the table from 1032.
  std::string region = table;
  region.replace(kSoftkeyTextOffset, text.size(), text);

  // Key characters: typed by the keyboard and looked up again by the key
  // path, so each must be unique, typeable and no paging key.
  std::set<char> keys;
  for (std::size_t k = 0; k < kKeyPositions; ++k) {
    const char c = region[k];
    ctx.expect(c > ' ' && c < 0x7F && !(c >= 'A' && c <= 'Z'), "key character " + std::to_string(k) + " is not typeable");
    ctx.expect(kSoftkeyPagingKeys.find(c) == std::string_view::npos, std::string("key character ") + c + " pages");
    ctx.expect(keys.insert(c).second, std::string("key character ") + c + " twice");
  }
  ctx.expect(region.substr(10, 30) == "qwertyuiopasdfghjkl;zxcvbnm,./",
             "positions 10..39 are not the big keyboard's letter rows");

  int entries = 0;
  for (int p = 1; p <= kSymbolPageCount; ++p) {
    for (std::size_t k = 0; k < kKeyPositions; ++k) {
      const std::size_t at = symbol_entry_offset(p, k);
      const std::uint16_t v = read_u16(region, at);
      const std::string where = "page " + std::to_string(p) + " key " + std::to_string(k);
      if (at < kFirstUnicodeEntry) {
        ctx.expect(v == 0 || is_assigned_gb(v) || (v > 0x20 && v < 0x7F), where + " is no GB symbol");
      } else {
        // A UTF-16 entry is always committed as a reference: it must be a
        // real code unit, never 0 or half a surrogate pair.
        ctx.expect(v >= 0x20 && (v < 0xD800 || v > 0xDFFF), where + " is no code unit");
      }
      entries += v != 0;
    }
  }
  ctx.expect(gbk_to_utf8(region.substr(symbol_entry_offset(1, 0), 4)) == "，。", "page 1 does not start with ，。");
  ctx.expect(read_u16(region, symbol_entry_offset(11, 0)) == 0x2660, "page 11 does not start with ♠");

  const std::string lane = ctx.read("pmjpfh.txt");
  const std::size_t lane_used = kSymbolLaneGroups * kSymbolLaneGroupSize;
  if (ctx.expect(lane.size() >= lane_used && lane.size() <= 50, "pmjpfh.txt is not 44..50 bytes")) {
    for (std::size_t i = 0; i < lane_used; ++i)
      ctx.expect(lane[i] > ' ' && lane[i] < 0x7F, "symbol lane byte " + std::to_string(i) + " is no symbol");
  }
  ctx.note("lumoskfh.zvd " + std::to_string(table.size()) + " bytes, " + std::to_string(entries) +
           " symbols on 12 pages; softkey.txt " + std::to_string(text.size()) + " bytes; pmjpfh.txt " +
           std::to_string(lane.size()) + " bytes");
}

DIVOVAZEDU_CHECK(emoji_pages) {
  const std::string pages = ctx.read("qvbgfh0.zvd");
  if (!ctx.expect(pages.size() == kEmojiFileSize && pages.size() <= kEmojiFileLimit,
                  "qvbgfh0.zvd is not " + std::to_string(kEmojiFileSize) + " bytes"))
    return;
  ctx.expect(pages.substr(0, kEmojiHeadSize) == std::string(kEmojiHeadSize, '\0'), "head is not clear");
  std::set<std::uint32_t> seen;
  for (int p = 1; p <= kEmojiPageCount; ++p) {
    for (int k = 1; k <= static_cast<int>(kEmojiPerPage); ++k) {
      const std::uint32_t cp = read_u32(pages, emoji_entry_offset(p, k));
      const std::string where = "emoji page " + std::to_string(p) + " key " + std::to_string(k);
      ctx.expect(cp >= 0xA9 && cp <= 0x10FFFF && (cp < 0xD800 || cp > 0xDFFF), where + " is no emoji");
      ctx.expect(!is_emoji_component(cp), where + " is only part of a sequence");
      ctx.expect(seen.insert(cp).second, where + " repeats U+" + hex(cp));
    }
  }
  ctx.expect(read_u32(pages, emoji_entry_offset(1, 1)) == 0x1F600, "page 1 key 1 is not U+1F600");
  ctx.note("qvbgfh0.zvd " + std::to_string(pages.size()) + " bytes, " + std::to_string(seen.size()) +
           " emoji on 31 pages");
}

DIVOVAZEDU_CHECK(short_texts) {
  const std::string table = ctx.read("lumodwdw.txt");
  ctx.expect(table.rfind(kShortTextSeparator, 0) == 0, "lumodwdw.txt does not start with a '$' run");
  // Without an end mark, records that the editor appends stay visible.
  ctx.expect(table.find("##") == std::string::npos, "lumodwdw.txt holds an end mark");
  const std::vector<ShortText> records = parse_short_texts(table);
  std::set<std::string> codes;
  for (const ShortText& r : records) {
    const std::string problem = short_text_problem(r);
    ctx.expect(problem.empty(), problem);
    ctx.expect(codes.insert(r.code).second, "short-text code " + r.code + " twice");
    const auto back = utf8_to_gbk_strict(gbk_to_utf8(r.text));
    ctx.expect(back && *back == r.text, "short text " + r.code + " is no clean GB text");
  }
  ctx.expect(records.size() >= 10, "fewer than ten short texts");
  const auto address = find_short_text(table, "dz");
  ctx.expect(address && gbk_to_utf8(*address).rfind("地址：", 0) == 0, "code dz does not find the address");
  ctx.expect(!find_short_text(table, "d"), "a part of a code finds a text");
  ctx.note("lumodwdw.txt " + std::to_string(table.size()) + " bytes, " + std::to_string(records.size()) +
           " short texts");
}

// Files that the fixed-table loader reads but this system gives no content:
// absent, or (when another generator gives them content) within their areas.
// "lmpyzdfy.txt" is read over the second part of "lmhzbs.zvd", so it must
// stay empty.
DIVOVAZEDU_CHECK(unfilled_tables) {
  struct Area {
    const char* name;
    long limit;
  } areas[] = {{"lmdwhz0.zvd", 2560}, {"lumodzk0.zvd", 0x3000}, {"lmwbpy.txt", 768}, {"lmpyzdfy.txt", 0}};
  std::string absent;
  for (const Area& a : areas) {
    const long size = ctx.size(a.name);
    if (size < 0) {
      absent += std::string(absent.empty() ? "" : ", ") + a.name;
      continue;
    }
    ctx.expect(size <= a.limit, std::string(a.name) + " is larger than " + std::to_string(a.limit) + " bytes");
    ctx.note(std::string(a.name) + " " + std::to_string(size) + " bytes");
  }
  if (!absent.empty()) ctx.note("not shipped: " + absent);
}
