// Checks of the Wubi files: the code tables, the character order lists, the
// one-letter and hard-to-code lists, the phrase dictionary and the
// standard-character table. Codes are decoded the way the lookup does it:
// from the key table and the packed entries of "cwb.ov1".
#include <algorithm>
#include <array>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "tools/source/gbk_map.h"
#include "tools/source/wubi_source.h"
#include "tools/validate/check.h"

namespace {

// Largest size accepted for "cwb.ov1". The additional records start at 0x12000, behind the last
// character entry: that of 0xFEFE begins at 72451 and ends before 72454, below 73728.
constexpr std::size_t kCodeRegion = 0x1FF00;
constexpr std::size_t kRecordsAt = 0x12000;
// At five bytes a record, this room takes 6553 records.
constexpr std::size_t kRecordsRoom = 0x8000;
constexpr std::size_t kExtensionARoom = 0x5400;

std::string str(std::size_t n) { return std::to_string(n); }

// Plain char may be signed, so bytes from 0x80 up would turn negative and fail range comparisons
// such as >= 0xA1. The index is not checked.
unsigned char byte_at(const std::string& s, std::size_t i) { return static_cast<unsigned char>(s[i]); }

// Needs two bytes at i; the callers' loop conditions or size tests provide them.
GbChar gb_at(const std::string& s, std::size_t i) { return make_gb(byte_at(s, i), byte_at(s, i + 1)); }

// Text that is no GB character gives 0, for which the table returns an entry of zeros.
GbChar gb(const char* utf8) { return gb_char_of(utf8).value_or(0); }

// The code table as the lookup reads it.
class CodeTable {
 public:
  explicit CodeTable(std::string bytes) : t_(std::move(bytes)) {}

  bool has_key_table() const { return t_.size() >= 256; }
  // A file too short for a key table counts as having no letters, which makes letter() return 0
  // for each index above 0 without touching the bytes.
  unsigned letter_count() const { return has_key_table() ? byte_at(t_, 10) : 0; }

  // The three bytes of a character's entry; zeros outside the table.
  std::array<unsigned char, 3> entry(GbChar c) const { return bytes_at(entry_offset(c)); }
  // Offset 0 lies in the key table, so it can double as the mark for a character without a slot.
  // An entry cut off by the end of the file also reads as zeros.
  std::array<unsigned char, 3> bytes_at(std::size_t at) const {
    if (at == 0 || at + 3 > t_.size()) return {0, 0, 0};
    return {byte_at(t_, at), byte_at(t_, at + 1), byte_at(t_, at + 2)};
  }
  // Each lead byte owns 191 slots, for trails 0x40 to 0xFE; the slot of 0x7F exists but is not
  // addressed. Thus 0x81 0x40 is at 256 and 0x82 0x40 at 256 + 573 = 829.
  static std::size_t entry_offset(GbChar c) {
    const unsigned lead = gb_lead_of(c), trail = gb_trail_of(c);
    if (lead < 0x81 || lead > 0xFE || trail < 0x40 || trail > 0xFE || trail == 0x7F) return 0;
    return 256 + 3 * ((lead - 0x81) * 191 + (trail - 0x40));
  }
  // The low 20 bits of the three bytes hold four five-bit indexes, first letter highest; the top
  // three bits are the length flags. For wqiy the indexes are 23, 17, 9 and 25, so the low nibble
  // of the first byte is 0xB and the other bytes are 0xC5 and 0x39. Decoding the first index gives
  // (0xB << 1) | 1 = 23.
  static std::array<unsigned, 4> indexes(const std::array<unsigned char, 3>& e) {
    return {static_cast<unsigned>(((e[0] & 0x0F) << 1) | (e[1] >> 7)), static_cast<unsigned>((e[1] >> 2) & 0x1F),
            static_cast<unsigned>(((e[1] & 3) << 3) | (e[2] >> 5)), static_cast<unsigned>(e[2] & 0x1F)};
  }
  // bintschar: blank for index 0, the letter for 1..N, 0 beyond.
  char letter(unsigned index) const {
    if (index < 1) return ' ';
    // The 0 is kept in the code string, where all_code_letters then rejects it.
    if (index > letter_count()) return 0;
    return static_cast<char>(t_[16 + index - 1]);
  }
  // The four letters of an entry, trailing blanks dropped.
  std::string letters(const std::array<unsigned char, 3>& e) const {
    std::string code;
    // Only blanks at the end are removed below. A blank between letters stays, so a code with a
    // hole fails the letter test instead of passing as a shorter one.
    for (unsigned i : indexes(e)) code += letter(i);
    while (!code.empty() && code.back() == ' ') code.pop_back();
    return code;
  }
  // Lmhzcode in mode 0: the shortest listed length and that many letters.
  std::string short_code(GbChar c) const {
    const auto e = entry(c);
    // The flags are tested from the shortest length up, so a character listed under both two and
    // four letters yields two. With no flag set one letter remains, and the padding keeps the
    // result at its full length.
    const std::size_t n = (e[0] & 0x20) ? 2 : (e[0] & 0x40) ? 3 : (e[0] & 0x80) ? 4 : 0;
    const std::string all = letters(e) + "    ";
    return all.substr(0, std::max<std::size_t>(n, 1));
  }
  // Lmhzcode1: the first letter, through offset 15 of the key table.
  char first_letter(GbChar c) const {
    if (gb_lead_of(c) <= 0x80 || gb_trail_of(c) < 0x40) return 0;
    // No 1 is subtracted from the index: index 1 reads offset 16, the first letter, and index 0
    // reads offset 15, the byte just before the letters. This differs from letter(), which returns
    // a blank for index 0.
    return static_cast<char>(t_[15 + indexes(entry(c))[0]]);
  }
  // The names lie from offset 48 as two-byte characters in the same order as the letters. A letter
  // that is not in the table gives 0.
  GbChar key_name(char letter) const {
    for (unsigned i = 0; i < letter_count(); ++i)
      if (t_[16 + i] == letter) return gb_at(t_, 48 + 2 * i);
    return 0;
  }
  const std::string& bytes() const { return t_; }

 private:
  std::string t_;
};

// The phrase code rule of the lookup; letters of 0 stay in the result.
std::string phrase_code(const CodeTable& table, const std::vector<GbChar>& chars) {
  // L1 and L2: the second letter only when the character is listed under
  // two letters or more.
  const auto l12 = [&](GbChar c) {
    const std::string code = table.short_code(c);
    // The zero keeps this part two characters long, so the phrase code still has length four and
    // fails on its content.
    return std::string{code[0], code.size() >= 2 ? code[1] : '\0'};
  };
  const std::size_t n = chars.size();
  if (n < 2) return {};
  // Two characters give two letters each, so 中国 is kh + lg = khlg. Three give one, one and two;
  // longer phrases take the first letters of the first three characters and of the last, skipping
  // those between.
  if (n == 2) return l12(chars[0]) + l12(chars[1]);
  if (n == 3) return std::string{table.first_letter(chars[0]), table.first_letter(chars[1])} + l12(chars[2]);
  return {table.first_letter(chars[0]), table.first_letter(chars[1]), table.first_letter(chars[2]),
          table.first_letter(chars[n - 1])};
}

// The range stops at y because z is the universal key. An empty code fails, and so does one
// holding a blank or a zero.
bool all_code_letters(const std::string& code) {
  return !code.empty() && std::all_of(code.begin(), code.end(), [](char c) { return c >= 'a' && c <= 'y'; });
}

bool is_gb2312_hanzi_position(GbChar c) {
  // Row 0xD7 ends at 0xF9.
  return is_gb2312_hanzi(c) && !(gb_lead_of(c) == 0xD7 && gb_trail_of(c) > 0xF9);
}

// Two shapes of area: whole rows with trails from 0xA1, and the lower trails of rows 0xA1 to 0xA7,
// where 0x7F is left out because it is no GBK trail byte.
bool in_user_defined_area(GbChar c) {
  const unsigned lead = gb_lead_of(c), trail = gb_trail_of(c);
  if ((lead >= 0xAA && lead <= 0xAF) || (lead >= 0xF8 && lead <= 0xFE)) return trail >= 0xA1 && trail <= 0xFE;
  return lead >= 0xA1 && lead <= 0xA7 && trail >= 0x40 && trail <= 0xA0 && trail != 0x7F;
}

CodeTable read_code_table(CheckContext& ctx) { return CodeTable(ctx.read("cwb.ov1")); }

// Tests two separate things: that the packed letters spell the code, and that the flag for the
// code's full length is set. Any shorter listing of the same character is left to short_code.
void expect_code(CheckContext& ctx, const CodeTable& table, const char* ch, const std::string& code) {
  const auto e = table.entry(gb(ch));
  ctx.expect(table.letters(e) == code, std::string(ch) + " decodes as '" + table.letters(e) + "', not " + code);
  const unsigned char flag = code.size() == 4 ? 0x80 : code.size() == 3 ? 0x40 : 0x20;
  ctx.expect((e[0] & flag) != 0, std::string(ch) + " is not listed under " + code);
}

// An order list: its coded characters, then fillers that match nothing.
struct OrderList {
  std::vector<GbChar> chars;
  std::size_t fillers = 0;
};

// Reads a list as a run of coded characters followed by a run of fillers. When the size is wrong
// it returns an empty list, so the callers' own counts fail as well; other failures are reported
// and the reading goes on.
OrderList check_order_list(CheckContext& ctx, const CodeTable& table, const char* name, std::size_t size,
                           unsigned long sum) {
  const std::string s = ctx.read(name);
  OrderList list;
  if (!ctx.expect(static_cast<long>(s.size()) == static_cast<long>(size),
                  std::string(name) + " has " + str(s.size()) + " bytes, not " + str(size)))
    return list;
  unsigned long total = 0;
  // Without the cast, bytes above 0x7F could be added as negative numbers and the total would miss
  // the reader's sum.
  for (char c : s) total += static_cast<unsigned char>(c);
  ctx.expect(total == sum, std::string(name) + " byte sum " + str(total) + ", reader wants " + str(sum));
  std::set<GbChar> seen;
  for (std::size_t i = 0; i + 1 < s.size(); i += 2) {
    const GbChar c = gb_at(s, i);
    const bool coded = table.entry(c)[0] != 0;
    // The first uncoded entry switches to the filler part for good. A coded character after it is
    // no longer collected but reported below as misplaced.
    if (list.fillers == 0 && coded) {
      if (!seen.insert(c).second) ctx.fail(std::string(name) + " lists a character twice at " + str(i));
      list.chars.push_back(c);
      continue;
    }
    ++list.fillers;
    // A filler must have no code, lie in a user-defined area and have no Unicode character, so
    // that neither a code nor a reading can match it.
    if (coded || !in_user_defined_area(c) || GbkMap::get().unicode_of(c) != 0)
      ctx.fail(std::string(name) + " entry at " + str(i) + " after the fillers began is no empty user-defined position");
  }
  ctx.note(std::string(name) + ": " + str(list.chars.size()) + " characters, " + str(list.fillers) + " fillers");
  return list;
}

}  // namespace

// Checks the key table first, then known characters, then the entry of each GBK code and last the
// additional records, since each step decodes through what the step before has tested.
DIVOVAZEDU_CHECK(wubi_code_table) {
  const CodeTable table = read_code_table(ctx);
  const std::string& t = table.bytes();
  // This return comes before any fixed offset is read: a file of at least 0x12000 bytes holds the
  // key table and the whole range of character entries.
  if (!ctx.expect(t.size() >= kRecordsAt && t.size() <= kCodeRegion,
                  "cwb.ov1 has " + str(t.size()) + " bytes; the region takes " + str(kCodeRegion)))
    return;
  ctx.expect(t[9] == 'z' && t[11] == ';', "universal key 'z' and prompt key ';' expected");
  ctx.expect(table.letter_count() == 25, "25 code letters expected");
  std::set<GbChar> names;
  // A wrong letter count is reported above without stopping, so the loop is also capped at 31, the
  // highest value of a five-bit index. That keeps the letters below offset 47, before the names at
  // 48.
  for (unsigned i = 0; i < table.letter_count() && i < 31; ++i) {
    ctx.expect(t[16 + i] == static_cast<char>('a' + i), "code letter " + str(i) + " is not " + std::string(1, 'a' + i));
    const GbChar name = gb_at(t, 48 + 2 * i);
    // The name is inserted only if it is a hanzi, and a failed insert means two letters share one
    // name.
    ctx.expect(is_gb2312_hanzi(name) && names.insert(name).second, "key-name character of letter " + str(i));
  }
  // The samples, decoded as the lookup would.
  expect_code(ctx, table, "你", "wqiy");
  expect_code(ctx, table, "好", "vbg");
  expect_code(ctx, table, "中", "khk");
  expect_code(ctx, table, "国", "lgyi");
  // The full code of 你 was tested above as wqiy; this needs the two-letter flag to be set in the
  // same entry.
  ctx.expect(table.short_code(gb("你")) == "wq", "你 must be listed under its short code wq");
  ctx.expect(table.key_name('a') == gb("工"), "工 must be typed with 'a' alone");
  ctx.expect(table.key_name('r') == gb("的"), "的 must be typed with 'r' alone");

  std::size_t coded = 0, gb2312_coded = 0, gb2312_missing = 0;
  for (GbChar c : GbkMap::get().all_codes()) {
    const auto e = table.entry(c);
    if (e[0] == 0) {
      // Characters outside the GB2312 hanzi may lack a code and are passed over; only a missing
      // hanzi is an error.
      if (is_gb2312_hanzi_position(c)) ++gb2312_missing;
      continue;
    }
    ++coded;
    if (is_gb2312_hanzi(c)) ++gb2312_coded;
    if (!all_code_letters(table.letters(e)) || table.letters(e).size() < 2)
      ctx.fail("bad code letters at " + str(CodeTable::entry_offset(c)));
  }
  ctx.expect(gb2312_missing == 0, str(gb2312_missing) + " GB2312 characters have no code");

  // Additional records: five bytes each, ended by one whose first byte is 0.
  std::size_t records = 0;
  std::size_t at = kRecordsAt;
  // A record is a packed entry of three bytes followed by its two-byte character. The size test
  // stands before t[at], so the end mark is read only where a whole record fits.
  for (; at + 5 <= kRecordsAt + kRecordsRoom && at + 5 <= t.size() && t[at] != 0; at += 5, ++records) {
    const auto e = table.bytes_at(at);
    const GbChar c = gb_at(t, at + 3);
    // A record adds a further code to a character, so that character must be in GB2312 and already
    // have a code in its main entry.
    if (!is_gb2312(c) || table.entry(c)[0] == 0 || !all_code_letters(table.letters(e)))
      ctx.fail("bad additional record at " + str(at));
  }
  // The loop also ends when the room or the file runs out, so this tells a real end mark from a
  // list that merely stopped.
  ctx.expect(at + 5 <= t.size() && t[at] == 0, "the additional records have no end record inside the file");
  ctx.note(str(coded) + " coded GBK characters (" + str(gb2312_coded) + " GB2312), " + str(records) +
           " additional records, cwb.ov1 " + str(t.size()) + " bytes");
}

DIVOVAZEDU_CHECK(wubi_extension_a) {
  const CodeTable table = read_code_table(ctx);
  const std::string u = ctx.read("uwb.zvd");
  // The file must not be empty because the entry of U+3400 is read directly further down.
  if (!ctx.expect(!u.empty() && u.size() <= kExtensionARoom && u.size() % 3 == 0,
                  "uwb.zvd has " + str(u.size()) + " bytes; at most " + str(kExtensionARoom) + " in 3-byte entries"))
    return;
  std::size_t coded = 0;
  for (std::size_t at = 0; at + 3 <= u.size(); at += 3) {
    const std::array<unsigned char, 3> e{byte_at(u, at), byte_at(u, at + 1), byte_at(u, at + 2)};
    // Three zero bytes mark a character left without a code. Anything else must have a length flag
    // in its top three bits and valid letters.
    if (e[0] == 0 && e[1] == 0 && e[2] == 0) continue;
    ++coded;
    if ((e[0] & 0xE0) == 0 || !all_code_letters(table.letters(e))) ctx.fail("bad Extension-A entry " + str(at / 3));
  }
  // U+3400 is coded gjgg.
  ctx.expect(table.letters({byte_at(u, 0), byte_at(u, 1), byte_at(u, 2)}) == "gjgg", "U+3400 must decode as gjgg");
  ctx.expect(coded > 6000, "only " + str(coded) + " Extension-A characters coded");
  ctx.note(str(coded) + " Extension-A characters, uwb.zvd " + str(u.size()) + " bytes");
}

DIVOVAZEDU_CHECK(wubi_order_lists) {
  const CodeTable table = read_code_table(ctx);
  // The sizes are two bytes an entry: 6955 entries here and 16640 in the second list.
  const OrderList gb2312 = check_order_list(ctx, table, "lumodhz.zvd", 13910, 2921017);
  const OrderList gbk = check_order_list(ctx, table, "lmgbkhz.zvd", 33280, 5297648);
  std::size_t hanzi = 0;
  for (GbChar c : gb2312.chars) {
    ctx.expect(is_gb2312(c), "lumodhz.zvd holds a character outside GB2312");
    if (is_gb2312_hanzi_position(c)) ++hanzi;
  }
  // Repeated characters are reported while the list is read, so with no such report a count of
  // 6763 means that each hanzi is present once.
  ctx.expect(hanzi == 6763, "lumodhz.zvd lists " + str(hanzi) + " of the 6763 GB2312 hanzi");
  // The two lists must not overlap, or a character would stand in both.
  for (GbChar c : gbk.chars) ctx.expect(!is_gb2312(c), "lmgbkhz.zvd repeats a GB2312 character");
  ctx.expect(gbk.chars.size() > 14000, "lmgbkhz.zvd lists only " + str(gbk.chars.size()) + " characters");
  // The most used characters lead.
  ctx.expect(!gb2312.chars.empty() && gb2312.chars[0] == gb("的"), "lumodhz.zvd should start with 的");
}

DIVOVAZEDU_CHECK(wubi_one_letter_list) {
  const CodeTable table = read_code_table(ctx);
  const std::string s = ctx.read("lmwbjm.txt");
  if (!ctx.expect(!s.empty() && s.size() <= 640, "lmwbjm.txt has " + str(s.size()) + " bytes; readers take 640"))
    return;
  std::string letters;
  std::size_t chars = 0;
  // A line is a letter directly followed by two-byte characters, and a byte up to 0x20 ends it.
  // The inner loop moves by whole characters and leaves i on that byte, which the next round
  // skips.
  for (std::size_t i = 0; i < s.size();) {
    if (byte_at(s, i) <= 0x20) {
      ++i;
      continue;
    }
    const char letter = s[i++];
    letters += letter;
    std::size_t n = 0;
    for (; i < s.size() && byte_at(s, i) > 0x20; i += 2, ++n) {
      if (i + 1 >= s.size() || byte_at(s, i) < 0xA1 || byte_at(s, i + 1) < 0xA1) {
        // After such a byte the pairing of lead and trail is lost, so the check ends here and the
        // totals are not reported.
        ctx.fail(std::string("line ") + letter + " holds a byte that is no GB2312 character at " + str(i));
        return;
      }
      const GbChar c = gb_at(s, i);
      // The first character is compared with the key name, the others by the first letter of their
      // own code.
      if (n == 0) ctx.expect(c == table.key_name(letter), std::string("line ") + letter + " must start with its key name");
      else ctx.expect(table.first_letter(c) == letter, std::string("line ") + letter + " holds a character of another letter");
    }
    chars += n;
  }
  // One comparison covers missing, repeated and misordered lines.
  ctx.expect(letters == "abcdefghijklmnopqrstuvwxy", "lines for the letters a..y expected, got " + letters);
  ctx.expect(s.size() > 3 && s[0] == 'a' && gb_at(s, 1) == gb("工"), "the 'a' line must start with 工");
  ctx.note(str(chars) + " characters in " + str(letters.size()) + " lines, lmwbjm.txt " + str(s.size()) + " bytes");
}

DIVOVAZEDU_CHECK(wubi_phrase_dictionary) {
  const CodeTable table = read_code_table(ctx);
  const std::string d = ctx.read("lumocyzk.zvd");
  ctx.expect(d.size() > 5000, "lumocyzk.zvd of " + str(d.size()) + " bytes counts as damaged");
  // The two files must be the same byte for byte; only the first is parsed below.
  ctx.expect(ctx.read("lumocyzk.dat") == d, "lumocyzk.dat differs from lumocyzk.zvd");
  // Indexed by the number of characters, 2 to 10; places 0 and 1 stay unused.
  std::array<std::size_t, 11> by_length{};
  std::size_t total = 0, full_codes = 0;
  bool found_sample = false;
  std::set<std::string> seen;
  for (std::size_t i = 0; i < d.size();) {
    // Each entry, the last included, ends with a semicolon and a space. Both bytes are below 0x40,
    // where GBK trail bytes start, so the search cannot match inside a character.
    const std::size_t end = d.find("; ", i);
    if (end == std::string::npos) {
      ctx.fail("text after the last entry at " + str(i));
      break;
    }
    const std::string phrase = d.substr(i, end - i);
    std::vector<GbChar> chars;
    bool ok = phrase.size() % 2 == 0;
    for (std::size_t k = 0; ok && k < phrase.size(); k += 2) {
      ok = byte_at(phrase, k) >= 0x81 && byte_at(phrase, k + 1) >= 0x40;
      chars.push_back(gb_at(phrase, k));
    }
    // The first bad entry ends the loop, so the totals below then cover only the phrases before
    // it.
    if (!ok || chars.size() < 2 || chars.size() > 10 || !seen.insert(phrase).second) {
      ctx.fail("bad or repeated entry at " + str(i));
      break;
    }
    ++total;
    ++by_length[chars.size()];
    const std::string code = phrase_code(table, chars);
    // A phrase of two or more characters gives four places here, some perhaps zero, so it is the
    // letter test that finds a character without a code.
    if (code.size() == 4 && all_code_letters(code)) ++full_codes;
    if (chars == std::vector<GbChar>{gb("中"), gb("国")}) found_sample = code == "khlg";
    i = end + 2;
  }
  ctx.expect(found_sample, "中国 must be listed with the code khlg");
  ctx.expect(full_codes == total, str(total - full_codes) + " phrases have no four-letter code");
  ctx.expect(total > 30000, "only " + str(total) + " phrases");
  std::string lengths;
  for (std::size_t n = 2; n < by_length.size(); ++n) lengths += " " + str(n) + ":" + str(by_length[n]);
  ctx.note(str(total) + " phrases (by characters" + lengths + "), lumocyzk.zvd " + str(d.size()) + " bytes");
}

DIVOVAZEDU_CHECK(wubi_standard_chars) {
  const std::string s = ctx.read("wbgfhzb.txt");
  const std::string u = ctx.read("uwb.zvd");
  std::vector<std::string> unique = unique_four_key_codes(load_wubi_source());
  // The binary search below needs the codes in sorted order.
  std::sort(unique.begin(), unique.end());
  std::size_t lines = 0;
  std::set<std::string> texts;
  for (std::size_t i = 0; i < s.size();) {
    const std::size_t end = s.find("\r\n", i);
    if (!ctx.expect(end != std::string::npos, "wbgfhzb.txt: last line without CR LF")) break;
    const std::string line = s.substr(i, end - i);
    i = end + 2;
    const std::size_t blank = line.find(' ');
    // Without a blank the whole line becomes the code and the text is empty, which then fails the
    // reference test.
    const std::string code = line.substr(0, blank);
    const std::string text = blank == std::string::npos ? "" : line.substr(blank + 1);
    ++lines;
    ctx.expect(code.size() >= 2 && code.size() <= 4 && all_code_letters(code), "wbgfhzb.txt: bad code '" + code + "'");
    ctx.expect(!std::binary_search(unique.begin(), unique.end(), code),
               "wbgfhzb.txt: code " + code + " belongs to a single character or phrase");
    const bool refs = text.size() > 3 && text.size() <= 250 && text.compare(0, 2, "&#") == 0 && text.back() == ';' &&
                      text.find_first_not_of("&#;0123456789") == std::string::npos;
    ctx.expect(refs, "wbgfhzb.txt: text of code " + code + " is not a character reference");
    // stoul stops at the semicolon, so only the first reference in the text is looked at. For
    // "&#13312;" the value is 0x3400, whose entry in "uwb.zvd" is at offset 0.
    texts.insert(text);
    // An Extension-A character here must not also come from uwb.zvd.
    const unsigned long cp = refs ? std::stoul(text.substr(2)) : 0;
    if (cp >= 0x3400 && cp <= 0x4DBF && 3 * (cp - 0x3400) + 3 <= u.size())
      ctx.expect(u[3 * (cp - 0x3400)] == 0, "wbgfhzb.txt repeats an Extension-A character of uwb.zvd");
  }
  // The set counts a character once even if several codes list it, so this number can be below the
  // number of lines.
  ctx.expect(texts.size() > 30, "only " + str(texts.size()) + " standard characters listed");
  ctx.note(str(texts.size()) + " standard characters outside GBK in " + str(lines) + " lines, wbgfhzb.txt " +
           str(s.size()) + " bytes");
}

DIVOVAZEDU_CHECK(wubi_hard_to_code) {
  const CodeTable table = read_code_table(ctx);
  const std::string s = ctx.read("lumoynhz.txt");
  // The data manager edits the first 256 bytes; the lookup stops at 0xA0.
  if (!ctx.expect(s.size() >= 3 && s.size() <= 256 && s.back() == '\0',
                  "lumoynhz.txt must be NUL-terminated within 256 bytes"))
    return;
  std::size_t n = 0;
  // With an odd size the pairs end just before the final zero byte: three bytes are one character
  // and the terminator.
  for (std::size_t i = 0; i + 1 < s.size(); i += 2, ++n) {
    const GbChar c = gb_at(s, i);
    if (!ctx.expect(gb_lead_of(c) > 0xA0 && gb_trail_of(c) > 0xA0 && table.entry(c)[0] != 0,
                    "lumoynhz.txt holds an uncoded or non-GB2312 character at " + str(i)))
      break;
  }
  ctx.expect(s.size() % 2 == 1, "lumoynhz.txt: characters must be whole before the NUL");
  ctx.note(str(n) + " hard-to-code characters");
}
