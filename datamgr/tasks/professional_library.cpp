/*
 * Imports phrases into the letter files with one pass over the input for each letter. In a pass,
 * LoadYWZFCFile restores the letter's present file, each_run hands the input's phrases to the
 * filter in addYWZFC, and wYWZFCwj rebuilds the file from the old text and the phrases that
 * passed. The filter compares with the file as loaded, the phrases queued so far and the Pinyin
 * dictionary. A stop request leaves the files of finished letters written and skips the current
 * one if it comes before the write.
 */
#include "datamgr/tasks/professional_library.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <mutex>
#include <vector>

#include "common/dirs.h"
#include "common/debuglog.h"
#include "common/encoding.h"
#include "common/fileio.h"
#include "common/scrambler.h"
#include "datamgr/utilities.h"

namespace datamgr {
namespace {

constexpr int kSections = 26;
// 28 offsets fill bytes 4 to 115: 0 to 25 start the sections, 26 ends the last one, and 27 is the
// file length.
constexpr std::size_t kOffsetsAt = 4;
constexpr std::size_t kFileLengthAt = 112;
constexpr std::size_t kSecondMarkAt = 116;
constexpr std::uint32_t kOffsetMask = 0x8FFFFFFF;
constexpr std::uint32_t kFirstHanzi = 0x4E00;
constexpr std::uint32_t kLastHanzi = 0x9FA5;
// The scan of a phrase-library file starts behind its first bytes.
constexpr std::size_t kLibraryScanFrom = 10;
// More NUL bytes than this among the first counted: UTF-16LE text.
constexpr int kUtf16Nuls = 5;
// Six NUL bytes already decide for UTF-16LE; counting ends at 11, so such a file need not be read
// to its end.
constexpr int kNulCountLimit = 11;
// "i", "u" and "v" are left out because fold turns them into "c", "s" and "z" before initials are
// compared.
constexpr char kLetters[] = "abcdefghjklmnopqrstwxyz";
// What the page says when the chosen file gave nothing to import.
constexpr char kImportFailed[] = "文件无法读取或没有可导入的词组！";

// Nothing is checked here: `h` must hold the whole header, and k must lie in 0 to 27.
std::uint32_t offset_at(const std::string& h, int k) {
  const auto* b = reinterpret_cast<const unsigned char*>(h.data() + kOffsetsAt + k * 4);
  return (static_cast<std::uint32_t>(b[0]) | static_cast<std::uint32_t>(b[1]) << 8 |
          static_cast<std::uint32_t>(b[2]) << 16 | static_cast<std::uint32_t>(b[3]) << 24) &
         kOffsetMask;
}

void set_offset(std::string& h, int k, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) h[kOffsetsAt + k * 4 + i] = static_cast<char>(value >> (8 * i) & 0xFF);
}

// 0xA1 0xA1 is the full-width blank, which belongs to no phrase. The two zero bytes of an
// ideograph without a GB form fail here as well.
bool gb_character(unsigned char lead, unsigned char trail) {
  return lead > 0x80 && trail >= 0x40 && !(lead == 0xA1 && trail == 0xA1);
}

// The GB form of the common ideographs, made once.
const std::vector<std::array<char, 2>>& hanzi_to_gb() {
  static std::vector<std::array<char, 2>> table;
  static std::once_flag once;
  // Several threads may ask for the table at once; the others wait until it is filled.
  std::call_once(once, [] {
    table.resize(kLastHanzi - kFirstHanzi + 1, std::array<char, 2>{0, 0});
    std::string utf8;
    for (std::uint32_t c = kFirstHanzi; c <= kLastHanzi; ++c) {
      char one[8];
      if (unicode_to_utf8_one(c, one, sizeof one) > 0) utf8 += one;
    }
    const std::string gb = utf8_to_gb(utf8);
    // All 20902 ideographs are converted in one call. Only if the result has exactly two bytes for
    // each can character i be read at bytes 2i and 2i + 1; with another length the positions
    // cannot be relied on.
    if (gb.size() != table.size() * 2) {
      // Convert one by one: a character without a GB form stays empty.
      for (std::uint32_t c = kFirstHanzi; c <= kLastHanzi; ++c) {
        char one[8];
        if (unicode_to_utf8_one(c, one, sizeof one) <= 0) continue;
        const std::string g = utf8_to_gb(one);
        if (g.size() == 2) table[c - kFirstHanzi] = {g[0], g[1]};
      }
      return;
    }
    for (std::size_t i = 0; i < table.size(); ++i) table[i] = {gb[2 * i], gb[2 * i + 1]};
  });
  return table;
}

// The GB character of a UTF-16 unit, or false.
bool unit_to_gb(std::uint32_t unit, char out[2]) {
  if (unit < kFirstHanzi || unit > kLastHanzi) return false;
  const auto& g = hanzi_to_gb()[unit - kFirstHanzi];
  out[0] = g[0];
  out[1] = g[1];
  return gb_character(static_cast<unsigned char>(out[0]), static_cast<unsigned char>(out[1]));
}

// The initials of both readings of a character: the first by czpym, the
// second folded with an "o" kept.
struct Initials {
  char first = 0;
  char second = 0;
  // A missing reading is stored as 0, so a `letter` of 0 would match it without the first test.
  bool is(char letter) const { return letter && (first == letter || second == letter); }
};
Initials initials_of(const PinyinWork& pinyin, const char* character) {
  Readings r;
  Initials out;
  // czpym has to run first, since it fills the readings that second_initial looks at.
  out.first = czpym(pinyin, character, r);
  out.second = second_initial(r);
  return out;
}

// Whether `section` (a..{) of the loaded file holds the phrase.
bool section_holds(const std::string& content, char letter, const std::string& phrase) {
  // A missing reading gives the letter 0. It counts as present so that it cannot make soYWZFC
  // report a phrase as missing.
  if (letter < 'a' || letter > '{') return true;
  const int k = letter - 'a';
  if (k >= kSections) return true;  // "{": no such section, counted as present
  const std::size_t from = offset_at(content, k);
  const std::size_t to = std::min<std::size_t>(offset_at(content, k + 1), content.size());
  for (std::size_t i = from; i + phrase.size() <= to; ++i) {
    if (content.compare(i, phrase.size(), phrase) != 0) continue;
    // From four characters on, the start of a longer entry is enough. A shorter phrase needs a
    // blank, a control byte or the end of the content behind it. The search tries every byte
    // position, so a match may also begin inside an entry.
    if (phrase.size() >= 8) return true;
    if (i + phrase.size() >= content.size() || static_cast<unsigned char>(content[i + phrase.size()]) < 0x21)
      return true;
  }
  return false;
}

std::string read_library_file(const std::string& name, std::size_t room, std::string& path) {
  path = find_file(name, kDataThenInstall);
  if (path.empty()) return {};
  std::string bytes(room, '\0');
  bytes.resize(lmreadwj0(path, bytes.data(), room));
  return bytes;
}

}  // namespace

std::string library_file_name(char letter) { return std::string("lumoq") + letter + "cz.zvd"; }

int iszykzpyt(char* header, char letter, int init) {
  if (init == 1) {
    std::memset(header, 0, kLibraryHeaderSize);
    for (std::size_t at : {std::size_t{0}, kSecondMarkAt}) {
      header[at] = letter;
      std::memcpy(header + at + 1, "CKZ", 3);
    }
    std::string h(header, kLibraryHeaderSize);
    // All offsets equal to the header size describe 26 empty sections and a file of 120 bytes.
    for (int k = 0; k < 28; ++k) set_offset(h, k, kLibraryHeaderSize);
    std::memcpy(header, h.data(), kLibraryHeaderSize);
    return 1;
  }
  // The letter is part of both marks, so a file that belongs to another letter is refused.
  return header[0] == letter && std::memcmp(header + 1, "CKZ", 3) == 0 && header[kSecondMarkAt] == letter &&
         std::memcmp(header + kSecondMarkAt + 1, "CKZ", 3) == 0;
}

LoadedLibrary LoadYWZFCFile(char letter) {
  LoadedLibrary loaded;
  if (letter < 'a' || letter > 'z') return loaded;
  std::string path;
  std::string bytes = read_library_file(library_file_name(letter), kLibraryRoom, path);
  // A missing file is no damage: with neither flag set, the writer starts from a new header and
  // has nothing to move aside.
  if (path.empty()) return loaded;
  if (bytes.size() <= kLibraryHeaderSize || !iszykzpyt(bytes.data(), letter, 0)) {
    loaded.damaged = true;
    log_error("professional library: \"" + path + "\" has no valid header");
    return loaded;
  }
  // Bytes behind the stated length are dropped, and a stated length beyond the bytes read cannot
  // let an offset point past them.
  const std::size_t length = std::min<std::size_t>(offset_at(bytes, 27), bytes.size());
  // Every section must lie inside the file, in order.
  std::size_t previous = kLibraryHeaderSize;
  for (int k = 0; k <= kSections; ++k) {
    const std::size_t at = offset_at(bytes, k);
    // Equal offsets are allowed and mean an empty section. The whole check has to come before the
    // next loop, which changes the bytes in place at these offsets.
    if (at < previous || at > length) {
      loaded.damaged = true;
      log_error("professional library: \"" + path + "\" has a section outside the file");
      return loaded;
    }
    previous = at;
  }
  bytes.resize(length);
  for (int k = 0; k < kSections; ++k) {
    const std::size_t from = offset_at(bytes, k);
    const std::size_t to = offset_at(bytes, k + 1);
    // A section that begins with its own letter is taken as plain text already and left as it is.
    if (to > from && bytes[from] != static_cast<char>('a' + k)) lmfilejm1(bytes.data() + from, to - from);
  }
  loaded.content = std::move(bytes);
  loaded.valid = true;
  return loaded;
}

std::string bdqqckwj(const std::string& content, TaskContext& context) {
  std::string out;
  std::string run;
  const auto* b = reinterpret_cast<const unsigned char*>(content.data());
  const std::size_t n = content.size();
  int shown = 0;
  for (std::size_t i = kLibraryScanFrom; i + 1 < n; i += 2) {
    // The scan reports progress from 1 to at most 25, and only when the value grows: with 1000
    // bytes the first report comes at i = 40. The wide type keeps the product from overflowing.
    const int step = static_cast<int>(static_cast<unsigned long long>(i) * 25 / n);
    if (step > shown) {
      shown = step;
      context.progress(step);
      if (context.stop_requested()) break;
    }
    char gb[2];
    if (unit_to_gb(static_cast<std::uint32_t>(b[i] | b[i + 1] << 8), gb)) {
      run.append(gb, 2);
      continue;
    }
    // Four bytes are two characters; an ideograph standing alone is dropped.
    if (run.size() >= 4) out += run + ' ';
    run.clear();
  }
  if (run.size() >= 4) out += run + ' ';
  return out;
}

int soYWZFC(const std::string& phrase, const LoadedLibrary& file, char first, char second) {
  if (!file.valid) return 1;
  // A phrase held by only one of its two sections still counts as missing, so that the writer can
  // file it in the other. With no initial at all it counts as present and is not imported, as no
  // section would take it.
  return section_holds(file.content, first, phrase) && section_holds(file.content, second, phrase) ? 0 : 1;
}

// Unlike section_holds, this compares at the start of an entry only and wants the whole entry at
// every length. Bytes below 0x81 are skipped first, which passes over the letter at the head of a
// section.
int soYWZFC1(const std::string& phrase, const std::string& list) {
  std::size_t i = 0;
  const std::size_t n = list.size();
  while (i < n) {
    while (i < n && static_cast<unsigned char>(list[i]) < 0x81) ++i;
    if (i >= n) break;
    if (list.compare(i, phrase.size(), phrase) == 0 &&
        (i + phrase.size() >= n || static_cast<unsigned char>(list[i + phrase.size()]) < 0x21))
      return 0;
    while (i < n && list[i] != ' ') ++i;
  }
  return 1;
}

bool wYWZFCwj(const PinyinWork& pinyin, const LoadedLibrary& loaded, const std::string& new_phrases, char letter) {
  if (letter < 'a' || letter > 'z' || new_phrases.empty()) return false;
  std::vector<std::string> phrases;
  for (std::size_t i = 0; i < new_phrases.size();) {
    const std::size_t end = std::min(new_phrases.find(' ', i), new_phrases.size());
    // Behind the last blank, find gives npos and the minimum turns it into the end of the list.
    // Pieces under four bytes are dropped because the second character is read at bytes 2 and 3.
    if (end - i >= 4) phrases.push_back(new_phrases.substr(i, end - i));
    i = end + 1;
  }
  if (phrases.empty()) return false;
  std::vector<Initials> seconds;
  for (const std::string& p : phrases) seconds.push_back(initials_of(pinyin, p.data() + 2));

  std::string header(kLibraryHeaderSize, '\0');
  if (loaded.valid) header = loaded.content.substr(0, kLibraryHeaderSize);
  else iszykzpyt(header.data(), letter, 1);
  std::string file = header;
  // The reader takes at most kLibraryRoom bytes and counts a longer file as
  // damaged: the bytes the sections after this one need at the least (their
  // loaded text and a blank, or their letter and a blank) stay free.
  std::vector<std::size_t> least_after(kSections + 1, 0);
  for (int k = kSections - 1; k >= 0; --k) {
    std::size_t least = 2;
    // A loaded section of 100 bytes is counted as 101, since a closing blank may be added; an
    // empty one needs 2. In a new file the 26 sections need 52 bytes together.
    if (loaded.valid) least = std::max<std::size_t>(offset_at(loaded.content, k + 1) - offset_at(loaded.content, k) + 1, 2);
    least_after[k] = least_after[k + 1] + least;
  }
  for (int k = 0; k < kSections; ++k) {
    const char section_letter = static_cast<char>('a' + k);
    // The offset has to be set before the section is appended, while the file's size is still the
    // section's start.
    set_offset(file, k, static_cast<std::uint32_t>(file.size()));
    std::string section;
    if (loaded.valid) {
      const std::size_t from = offset_at(loaded.content, k);
      const std::size_t to = offset_at(loaded.content, k + 1);
      section = loaded.content.substr(from, to - from);
      if (section.empty()) section = std::string(1, section_letter) + ' ';
      else if (section.back() != ' ') section += ' ';
    } else {
      section = std::string(1, section_letter) + ' ';
    }
    const std::string old_section = loaded.valid ? section : std::string();
    for (std::size_t p = 0; p < phrases.size(); ++p) {
      if (!seconds[p].is(section_letter)) continue;
      // A phrase whose second character has two initials goes into two sections, and one of them
      // may hold it already. Only the old text is compared; repeats among the new phrases have to
      // be removed by the caller, as addYWZFC does.
      if (loaded.valid && !soYWZFC1(phrases[p], old_section)) continue;
      // A phrase without room is passed over, not the rest of the list: a shorter one behind it
      // may still fit.
      if (section.size() + phrases[p].size() + 1 > kLibrarySectionRoom) continue;
      if (file.size() + section.size() + phrases[p].size() + 1 + least_after[k + 1] > kLibraryRoom) continue;
      section += phrases[p] + ' ';
    }
    // Done only when the section's text is complete, and for each section by itself, because
    // LoadYWZFCFile restores them one at a time.
    lmfilejm0(section.data(), section.size());
    file += section;
  }
  // The end of the last section and the file length are the same, as nothing follows the sections.
  set_offset(file, 26, static_cast<std::uint32_t>(file.size()));
  set_offset(file, 27, static_cast<std::uint32_t>(file.size()));
  const std::string name = library_file_name(letter);
  if (loaded.damaged) {
    // The unusable file is kept aside rather than overwritten.
    const std::string old = data_path(name);
    // The damaged file may have been found in the install dir, so the data dir need not hold one
    // to move.
    if (file_exist(old)) rename_aside(old);
  }
  return wfile(data_path(name), file.data(), file.size());
}

namespace {

// How an input file holds its text.
enum class InputKind { kGb, kUtf16, kLibrary };

// Bytes read at a time: an import works in this much memory besides the
// letter file and its new phrases, whatever the size of the input.
constexpr std::size_t kInputChunk = 1u << 20;

// Calls `take` with each run of two or more characters of the input, read
// from the start in chunks; stops early when `take` returns false, a stop
// is requested or a read fails (false then). A library file's text starts
// behind its first bytes; its units, like those of UTF-16 text, are turned
// into GB characters.
template <typename Take>
bool each_run(const std::string& path, InputKind kind, TaskContext& context, Take&& take) {
  LmFile in = lmopen0(path, 1);
  if (!in.ok()) return false;
  const bool units = kind != InputKind::kGb;
  std::size_t skip = kind == InputKind::kLibrary ? kLibraryScanFrom : 0;
  std::string buffer;
  std::string run;
  bool go_on = true;
  // Once `take` has returned false, later runs are thrown away, including the one still open.
  auto end_run = [&] {
    if (run.size() >= 4 && go_on) go_on = take(run);
    run.clear();
  };
  std::vector<char> chunk(kInputChunk);
  for (;;) {
    const std::size_t got = lmread(in, chunk.data(), chunk.size());
    // A short read counts as the end of the input; the error test at the end tells a failed read
    // from a real end.
    const bool last = got < chunk.size();
    buffer.append(chunk.data(), got);
    const std::size_t drop = std::min(skip, buffer.size());
    buffer.erase(0, drop);
    skip -= drop;
    const auto* b = reinterpret_cast<const unsigned char*>(buffer.data());
    const std::size_t n = buffer.size();
    std::size_t i = 0;
    while (go_on && i < n) {
      // A character can be split between two chunks. Its first byte then stays in `buffer` and
      // meets the second one after the next read. `run` is kept across chunks too, so a phrase
      // over the border stays whole.
      if (i + 1 >= n && !last) break;  // the rest comes with the next chunk
      if (units) {
        // A single byte left at the end of UTF-16 text is no unit and is dropped.
        if (i + 1 >= n) break;
        char gb[2];
        if (unit_to_gb(static_cast<std::uint32_t>(b[i] | b[i + 1] << 8), gb)) run.append(gb, 2);
        else end_run();
        i += 2;
      } else if (i + 1 < n && gb_character(b[i], b[i + 1])) {
        run.append(buffer, i, 2);
        i += 2;
      } else {
        end_run();
        ++i;
      }
    }
    buffer.erase(0, i);
    // Stopping early is no failure, so the caller has to ask for a stop request itself.
    if (!go_on || context.stop_requested()) return true;
    if (last) break;
  }
  // A phrase that reaches to the very end of the input has no character behind it to close it.
  end_run();
  return !std::ferror(in.get());
}

// GB or UTF-16LE text: more than five NUL bytes among the first eleven
// found mean UTF-16LE.
InputKind text_kind(const std::string& path) {
  LmFile in = lmopen0(path, 1);
  std::vector<char> chunk(kInputChunk);
  int nuls = 0;
  for (;;) {
    const std::size_t got = lmread(in, chunk.data(), chunk.size());
    for (std::size_t i = 0; i < got && nuls < kNulCountLimit; ++i)
      if (chunk[i] == '\0') ++nuls;
    if (nuls >= kNulCountLimit || got < chunk.size()) break;
  }
  return nuls > kUtf16Nuls ? InputKind::kUtf16 : InputKind::kGb;
}

}  // namespace

Counters addYWZFC(const PinyinWork& pinyin, const std::string& path, TaskContext& context, std::string& error) {
  Counters counters;
  const long size = get_file_size(path);
  if (size <= 0 || static_cast<std::size_t>(size) > kLibraryInputMax || !names_file(path)) {
    error = "the phrase file \"" + path + "\" is missing, empty or too large";
    log_error("professional library: " + error);
    return counters;
  }
  context.show_bar();
  const auto ends_with = [&](const char* suffix) {
    const std::size_t n = std::strlen(suffix);
    return path.size() >= n && path.compare(path.size() - n, n, suffix) == 0;
  };
  InputKind kind = InputKind::kGb;
  // The suffixes are compared with case; a file with another name is judged by its NUL bytes.
  if (ends_with(".bcd") || ends_with(".qcel") || ends_with(".scel")) {
    // The scan starts at byte 10, so a library of 10 bytes or fewer has no text.
    if (static_cast<std::size_t>(size) <= kLibraryScanFrom) {
      error = "the phrase library \"" + path + "\" is truncated";
      log_error("professional library: " + error);
      return counters;
    }
    kind = InputKind::kLibrary;
  } else {
    kind = text_kind(path);
  }

  int letters_begun = 0;
  for (const char* l = kLetters; *l && !context.stop_requested(); ++l) {
    const char letter = *l;
    const bool counting = l == kLetters;  // the phrases found are counted in the first pass
    context.progress(++letters_begun);
    const LoadedLibrary loaded = LoadYWZFCFile(letter);
    std::string added;
    const bool read = each_run(path, kind, context, [&](const std::string& phrase) {
      if (counting) ++counters.addcz0;
      // When the letter's room is used up, a later pass stops reading. The first pass reads on,
      // because it also counts the phrases of the whole input.
      if (loaded.content.size() + added.size() >= kLibraryRoom) return counting;
      // A first character with two different initials lets the phrase pass for two letters, and it
      // is filed in both files.
      if (!initials_of(pinyin, phrase.data()).is(letter)) return true;
      const Initials second = initials_of(pinyin, phrase.data() + 2);
      if (!soYWZFC(phrase, loaded, second.first, second.second)) return true;
      if (!soYWZFC1(phrase, added)) return true;
      // socz gives characters and size() bytes: a phrase of 4 characters has 8 bytes, and only a
      // result of 4 reaches that. A phrase that merely begins with a dictionary phrase is
      // therefore kept. Being last, this search runs only for phrases that passed the other tests.
      if (socz(pinyin, phrase) * 2 >= static_cast<int>(phrase.size())) return true;
      added += phrase + ' ';
      ++counters.addczs;
      return true;
    });
    if (!read) {
      error = "the phrase file \"" + path + "\" cannot be read";
      log_error("professional library: " + error);
      return counters;
    }
    if (counting && counters.addcz0 == 0) {
      error = "the phrase file \"" + path + "\" holds no phrases";
      log_error("professional library: " + error);
      return counters;
    }
    // A stop during the pass leaves `added` incomplete, so the letter's file is not rewritten from
    // it.
    if (context.stop_requested()) break;
    // A failed write is logged and the import goes on with the next letter.
    if (!added.empty() && !wYWZFCwj(pinyin, loaded, added, letter))
      log_error(std::string("professional library: the file of letter ") + letter + " could not be written");
  }
  // A phrase queued for two letters was counted twice: one phrase found could give two added,
  // which is cut back to one.
  counters.addczs = std::min(counters.addczs, counters.addcz0);
  return counters;
}

TaskResult drpyzycj(const TaskParams& params, TaskContext& context) {
  TaskResult result;
  PinyinWork pinyin;
  LoadPYFile(pinyin);  // without a dictionary every phrase counts as missing from it
  std::string error;
  result.counters = addYWZFC(pinyin, params.path, context, error);
  // The page gets one general message for any failure; the exact cause is in the log.
  if (!error.empty()) result.failure = kImportFailed;
  return result;
}

}  // namespace datamgr
