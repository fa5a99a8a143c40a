#include "datamgr/emoji/font_reader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdint>
#include <string_view>

#include "common/debuglog.h"
#include "common/dirs.h"
#include "common/fileio.h"
#include "datamgr/emoji/font_tables.h"
#include "datamgr/emoji/picture.h"
#include "datamgr/emoji/png_decode.h"

namespace datamgr::emoji {

namespace {

// A font path this short names no file in any of the folders.
constexpr std::size_t kMinFontPath = 10;
// Gap left between the areas of one glyph in the work area.
constexpr std::size_t kAreaGap = 10;

EmojiReport failure(const char* line, std::string reason) {
  EmojiReport report;
  report.line = line;
  report.reason = std::move(reason);
  return report;
}

// Reads exactly `count` bytes at `offset`; false on a seek error or short read.
bool read_at(LmFile& file, std::uint64_t offset, char* out, std::size_t count) {
  if (offset > static_cast<std::uint64_t>(INT64_MAX)) return false;
  if (::fseeko(file.get(), static_cast<off_t>(offset), SEEK_SET) != 0) return false;
  return std::fread(out, 1, count, file.get()) == count;
}

// Reads a whole table into the work area; empty when it lies outside the
// file or does not fit in the area.
std::string_view read_table(LmFile& file, const TableRecord& table, std::uint64_t file_size,
                            std::vector<char>& work, std::string& reason, const char* name) {
  if (!table.inside(file_size)) {
    reason = std::string("the ") + name + " table lies outside the font file";
    return {};
  }
  if (table.length > work.size()) {
    reason = std::string("the ") + name + " table is larger than the work area";
    return {};
  }
  if (!read_at(file, table.offset, work.data(), table.length)) {
    reason = std::string("the ") + name + " table cannot be read";
    return {};
  }
  return std::string_view(work.data(), table.length);
}

// "tp" in the data dir, created when missing; false when it cannot be had
// as a folder of its own (a link is not followed out of the data dir).
bool make_picture_folder(std::string& reason) {
  const std::string folder = data_path("tp");
  if (folder.empty()) {
    reason = "no data dir";
    return false;
  }
  if (::mkdir(folder.c_str(), 0755) != 0 && errno != EEXIST) {
    reason = "cannot create " + folder;
    return false;
  }
  struct stat st {};
  if (::lstat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
    reason = folder + " is not a folder";
    return false;
  }
  return true;
}

// Where a glyph's PNG data lies: its length (0: no PNG, or not inside the
// CBDT table) and its file offset.
void locate_png(LmFile& file, const TableRecord& cbdt, GlyphRecord& record) {
  record.length = 0;
  const std::uint64_t begin = cbdt.offset;
  const std::uint64_t end = begin + cbdt.length;
  if (record.offset < begin || record.offset + kGlyphDataHead > end) return;
  char head[kGlyphDataHead];
  if (!read_at(file, record.offset, head, sizeof head)) return;
  const std::uint32_t length = png_length(std::string_view(head, sizeof head));
  if (length == 0 || record.offset + kGlyphPngStart + length > end) return;
  record.offset += kGlyphPngStart;
  record.length = length;
}

// Reads, decodes, scales and writes one glyph (`setbmpwj`); true when its
// picture was written. The PNG bytes, the decoded image and the scaled
// picture lie one after the other in the work area.
bool setbmpwj(LmFile& file, const GlyphRecord& record, std::vector<char>& work) {
  if (record.code < 32 || record.length == 0) return false;
  const std::size_t png_bytes = record.length;
  const std::size_t image_at = png_bytes + kAreaGap;
  if (image_at + kHeaderBytes + kAreaGap + kPictureFileBytes > work.size()) return false;
  if (!read_at(file, record.offset, work.data(), png_bytes)) return false;
  const std::size_t image_room = work.size() - image_at - kAreaGap - kPictureFileBytes;
  char* image = work.data() + image_at;
  if (!pngbmp1(std::string_view(work.data(), png_bytes), image, image_room)) return false;
  char* scaled = image + image_bytes(header_width(image), header_height(image)) + kAreaGap;
  return wwbmpwj0(image, scaled, data_path(picture_name(record.code)));
}

// The pictures are written without a sync each (a thousand fsyncs would
// hold the window for seconds): one sync of their file system makes them
// durable together.
void sync_pictures() {
  const int folder = ::open(data_path("tp").c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folder < 0) return;
  if (::syncfs(folder) != 0) log_error("emoji font: the pictures could not be synced");
  ::close(folder);
}

}  // namespace

std::string find_font(const std::vector<std::string>& folders) {
  for (const std::string& folder : folders) {
    const std::string path = join_path(folder, kFontName);
    if (!path.empty() && file_exist(path)) return path;
  }
  return {};
}

int lmgetttfname(std::string& path) {
  path = find_font(std::vector<std::string>(std::begin(kFontFolders), std::end(kFontFolders)));
  return path.empty() ? 0 : 1;
}

EmojiReport convert_emoji_font(const std::string& font_path, std::vector<char>& work) {
  if (work.size() < kWorkAreaBytes) work.resize(kWorkAreaBytes);
  std::string reason;
  if (!make_picture_folder(reason)) return failure("no tp dir err!\r", reason);
  if (font_path.size() < kMinFontPath) return failure("no ttffile!\r", "no colour-emoji font file");
  LmFile file = lmopen0(font_path, 1);
  if (!file.ok()) return failure("open ttffile err!\r", "cannot open " + font_path);
  const long size = lmseek(file, 0, 2);
  const std::uint64_t file_size = size > 0 ? static_cast<std::uint64_t>(size) : 0;

  char top[kOffsetTableBytes];
  if (!read_at(file, 0, top, sizeof top)) return failure("read ttffile top err!\r", "the font is shorter than its offset table");
  const int tables = table_count(std::string_view(top, sizeof top));
  if (tables < kMinTables || tables > kMaxTables) {
    char line[48];
    std::snprintf(line, sizeof line, "ttftop->numTables err=%d!\r\n", tables);
    return failure(line, "the font's table count is out of range");
  }
  const std::size_t directory_bytes = static_cast<std::size_t>(tables) * kTableRecordBytes;
  if (!read_at(file, kOffsetTableBytes, work.data(), directory_bytes)) {
    return failure("read ttffile table err!\r", "the font's table directory is cut short");
  }
  const FontTables found = find_tables(std::string_view(work.data(), directory_bytes));
  if (!found.cblc.present) return failure("no CBLCtable err!\r", "the font has no CBLC table");
  if (!found.cbdt.present) return failure("no CBDTtable err!\r", "the font has no CBDT table");
  if (!found.cmap.present) return failure("no cmap table err!\r", "the font has no cmap table");
  if (!found.cbdt.inside(file_size)) return failure("CBLCtable err!\r", "the CBDT table lies outside the font file");

  std::vector<GlyphRecord> records;
  const std::string_view cblc = read_table(file, found.cblc, file_size, work, reason, "CBLC");
  if (!cblc.empty()) records = loadcblcT(cblc, found.cbdt.offset);
  if (records.empty()) return failure("CBLCtable err!\r", reason.empty() ? "the CBLC table lists no glyph" : reason);

  const std::string_view cmap = read_table(file, found.cmap, file_size, work, reason, "cmap");
  if (cmap.empty()) return failure("read cmap table err!\r", reason.empty() ? "the cmap table is empty" : reason);
  std::vector<std::uint32_t> map;
  const CmapResult mapped = glyph_code_map(cmap, map);
  if (mapped == CmapResult::NotFormat12) records.clear();
  for (GlyphRecord& record : records) record.code = record.glyph < kMappedGlyphs ? map[record.glyph] : 0;

  EmojiReport report;
  for (GlyphRecord& record : records) {
    if (record.code < 32) continue;
    locate_png(file, found.cbdt, record);
    if (setbmpwj(file, record, work)) ++report.written;
  }
  sync_pictures();
  report.ok = true;
  report.line = "rirozavu--OK!\r";
  return report;
}

EmojiReport lmttfloaad(std::vector<char>& work) {
  std::string path;
  lmgetttfname(path);
  EmojiReport report = convert_emoji_font(path, work);
  std::printf("%s", report.line.c_str());
  std::fflush(stdout);
  if (!report.ok) log_error("emoji font: " + report.reason);
  return report;
}

}  // namespace datamgr::emoji
