// How much characters and phrases are used, from the weights of the Rime
// Pinyin dictionary (simplified text): the Wubi dictionary's own weights
// lean on web pages and rank site words far too high.
#pragma once

#include <string>
#include <unordered_map>

namespace wubi {

struct Usage {
  // UTF-8 text -> the weight of its most used reading.
  std::unordered_map<std::string, long> weight;

  long of(const std::string& text) const {
    const auto it = weight.find(text);
    return it == weight.end() ? 0 : it->second;
  }
};

Usage load_usage();

}  // namespace wubi
