#include "ime/engine/pinyin/candidate_filter.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "common/common.h"
#include "common/gbindex.h"
#include "ime/engine/candidate_list.h"
#include "ime/engine/composition.h"
#include "ime/engine/digits/digit_input.h"
#include "ime/engine/digits/strokes.h"
#include "ime/engine/wubi/wubi_phrases.h"
#include "ime/engine/pinyin/candidate_insert.h"
#include "ime/engine/pinyin/candidate_items.h"
#include "ime/engine/pinyin/full_pinyin_parser.h"
#include "ime/engine/pinyin/pinyin_state.h"
#include "ime/engine/pinyin/search_passes.h"
#include "ime/engine/pinyin/single_characters.h"
#include "ime/engine/pinyin/syllable_codes.h"

namespace {

constexpr std::size_t kGridBytes = 2 * static_cast<std::size_t>(kGbkIndexCount);

char* saved_text(char* data) {
  if (!data || lmmem0.pyscratch_len <= kSearchResultAt) return nullptr;
  return data + lmmem0.pyscratch_off + kSearchResultAt;
}

std::size_t saved_room() { return std::min<std::size_t>(kSearchResultMax, lmmem0.pyscratch_len - kSearchResultAt); }

int keys_held() { return static_cast<int>(std::clamp<std::int64_t>(lumo.key_count, 0, kMaxParsedKeys)); }

// The items of a saved candidate text: runs of bytes above 0x20, with the
// leading digit and hint bytes (up to '9') left off.
std::vector<std::string_view> saved_items(std::string_view text) {
  std::vector<std::string_view> items;
  std::size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && static_cast<unsigned char>(text[i]) <= '9') ++i;
    std::size_t end = i;
    while (end < text.size() && static_cast<unsigned char>(text[end]) > 0x20) ++end;
    if (end > i) items.push_back(text.substr(i, end - i));
    i = end;
  }
  return items;
}

void restore_saved(std::string_view saved) {
  clear_candidates();
  append_candidate_text(saved, kCandidateBufferSize);
}

// The first stroke of a GB character ('1'..'5'), 0 when unknown.
char first_stroke(const char* table, unsigned char lead, unsigned char trail) {
  const int index = gbk_index(lead, trail);
  if (!table || index < 0) return 0;
  std::uint16_t code;
  std::memcpy(&code, table + 2 * static_cast<std::size_t>(index), sizeof code);
  const int stroke = code & 7;
  return stroke ? static_cast<char>('0' + stroke) : 0;
}

// Only the '/' after exactly two keys that are one syllable: that
// syllable's characters, and its Pinyin text looked up among the symbol
// names.
int single_syllable_after_slash(char* data, LMMEM* lmmem, const PYINBUF* pyinbuf) {
  const PYINBUF* syllable = nullptr;
  for (int i = 0; i < sppys; ++i)
    if (pyinbuf[i].code_len == 2) {
      syllable = &pyinbuf[i];
      break;
    }
  if (!syllable) return 0;
  clear_candidates();
  inbuf1[0] = syllable->codes[0];
  inbuf1[1] = syllable->codes[1];
  inbuf1[2] = '\0';
  int count = pydzk(data, lmmem, 0, nullptr);

  // The two keys read as a double-Pinyin pair give the Pinyin text.
  const char* region = pinyin_region(data);
  const std::string keys(lumo.keys, 3);
  char code4[4] = {keys[0], 0, 0, 0};
  if (code4[0] == 'a' || code4[0] == 'e') code4[0] = 'o';
  if (region) code4[1] = getspym_sp(keys[0], keys[1], scheme_table(region));
  std::string text;
  if (region && code4[1] && getqpy(region, code4, 1) > 0) text.assign(hzpy, strnlen(hzpy, sizeof hzpy));
  if (text.empty()) text = keys.substr(0, 2);
  bounded_copy(lumo.keys, sizeof lumo.keys, text);
  lumo.key_count = static_cast<std::int64_t>(text.size());
  const int mine = std::clamp<int>(gfhzbcd, 0, static_cast<int>(lmmem0.zdym_len));
  const int names = lmmem0.zdym_len > 0 ? zdymjs(data + lmmem0.zdym_off + mine, static_cast<int>(lmmem0.zdym_len) - mine) : 0;
  if (names > 0) zdyoutbz = 1;
  count += names;
  std::memcpy(lumo.keys, keys.data(), 3);
  lumo.keys[3] = '\0';
  lumo.key_count = 3;
  return count;
}

// The syllable of the keys after '/': one key an initial, two keys one
// syllable; its characters among the saved candidates.
int syllable_matches(char* data, LMMEM* lmmem, PYINBUF* pyinbuf, std::string_view after,
                     const std::vector<std::string_view>& items) {
  char code[2] = {};
  if (after.size() == 1) {
    code[0] = after[0];
    code[1] = kWildcard;
  } else if (after.size() == 2) {
    // Parsed into spare records, so the live alternatives stay as they are.
    const std::int32_t live = sppys;
    PYINBUF* scratch = pyinbuf + kMaxAlternatives;
    const char keys[3] = {after[0], after[1], '\0'};
    spykey_sp(scratch, keys, 2, 2, data, pyinbuf);
    const bool one = sppys > 0 && scratch[0].syllable_count <= 1 && scratch[0].codes[0] != '\0';
    if (one) {
      code[0] = scratch[0].codes[0];
      code[1] = scratch[0].codes[1] ? scratch[0].codes[1] : kWildcard;
    }
    sppys = live;
    if (!one) return 0;
  } else {
    return 0;
  }
  std::string characters;
  for (std::string_view item : items)
    for (std::size_t i = 0; i + 1 < item.size(); ++i) {
      const auto lead = static_cast<unsigned char>(item[i]);
      if (lead > 0x80 && static_cast<unsigned char>(item[i + 1]) > 0x3F) {
        characters.append(item.substr(i, 2));
        ++i;
      }
    }
  if (characters.empty()) return 0;
  inbuf1[0] = code[0];
  inbuf1[1] = code[1];
  inbuf1[2] = '\0';
  return pydzk(data, lmmem, static_cast<int>(characters.size()), characters.c_str());
}

// The saved single characters (before the first saved phrase) whose strokes
// begin with the typed strokes, and the saved phrases whose characters each
// begin with the typed stroke of their place.
int stroke_matches(char* data, LMMEM* lmmem, std::string_view after, const std::vector<std::string_view>& items) {
  const std::string strokes = bhcodezh(after);
  const char* table = lmmem->gbkbh_len >= kGridBytes ? data + lmmem->gbkbh_off : nullptr;
  if (!table) return 0;
  int kept = 0;
  bool phrase_met = false;
  for (std::string_view item : items) {
    const std::size_t chars = gb_character_count(item);
    bool keep = false;
    if (chars == 1) {
      if (phrase_met) continue;
      const auto* p = reinterpret_cast<const unsigned char*>(item.data());
      keep = !strokes.empty() && dhzwbh(gb_code(p[0], p[1]), strokes.c_str(), table);
    } else if (chars >= 2) {
      if (strokes.empty() || strokes.size() > chars) break;
      phrase_met = true;
      keep = true;
      for (std::size_t k = 0; k < strokes.size() && keep; ++k) {
        const auto* p = reinterpret_cast<const unsigned char*>(item.data()) + 2 * k;
        keep = first_stroke(table, p[0], p[1]) == strokes[k];
      }
    }
    if (keep && add_candidate(item, {}, kCandidateBufferSize)) ++kept;
  }
  return kept;
}

}  // namespace

void pyhzczqpp(char* data) {
  char* saved = saved_text(data);
  if (!saved || !hzcbuf) return;
  const std::string_view all = candidate_text();
  std::size_t offset = 0;
  std::size_t end = 0;
  int n = 0;
  CandidateItem item;
  // After a composed sentence the dictionary pass counted nothing; the
  // phrase candidates shown first (the sentence and the phrases of its first
  // syllables) are what the filter then works on, not an empty list.
  const int kept = pydzczout > 0 || yjsoms != 1 ? pydzczout : pyczzs0;
  while (n < kept && next_candidate_item(all, offset, item)) {
    end = item.end;
    ++n;
  }
  if (end < all.size() && all[end] == ' ') ++end;
  const std::size_t copied = std::min(end, saved_room() - 1);
  std::memmove(saved, hzcbuf, copied);
  saved[copied] = '\0';
  hzcbuf[end] = '\0';
  if (datbuf1 && datbuf1[0] > n) datbuf1[0] = static_cast<std::uint16_t>(n);
  hzcs = n;
  hzcc2 = static_cast<std::uint32_t>(n);
}

int outczso() {
  const char after = xghbh + 1 < static_cast<int>(sizeof lumo.keys) ? lumo.keys[xghbh + 1] : 0;
  const std::size_t wanted = after == 'i' ? 1 : after == 'u' ? 2 : after == 'v' ? 3 : 0;
  const std::vector<RankedItem> items = read_ranked_items();
  std::vector<RankedItem> kept;
  for (std::size_t i = 0; i < items.size() && static_cast<int>(i) < pyczzs0; ++i)
    if (gb_character_count(item_gb_text(items[i].raw)) == wanted) kept.push_back(items[i]);
  write_ranked_items(kept);
  hzcs = static_cast<std::int32_t>(kept.size());
  return hzcs;
}

int hzdzczbhso(char* data, LMMEM* lmmem, PYINBUF* pyinbuf, char* /*pyinback*/) {
  char* saved_at = saved_text(data);
  if (!saved_at || !lmmem || !pyinbuf || !hzcbuf) return 0;
  const std::string saved(saved_at, strnlen(saved_at, saved_room()));
  if (saved.empty()) return 0;
  const int held = keys_held();
  if (held - static_cast<int>(xghbh) <= 1) {
    if (xghbh == 2)
      if (const int count = single_syllable_after_slash(data, lmmem, pyinbuf); count > 0) return count;
    restore_saved(saved);
    hzcs = static_cast<std::int32_t>(hzcc2);
    return hzcs;
  }
  clear_candidates();
  const std::string after(lumo.keys + xghbh + 1, static_cast<std::size_t>(held - xghbh - 1));
  const std::vector<std::string_view> items = saved_items(saved);
  int count = syllable_matches(data, lmmem, pyinbuf, after, items);
  count += stroke_matches(data, lmmem, after, items);
  pyczplclea(count);
  hzcs = count;
  return count;
}
