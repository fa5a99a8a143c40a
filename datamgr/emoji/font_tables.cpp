/*
 * Works out where each glyph's picture lies in the font file and which code point the glyph stands
 * for. find_tables locates the tables, loadcblcT turns the CBLC bytes into glyph records,
 * glyph_code_map builds the map that gives those records their codes, and png_length judges the
 * head of a glyph's data once the caller has read it. The number readers return 0 past the end of
 * the bytes, so code that must tell a real 0 from a missing number asks holds first.
 */
#include "datamgr/emoji/font_tables.h"

#include <algorithm>

namespace datamgr::emoji {

namespace {

bool holds(std::string_view bytes, std::uint64_t at, std::uint64_t count) {
  // Comparing with the remaining bytes avoids the sum at + count, which could wrap. With 10 bytes,
  // at 8 and count 4, only 2 remain and the answer is false.
  return at <= bytes.size() && count <= bytes.size() - at;
}

// CBLC: the header, then BitmapSize records of 48 bytes; in the first one
// the offset of its index sub-table array and the number of its elements.
constexpr std::size_t kFirstStrike = 8;
constexpr std::size_t kBitmapSizeBytes = 48;
constexpr std::size_t kArrayOffsetField = 0;
constexpr std::size_t kSubTableCountField = 8;
constexpr std::size_t kArrayElementBytes = 8;
constexpr std::size_t kSubTableHeaderBytes = 8;
// Index formats whose offsets are a plain array (32-bit and 16-bit).
constexpr std::uint16_t kIndexFormat32 = 1;
constexpr std::uint16_t kIndexFormat16 = 3;

// cmap: version, numTables, then 8-byte encoding records.
constexpr std::size_t kEncodingRecords = 4;
constexpr std::size_t kEncodingRecordBytes = 8;
constexpr std::uint16_t kPlatformWindows = 3;
constexpr std::uint16_t kEncodingFullUnicode = 10;
constexpr std::uint16_t kSegmentedCoverage = 12;
constexpr std::size_t kFormat12Header = 16;
constexpr std::size_t kGroupBytes = 12;

// Appends the glyphs of one index sub-table.
void add_subtable(std::string_view cblc, std::size_t array_offset, std::size_t element,
                  std::uint64_t cbdt_offset, std::vector<GlyphRecord>& records) {
  // An element is the first glyph id, the last glyph id and a 32-bit sub-table offset. With the
  // array at 56, element 2 starts at 72.
  const std::size_t at = array_offset + element * kArrayElementBytes;
  const std::uint16_t first = getLINT16(cblc, at);
  const std::uint16_t last = getLINT16(cblc, at + 2);
  // The stored offset counts from the start of the array, not of the CBLC table; the 64-bit sum
  // cannot wrap.
  const std::uint64_t subtable = static_cast<std::uint64_t>(array_offset) + getLINT(cblc, at + 4);
  if (last < first || !holds(cblc, subtable, kSubTableHeaderBytes)) return;
  const std::uint16_t format = getLINT16(cblc, static_cast<std::size_t>(subtable));
  // Width 0 marks the index formats that are not read; their glyphs get no record.
  const std::size_t width = format == kIndexFormat32 ? 4 : format == kIndexFormat16 ? 2 : 0;
  if (width == 0) return;
  const std::uint32_t data_offset = getLINT(cblc, static_cast<std::size_t>(subtable) + 4);
  const std::uint64_t offsets = subtable + kSubTableHeaderBytes;
  const std::uint64_t count = static_cast<std::uint64_t>(last) - first + 1;
  // OpenType ends the array with one extra closing offset. It is not demanded here, because a
  // glyph's length is taken from its PNG head instead.
  if (!holds(cblc, offsets, count * width)) return;
  // The counter is wider than the ids: a 16-bit one would wrap after 65535 and never pass a last
  // id of 65535.
  for (std::uint32_t g = first; g <= last && records.size() < kMaxGlyphRecords; ++g) {
    const std::size_t entry = static_cast<std::size_t>(offsets + (g - first) * width);
    const std::uint32_t offset = width == 4 ? getLINT(cblc, entry) : getLINT16(cblc, entry);
    GlyphRecord record;
    record.glyph = g;
    // With CBDT at 1000, image data at 4 and a glyph offset of 150, the glyph lies at file offset
    // 1154.
    record.offset = cbdt_offset + data_offset + offset;
    records.push_back(record);
  }
}

}  // namespace

std::uint16_t getLINT16(std::string_view bytes, std::size_t at) {
  if (!holds(bytes, at, 2)) return 0;
  // Without the unsigned cast, a byte of 0x80 or more could turn negative and spoil the bits above
  // it. The bytes 01 F4 give 500.
  const auto b = [&bytes, at](std::size_t i) { return static_cast<unsigned char>(bytes[at + i]); };
  return static_cast<std::uint16_t>((b(0) << 8) | b(1));
}

std::uint32_t getLINT(std::string_view bytes, std::size_t at) {
  if (!holds(bytes, at, 4)) return 0;
  const auto b = [&bytes, at](std::size_t i) {
    // Widened before the shift, so that a top byte of 0x80 or more does not overflow a signed int.
    return static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + i]));
  };
  return (b(0) << 24) | (b(1) << 16) | (b(2) << 8) | b(3);
}

int table_count(std::string_view offset_table) { return getLINT16(offset_table, 4); }

// A prefix test, because a table record carries binary fields right after its four-letter tag. A
// text shorter than the name compares unequal.
bool isstrcmp(std::string_view text, std::string_view name) { return text.substr(0, name.size()) == name; }

FontTables find_tables(std::string_view records) {
  FontTables tables;
  for (std::size_t at = 0; holds(records, at, kTableRecordBytes); at += kTableRecordBytes) {
    const std::string_view record = records.substr(at, kTableRecordBytes);
    TableRecord* slot = isstrcmp(record, "cmap")   ? &tables.cmap
                        : isstrcmp(record, "CBDT") ? &tables.cbdt
                        : isstrcmp(record, "CBLC") ? &tables.cblc
                                                   : nullptr;
    if (!slot) continue;
    slot->present = true;
    // Bytes 4 to 7 of the record hold the checksum, which is not verified.
    slot->offset = getLINT(record, 8);
    slot->length = getLINT(record, 12);
  }
  return tables;
}

std::vector<GlyphRecord> loadcblcT(std::string_view cblc, std::uint64_t cbdt_offset) {
  std::vector<GlyphRecord> records;
  // Only the first strike is read: the emoji font has one.
  if (!holds(cblc, kFirstStrike, kBitmapSizeBytes)) return records;
  const std::uint32_t array_offset = getLINT(cblc, kFirstStrike + kArrayOffsetField);
  const std::uint32_t elements = getLINT(cblc, kFirstStrike + kSubTableCountField);
  // Only elements that lie inside the table are walked, whatever the count says.
  if (array_offset > cblc.size()) return records;
  // A 100-byte table with the array at 56 has room for 44 / 8 = 5 elements, so a claimed count of
  // 1000 still walks 5.
  const std::uint64_t fitting = (cblc.size() - array_offset) / kArrayElementBytes;
  const std::size_t count = static_cast<std::size_t>(std::min<std::uint64_t>(elements, fitting));
  for (std::size_t i = 0; i < count && records.size() < kMaxGlyphRecords; ++i) {
    add_subtable(cblc, array_offset, i, cbdt_offset, records);
  }
  return records;
}

CmapResult glyph_code_map(std::string_view cmap, std::vector<std::uint32_t>& map) {
  map.assign(kMappedGlyphs, 0);
  const std::uint16_t encodings = getLINT16(cmap, 2);
  std::uint64_t subtable = 0;
  bool found = false;
  for (std::size_t i = 0; i < encodings; ++i) {
    const std::size_t at = kEncodingRecords + i * kEncodingRecordBytes;
    if (!holds(cmap, at, kEncodingRecordBytes)) break;
    if (getLINT16(cmap, at) == kPlatformWindows && getLINT16(cmap, at + 2) == kEncodingFullUnicode) {
      subtable = getLINT(cmap, at + 4);
      found = true;
    }
  }
  // Only the format number has to fit here. A subtable that ends before its group count reads as 0
  // groups and yields Mapped with an all-zero map.
  if (!found || !holds(cmap, subtable, 2)) return CmapResult::NoSubtable;
  const std::size_t base = static_cast<std::size_t>(subtable);
  if (getLINT16(cmap, base) != kSegmentedCoverage) return CmapResult::NotFormat12;
  const std::uint32_t groups = getLINT(cmap, base + 12);
  for (std::uint64_t i = 0; i < groups; ++i) {
    // The 64-bit index keeps i * kGroupBytes from wrapping, even for the largest group count.
    const std::uint64_t at = base + kFormat12Header + i * kGroupBytes;
    if (!holds(cmap, at, kGroupBytes)) break;  // the rest of the groups lie outside the table
    const std::size_t g0 = static_cast<std::size_t>(at);
    const std::uint32_t start = getLINT(cmap, g0);
    const std::uint32_t end = std::min(getLINT(cmap, g0 + 4), kMaxCodePoint);
    const std::uint32_t start_glyph = getLINT(cmap, g0 + 8);
    // Cutting the end can leave it below the start: a group starting at 0x110000 now ends at
    // 0x10FFFF and is skipped. The glyph test also keeps the subtraction below from going
    // negative.
    if (start > end || start_glyph >= kMappedGlyphs) continue;
    // Codes past this one reach glyph ids that get no code point.
    const std::uint32_t last = static_cast<std::uint32_t>(
        std::min<std::uint64_t>(end, static_cast<std::uint64_t>(start) + (kMappedGlyphs - 1 - start_glyph)));
    // For start 0x1F600, start glyph 2990 and a distant end, last is 0x1F609, which fills glyphs
    // 2990 to 2999. The exit test follows the store so that last itself is mapped.
    for (std::uint32_t c = start;; ++c) {
      map[start_glyph + (c - start)] = c;
      if (c == last) break;
    }
  }
  return CmapResult::Mapped;
}

std::uint32_t png_length(std::string_view head) {
  // The size test must come first, since substr throws when its start lies past the end.
  if (head.size() < kGlyphDataHead || head.substr(10, 3) != "PNG") return 0;
  return getLINT(head, 5);
}

}  // namespace datamgr::emoji
