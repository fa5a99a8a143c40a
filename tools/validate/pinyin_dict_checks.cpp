// Checks of the Pinyin phrase dictionary and its companions against what
// their readers rely on: the structure test the saver runs, the entry scan
// of the search, the header test of the professional phrase files, the
// sizes of the character tables and the code-line parser.
#include <algorithm>
#include <array>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "common/scrambler.h"
#include "tools/pinyin_dict/syllable_tables.h"
#include "tools/source/gbk_map.h"
#include "tools/source/wubi_source.h"
#include "tools/validate/check.h"

namespace {

using pinyin_dict::SyllableCode;
using pinyin_dict::SyllableTable;

unsigned char at(const std::string& s, std::size_t i) { return static_cast<unsigned char>(s[i]); }

std::uint32_t u32_at(const std::string& s, std::size_t i) {
  return at(s, i) | (at(s, i + 1) << 8) | (at(s, i + 2) << 16) | (static_cast<std::uint32_t>(at(s, i + 3)) << 24);
}

bool is_hanzi_pair(const std::string& s, std::size_t i) {
  return i + 1 < s.size() && at(s, i) >= 0xB0 && at(s, i) <= 0xF7 && at(s, i + 1) >= 0xA1 && at(s, i + 1) <= 0xFE;
}

std::string gb(const char* utf8) { return utf8_to_gbk_strict(utf8).value_or(""); }

std::string restored_with_1(std::string bytes) {
  lmfilejm1(bytes.data(), bytes.size());
  return bytes;
}

std::string restored_with_0(std::string bytes) {
  lmfilejm0(bytes.data(), bytes.size());
  return bytes;
}

// ---------------------------------------------------------------------------
// Phrase dictionary

struct Entry {
  std::string text;
  unsigned weight;
};

struct Block {
  char letter;
  std::array<std::vector<Entry>, 4> sections;
};

// The offset table as the engine reads it: bits 28-30 cleared, a value past
// the dictionary's length reads as 0.
std::uint32_t dict_offset(const std::string& dict, int k) {
  const std::uint32_t v = u32_at(dict, 2 + 4 * k) & 0x8FFFFFFFu;
  return v > dict.size() ? 0 : v;
}

// The structure test of the saver, and the block layout of the search;
// returns the parsed blocks when sound.
bool parse_dictionary(CheckContext& ctx, const std::string& dict, std::vector<Block>& blocks) {
  if (!ctx.expect(dict.size() > 110 && dict.compare(0, 2, "PY") == 0, "lumopyck: no \"PY\" header")) return false;
  const std::uint32_t end = dict_offset(dict, 26);
  if (!ctx.expect(end == dict.size(), "lumopyck: end offset is not the file length (the saver writes that much)"))
    return false;
  for (int k = 0; k < 26; ++k) {
    const char letter = static_cast<char>('A' + k);
    const std::uint32_t start = dict_offset(dict, k), next = dict_offset(dict, k + 1);
    if (!ctx.expect(start >= 110 && start + 22 <= next && at(dict, start) == letter && at(dict, start + 1) == letter,
                    std::string("lumopyck: block ") + letter + " does not start with its letter twice"))
      return false;
    std::array<std::uint32_t, 5> sub{};
    for (int i = 0; i < 5; ++i) sub[i] = u32_at(dict, start + 2 + 4 * i);
    if (!ctx.expect(sub[0] == 22 && std::is_sorted(sub.begin(), sub.end()) && sub[4] == next - start,
                    std::string("lumopyck: section offsets of block ") + letter + " are out of order"))
      return false;
    Block block{static_cast<char>('a' + k), {}};
    for (int s = 0; s < 4; ++s) {
      std::size_t i = start + sub[s];
      const std::size_t section_end = start + sub[s + 1];
      while (i < section_end) {
        std::size_t j = i;
        while (j < section_end && is_hanzi_pair(dict, j)) j += 2;
        const std::size_t chars = (j - i) / 2;
        const bool right_length = s < 3 ? chars == static_cast<std::size_t>(s + 2) : chars >= 5;
        if (!ctx.expect(right_length && j + 2 <= section_end && at(dict, j) < 0x40 && at(dict, j + 1) < 0x40,
                        std::string("lumopyck: malformed entry in block ") + letter + " at byte " + std::to_string(i)))
          return false;
        block.sections[s].push_back({dict.substr(i, j - i), static_cast<unsigned>(at(dict, j) | (at(dict, j + 1) << 8))});
        i = j + 2;
      }
      const auto& list = block.sections[s];
      ctx.expect(std::is_sorted(list.begin(), list.end(), [](const Entry& a, const Entry& b) { return a.weight > b.weight; }),
                 std::string("lumopyck: section ") + std::to_string(s) + " of block " + letter + " is not in weight order");
    }
    blocks.push_back(std::move(block));
  }
  return true;
}

bool block_holds(const Block& block, const std::string& text) {
  const std::size_t chars = text.size() / 2;
  const auto& list = block.sections[chars >= 5 ? 3 : chars - 2];
  return std::any_of(list.begin(), list.end(), [&](const Entry& e) { return e.text == text; });
}

// Every phrase stands in a block that the search reaches from a reading of
// its first character: the reading's initial code, and for a syllable
// without initial 'o' or the first letter of its spelling.
std::size_t misfiled_phrases(const std::vector<Block>& blocks, const SyllableTable& syllables,
                             const std::string& readings) {
  std::size_t misfiled = 0;
  for (const Block& block : blocks)
    for (const auto& section : block.sections)
      for (const Entry& e : section) {
        const GbChar first = make_gb(static_cast<unsigned char>(e.text[0]), static_cast<unsigned char>(e.text[1]));
        bool reached = false;
        for (const SyllableCode& code : pinyin_dict::reading_codes(readings, first))
          for (char letter : pinyin_dict::dictionary_blocks(syllables, code)) reached = reached || letter == block.letter;
        if (!reached) ++misfiled;
      }
  return misfiled;
}

}  // namespace

DIVOVAZEDU_CHECK(pinyin_dictionary) {
  const std::string stored = ctx.read("lumopyck.zvd");
  if (stored.empty()) return;
  ctx.expect(ctx.read("lumopyck.dat") == stored, "lumopyck.dat differs from lumopyck.zvd");
  // Loaded into the data block and restored with lmfilejm1 over its length.
  const std::string dict = restored_with_1(stored);
  std::vector<Block> blocks;
  if (!parse_dictionary(ctx, dict, blocks)) return;

  std::array<std::size_t, 4> per_length{};
  std::set<std::string> texts;
  for (const Block& b : blocks)
    for (int s = 0; s < 4; ++s) {
      per_length[s] += b.sections[s].size();
      for (const Entry& e : b.sections[s]) texts.insert(e.text);
    }
  ctx.expect(texts.size() >= 40000, "lumopyck: fewer than 40000 phrases");
  ctx.expect(per_length[3] > 0, "lumopyck: no phrase of five or more characters for the initials-only search");
  for (const Block& b : blocks)
    ctx.expect(!b.sections[0].empty(), std::string("lumopyck: block ") + b.letter + " holds no two-character phrase");

  // Samples: the block of each phrase's first syllable.
  const struct {
    const char* text;
    char block;
  } samples[] = {{"中国", 'v'}, {"银行", 'y'}, {"行业", 'h'}, {"你好", 'n'}, {"什么", 'u'}, {"出来", 'i'},
                 {"安全", 'o'}, {"安全", 'a'}, {"而且", 'e'}, {"中华人民共和国", 'v'}};
  for (const auto& s : samples)
    ctx.expect(block_holds(blocks[s.block - 'a'], gb(s.text)),
               std::string("lumopyck: a sample phrase is missing from block ") + s.block);

  if (ctx.exists("pyqspmb.txt") && ctx.exists("lumopymb.ov1")) {
    const SyllableTable syllables = pinyin_dict::parse_syllable_table(ctx.read("pyqspmb.txt"));
    const std::size_t misfiled = misfiled_phrases(blocks, syllables, ctx.read("lumopymb.ov1"));
    ctx.expect(misfiled == 0, "lumopyck: " + std::to_string(misfiled) +
                                  " entries in a block that no reading of their first character leads to");
  }
  std::size_t entries = 0;
  for (std::size_t n : per_length) entries += n;
  ctx.note("lumopyck.zvd/.dat " + std::to_string(stored.size()) + " bytes each, " + std::to_string(texts.size()) +
           " phrases in " + std::to_string(entries) + " entries (2: " + std::to_string(per_length[0]) +
           ", 3: " + std::to_string(per_length[1]) + ", 4: " + std::to_string(per_length[2]) +
           ", 5+: " + std::to_string(per_length[3]) + ")");
}

namespace {

// ---------------------------------------------------------------------------
// Professional phrase files

constexpr std::size_t kExtHeader = 120;
constexpr std::size_t kExtMaxFile = 1638200;  // what the engine loads
constexpr std::size_t kExtMaxSection = 0x50000;

// The header test of the engine (iszykzpyt) and the offsets it reads.
bool header_valid(const std::string& file, char letter) {
  return file.size() >= kExtHeader && file[0] == letter && file[116] == letter && file.compare(1, 3, "CKZ") == 0 &&
         file.compare(117, 3, "CKZ") == 0;
}

// Words of one file; 0 and a failure when a section would be misread.
std::size_t check_extended_file(CheckContext& ctx, const std::string& name, const std::string& file, char letter) {
  if (!ctx.expect(file.size() <= kExtMaxFile, name + " is larger than the engine loads")) return 0;
  if (!ctx.expect(header_valid(file, letter), name + ": header does not name its letter with \"CKZ\"")) return 0;
  std::array<std::uint32_t, 28> off{};
  for (int k = 0; k < 28; ++k) off[k] = u32_at(file, 4 + 4 * k) & 0x8FFFFFFFu;
  if (!ctx.expect(off[0] == kExtHeader && std::is_sorted(off.begin(), off.begin() + 27) && off[26] == file.size() &&
                      off[27] == file.size(),
                  name + ": section offsets do not run from the header to the file end"))
    return 0;
  std::size_t words = 0;
  for (int k = 0; k < 26; ++k) {
    const char section_letter = static_cast<char>('a' + k);
    std::string section = file.substr(off[k], off[k + 1] - off[k]);
    if (!ctx.expect(section.size() >= 2 && section.size() <= kExtMaxSection,
                    name + ": section " + section_letter + " is empty or too long"))
      return words;
    // Restored in place on first use when it does not start with its letter.
    if (section[0] != section_letter) section = restored_with_1(section);
    if (!ctx.expect(section[0] == section_letter && section[1] == ' ',
                    name + ": section " + section_letter + " does not start with its letter"))
      return words;
    std::size_t i = 2;
    while (i < section.size()) {
      std::size_t j = i;
      while (j < section.size() && is_hanzi_pair(section, j)) j += 2;
      if (!ctx.expect(j - i >= 4 && j < section.size() && section[j] == ' ',
                      name + ": malformed word in section " + section_letter))
        return words;
      ++words;
      i = j + 1;
    }
  }
  return words;
}

bool section_holds(const std::string& file, char section_letter, const std::string& word) {
  const int k = section_letter - 'a';
  const std::uint32_t from = u32_at(file, 4 + 4 * k), to = u32_at(file, 8 + 4 * k);
  std::string section = file.substr(from, to - from);
  if (section[0] != section_letter) section = restored_with_1(section);
  return section.find(" " + word + " ") != std::string::npos;
}

// ---------------------------------------------------------------------------
// Code lines

struct CodeLine {
  std::string code;
  std::string text;
};

// A text the engine can show: GBK characters, ASCII, and "&#%d;" references.
bool printable_gb_text(const std::string& text) {
  for (std::size_t i = 0; i < text.size();) {
    if (at(text, i) >= 0x81) {
      if (i + 1 >= text.size() || at(text, i + 1) < 0x40 || at(text, i + 1) == 0x7F || at(text, i + 1) == 0xFF)
        return false;
      i += 2;
    } else if (at(text, i) >= 0x20 && at(text, i) < 0x7F) {
      ++i;
    } else {
      return false;
    }
  }
  return !text.empty();
}

// The line parser of the user-code search: a code of '%' and 'A'..'}',
// up to ten blanks, the text to the end of the line.
bool parse_code_lines(CheckContext& ctx, const std::string& file, std::vector<CodeLine>& lines) {
  std::size_t i = 0;
  while (i < file.size()) {
    const std::size_t eol = file.find("\r\n", i);
    if (!ctx.expect(eol != std::string::npos, "pygfhzb.txt: last line without CR LF")) return false;
    const std::string line = file.substr(i, eol - i);
    i = eol + 2;
    std::size_t c = 0;
    while (c < line.size() && (line[c] == '%' || (line[c] >= 'A' && line[c] <= '}'))) ++c;
    std::size_t t = c;
    while (t < line.size() && line[t] == ' ') ++t;
    CodeLine parsed{line.substr(0, c), line.substr(t)};
    if (!ctx.expect(c >= 2 && t > c && t - c <= 10 && parsed.text.size() <= 250 && printable_gb_text(parsed.text),
                    "pygfhzb.txt: line " + std::to_string(lines.size() + 1) + " is not \"code text\""))
      return false;
    lines.push_back(std::move(parsed));
  }
  return true;
}

}  // namespace

DIVOVAZEDU_CHECK(pinyin_professional_phrases) {
  std::size_t words = 0, bytes = 0, files = 0;
  for (char letter = 'a'; letter <= 'z'; ++letter) {
    const std::string name = std::string("lumoq") + letter + "cz.zvd";
    if (letter == 'i' || letter == 'u' || letter == 'v') {
      // ch, sh and zh phrases are filed under c, s and z.
      ctx.expect(!ctx.exists(name), name + " exists, but the engine never loads it");
      continue;
    }
    const std::string file = ctx.read(name);
    if (file.empty()) continue;
    words += check_extended_file(ctx, name, file, letter);
    bytes += file.size();
    ++files;
  }
  ctx.expect(words >= 50000, "professional phrase files hold fewer than 50000 words");
  // Samples: filed by the initials of the first two characters, zh/ch/sh folded.
  const struct {
    char file;
    char section;
    const char* word;
  } samples[] = {{'z', 'g', "找工作"}, {'c', 'g', "采购员"}, {'s', 'h', "生活中"}};
  for (const auto& s : samples) {
    const std::string file = ctx.read(std::string("lumoq") + s.file + "cz.zvd");
    if (header_valid(file, s.file))
      ctx.expect(section_holds(file, s.section, gb(s.word)),
                 std::string("lumoq") + s.file + "cz.zvd: a sample word is missing from section " + s.section);
  }
  ctx.note("lumoq<L>cz.zvd: " + std::to_string(files) + " files, " + std::to_string(bytes) + " bytes, " +
           std::to_string(words) + " word entries");
}

DIVOVAZEDU_CHECK(pinyin_character_tables) {
  // Frequent characters: read at most 2100 bytes, restored with lmfilejm0.
  const std::string frequent_stored = ctx.read("lmcydhz.zvd");
  ctx.expect(frequent_stored.size() == 2100, "lmcydhz.zvd is not 2100 bytes");
  const std::string frequent = restored_with_0(frequent_stored);
  std::set<std::string> seen;
  bool all_hanzi = frequent.size() % 2 == 0;
  for (std::size_t i = 0; all_hanzi && i < frequent.size(); i += 2) {
    all_hanzi = is_hanzi_pair(frequent, i);
    seen.insert(frequent.substr(i, 2));
  }
  ctx.expect(all_hanzi && seen.size() == frequent.size() / 2, "lmcydhz.zvd: not distinct GB2312 characters");
  ctx.expect(frequent.compare(0, 2, gb("的")) == 0, "lmcydhz.zvd does not start with the most used character");

  // Syllable table of recent characters: at least 2400 bytes (else rebuilt),
  // at most the 2500 the loader reads; saved back as 2478.
  const std::string stored = ctx.read("cyoutdhz.zvd");
  if (!ctx.expect(stored.size() == 2478, "cyoutdhz.zvd is not 2478 bytes")) return;
  const std::string table = restored_with_0(stored);
  std::vector<std::string> codes;
  std::size_t filled = 0;
  bool slots_ok = true;
  for (std::size_t r = 0; r < 412; ++r) {
    const std::size_t at_record = r * 6;
    codes.push_back(table.substr(at_record, 2));
    for (std::size_t slot = at_record + 2; slot < at_record + 6; slot += 2) {
      if (at(table, slot) < 0x80) slots_ok = slots_ok && table.compare(slot, 2, "  ") == 0;
      else {
        slots_ok = slots_ok && is_hanzi_pair(table, slot);
        ++filled;
      }
    }
  }
  ctx.expect(slots_ok, "cyoutdhz.zvd: a character slot is neither a GB2312 character nor empty");
  ctx.expect(std::set<std::string>(codes.begin(), codes.end()).size() == 412, "cyoutdhz.zvd: syllable codes repeat");
  if (ctx.exists("pyqspmb.txt")) {
    const SyllableTable syllables = pinyin_dict::parse_syllable_table(ctx.read("pyqspmb.txt"));
    std::vector<std::string> expected;
    for (const auto& line : syllables.lines) expected.push_back(line.code);
    ctx.expect(codes == expected, "cyoutdhz.zvd: records are not the syllable codes of pyqspmb.txt");
    const auto zhong = syllables.code_of.find("zhong");
    const auto it = zhong == syllables.code_of.end() ? codes.end() : std::find(codes.begin(), codes.end(), zhong->second);
    ctx.expect(it != codes.end() && table.compare((it - codes.begin()) * 6 + 2, 2, gb("中")) == 0,
               "cyoutdhz.zvd: the record of zhong does not start with 中");
  }
  ctx.note("lmcydhz.zvd 2100 bytes, " + std::to_string(seen.size()) + " characters; cyoutdhz.zvd " +
           std::to_string(stored.size()) + " bytes, 412 syllables, " + std::to_string(filled) + " characters");
}

DIVOVAZEDU_CHECK(pinyin_code_lines) {
  const std::string file = ctx.read("pygfhzb.txt");
  ctx.expect(file.find('\0') == std::string::npos && file.find('\xFF') == std::string::npos,
             "pygfhzb.txt holds a byte that ends the code text");
  std::vector<CodeLine> lines;
  if (!parse_code_lines(ctx, file, lines)) return;
  // Wubi mode searches this table too: a four-key code that one Wubi
  // character or phrase owns alone must stay a single candidate.
  const std::vector<std::string> unique = unique_four_key_codes(load_wubi_source());
  std::size_t clashes = 0;
  for (const CodeLine& l : lines) clashes += std::binary_search(unique.begin(), unique.end(), l.code) ? 1 : 0;
  ctx.expect(clashes == 0, "pygfhzb.txt: " + std::to_string(clashes) + " codes of a single Wubi candidate");
  // Paired marks: the first two lines of each code, opening mark first.
  const struct {
    const char* code;
    const char* opening;
    const char* closing;
  } pairs[] = {{"smh", "\xA1\xB6", "\xA1\xB7"}, {"yh", "\xA1\xB0", "\xA1\xB1"}, {"syh", "\xA1\xB0", "\xA1\xB1"},
               {"dyh", "\xA1\xAE", "\xA1\xAF"}, {"fkh", "\xA3\xDB", "\xA3\xDD"}};
  for (const auto& p : pairs) {
    std::vector<std::string> texts;
    for (const CodeLine& l : lines)
      if (l.code == p.code) texts.push_back(l.text);
    ctx.expect(texts.size() >= 2 && texts[0] == p.opening && texts[1] == p.closing,
               std::string("pygfhzb.txt: ") + p.code + " does not list the opening mark, then the closing one");
  }
  std::size_t references = 0;
  for (const CodeLine& l : lines) references += l.text[0] == '&' ? 1 : 0;
  // "lmpyzdfy.txt" would be read over the two-letter character codes of
  // "lmhzbs.zvd" (rows from lead byte 0xD8 on), and no reader uses it.
  ctx.expect(ctx.size("lmpyzdfy.txt") <= 0, "lmpyzdfy.txt is shipped with content that overwrites lmhzbs codes");
  ctx.note("pygfhzb.txt " + std::to_string(file.size()) + " bytes, " + std::to_string(lines.size()) + " lines (" +
           std::to_string(references) + " standard characters outside GBK)");
}
