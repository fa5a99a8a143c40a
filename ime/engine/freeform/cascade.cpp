// The search of two or more free-form keys, and the free-form matches that
// the normal Wubi mode offers beside its own candidates.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "common/datablock.h"
#include "common/dataload.h"
#include "common/settings.h"
#include "ime/engine/candidate_list.h"
#include "ime/engine/composition.h"
#include "ime/engine/freeform/freeform.h"
#include "ime/engine/freeform/internal.h"
#include "ime/engine/pinyin/candidate_insert.h"
#include "ime/engine/pinyin/pinyin_state.h"
#include "ime/engine/selection.h"
#include "ime/engine/wubi/wubi_lookup.h"
#include "ime/engine/wubi/wubi_phrases.h"

namespace freeform {
namespace {

constexpr std::uint16_t kUserCodeWeight = 7000;
constexpr std::uint16_t kWubiWeight = 9000;
constexpr int kHardListKeys = 4;

// syyjbz: how the last search ended.
constexpr int kSearchNormally = 0;
constexpr int kComposedWithOne = 7;
constexpr int kPartialCommitted = 8;
constexpr int kComposedWithNone = 9;

bool all_universal(Keys keys) {
  return std::all_of(keys.begin(), keys.end(), [](char k) { return k == 'z'; });
}

// The searches proper; the number of candidates, -1 when composition is
// due.
int search(char* block, Keys keys) {
  const int n = static_cast<int>(keys.size());
  const bool universal = all_universal(keys);
  if (universal && n == kHardListKeys) {
    clear_candidates();
    const int listed = lmynzb(code_table(block));
    pyxgkey1 = 1;
    pyczzs0 = listed;
    return listed;
  }
  if (n == 1) return 0;
  int count = 0;
  const int codes = std::min(gfhzbcd, static_cast<int>(lmmem0.zdym_len));
  if (codes > 0) count += zdymjs(block + lmmem0.zdym_off, codes);
  fywbplclea(count, kUserCodeWeight);
  if (!universal) {
    count += fywbdhzso(block, keys, 0);
    if (n == 4) fywbplclea(count, kUserCodeWeight);
  }
  count += fywbcz23so(block, keys, 0, fywbbz == 1);
  if (!universal) {
    count += fywbczso(block, keys, 0);
    count += fywbczso(block, keys, 1);
  }
  count += fywbyjso(block, keys);
  if (count > 1) {
    pyczzs0 = count;
    return count;
  }
  return -1;
}

}  // namespace
}  // namespace freeform

int fywbyjczso(char* block, LMMEM* layout) {
  using namespace freeform;
  if (!block || !layout) return 0;
  fywbyjczsj(block, layout);
  const Keys keys = held_keys();
  const int n = static_cast<int>(keys.size());
  clear_candidates();
  int count = 0;
  if (!((syyjbz == kComposedWithNone && n > 4) || (syyjbz == kPartialCommitted && n > 1))) {
    syyjbz = kSearchNormally;
    const int found = search(block, keys);
    if (found >= 0) return found;
    count = candidate_count();
  }
  syyjbz = kComposedWithOne;
  if (count == 0) {
    syyjbz = kComposedWithNone;
    clear_candidates();
    count = getfywbyj(block, layout);
  }
  pyczplclea(count);
  const int before = count;
  count += getfywbhx(block, layout);
  pyczzs0 = before + returnhzcs;
  return count;
}

// ---- Normal Wubi --------------------------------------------------------------------

namespace {

struct RawItem {
  std::string bytes;  // the item as it stands in hzcbuf, with its blank
  std::string text;
  std::uint16_t weight;
  bool wubi;  // one of the Wubi lookup's own candidates
};

std::vector<RawItem> items_of(std::string_view all, const std::uint16_t* weights, int weighted, bool wubi) {
  std::vector<RawItem> items;
  std::size_t offset = 0;
  CandidateItem item;
  while (next_candidate_item(all, offset, item)) {
    const int k = static_cast<int>(items.size()) + 1;
    items.push_back({std::string(all.substr(item.start, item.end - item.start)) + ' ', std::string(item.text),
                     static_cast<std::uint16_t>(weights && k <= weighted ? weights[k] : 0), wubi});
  }
  return items;
}

}  // namespace

int fywbzjso(char* block, LMMEM* layout, int count) {
  using namespace freeform;
  if (!block || !layout || !hzcbuf || !datbuf1) return 0;
  fywbplclea(count, kWubiWeight);
  const Keys keys = held_keys();
  if (szsj1.one_code_per_character != 1 || keys.size() < 2) return 0;

  // The Wubi items may carry code hints, which the ranked inserter does not
  // expect: the free-form matches are ranked apart and merged after.
  const std::vector<RawItem> wubi = items_of(candidate_text(), nullptr, 0, true);
  const std::uint16_t saved_hz18 = static_cast<std::uint16_t>(std::clamp<std::int64_t>(hz18, 0, wubi.size()));
  // The caller adds the result to its own count, which stays as it was.
  const std::int32_t wubi_count = hzcs;
  clear_candidates();
  fywbcz23so(block, keys, 0, true);
  fywbyjso(block, keys);
  const std::vector<RawItem> found = items_of(candidate_text(), datbuf1, datbuf1[0], false);

  // Higher matches first, then the Wubi candidates, the lower matches and,
  // last as the paging expects, the Extension-A run.
  const std::size_t plain_end = wubi.size() - saved_hz18;
  std::vector<RawItem> merged;
  std::vector<bool> wubi_taken(wubi.size(), false);
  auto wubi_index = [&](const std::string& text) -> std::size_t {
    for (std::size_t i = 0; i < plain_end; ++i)
      if (wubi[i].text == text) return i;
    return wubi.size();
  };
  for (const RawItem& f : found) {
    if (f.weight <= kWubiWeight) continue;
    const std::size_t same = wubi_index(f.text);
    if (same < wubi.size()) {
      wubi_taken[same] = true;
      merged.push_back({wubi[same].bytes, wubi[same].text, f.weight, true});
    } else {
      merged.push_back(f);
    }
  }
  for (std::size_t i = 0; i < plain_end; ++i)
    if (!wubi_taken[i]) merged.push_back({wubi[i].bytes, wubi[i].text, kWubiWeight, true});
  for (const RawItem& f : found)
    if (f.weight <= kWubiWeight && wubi_index(f.text) == wubi.size()) merged.push_back(f);
  for (std::size_t i = plain_end; i < wubi.size(); ++i) merged.push_back({wubi[i].bytes, wubi[i].text, kWubiWeight, true});

  std::string text;
  int items = 0;
  int placed = 0;
  for (const RawItem& m : merged) {
    const bool own = m.wubi;
    // The Wubi candidates always stay; a match only while the buffer has room.
    if (!own && text.size() + m.bytes.size() > kFreeFormFillMark) continue;
    if (text.size() + m.bytes.size() + 1 > kCandidateBufferSize || items >= kMaxPriorities) break;
    text += m.bytes;
    datbuf1[++items] = m.weight;
    if (!own) ++placed;
  }
  datbuf1[0] = static_cast<std::uint16_t>(items);
  hzcs = wubi_count;
  std::memcpy(hzcbuf, text.data(), text.size());
  hzcbuf[text.size()] = '\0';
  return placed;
}
