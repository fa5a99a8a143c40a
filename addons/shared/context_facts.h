// What the add-on reads of an input context for the process's windows: the
// display kind and the scale, as plain functions so they are tested without
// fcitx.
#pragma once

#include <string_view>

namespace addon {

// 2 when the display text names "x11", else 1 when it names "wayland", else
// 0 (case-insensitive).
int display_kind(std::string_view display);

// Scale in percent: floor(scale × 100 + 1e-6), so 1.15 gives 115 and 1.999
// gives 199; at least 100, and 100 for a value that is not a number or absurdly
// large.
int scale_percent(double scale);

// Caret fields of the request: the rectangle's left, and its top + 28.
void set_caret(int left, int top);

}  // namespace addon
