// The big keyboard's two lanes: the candidate lane (row 2, while typing or
// while next-character predictions are shown) and the top lane (the
// symbol lane when nothing is typed, else the composition lane with the
// typed keys and the predicted sentence's pending characters); how they are
// laid out, painted and hit, and the lane pick a click leaves for the key
// path (hzcbuf + 3200: '9', the text, two NULs).
#pragma once

#include <X11/Xft/Xft.h>
#include <X11/Xlib.h>

#include <string>
#include <string_view>
#include <vector>

#include "ime/engine/window_seam.h"  // RECT

// Width in pixels of a GB text in the current font.
using LaneMeasure = int (*)(std::string_view gb_text);

// ---- Candidate lane --------------------------------------------------------------------

inline constexpr int kCandidateLaneHits = 18;  // boxes the hit test looks at

struct LaneBox {
  RECT box{0, 0, 0, 0};
  std::string text;
  bool drawn = false;
};
// The entries of the candidate line (blank-separated) as boxes from the
// lane's left edge: each its text width + 15 wide, at least window_width /
// 13; the walk stops behind the box that passes the lane's right end + 9
// (kept, not drawn). With predictions shown, entries that begin with the
// first character of `pending` are left out.
std::vector<LaneBox> candidate_lane_boxes(std::string_view line, std::string_view pending, const RECT& lane,
                                          int window_width, LaneMeasure measure);

// Paints the candidate lane into `lane` (slot 6) and keeps its boxes in rcout.
void showoutlan(Drawable drawable, const RECT& lane, char* data, XftDraw* draw);
// The candidate lane box (0..17) strictly holding the point, 18 for none.
// With predictions shown and nothing typed the pick of that entry is left
// in the lane pick slot and its length returned (0 for none).
int gethxcz(int x, int y);

// ---- Top lane ---------------------------------------------------------------------------

// The symbols of lane group 0..3 ("pmjpfh.txt": 11 one-byte symbols each).
std::string symbol_lane_group(char* data, int group);

// The boxes of the composition lane: box 0 the typed keys (their width +
// 4), then one box per pending character (its width), stopping at the
// lane's right end; the rest of the lane is one more box.
std::vector<LaneBox> composition_lane_boxes(std::string_view keys, std::string_view pending, const RECT& lane,
                                            LaneMeasure measure);
// The 11 boxes of the symbol lane, each (lane width - 4) / 11 wide, and
// the rest of the lane.
std::vector<LaneBox> symbol_lane_boxes(std::string_view symbols, const RECT& lane);

// Paints the top lane into `lane` (slot 3, or slot 0 while typing) and
// keeps its boxes in rcfh.
void showfhszlan(Drawable drawable, const RECT& lane, char* data, XftDraw* draw);
// The top lane box holding the point (borders included); when it picks
// something (a symbol, or the predicted sentence up to the clicked
// character) the pick is left in the lane pick slot and box + 1 returned;
// 0 when nothing was picked.
int getfhsc(int x, int y, char* data);

// What a click on pending character `box` (1..) of the composition lane
// picks: while keys are typed, the part of the predicted sentence (`sentence`
// is its marker byte and the whole sentence) already typed; then the
// pending characters up to and including the clicked one.
std::string composition_lane_pick(std::string_view sentence, std::string_view pending, bool typed, int box);

// Writes '9', the text (cut on a character boundary to 48 bytes) and two
// NULs into the lane pick slot; false without a candidate buffer.
bool store_lane_pick(std::string_view text);
