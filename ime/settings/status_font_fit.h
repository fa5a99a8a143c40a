// Fitting the status bar's font size (settings byte 52) to its icon size,
// so the mode name and the long bars' texts fill the bar without spilling.
#pragma once

#include <functional>

// Sizes the fitting never leaves: it stops before a size above this ...
inline constexpr int kStatusFontMax = 38;
// ... or at most this.
inline constexpr int kStatusFontFloor = 10;

// The size that makes `height_of(size)` (the text height at a size) lie
// between limit - 6 and limit, stepping one size at a time from `size`.
// Stops at the last size inside 11..38 when the next step would leave it.
// When one size is too high and its neighbour too low, so that the steps
// would swing between the two for good, the smaller (the one that fits
// under the limit) is kept. A height of 0 or less (no font to measure
// with) keeps the size.
int fit_status_font_size(int size, int limit, const std::function<int(int size)>& height_of);

// Fits settings byte 52 to the bar's icon size (yHi - 4) with the status
// font, which is left opened at the chosen size.
void setqvzh();
