// Reader of Rime dictionaries (*.dict.yaml): a YAML header ended by "...",
// then tab-separated rows in the columns the header names.
#pragma once

#include <string>
#include <vector>

struct DictEntry {
  std::string text;    // UTF-8
  std::string code;    // code or toneless reading ("ni hao")
  long weight = 0;     // 0 when the row has none
  bool has_weight = false;
  std::string stem;
};

// Rows in file order; comment rows ('#') and the header are skipped.
// Throws std::runtime_error when the file cannot be read.
std::vector<DictEntry> read_rime_dict(const std::string& path);

// The path of a Rime data file in the configured folder.
std::string rime_path(const std::string& file_name);
