/*
 * Opens the first face of a font with FreeType, selects its Unicode character map and walks it
 * into a sorted set. Owning pointers release the library and face on every exit, including the
 * throws.
 */
#include "tools/tables/emoji_font.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <memory>
#include <stdexcept>

#include "tools/source/provenance.h"

namespace {

struct LibraryCloser {
  void operator()(FT_Library library) const { FT_Done_FreeType(library); }
};
struct FaceCloser {
  void operator()(FT_Face face) const { FT_Done_Face(face); }
};

}  // namespace

std::set<std::uint32_t> font_code_points(const std::string& path) {
  FT_Library raw_library = nullptr;
  if (FT_Init_FreeType(&raw_library) != 0) throw std::runtime_error("cannot start FreeType");
  // Declared before the face so that it is destroyed after it; FT_Done_FreeType would otherwise
  // free the face first.
  const std::unique_ptr<FT_LibraryRec_, LibraryCloser> library(raw_library);

  FT_Face raw_face = nullptr;
  if (FT_New_Face(library.get(), path.c_str(), 0, &raw_face) != 0)
    throw std::runtime_error("cannot open the font " + path);
  note_source(path);
  const std::unique_ptr<FT_FaceRec_, FaceCloser> face(raw_face);
  if (FT_Select_Charmap(face.get(), FT_ENCODING_UNICODE) != 0)
    throw std::runtime_error("no Unicode character map in " + path);

  std::set<std::uint32_t> out;
  FT_UInt glyph = 0;
  // A glyph index of 0, not the returned code, marks the end of the map.
  for (FT_ULong cp = FT_Get_First_Char(face.get(), &glyph); glyph != 0;
       cp = FT_Get_Next_Char(face.get(), cp, &glyph))
    out.insert(static_cast<std::uint32_t>(cp));
  return out;
}
