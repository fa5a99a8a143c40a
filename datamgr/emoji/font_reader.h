// The colour-emoji font reader: turns the glyphs of the installed colour
// emoji font (its CBLC/CBDT colour bitmaps and its cmap) into the 20 x 20
// pictures "tp/u%x.zvd" of the data dir that the input-method process draws
// when the font is installed but fontconfig does not offer it.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace datamgr::emoji {

inline constexpr char kFontName[] = "NotoColorEmoji.ttf";
// The folders searched for the font, in order.
inline constexpr const char* kFontFolders[] = {
    "/usr/share/fonts/truetype/noto",
    "/usr/share/fonts/truetype",
    "/usr/share/fonts/opentype/noto",
    "/usr/share/fonts/fonts-cesi",
};
// The work area the conversion runs in: the tables, and one glyph's PNG
// bytes, decoded image and scaled picture at a time. Anything larger is
// refused.
inline constexpr std::size_t kWorkAreaBytes = 0x100000;
// The picture the installation check looks for (U+1F981).
inline constexpr unsigned kSignPicture = 0x1F981;

// The first existing kFontName in `folders`; empty when there is none.
std::string find_font(const std::vector<std::string>& folders);
// find_font over kFontFolders into `path`: 1 when found, else 0 (`path`
// empty).
int lmgetttfname(std::string& path);

// The outcome of a conversion.
struct EmojiReport {
  bool ok = false;
  std::string line;    // the line printed ("rirozavu--OK!\r" or the failure)
  std::string reason;  // a failure in words, for the log
  int written = 0;     // picture files written
};

// Converts the font at `font_path` in `work` (at least kWorkAreaBytes
// bytes): creates "tp" in the data dir, reads the tables, maps glyphs to code
// points and writes one picture per glyph with a code point of 32 or more.
// Everything read is checked against the file and the work area: a table
// outside the file or larger than the area stops the conversion with its
// line; a glyph whose data leaves the CBDT table, whose PNG is damaged or too
// large is skipped. Files are written only as "tp/u%x.zvd" of the data dir.
EmojiReport convert_emoji_font(const std::string& font_path, std::vector<char>& work);

// The whole conversion with the installed font (`lmttfloaad`); prints its
// line.
EmojiReport lmttfloaad(std::vector<char>& work);

}  // namespace datamgr::emoji
