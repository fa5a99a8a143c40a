// The small key language of the typing tables: plain characters are their
// ASCII keys, names in braces are special keys ("nihao{BS}{Space}").
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

// Turns a readable key string into the list of key values that a typing test feeds in, one per
// plain byte or braced name. Names are matched exactly, including case. An unknown name records a
// test failure but yields no key, and the rest of the text is still converted.
inline std::vector<std::uint16_t> keysyms(const std::string& text) {
  static const struct {
    const char* name;
    std::uint16_t key;
  } kNamed[] = {
      {"BS", 0xFF08},      {"Esc", 0xFF1B},    {"Enter", 0xFF0D},  {"KpEnter", 0xFF8D},
      {"Space", ' '},      {"PgUp", 0xFF55},   {"PgDn", 0xFF56},   {"KpPgUp", 0xFF9A},
      {"KpPgDn", 0xFF9B},  {"Left", 0xFF51},   {"Right", 0xFF53},  {"ShiftL", 0xFFE1},
      {"ShiftR", 0xFFE2},  {"CtrlL", 0xFFE3},  {"CtrlR", 0xFFE4},  {"F11", 0xFFC8},
      {"F12", 0xFFC9},     {"Del", 0xFFFF},    {"KpDel", 0xFF9F},
  };
  std::vector<std::uint16_t> out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '{') {
      out.push_back(static_cast<unsigned char>(text[i]));
      continue;
    }
    const std::size_t close = text.find('}', i);
    // In "hao{BS}" i is 3 and close is 6, so two characters from index 4 give "BS". Setting i to
    // close afterwards lets the loop step past the brace.
    const std::string name = text.substr(i + 1, close - i - 1);
    bool found = false;
    for (const auto& n : kNamed)
      if (name == n.name) {
        out.push_back(n.key);
        found = true;
      }
    if (!found) ADD_FAILURE() << "unknown key name " << name;
    i = close;
  }
  return out;
}
