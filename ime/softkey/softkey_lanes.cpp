/*
 * Lays out, paints and hit-tests the big keyboard's two lanes. A painter sets the lane font, gets
 * boxes from a layout function that touches no shared state, copies them into rcout or rcfh and
 * draws them. The hit tests find the clicked box in those arrays, so a lane must be painted before
 * a click on it can be resolved. Text chosen by a click goes through store_lane_pick into one slot
 * of hzcbuf, where the next pick overwrites it.
 */
#include "ime/softkey/softkey_lanes.h"

#include <algorithm>
#include <cstring>

#include "common/common.h"
#include "ime/drawing/text_draw.h"
#include "ime/engine/candidate_list.h"
#include "ime/engine/composition.h"
#include "ime/engine/shared_state.h"  // lxhzzs
#include "ime/softkey/softkey_faces.h"
#include "ime/softkey/softkey_layout.h"
#include "ime/engine/softkey_pages.h"
#include "ime/windows/comp_text.h"  // extension_a_item
#include "ime/windows/skins.h"

namespace {

constexpr int kCandidatePadding = 15;
constexpr int kCandidateStopBeyond = 9;
constexpr int kCandidateMinParts = 13;
constexpr int kLaneTextColour = 0x222222;
// Double Pinyin: the phrase candidates shown first, and the others.
constexpr int kLeadingPhraseColour = 0xA00000;
constexpr int kLaterCandidateColour = 0x666666;
constexpr int kTopLaneHits = 50;
constexpr int kSymbolLaneKeys = 11;
constexpr std::size_t kSymbolLaneGroups = 4;
constexpr int kLaneFontGrowth = 6;

// What the lanes showed when they were painted last, so a click picks what
// the user saw.
std::vector<std::string> g_candidate_texts;
bool g_composition_lane = false;

// Measures in the font set last, so lane_font must run before a layout that is given this
// function.
int measure_gb(std::string_view text) {
  if (text.empty()) return 0;
  SIZE size{0, 0};
  GetTextExtentExPointA(text.data(), static_cast<int>(text.size()), &size);
  return size.cx;
}

int glyph_height() {
  SIZE size{0, 0};
  GetTextExtentExPointA("\xBA\xBA", 2, &size);  // 汉
  return size.cy;
}

// With strict edges a cleared, all-zero rectangle holds no point, and the narrow gap between two
// candidate boxes answers to neither.
bool inside_strictly(const RECT& r, int x, int y) { return r.left < x && x < r.right && r.top < y && y < r.bottom; }
// Neighbouring top lane boxes share a border column; getfhsc scans upward, so the lower box gets
// it.
bool inside_or_on(const RECT& r, int x, int y) { return r.left <= x && x <= r.right && r.top <= y && y <= r.bottom; }

// Ends at the first NUL or at the capacity, so a full buffer is not read past its end. The view
// points into the buffer and changes with it.
std::string_view bounded(const char* text, std::size_t capacity) { return {text, strnlen(text, capacity)}; }

bool predictions_shown() { return lxhzzs > 0; }
bool typing() { return lumo.key_count > 0; }

// The first `count` characters of a GB text.
std::string_view first_characters(std::string_view text, int count) {
  // The step is at least 1, so the walk moves on even for a character length of 0. A count beyond
  // the text takes all of it.
  std::size_t i = 0;
  for (int n = 0; n < count && i < text.size(); ++n) i += std::max<std::size_t>(gb_char_len(text, i), 1);
  return text.substr(0, std::min(i, text.size()));
}

// The default keyboard font of 18 gives 24 here. The font stays set after the lane is painted.
void lane_font() { lmsetfont(big_keyboard_font() + kLaneFontGrowth); }

}  // namespace

std::vector<LaneBox> candidate_lane_boxes(std::string_view line, std::string_view pending, const RECT& lane,
                                          int window_width, LaneMeasure measure) {
  std::vector<LaneBox> boxes;
  const int min_width = window_width / kCandidateMinParts;
  const std::string_view pending_first = pending.substr(0, std::min<std::size_t>(pending.size(), 2));
  int x = lane.left;
  std::size_t i = 0;
  while (i < line.size() && static_cast<int>(boxes.size()) < kCandidateLaneBoxes) {
    while (i < line.size() && static_cast<unsigned char>(line[i]) <= 0x20) ++i;
    const std::size_t start = i;
    while (i < line.size() && static_cast<unsigned char>(line[i]) > 0x20) ++i;
    if (i == start) break;
    const std::string_view entry = line.substr(start, i - start);
    // A skipped entry takes neither a box nor width: the later ones close up, and box numbers
    // count the entries kept.
    if (!pending_first.empty() && entry.substr(0, 2) == pending_first) continue;
    // In a window 520 wide the minimum is 40: a text of 20 needs 35 and gets 40, a text of 50 gets
    // 65.
    const int width = std::max(measure(entry) + kCandidatePadding, min_width);
    LaneBox box;
    box.box = RECT{x + 1, lane.top + 3, x + width - 1, lane.bottom - 3};
    box.text = std::string(entry);
    x += width;
    // With lane.right at 500, a box whose step ends at 509 is drawn; one ending at 510 is not, and
    // it ends the walk.
    box.drawn = x <= lane.right + kCandidateStopBeyond;
    boxes.push_back(box);
    if (!box.drawn) break;
  }
  return boxes;
}

void showoutlan(Drawable drawable, const RECT& lane, char* data, XftDraw* draw) {
  lane_font();
  const int gh = glyph_height();
  // Counted from the box top: a lane 40 high with glyphs of 20 gives (40 - 20 - 10) / 2 + 20 = 25.
  const int baseline = (lane.bottom - lane.top - gh - 10) / 2 + gh;
  // Without predictions the pending text is left empty, which filters nothing out of the
  // candidates.
  const std::string_view pending = predictions_shown() ? bounded(lumo.pred_tail, sizeof lumo.pred_tail) : "";
  const std::vector<LaneBox> boxes =
      candidate_lane_boxes(bounded(lumo.cand_line, sizeof lumo.cand_line), pending, lane, lumoskx, measure_gb);

  // This paint may have fewer boxes than the last one, and an old box left behind would still take
  // clicks.
  std::fill(std::begin(rcout), std::end(rcout), RECT{0, 0, 0, 0});
  g_candidate_texts.clear();
  const bool double_pinyin = szsj1.pinyin_mode == 1 && szsj1.double_pinyin == 1;
  const int count = static_cast<int>(boxes.size());
  int end_x = lane.left;
  for (int n = 0; n < count; ++n) {
    const LaneBox& b = boxes[static_cast<std::size_t>(n)];
    // Rectangle and text are stored together, before the drawn test, so that one index fits both
    // when a click is looked up.
    rcout[n] = b.box;
    g_candidate_texts.push_back(b.text);
    end_x = b.box.right + 1;
    if (!b.drawn) break;
    fill_slot(drawable, kLaneFill, b.box);
    int colour = static_cast<int>(lmclersj0.candidate_colour & 0xFFFFFF);
    // The page number counts in tens: with fys 2, entry 3 is number 23 and gets the leading colour
    // if pyczzs0 is 24 or more.
    if (double_pinyin) colour = (fys * 10 + n < pyczzs0) ? kLeadingPhraseColour : kLaterCandidateColour;
    SetTextColor(colour);
    std::string text = b.text;
    // The last lm18hz1 entries of the page are replaced. With page_count 10, lm18hz1 3 and lm18hz0
    // 0, these are entries 7 to 9; base is 3 - 10 = -7, so they ask for items 0, 1 and 2. A
    // non-zero lm18hz0 is used as the base itself.
    if (lm18hz1 >= 1 && n >= lumo.page_count - lm18hz1) {
      const int base = static_cast<int>(lm18hz0 != 0 ? lm18hz0 : lm18hz1 - lumo.page_count);
      text = extension_a_item(text, base + n, data);
    }
    draw_key_text(draw, b.box.left + 4, b.box.top + baseline, text, data);
  }
  if (end_x < lane.right) fill_area(drawable, kLaneFill, end_x, lane.top + 3, lane.right - end_x, lane.bottom - lane.top - 6);
}

// The result has two meanings. While keys are typed, or without predictions, it is the box number,
// and 0 is the first candidate. With predictions alone it is a byte count, and 0 means that
// nothing was picked, so the caller has to look at the same state.
int gethxcz(int x, int y) {
  int hit = kCandidateLaneHits;
  for (int k = 0; k < kCandidateLaneHits; ++k) {
    if (inside_strictly(rcout[k], x, y)) {
      hit = k;
      break;
    }
  }
  if (typing() || !predictions_shown()) return hit;
  if (hit >= static_cast<int>(g_candidate_texts.size())) return 0;
  const std::string& text = g_candidate_texts[static_cast<std::size_t>(hit)];
  return store_lane_pick(text) ? static_cast<int>(std::min(text.size(), kLanePickTextMax)) : 0;
}

std::string symbol_lane_group(char* data, int group) {
  if (!data || lmmem0.skin_off == 0 || group < 0 || group >= static_cast<int>(kSymbolLaneGroups)) return {};
  const char* names = data + lmmem0.skin_off + skin_area::kSoftKeyPicture;
  const std::string_view all(names, strnlen(names, skin_area::kBigKeyNameBytes));
  // Group 2 starts at byte 22. A list that ends early gives a short last group and empty ones
  // after it.
  const std::size_t from = static_cast<std::size_t>(group) * kSymbolLaneKeys;
  if (from >= all.size()) return {};
  return std::string(all.substr(from, kSymbolLaneKeys));
}

std::vector<LaneBox> composition_lane_boxes(std::string_view keys, std::string_view pending, const RECT& lane,
                                            LaneMeasure measure) {
  std::vector<LaneBox> boxes;
  int x = lane.left + 5;
  const int top = lane.top + 2;
  const int bottom = lane.bottom - 2;
  // With the lane at 50 and keys 36 wide, box 0 runs from 55 to 95 and the first pending character
  // starts at 95. Without keys the box is still made, 4 wide, so pending characters keep their
  // numbers from 1.
  const int keys_width = measure(keys) + 4;
  boxes.push_back(LaneBox{RECT{x, top, x + keys_width, bottom}, std::string(keys), true});
  x += keys_width;
  std::size_t i = 0;
  // One place is held back for the closing box that takes the rest of the lane.
  while (i < pending.size() && static_cast<int>(boxes.size()) < kTopLaneBoxes - 1) {
    const std::size_t n = std::max<std::size_t>(gb_char_len(pending, i), 1);
    const std::string_view character = pending.substr(i, n);
    const int width = measure(character);
    if (x + width > lane.right) break;  // past the lane's end: not drawn
    boxes.push_back(LaneBox{RECT{x, top, x + width, bottom}, std::string(character), true});
    x += width;
    i += n;
  }
  boxes.push_back(LaneBox{RECT{x, top, lane.right, bottom}, {}, false});
  return boxes;
}

std::vector<LaneBox> symbol_lane_boxes(std::string_view symbols, const RECT& lane) {
  std::vector<LaneBox> boxes;
  // A lane 420 wide gives 416 / 11 = 37 per symbol; the 11 boxes end at 412 from the lane's left,
  // and the closing box takes the last 8.
  const int width = (lane.right - lane.left - 4) / kSymbolLaneKeys;
  int x = lane.left + 5;
  for (int k = 0; k < kSymbolLaneKeys; ++k) {
    // A missing symbol still gets its box, so the positions do not shift.
    const std::string symbol = static_cast<std::size_t>(k) < symbols.size() ? std::string(1, symbols[k]) : "";
    boxes.push_back(LaneBox{RECT{x, lane.top + 2, x + width, lane.bottom - 2}, symbol, true});
    x += width;
  }
  boxes.push_back(LaneBox{RECT{x, lane.top + 2, lane.right, lane.bottom - 2}, {}, false});
  return boxes;
}

void showfhszlan(Drawable /*drawable*/, const RECT& lane, char* data, XftDraw* draw) {
  lane_font();
  const int gh = glyph_height();
  const int baseline = lane.top + (lane.bottom - lane.top - gh - 8) / 2 + gh;
  const std::string_view pending = bounded(lumo.pred_tail, sizeof lumo.pred_tail);
  // Kept for getfhsc, which must read a box number by the kind of lane that was painted. Pending
  // characters alone are enough for the composition lane.
  g_composition_lane = skna == kPageLetters && (typing() || !pending.empty());
  std::vector<LaneBox> boxes;
  if (g_composition_lane) {
    // A negative count becomes 0, and a count beyond the text stops at its NUL.
    const std::string_view keys(lumo.keys, std::min<std::size_t>(static_cast<std::size_t>(std::max<std::int64_t>(lumo.key_count, 0)),
                                                                 strnlen(lumo.keys, sizeof lumo.keys)));
    boxes = composition_lane_boxes(keys, pending, lane, measure_gb);
  } else {
    boxes = symbol_lane_boxes(symbol_lane_group(data, fhlsj), lane);
  }
  std::fill(std::begin(rcfh), std::end(rcfh), RECT{0, 0, 0, 0});
  for (std::size_t k = 0; k < boxes.size() && k < static_cast<std::size_t>(kTopLaneBoxes); ++k) {
    const LaneBox& b = boxes[k];
    rcfh[k] = b.box;
    if (!b.drawn || b.text.empty()) continue;
    if (g_composition_lane) {
      SetTextColor(k == 0 ? kLaneTextColour : static_cast<int>(lmclersj0.pending_colour & 0xFFFFFF));
      draw_key_text(draw, b.box.left + 2, baseline, b.text, data);
    } else {
      SetTextColor(kLaneTextColour);
      const int x = b.box.left + (b.box.right - b.box.left - measure_gb(b.text)) / 2;
      draw_key_text(draw, x, baseline, b.text, data);
    }
  }
}

int getfhsc(int x, int y, char* data) {
  int box = -1;
  for (int k = 0; k < kTopLaneHits; ++k) {
    if (inside_or_on(rcfh[k], x, y)) {
      box = k;
      break;
    }
  }
  if (box < 0) return 0;
  if (!g_composition_lane) {
    const std::string symbols = symbol_lane_group(data, fhlsj);
    if (box >= kSymbolLaneKeys || static_cast<std::size_t>(box) >= symbols.size()) return 0;
    // Adding 1 keeps the first symbol, box 0, apart from the 0 for no pick.
    return store_lane_pick(symbols.substr(static_cast<std::size_t>(box), 1)) ? box + 1 : 0;
  }
  const std::string_view pending = bounded(lumo.pred_tail, sizeof lumo.pred_tail);
  // Box 0 holds the typed keys, which are not something to pick.
  if (box == 0 || pending.empty()) return 0;
  const std::string pick =
      composition_lane_pick(bounded(lumo.pred_text, sizeof lumo.pred_text), pending, typing(), box);
  return store_lane_pick(pick) ? box + 1 : 0;
}

// Example: a marker byte and four two-byte characters make 9 bytes, the last two characters (4
// bytes) are pending, and box is 1. While typing, 9 - 4 - 1 = 4 bytes from offset 1 give the first
// two characters, and the third is added. The size test keeps the unsigned subtraction from
// wrapping.
std::string composition_lane_pick(std::string_view sentence, std::string_view pending, bool typed, int box) {
  std::string pick;
  // The sentence after its marker byte, less what is pending: the part
  // already typed.
  if (typed && sentence.size() > pending.size()) pick = std::string(sentence.substr(1, sentence.size() - pending.size() - 1));
  pick += first_characters(pending, box);
  return pick;
}

bool store_lane_pick(std::string_view text) {
  if (!hzcbuf) return false;
  char* slot = hzcbuf + kSoftKeyStoredTextAt;
  // Cutting at a fixed byte could leave half a two-byte character at the end.
  const std::size_t n = cut_on_char_boundary(text, kLanePickTextMax);
  slot[0] = kLanePickMark;
  std::memcpy(slot + 1, text.data(), n);
  // The longest pick fills 1 + 48 + 2 = 51 bytes of the slot.
  slot[1 + n] = '\0';
  slot[2 + n] = '\0';
  return true;
}
