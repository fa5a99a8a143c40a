// Reader of the word-frequency list essay.txt ("word<TAB>count" per line).
#pragma once

#include <string>
#include <unordered_map>
#include <vector>

struct EssayWord {
  std::string word;  // UTF-8
  long count = 0;
};

// Words in file order. Throws std::runtime_error when unreadable.
std::vector<EssayWord> read_essay(const std::string& path);
// Word -> count.
std::unordered_map<std::string, long> essay_counts(const std::vector<EssayWord>& words);
