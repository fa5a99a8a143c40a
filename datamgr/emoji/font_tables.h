// The parts of an OpenType colour-bitmap font that the emoji reader uses:
// the table directory, the first strike of the CBLC table (where each
// glyph's picture lies in CBDT) and the cmap's format-12 subtable (which
// code point each glyph stands for). Pure functions over bytes already
// read; every offset, count and range is checked against those bytes, so a
// damaged font yields fewer glyphs, never a read outside them.
//
// Numbers in the font are big-endian.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace datamgr::emoji {

// The offset table at the start of the font, and one table record.
inline constexpr std::size_t kOffsetTableBytes = 12;
inline constexpr std::size_t kTableRecordBytes = 16;
// A font with fewer or more tables than this is not the emoji font.
inline constexpr int kMinTables = 2;
inline constexpr int kMaxTables = 100;
// At most this many glyph records are made; later glyphs are dropped.
inline constexpr std::size_t kMaxGlyphRecords = 4000;
// Only glyph ids below this get a code point.
inline constexpr std::uint32_t kMappedGlyphs = 3000;
// Highest Unicode code point: cmap groups reaching beyond it are cut there.
inline constexpr std::uint32_t kMaxCodePoint = 0x10FFFF;

// Big-endian numbers; 0 when the bytes do not hold the whole number.
std::uint16_t getLINT16(std::string_view bytes, std::size_t at);
std::uint32_t getLINT(std::string_view bytes, std::size_t at);

// A table's place in the font file.
struct TableRecord {
  bool present = false;
  std::uint32_t offset = 0;
  std::uint32_t length = 0;
  // Whether the table lies wholly within a file of `file_size` bytes.
  bool inside(std::uint64_t file_size) const {
    return present && static_cast<std::uint64_t>(offset) + length <= file_size;
  }
};

// The three tables the reader needs (`tecmap`, `tecbdt`, `tecblc`); when a
// tag occurs twice the later record counts.
struct FontTables {
  TableRecord cmap;
  TableRecord cbdt;
  TableRecord cblc;
};

// numTables of the offset table.
int table_count(std::string_view offset_table);
// The tables among `records` (whole 16-byte records only).
FontTables find_tables(std::string_view records);
// Whether a record's tag starts with `name` (`isstrcmp`).
bool isstrcmp(std::string_view text, std::string_view name);

// One glyph of the colour strike: its code point (0: none), the file offset
// of its CBDT data, its id and, once the data has been looked at, the length
// of its PNG bytes.
struct GlyphRecord {
  std::uint32_t code = 0;
  std::uint64_t offset = 0;
  std::uint32_t glyph = 0;
  std::uint32_t length = 0;
};

// The glyph records of the first strike of a CBLC table (`loadcblcT`): for
// every index sub-table of format 1 (32-bit offsets) or 3 (16-bit offsets),
// each glyph from its first to its last id at cbdt_offset + imageDataOffset
// + its offset. Sub-tables, offset arrays or glyph ranges that leave the
// table are skipped; at most kMaxGlyphRecords records.
std::vector<GlyphRecord> loadcblcT(std::string_view cblc, std::uint64_t cbdt_offset);

// Reading the cmap table.
enum class CmapResult {
  Mapped,        // a platform 3, encoding 10 subtable of format 12 was read
  NoSubtable,    // no platform 3, encoding 10 subtable (or none inside the table)
  NotFormat12,   // that subtable has another format
};
// Fills `map` (kMappedGlyphs entries, glyph id -> code point, 0 none) from
// the last platform 3, encoding 10 subtable. Groups are read only as far as
// the table holds them; a group's codes are walked only while their glyph id
// stays below kMappedGlyphs and the code within Unicode, so a group claiming
// 2^32 code points costs no more than one of 3000. A glyph reached by
// several codes keeps the code met last.
CmapResult glyph_code_map(std::string_view cmap, std::vector<std::uint32_t>& map);

// CBDT glyph data of image format 17: 5 bytes of small metrics, the u32
// length of the PNG bytes, then the PNG (whose signature puts "PNG" at
// bytes 10 to 12 of the data).
inline constexpr std::size_t kGlyphDataHead = 15;
inline constexpr std::size_t kGlyphPngStart = 9;
// The PNG length of a glyph whose first kGlyphDataHead data bytes are
// `head`; 0 when they are not format 17 with a PNG.
std::uint32_t png_length(std::string_view head);

}  // namespace datamgr::emoji
