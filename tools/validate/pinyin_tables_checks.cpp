// Checks of the Pinyin tables: the reading table decoded through the
// syllable table as the engine and the data manager do, the key table, the
// double-Pinyin key files and schemes as the loader adapts them, and the
// one-letter list.
#include <algorithm>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "common/gbindex.h"
#include "tools/source/gbk_map.h"
#include "tools/validate/check.h"

namespace {

// Four bytes a grid position, two codes of two bytes. The size must match exactly because
// pinyin_reading_table indexes the table without a range test afterwards.
constexpr std::size_t kReadingTableSize = 96512;
constexpr std::size_t kSyllableTableMax = 3584;  // what the data manager reads
constexpr std::size_t kKeyTableArea = 768;
// A half-open range, so bytes 48 to 335 of lmpykey0.txt; its ch, sh, zh keys are looked for from
// byte 336 on.
constexpr std::size_t kFinalsFrom = 48, kFinalsEnd = 336;
constexpr std::size_t kKeyFileScanned = 336;   // spskey, and lmzhmb's copy
// Counts start positions, not bytes: the last start, 149, still reads the key at byte 152.
constexpr std::size_t kRetroflexScan = 150;
constexpr std::size_t kUserKeyFileMax = 298;   // the layout editor
// Room for 412 lines of 5 characters with two-byte line ends: 412 * 7 = 2884.
constexpr std::size_t kSchemeScanned = 2896;
constexpr std::size_t kLetterListText = 640;
constexpr std::size_t kSyllableCount = 412;
// The 34 final ids, the letters a to z and the digits 1 to 8. They stand as a C string because the
// checks walk them to the closing zero and search them with strchr.
constexpr char kFinalIds[] = "abcd1efghijklmno2pqr3s4tuv5w6xyz78";  // '8' may be absent
// 27 keys for up to 34 finals, so some keys carry more than one final.
constexpr std::string_view kLayoutKeys = "qwertyuiopasdfghjkl;zxcvbnm";

// The unsigned parameter matters: where char is signed, a GB byte of 0x80 or more would be
// negative and pass for a control byte.
bool is_control(unsigned char c) { return c < 0x20; }

// The non-empty lines of bytes [from, end), split at control bytes.
std::vector<std::string_view> lines_of(std::string_view text, std::size_t from = 0,
                                       std::size_t end = std::string_view::npos) {
  // The default end, npos, becomes the text size here. A line that crosses a smaller end is cut
  // there, not dropped, so callers with a byte limit meet it as a shortened line.
  end = std::min(end, text.size());
  std::vector<std::string_view> lines;
  std::size_t i = from;
  while (i < end) {
    while (i < end && is_control(text[i])) ++i;
    const std::size_t start = i;
    while (i < end && !is_control(text[i])) ++i;
    // Trailing control bytes leave start equal to i and add nothing, so callers may read line[0]
    // untested. The views point into the caller's text, which must outlive them.
    if (i > start) lines.push_back(text.substr(start, i - start));
  }
  return lines;
}

// The syllable table as the engine reads it: text, one blank, code.
struct SyllableTable {
  std::map<std::string, std::string> text_of;  // code -> text (first line)
  std::map<std::string, std::string> code_of;  // text -> code
  // Counts malformed lines too, so it can exceed the size of either map.
  std::size_t lines = 0;
};

// Reports bad lines and goes on, so the result may be partial. Of two lines with the same code or
// text the maps keep the first, since emplace does not overwrite.
SyllableTable read_syllables(CheckContext& ctx) {
  SyllableTable table;
  const std::string bytes = ctx.read("pyqspmb.txt");
  ctx.expect(bytes.size() <= kSyllableTableMax, "pyqspmb.txt is larger than the data manager reads");
  for (std::string_view line : lines_of(bytes)) {
    ++table.lines;
    const std::size_t blank = line.find(' ');
    // "zhong v4" has its blank at 5 and a size of 8. The exact size ensures a two-byte code, which
    // the code[1] below needs; a line that fails is skipped.
    if (!ctx.expect(blank != std::string_view::npos && blank > 0 && blank <= 15 && line.size() == blank + 3,
                    "pyqspmb.txt line of another shape: " + std::string(line)))
      continue;
    const std::string text(line.substr(0, blank)), code(line.substr(blank + 1));
    ctx.expect(std::all_of(text.begin(), text.end(), [](char c) { return c >= 'a' && c <= 'z'; }),
               "syllable text with a non-letter: " + text);
    // strchr would also match the closing zero of kFinalIds, but lines_of splits at zero bytes, so
    // code[1] cannot be one.
    ctx.expect(std::strchr(kFinalIds, code[1]) != nullptr, "unknown final id in " + std::string(line));
    ctx.expect(table.text_of.emplace(code, text).second, "code used twice: " + code);
    ctx.expect(table.code_of.emplace(text, code).second, "text listed twice: " + text);
  }
  return table;
}

// The readings of a character as the data manager decodes them: each byte
// + 48 is a code letter (bit 7 of the first is a flag), then each code is
// looked up in the syllable table.
std::vector<std::string> decode_readings(std::string_view table, const SyllableTable& syllables, const char* utf8) {
  const auto gb = gb_char_of(utf8);
  if (!gb) return {};
  const int index = gbk_index(gb_lead_of(*gb), gb_trail_of(*gb));
  // The whole four-byte entry must lie inside the table, as both readings are decoded below.
  if (index < 0 || static_cast<std::size_t>(index) * 4 + 4 > table.size()) return {};
  const auto byte = [&](int k) { return static_cast<unsigned char>(table[static_cast<std::size_t>(index) * 4 + k]); };
  std::vector<std::string> texts;
  for (int r = 0; r < 2; ++r) {
    // Reading 0 takes bytes 0 and 1, reading 1 takes bytes 2 and 3. The flag bit is masked from
    // byte 0 alone. Bytes 70 and 4 become 'v' and '4', the code v4.
    const unsigned initial = r == 0 ? (byte(0) & 0x7F) : byte(2);
    // A zero initial marks an empty slot. Without this test it would become the character '0' and
    // be looked up as a code.
    if (initial == 0) continue;
    const std::string code{static_cast<char>(initial + 48), static_cast<char>(byte(2 * r + 1) + 48)};
    const auto it = syllables.text_of.find(code);
    // A code without a syllable is dropped silently here; pinyin_reading_table does the strict
    // test on the raw bytes.
    if (it != syllables.text_of.end()) texts.push_back(it->second);
  }
  return texts;
}

DIVOVAZEDU_CHECK(pinyin_syllable_table) {
  const SyllableTable table = read_syllables(ctx);
  ctx.expect(table.lines == kSyllableCount, "pyqspmb.txt holds " + std::to_string(table.lines) + " syllables, not 412");
  for (const char* sample : {"zhong", "xing", "hang", "a", "er", "lv", "ng"})
    ctx.expect(table.code_of.count(sample) == 1, std::string("syllable missing: ") + sample);
  // Yields an empty string for an unlisted text, so a missing syllable fails the comparison below
  // instead of throwing from at().
  const auto code = [&](const char* text) { return table.code_of.count(text) ? table.code_of.at(text) : ""; };
  // The initial 'o' stands for no initial: "an" is o + j and "ang" is o + h.
  ctx.expect(code("zhuang") == "v1" && code("an") == "oj" && code("lv") == "l5" && code("ang") == "oh",
             "syllable codes differ from the engine's (zhuang v1, an oj, lv l5, ang oh)");
  ctx.note(std::to_string(table.lines) + " syllables, pyqspmb.txt " + std::to_string(ctx.size("pyqspmb.txt")) +
           " bytes");
}

DIVOVAZEDU_CHECK(pinyin_reading_table) {
  const SyllableTable syllables = read_syllables(ctx);
  const std::string table = ctx.read("lumopymb.ov1");
  // Stop on a wrong size: back() and the byte offsets below rely on it.
  if (!ctx.expect(table.size() == kReadingTableSize, "lumopymb.ov1 is not 96512 bytes")) return;
  ctx.expect(table.back() == 0, "the loader's conversion marker (last byte) is not 0");

  long with_reading = 0, with_two = 0, unusable = 0, gb2312_missing = 0;
  std::string first_bad;
  for (GbChar gb : GbkMap::get().all_codes()) {
    const std::size_t at = static_cast<std::size_t>(gbk_index(gb_lead_of(gb), gb_trail_of(gb))) * 4;
    const auto byte = [&](int k) { return static_cast<unsigned char>(table[at + k]); };
    const bool has = byte(0) != 0;
    // A character marked v9 has a nonzero first byte, so it does not count as missing here.
    if (is_gb2312_hanzi(gb) && !has) ++gb2312_missing;
    if (!has) continue;
    const std::string one{static_cast<char>((byte(0) & 0x7F) + 48), static_cast<char>(byte(1) + 48)};
    // The bytes 70 and 9. No final has the id 9, so this is a mark and not a syllable; it is
    // counted apart and not treated as an error.
    if (one == "v9") {
      ++unusable;
      continue;
    }
    ++with_reading;
    // The decoder masks bit 7, but the file itself must have it clear.
    bool ok = syllables.text_of.count(one) == 1 && byte(0) < 0x80;
    if (byte(2) != 0) {
      ++with_two;
      const std::string two{static_cast<char>(byte(2) + 48), static_cast<char>(byte(3) + 48)};
      // A second reading must be a known syllable and differ from the first; without one, byte 3
      // must be zero as well.
      ok = ok && syllables.text_of.count(two) == 1 && two != one;
    } else {
      ok = ok && byte(3) == 0;
    }
    // Keeps the first bad character, so a damaged table gives one message and not thousands.
    if (!ok && first_bad.empty()) first_bad = gbk_to_utf8(std::string{char(gb_lead_of(gb)), char(gb_trail_of(gb))});
  }
  ctx.expect(first_bad.empty(), "reading that decodes to no syllable, first at " + first_bad);
  ctx.expect(gb2312_missing == 0, std::to_string(gb2312_missing) + " GB2312 characters without a reading");
  // Beyond the GBK grid nothing may stand but zeros.
  ctx.expect(std::all_of(table.begin() + kGbkIndexCount * 4, table.end(), [](char c) { return c == 0; }),
             "bytes after the GBK grid are not zero");

  ctx.expect(decode_readings(table, syllables, "中") == std::vector<std::string>{"zhong"},
             "中 does not read zhong (alone)");
  ctx.expect(decode_readings(table, syllables, "行") == std::vector<std::string>{"xing", "hang"},
             "行 does not read xing, then hang");
  // The size test comes first because [0] on an empty vector is undefined.
  ctx.expect(decode_readings(table, syllables, "啊").size() >= 1 && decode_readings(table, syllables, "啊")[0] == "a",
             "啊 does not read a");
  ctx.expect(decode_readings(table, syllables, "，").empty(), "punctuation must have no reading");
  ctx.note(std::to_string(with_reading) + " characters with readings, " + std::to_string(with_two) +
           " with two, " + std::to_string(unusable) + " marked without a usable reading");
}

// The retroflex keys that the loader takes from the first bytes of a key
// file: the byte three places after each "ch", "sh", "zh"; the last wins.
std::string retroflex_keys(std::string_view text) {
  // One slot each for ch, sh and zh, in that order. A pair that is not found leaves a zero byte,
  // so the comparison with "iuv" fails.
  std::string keys(3, '\0');
  // Keeps i + 3 inside the text: 10 bytes allow starts 0 to 6. The size is tested before
  // subtracting, as the unsigned difference would wrap for a shorter text.
  const std::size_t scan = std::min(kRetroflexScan, text.size() >= 3 ? text.size() - 3 : 0);
  for (std::size_t i = 0; i < scan; ++i) {
    if (text[i + 1] != 'h') continue;
    static constexpr char kLetters[] = "csz";  // ch, sh, zh
    const char* pos = std::strchr(kLetters, text[i]);
    // "zh", any one byte and then "v" puts v in slot 2. The zero test is needed because strchr
    // finds the closing zero of kLetters for a zero byte.
    if (pos && text[i] != 0) keys[static_cast<std::size_t>(pos - kLetters)] = text[i + 3];
  }
  return keys;
}

// Key file lines after the header (the line holding the first '*'), within
// the bytes the loader looks at: final id -> key of its first line.
std::map<char, char> key_file_finals(CheckContext& ctx, const std::string& name, std::string_view text) {
  std::map<char, char> keys;
  const std::size_t star = text.find('*');
  if (!ctx.expect(star != std::string_view::npos && star < kKeyFileScanned, name + " has no '*' header end"))
    return keys;
  // Moves to the control byte that ends the header line, so the rest of that line is not taken for
  // a final.
  std::size_t from = star;
  while (from < text.size() && !is_control(text[from])) ++from;
  std::map<char, int> count;
  // A line cut by the 336-byte limit arrives with one byte and fails the shape test below.
  for (std::string_view line : lines_of(text, from, kKeyFileScanned)) {
    if (!ctx.expect(line.size() == 2, name + " line of another shape: " + std::string(line))) continue;
    ctx.expect(kLayoutKeys.find(line[1]) != std::string_view::npos, name + " puts a final on no layout key");
    // The first line of a final decides its key. Later ones are still counted, so that the loop
    // below can report the duplicate.
    if (++count[line[0]] == 1) keys[line[0]] = line[1];
  }
  // The layout editor's rule: every final on exactly one key, 'g' (8) may be absent.
  for (const char* id = kFinalIds; *id; ++id)
    ctx.expect(count[*id] == 1 || (*id == '8' && count[*id] == 0),
               name + " does not put final " + std::string(1, *id) + " on exactly one key");
  return keys;
}

// One double-Pinyin setting with its two files, which must agree: the scheme's second key is
// compared with the key file's key for the same final.
struct Layout {
  int setting;
  const char* scheme;
  const char* key_file;
  // Each character is a key typed alone; the scheme must hold the pair 'a' + key (for e_keys 'e' +
  // key) and lead to a syllable beginning with that vowel.
  const char* a_keys;  // zero-initial keys the engine hard-codes for the layout
  const char* e_keys;
};
// The numbers in the file names do not run in step: setting 1 uses key file 4, 2 uses 3, 3 uses 2
// and 4 uses 5.
constexpr Layout kLayouts[] = {{1, "lmspk1.txt", "lmpykey4.txt", "sdfg", "qwrt"},
                               {2, "lmspk2.txt", "lmpykey3.txt", "hjkl", "qfrg"},
                               {3, "lmspk3.txt", "lmpykey2.txt", "hjkl", "zfrg"},
                               {4, "lmspk4.txt", "lmpykey5.txt", "hjkl", "zfeg"}};

DIVOVAZEDU_CHECK(pinyin_key_table) {
  const std::string table = ctx.read("lmpykey0.txt");
  ctx.expect(table.size() <= kKeyTableArea, "lmpykey0.txt is larger than its area");
  // getym: the final's spelling from the line of bytes 48..335 that ends in its id.
  std::map<char, std::string> spelling;
  for (std::string_view line : lines_of(table, kFinalsFrom, kFinalsEnd)) {
    const std::size_t blank = line.find(' ');
    // Lines without a spelling before a blank are passed over without a report; a final lost this
    // way shows up in the loop over kFinalIds.
    if (blank == 0 || blank == std::string_view::npos) continue;
    // The spelling is cut to four characters, enough for "uang", and the first line of an id wins.
    spelling.emplace(line.back(), std::string(line.substr(0, std::min<std::size_t>(blank, 4))));
  }
  ctx.expect(spelling['h'] == "ang" && spelling['1'] == "uang" && spelling['5'] == "v" && spelling['7'] == "ing",
             "lmpykey0.txt gives wrong spellings for finals");
  // Unlike in the key files, final 8 is not excused here: it needs a spelling too.
  for (const char* id = kFinalIds; *id; ++id)
    ctx.expect(!spelling[*id].empty(), std::string("lmpykey0.txt has no spelling for final ") + *id);
  // The size test must come first, since substr throws when its start lies beyond the end.
  ctx.expect(table.size() >= kFinalsEnd && retroflex_keys(std::string_view(table).substr(kFinalsEnd)) == "iuv",
             "lmpykey0.txt does not hold the ch, sh, zh keys i, u, v from byte 336");
  ctx.note("lmpykey0.txt " + std::to_string(table.size()) + " bytes");
}

DIVOVAZEDU_CHECK(double_pinyin_layouts) {
  const SyllableTable syllables = read_syllables(ctx);
  for (const Layout& layout : kLayouts) {
    const std::string keys_text = ctx.read(layout.key_file);
    const std::string name = layout.key_file;
    ctx.expect(keys_text.size() <= kKeyFileScanned, name + " has lines beyond the 336 bytes the loader reads");
    if (layout.setting == 4)
      ctx.expect(keys_text.size() <= kUserKeyFileMax, name + " is larger than the layout editor reads");
    ctx.expect(retroflex_keys(keys_text) == "iuv", name + " does not give ch, sh, zh the keys i, u, v");
    const std::map<char, char> keys = key_file_finals(ctx, name, keys_text);

    const std::string scheme = ctx.read(layout.scheme);
    const std::vector<std::string_view> lines = lines_of(scheme, 0, kSchemeScanned);
    // Compares line counts with and without the limit. A line merely cut at the limit counts in
    // both and is caught by its shape instead.
    ctx.expect(lines_of(scheme).size() == lines.size(), std::string(layout.scheme) + " has lines beyond byte 2896");
    std::map<std::pair<char, char>, char> final_of;  // getspym_sp: first line of two keys
    std::set<std::string> codes;
    std::size_t typeable = 0;
    for (std::string_view line : lines) {
      // Two keys, a blank and the two-character code, so line[1] is the final's key and line[4]
      // the final's id.
      if (!ctx.expect(line.size() == 5 && line[2] == ' ', std::string(layout.scheme) + " line of another shape"))
        continue;
      const std::string code(line.substr(3, 2));
      ctx.expect(syllables.text_of.count(code) == 1, std::string(layout.scheme) + " names an unknown syllable " + code);
      // spkeyzh rewrites byte 1 with the key file's key of the final.
      const auto key = keys.find(line[4]);
      ctx.expect(key != keys.end() && key->second == line[1],
                 std::string(layout.scheme) + " disagrees with its key file on final " + std::string(1, line[4]));
      // A pair that occurs again keeps its first final, so typeable can be smaller than the number
      // of lines.
      if (final_of.emplace(std::make_pair(line[0], line[1]), line[4]).second) ++typeable;
      codes.insert(code);
    }
    // The set folds repeated codes, so the other schemes may list a syllable on several lines.
    // Setting 1 may not: 412 codes on 412 lines leave no room for a repeat.
    ctx.expect(codes.size() == kSyllableCount, std::string(layout.scheme) + " does not hold every syllable");
    if (layout.setting == 1)
      ctx.expect(lines.size() == kSyllableCount,
                 "lmspk1.txt must hold one line per syllable: the syllable MRU table is rebuilt from it");
    // getspysm: a key typed alone stands for a + key or e + key.
    for (const auto& [vowel, zero_keys] : {std::pair<char, const char*>{'a', layout.a_keys}, {'e', layout.e_keys}})
      for (const char* k = zero_keys; *k; ++k) {
        const auto it = final_of.find({vowel, *k});
        // If the pair a, h has the final h, the code is "oh", the syllable "ang", which begins
        // with a as required. The order of the tests keeps the iterator and at() valid.
        const bool ok = it != final_of.end() && syllables.text_of.count(std::string{'o', it->second}) == 1 &&
                        syllables.text_of.at(std::string{'o', it->second})[0] == vowel;
        ctx.expect(ok, std::string(layout.scheme) + ": zero-initial key " + *k + " gives no " + vowel + "-syllable");
      }
    // Double-Pinyin decoding of a few syllables: zhong, an.
    const auto decode = [&](char k0, char k1) {
      const auto it = final_of.find({k0, k1});
      // Syllables without an initial are typed with a or e first but coded with 'o'. An unknown
      // pair gives an empty string.
      return it == final_of.end() ? std::string() : std::string{k0 == 'a' || k0 == 'e' ? 'o' : k0, it->second};
    };
    // Without a key for final 4 the pair is v and a zero byte, which no scheme line can hold, so
    // the check fails as it should.
    ctx.expect(decode('v', keys.count('4') ? keys.at('4') : 0) == "v4", std::string(layout.scheme) + ": zhong not typeable");
    ctx.note(std::string(layout.scheme) + " " + std::to_string(scheme.size()) + " bytes, " +
             std::to_string(lines.size()) + " lines, " + std::to_string(typeable) + " key pairs; " + name + " " +
             std::to_string(keys_text.size()) + " bytes");
  }
}

// The letter a character is learned and listed under: the initial code of
// its first reading, or the first letter of a syllable without initial.
char first_reading_letter(std::string_view table, const SyllableTable& syllables, GbChar gb) {
  const int index = gbk_index(gb_lead_of(gb), gb_trail_of(gb));
  // Two bytes suffice, as only the first reading is used. The result 0 equals no letter, so a
  // short table makes the caller's comparison fail.
  if (index < 0 || static_cast<std::size_t>(index) * 4 + 2 > table.size()) return 0;
  const auto byte = [&](int k) { return static_cast<unsigned char>(table[static_cast<std::size_t>(index) * 4 + k]); };
  const std::string code{static_cast<char>((byte(0) & 0x7F) + 48), static_cast<char>(byte(1) + 48)};
  // A retroflex syllable goes under its code letter: zhong, v4, is listed under v. With the
  // initial o the code says nothing, so "an", oj, is looked up and goes under a.
  if (code[0] != 'o') return code[0];
  const auto it = syllables.text_of.find(code);
  return it == syllables.text_of.end() ? 0 : it->second[0];
}

DIVOVAZEDU_CHECK(pinyin_letter_list) {
  const std::string list = ctx.read("lmpyjm1.txt");
  const SyllableTable syllables = read_syllables(ctx);
  const std::string readings = ctx.read("lumopymb.ov1");
  ctx.expect(list.size() <= kLetterListText, "lmpyjm1.txt reaches beyond byte 640");
  std::set<char> letters;
  std::size_t characters = 0;
  for (std::string_view line : lines_of(list)) {
    const char letter = line[0];
    // The insert runs only for a letter in range and fails on a repeat. So the 26 letters required
    // at the end mean exactly a to z.
    ctx.expect(letter >= 'a' && letter <= 'z' && letters.insert(letter).second,
               "lmpyjm1.txt line without its own letter");
    // One letter plus two bytes a character makes an odd length; the loop below stops before an
    // unpaired last byte.
    ctx.expect(line.size() % 2 == 1, std::string("lmpyjm1.txt line ") + letter + " has a broken character");
    for (std::size_t i = 1; i + 1 < line.size(); i += 2) {
      const GbChar gb = make_gb(static_cast<unsigned char>(line[i]), static_cast<unsigned char>(line[i + 1]));
      ctx.expect(is_gb2312(gb), std::string("lmpyjm1.txt line ") + letter + " holds a character outside GB2312");
      ctx.expect(first_reading_letter(readings, syllables, gb) == letter,
                 std::string("lmpyjm1.txt line ") + letter + " holds a character of another letter");
      ++characters;
    }
  }
  ctx.expect(letters.size() == 26, "lmpyjm1.txt does not have a line for every letter");
  // B0 A1 is 啊 in GB2312, and rfind from position 0 tests the beginning of the list only.
  ctx.expect(list.rfind("a\xB0\xA1", 0) == 0, "the 'a' line of lmpyjm1.txt does not start with 啊");
  ctx.note("lmpyjm1.txt " + std::to_string(list.size()) + " bytes, " + std::to_string(characters) + " characters");
}

}  // namespace
