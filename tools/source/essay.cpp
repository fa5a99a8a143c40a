/*
 * Turns the word list into entries in file order and sums them into a lookup by word; opening the
 * file also registers it in the source record.
 */
#include "tools/source/essay.h"

#include <cstdlib>
#include <fstream>
#include <stdexcept>

#include "tools/source/provenance.h"

std::vector<EssayWord> read_essay(const std::string& path) {
  std::ifstream in(path);
  if (!in) throw std::runtime_error("cannot read " + path);
  note_source(path);
  std::vector<EssayWord> words;
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    const std::size_t tab = line.find('\t');
    if (tab == std::string::npos || tab == 0) continue;
    // strtol stops at the first non-digit, so a field without a number counts as 0.
    words.push_back({line.substr(0, tab), std::strtol(line.c_str() + tab + 1, nullptr, 10)});
  }
  return words;
}

std::unordered_map<std::string, long> essay_counts(const std::vector<EssayWord>& words) {
  std::unordered_map<std::string, long> counts;
  counts.reserve(words.size());
  for (const EssayWord& w : words) counts[w.word] += w.count;
  return counts;
}
