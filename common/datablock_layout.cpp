#include "common/datablock_layout.h"

#include <algorithm>
#include <initializer_list>
#include <iterator>
#include <mutex>
#include <string>
#include <string_view>

#include "common/data_checks.h"
#include "common/debuglog.h"
#include "common/dirs.h"
#include "common/fileio.h"

LMMEM lmmem0{};
std::int32_t bmp0[kSkinLayoutEntries] = {};

namespace {

constexpr std::uint32_t kSkinSize = 476424;
constexpr std::int32_t kSkinLayout[kSkinLayoutEntries] = {
    0, 300, 600, 39272, 10600, 284776, 295656, 331752, 6480, 462824, kSkinSize};

// Short texts when "lumodwdw.txt" is found nowhere.
constexpr std::uint32_t kDefaultDwdwLen = 8176;
// Room for the symbol-name text appended behind the user-defined codes.
constexpr std::uint32_t kZdymExtra = 1000;

// How a region's size is found.
enum class SizeRule {
  kFixed,       // `size` bytes, also written to the length field when there is one
  kMeasured,    // the length field, measured from the data files beforehand
  kDictionary,  // the larger of the Wubi and Pinyin phrase dictionaries
};

struct RegionRule {
  const char* name;
  std::uint32_t LMMEM::*offset_field;  // null: the offset is recorded nowhere
  std::uint32_t LMMEM::*length_field;  // null: the length is recorded nowhere
  SizeRule rule;
  std::uint32_t size;       // kFixed only
  std::uint32_t extension;  // bytes behind the recorded length that still belong to the region
  std::uint32_t gap;        // bytes after the region that belong to no region
};

// Every region in ascending order of offset; each starts where the previous
// one's size, extension and gap end. The engines and the saved files rely on
// these offsets, so a new area goes in just before "end", where it moves
// nothing else.
constexpr RegionRule kRegionRules[] = {
    {"header", nullptr, nullptr, SizeRule::kFixed, kHeaderSize, 0, 0},
    {"softkey", &LMMEM::softkey_off, &LMMEM::softkey_len, SizeRule::kFixed, 8000, 0, 16},
    {"dwhz", &LMMEM::dwhz_off, &LMMEM::dwhz_len, SizeRule::kFixed, 2560, 0, 16},
    {"symtab", &LMMEM::symtab_off, &LMMEM::symtab_len, SizeRule::kFixed, 1280, 0, 16},
    {"jianfan", &LMMEM::jianfan_off, &LMMEM::jianfan_len, SizeRule::kFixed, 72960, 0, 32},
    {"gbchars", &LMMEM::gbchars_off, &LMMEM::gbchars_len, SizeRule::kFixed, 13910, 0, 32},
    {"gbkchars", &LMMEM::gbkchars_off, &LMMEM::gbkchars_len, SizeRule::kFixed, 33280, 0, 32},
    {"hzbs", &LMMEM::hzbs_off, &LMMEM::hzbs_len, SizeRule::kFixed, 46472, 0, 768},
    {"skin", &LMMEM::skin_off, nullptr, SizeRule::kFixed, kSkinSize, 0, 0},
    // Recent phrases and letter blocks live in the 23912 bytes behind memo.
    {"memo", &LMMEM::memo_off, &LMMEM::memo_len, SizeRule::kFixed, 0x10000, 23912, 0},
    {"autocz", &LMMEM::autocz_off, &LMMEM::autocz_len, SizeRule::kFixed, 0x6FFF0, 0, 1328},
    {"posrec", &LMMEM::posrec_off, &LMMEM::posrec_len, SizeRule::kFixed, 0x10000, 0, 16},
    {"sentmem", &LMMEM::sentmem_off, &LMMEM::sentmem_len, SizeRule::kFixed, 0x4FFF0, 0, 32},
    // 150 PYINBUF records of 164 bytes, then 100 PYINBACK records of 136.
    {"pyinbuf", &LMMEM::pyinbuf_off, &LMMEM::pyinbuf_len, SizeRule::kFixed, 24600, 13600, 32},
    {"dzk", &LMMEM::dzk_off, &LMMEM::dzk_len, SizeRule::kFixed, 0x3000, 0, 32},
    {"pyscratch", &LMMEM::pyscratch_off, &LMMEM::pyscratch_len, SizeRule::kFixed, 0x10000, 0, 32},
    {"dwdw", &LMMEM::dwdw_off, &LMMEM::dwdw_len, SizeRule::kMeasured, 0, 0, 32},
    {"wbcode", &LMMEM::wbcode_off, &LMMEM::wbcode_len, SizeRule::kFixed, 0x1FF00, 0, 32},
    {"uwb", &LMMEM::uwb_off, &LMMEM::uwb_len, SizeRule::kFixed, 0x6000, 0, 32},
    {"gbkbh", &LMMEM::gbkbh_off, &LMMEM::gbkbh_len, SizeRule::kFixed, 48132, 0, 32},
    {"pinyin", &LMMEM::pinyin_off, &LMMEM::pinyin_len, SizeRule::kFixed, 0x1A700, 0, 10},
    {"zdym", &LMMEM::zdym_off, &LMMEM::zdym_len, SizeRule::kMeasured, 0, 0, 32},
    // The last two bytes of the 522-byte gap carry the loaded dictionary's tag.
    {"zdfh", &LMMEM::zdfh_off, &LMMEM::zdfh_len, SizeRule::kMeasured, 0, 0, 522},
    {"dict", &LMMEM::dict_off, nullptr, SizeRule::kDictionary, 0, kDictGrowRoom, 0},
    {"work", &LMMEM::work_off, nullptr, SizeRule::kFixed, 0x10000, 0, 0},
    {"kzck", &LMMEM::kzck_off, nullptr, SizeRule::kFixed, 0x192000, 0, 0},
    {"twocode", &LMMEM::twocode_off, &LMMEM::twocode_len, SizeRule::kFixed, kTwoCodeSize, 0, 32},
    // The free-form character table, then the Wubi recent-phrase list.
    {"ffchars", &LMMEM::ffchars_off, &LMMEM::ffchars_len, SizeRule::kFixed, kFreeFormCharsSize,
     kWubiRecentListSize, 32},
    {"end", nullptr, nullptr, SizeRule::kFixed, kSpareEndSize, 0, 0},
};

// Offset of a region ahead of the first measured one; 0 when the region is
// not in that fixed part.
constexpr std::uint32_t fixed_offset_of(std::uint32_t LMMEM::*field) {
  std::uint32_t offset = 0;
  for (const RegionRule& rule : kRegionRules) {
    if (rule.offset_field == field) return offset;
    if (rule.rule != SizeRule::kFixed) return 0;
    offset += rule.size + rule.extension + rule.gap;
  }
  return 0;
}

struct PinnedOffset {
  std::uint32_t LMMEM::*field;
  std::uint32_t offset;
};

// The fixed part of the layout as the engines and files know it.
constexpr PinnedOffset kPinnedOffsets[] = {
    {&LMMEM::softkey_off, 15210},    {&LMMEM::dwhz_off, 23226},       {&LMMEM::symtab_off, 25802},
    {&LMMEM::jianfan_off, 27098},    {&LMMEM::gbchars_off, 100090},   {&LMMEM::gbkchars_off, 114032},
    {&LMMEM::hzbs_off, 147344},      {&LMMEM::skin_off, 194584},      {&LMMEM::memo_off, 671008},
    {&LMMEM::autocz_off, 760456},    {&LMMEM::posrec_off, 1220520},   {&LMMEM::sentmem_off, 1286072},
    {&LMMEM::pyinbuf_off, 1613768},  {&LMMEM::dzk_off, 1652000},      {&LMMEM::pyscratch_off, 1664320},
    {&LMMEM::dwdw_off, 1729888},
};

constexpr bool pinned_offsets_hold() {
  for (const PinnedOffset& pinned : kPinnedOffsets)
    if (fixed_offset_of(pinned.field) != pinned.offset) return false;
  return true;
}
static_assert(pinned_offsets_hold(), "a fixed region of the data block moved");
static_assert(kSkinLayout[kSkinLayoutEntries - 1] == static_cast<std::int32_t>(kSkinSize),
              "the skin sub-layout ends with the skin region's length");

std::mutex g_regions_mutex;
std::vector<DataBlockRegion> g_regions;

// A file size as a region length: 0 for a missing file; a size beyond
// kMaxLayoutFileSize is logged and cut.
std::uint32_t layout_size(long size, std::string_view name) {
  if (size <= 0) return 0;
  if (static_cast<unsigned long>(size) > kMaxLayoutFileSize) {
    log_error("getmemlong: " + std::string(name) + " is too large (" + std::to_string(size) +
              " bytes); its area is cut to " + std::to_string(kMaxLayoutFileSize));
    return kMaxLayoutFileSize;
  }
  return static_cast<std::uint32_t>(size);
}

std::uint32_t measured_size(std::string_view name, int where) {
  return layout_size(lookup_file_size(name, where), name);
}

std::uint32_t short_text_length() {
  const long size = lookup_file_size("lumodwdw.txt", kDataThenInstall);
  return size < 0 ? kDefaultDwdwLen : layout_size(size, "lumodwdw.txt");
}

std::uint32_t user_code_length() {
  std::uint32_t largest = 0;
  for (const char* name : {"lumozdym.zvd", "lmpyzdym.zvd", "ftlmzdym.txt", "ftpyzdym.txt"})
    largest = std::max(largest, measured_size(name, kDataThenInstall));
  return largest + measured_size("wbgfhzb.txt", kInstallOnly) +
         measured_size("pygfhzb.txt", kInstallOnly) + kZdymExtra;
}

// The whole file when its size is within the bounds of a dictionary.
bool read_dictionary_copy(const std::string& path, long size, long at_least, std::string& bytes) {
  if (size <= at_least || static_cast<unsigned long>(size) > kMaxDictionaryFile) return false;
  bytes.assign(static_cast<std::size_t>(size), '\0');
  LmFile in = lmopen0(path, 1);
  return lmread(in, bytes.data(), bytes.size()) == bytes.size();
}

// A Wubi dictionary copy must be whole phrase-list entries from its first
// byte to its last, as its backups are checked: a cut, padded or foreign
// file would be used and saved back.
bool wubi_copy_sound(const std::string& path, long size) {
  std::string bytes;
  return read_dictionary_copy(path, size, kDamagedDictMax, bytes) && wubi_dictionary_sound(bytes);
}

// A Pinyin dictionary copy must hold the dictionary's whole structure: a
// short or cut one would leave every Pinyin key without phrases.
bool pinyin_copy_sound(const std::string& path, long size) {
  std::string bytes;
  return read_dictionary_copy(path, size, static_cast<long>(kSmallPinyinDict), bytes) &&
         pinyin_image_sound(bytes);
}

struct CopyRule {
  bool (*sound)(const std::string& path, long size);
  bool shipped_too;  // the shipped copy is checked as well (and skipped when damaged)
};
constexpr CopyRule kWubiCopy = {wubi_copy_sound, true};
constexpr CopyRule kPinyinCopy = {pinyin_copy_sound, false};

// Size of the first sound copy of a dictionary file by lookup rule 0; -1
// when there is none. A damaged copy in the data dir is moved aside (never
// deleted: it may be all the user has left), after which the install dir's
// copy of the same name is the one the loader reads, so it is measured next.
long whole_dictionary_size(std::string_view name, const CopyRule& rule) {
  for (;;) {
    const std::string path = find_file(name, kDataThenInstall);
    if (path.empty()) return -1;
    const long size = get_file_size(path);
    if (path != data_path(name))  // the shipped copy is read-only
      return !rule.shipped_too || rule.sound(path, size) ? size : -1;
    if (rule.sound(path, size)) return size;
    log_error("getmemlong: " + path + " (" + std::to_string(size) +
              " bytes) is damaged; it is set aside and the shipped copy used");
    if (rename_aside(path).empty()) return -1;
  }
}

std::uint32_t wubi_dictionary_length() {
  const long pending = get_file_size(data_path("lumocyzk.bak"));
  if (pending >= 0) return layout_size(pending, "lumocyzk.bak");
  for (const char* name : {"lumocyzk.zvd", "lumocyzk.dat"}) {
    const long size = whole_dictionary_size(name, kWubiCopy);
    if (size >= 0) return layout_size(size, name);
  }
  return measured_size("lumocyzk.txt", kDataThenInstall);
}

// The loader reads the first of these that exists, so the area is sized by
// the same choice.
std::uint32_t pinyin_dictionary_length() {
  const long pending = get_file_size(data_path("lumopyck.bak"));
  if (pending >= 0) return layout_size(pending, "lumopyck.bak");
  for (const char* name : {"lumopyck.zvd", "lumopyck.dat"}) {
    const long size = whole_dictionary_size(name, kPinyinCopy);
    if (size >= 0) return layout_size(size, name);
  }
  return 0;
}

std::uint32_t region_length(const RegionRule& rule) {
  switch (rule.rule) {
    case SizeRule::kFixed:
      if (rule.length_field) lmmem0.*rule.length_field = rule.size;
      return rule.size;
    case SizeRule::kMeasured:
      return lmmem0.*rule.length_field;
    case SizeRule::kDictionary:
      return std::max(lmmem0.dict_len, lmmem0.pydict_len);
  }
  return 0;
}

}  // namespace

std::uint32_t getmemlong() {
  lmmem0.dwdw_len = short_text_length();
  lmmem0.zdym_len = user_code_length();
  lmmem0.zdfh_len = measured_size("lumozdfh.zvd", kDataThenInstall);
  lmmem0.dict_len = wubi_dictionary_length();
  lmmem0.pydict_len = pinyin_dictionary_length();

  std::vector<DataBlockRegion> regions;
  regions.reserve(std::size(kRegionRules));
  std::uint32_t offset = 0;
  for (const RegionRule& rule : kRegionRules) {
    const std::uint32_t size = region_length(rule) + rule.extension;
    if (rule.offset_field) lmmem0.*rule.offset_field = offset;
    regions.push_back({rule.name, offset, size, rule.gap});
    offset += size + rule.gap;
  }
  std::copy(std::begin(kSkinLayout), std::end(kSkinLayout), bmp0);

  const std::uint32_t spare_end = regions.back().offset;
  std::lock_guard<std::mutex> lock(g_regions_mutex);
  g_regions = std::move(regions);
  return spare_end;
}

std::vector<DataBlockRegion> datablock_regions() {
  std::lock_guard<std::mutex> lock(g_regions_mutex);
  return g_regions;
}

std::vector<DataBlockArea> datablock_header_areas() {
  return {
      {"lmmem_copy", kLmmemCopyOff, sizeof(LMMEM)},
      {"lmmem_copy2", kLmmemCopy2Off, sizeof(LMMEM)},
      {"hzcbuf", kHzcbufOff, kHzcbufSize},
      {"hzcbuf1", kHzcbuf1Off, kHzcbuf1Size},
      {"hzcbuf2", kHzcbuf2Off, kHzcbuf2Size},
      {"hzcbuf3", kHzcbuf3Off, kHzcbuf3Size},
      {"datbuf1", kDatbuf1Off, kDatbuf1Size},
      {"Woutbuf0", kWoutbuf0Off, kWoutbuf0Size},
  };
}
