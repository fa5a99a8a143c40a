/*
 * Finds a tail by walking forward from the start, since a trail byte alone can look like a lead
 * byte.
 */
#include "ime/engine/learning/gb_chars.h"

#include <vector>

namespace learning {

std::size_t tail_start(const char* text, std::size_t length, std::size_t count) {
  std::vector<std::size_t> starts;
  for (std::size_t i = 0; i < length; i += char_len(text, i, length)) starts.push_back(i);
  if (starts.size() <= count) return 0;
  return starts[starts.size() - count];
}

}  // namespace learning
