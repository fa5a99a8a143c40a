// The cleaning every article text goes through before the statistics: GB
// characters stay, with at most two ASCII bytes after each (enough for a
// line end or a digit pair, too little for markup or binary noise); the
// markers of dropped binary runs go.
#include <cstddef>
#include <string>
#include <string_view>

#include "datamgr/articles/document_text.h"

namespace datamgr {

namespace {

// ASCII bytes kept after a GB character or a marker.
constexpr int kAsciiKept = 2;
constexpr std::string_view kMarker = "#*";
// Right after a marker this ends the text: what follows is the binary
// document's own data, not its prose.
constexpr std::string_view kEndAfterMarker = "!),";

bool gb_char_at(std::string_view text, std::size_t i) {
  return i + 1 < text.size() && static_cast<unsigned char>(text[i]) >= 0x81 &&
         static_cast<unsigned char>(text[i + 1]) >= 0x40;
}

bool at(std::string_view text, std::size_t i, std::string_view what) { return text.substr(i, what.size()) == what; }

}  // namespace

std::string clean_article_text(std::string_view text) {
  std::string out;
  std::size_t i = 0;
  while (i < text.size() && !gb_char_at(text, i)) ++i;

  int ascii = 0;
  bool after_marker = false;  // a marker, and nothing written since
  while (i < text.size()) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if (byte == 0) break;
    if (gb_char_at(text, i)) {
      out.append(text, i, 2);
      i += 2;
      ascii = 0;
      after_marker = false;
    } else if (at(text, i, kMarker)) {
      i += kMarker.size();
      ascii = 0;
      after_marker = true;
    } else if (after_marker && at(text, i, kEndAfterMarker)) {
      break;
    } else if (byte < 0x80) {
      if (ascii < kAsciiKept) {
        out.push_back(static_cast<char>(byte));
        ++ascii;
        after_marker = false;
      }
      ++i;
    } else {
      ++i;  // a byte of 0x80 or more that starts no GB character
    }
  }
  return out;
}

}  // namespace datamgr
