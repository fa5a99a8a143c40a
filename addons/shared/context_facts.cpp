/*
 * Reduces display text, scale and caret position to plain numbers; set_caret stores its result in
 * the globals that fill_request copies into each request.
 */
#include "addons/shared/context_facts.h"

#include <cctype>
#include <cmath>
#include <string>

#include "addons/shared/addon_state.h"

namespace addon {

namespace {

// Beyond any real display: a garbage factor must not overflow the field.
constexpr double kMaxScale = 100.0;

bool contains_nocase(std::string_view text, std::string_view word) {
  std::string lower(text);
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return lower.find(word) != std::string::npos;
}

}  // namespace

int display_kind(std::string_view display) {
  int kind = 0;
  if (contains_nocase(display, "wayland")) kind = 1;
  if (contains_nocase(display, "x11")) kind = 2;
  return kind;
}

int scale_percent(double scale) {
  if (!std::isfinite(scale) || scale > kMaxScale) return 100;
  // In binary, 1.15 * 100 comes out just under 115, and without the small addend floor would give
  // 114.
  const int percent = static_cast<int>(std::floor(scale * 100.0 + 1e-6));
  return percent < 100 ? 100 : percent;
}

void set_caret(int left, int top) {
  ibuswzx = left;
  ibuswzy = top + 28;
}

}  // namespace addon
