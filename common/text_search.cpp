/*
 * Plain substring search that folds A to Z to lower case on both sides and tries each start where
 * the whole word still fits.
 */
#include "common/text_search.h"

#include <cstring>

namespace {

char lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

int isintext(const char* str, const char* text) {
  if (!str || !text) return 0;
  const std::size_t n = std::strlen(text);
  const std::size_t m = std::strlen(str);
  if (n == 0 || n > m) return 0;
  for (std::size_t i = 0; i + n <= m; ++i) {
    std::size_t k = 0;
    while (k < n && lower(str[i + k]) == lower(text[k])) ++k;
    if (k == n) return 1;
  }
  return 0;
}
