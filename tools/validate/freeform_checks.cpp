// Checks of the free-form Wubi data: the single-character table
// "fywbdhz.zvd", the phrase library "fywbck.zvd" and the extended phrase
// files "fywbc<L>cz.zvd", read the way the engine reads them.
#include <algorithm>
#include <array>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "common/gbindex.h"
#include "common/scrambler.h"
#include "tools/source/gbk_map.h"
#include "tools/source/wubi_source.h"
#include "tools/validate/check.h"

namespace {

// Reads the free-form Wubi files byte by byte and checks that characters and phrases are filed
// under the letters their codes give. CodeLetters supplies those letters. read_frame cuts the two
// "SW" files into 26 buckets, while the extended files, which have another header, are cut into
// sections inside their own check. read_phrases then splits a bucket or section into phrases, and
// expect_phrase tests their length and coding. Broken structure stops the work on that file or
// section, whereas a misplaced or repeated phrase is recorded and the reading goes on.
constexpr int kLetters = 26;
// Two bytes "SW" and 26 offsets of four bytes: 2 + 104 = 106, the place where the first bucket
// must begin.
constexpr std::size_t kFrameHeader = 2 + 4 * kLetters;
constexpr std::size_t kCharTableReadLimit = 0xC000;
// Letter and "CKZ" (4 bytes), 27 offsets (108), the file length (4), then letter and "CKZ" again
// (4) make 120.
constexpr std::size_t kExtendedHeader = 120;
constexpr std::size_t kExtendedReadLimit = 1638200;
constexpr std::size_t kSectionMax = 0x50000;
// The engine copies a phrase into a 60-byte buffer with its terminator.
constexpr std::size_t kLongestPhraseBytes = 59;

// Lowest byte first in the file, so 6A 00 00 00 gives 106. The cast keeps bytes of 0x80 and above
// from being sign-extended. The caller must make sure that four bytes exist at this place.
std::uint32_t le32(const std::string& d, std::size_t at) {
  std::uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(d[at + static_cast<std::size_t>(i)]);
  return v;
}

std::string str(std::size_t n) { return std::to_string(n); }

// A text that cannot be converted becomes an empty string. The phrase sets here hold no empty
// entries, so such a sample counts as missing.
std::string gb(const char* utf8) { return utf8_to_gbk_strict(utf8).value_or(""); }

// The first Wubi letter of a character as the engine finds it
// (`Lmhzcode1` over "cwb.ov1"); without the code table beside the files
// (this group validated on its own) the Wubi source gives the letters.
class CodeLetters {
 public:
  explicit CodeLetters(CheckContext& ctx) {
    // Asks exists() first because read() would count an absent table as a failure of the running
    // check.
    if (ctx.exists("cwb.ov1")) {
      table_ = ctx.read("cwb.ov1");
      return;
    }
    ctx.note("cwb.ov1 absent: letters taken from the Wubi source");
    for (const auto& [c, codes] : load_wubi_source().char_codes) {
      // Characters without a full code are left out of the map, so of() returns 0 for them.
      const std::string code = full_code(codes);
      if (!code.empty()) source_[c] = code[0];
    }
  }

  // Returns 0 when no letter is known, whichever of the two sources is in use; callers test for a
  // range of letters and so reject it.
  char of(unsigned char lead, unsigned char trail) const {
    if (table_.empty()) {
      const auto it = source_.find(make_gb(lead, trail));
      return it == source_.end() ? 0 : it->second;
    }
    const int index = gbk_index(lead, trail);
    if (index < 0) return 0;
    // Records of three bytes follow a 256-byte head: index 2 lies at 256 + 6 = 262. Only the first
    // two bytes of a record are used here.
    const std::size_t at = 256 + 3 * static_cast<std::size_t>(index);
    if (at + 1 >= table_.size()) return 0;
    const auto b0 = static_cast<unsigned char>(table_[at]);
    const auto b1 = static_cast<unsigned char>(table_[at + 1]);
    // The low four bits of the first byte and the top bit of the second form a number from 0 to
    // 31, which picks a letter from bytes 15 to 46 of the head. With 0x01 and 0x80 this is (1 <<
    // 1) | 1 = 3, so byte 18. The size test above already proves that the head is present.
    return table_[15 + static_cast<std::size_t>(((b0 & 0x0F) << 1) | (b1 >> 7))];
  }

  // The letters of a phrase; empty when a character has none in 'a'..'y'.
  std::string of_phrase(const std::string& p) const {
    std::string out;
    for (std::size_t i = 0; i + 1 < p.size(); i += 2) {
      const char l = of(static_cast<unsigned char>(p[i]), static_cast<unsigned char>(p[i + 1]));
      // One character without a letter empties the whole result, not just its own place, so
      // expect_phrase sees a length that cannot match.
      if (l < 'a' || l > 'y') return {};
      out += l;
    }
    return out;
  }

 private:
  std::string table_;
  std::map<GbChar, char> source_;
};

bool is_gb_pair(unsigned char lead, unsigned char trail) {
  // A trail byte may lie below 0x80, so text cannot be split by the high bit alone. A blank (0x20)
  // is below the trail range and therefore never the second half of a character.
  return lead >= 0x81 && lead <= 0xFE && trail >= 0x40 && trail <= 0xFE && trail != 0x7F;
}

// The bucket bodies (behind the letter pair) of a "SW" letter frame; empty
// strings when the frame is broken (failures recorded).
std::array<std::string, kLetters> read_frame(CheckContext& ctx, const std::string& data, const std::string& name) {
  std::array<std::string, kLetters> bodies;
  if (!ctx.expect(data.size() >= kFrameHeader && data.compare(0, 2, "SW") == 0, name + " does not start with SW"))
    return bodies;
  // The extra slot takes the file length, so the last bucket ends like the others, at offset[i +
  // 1].
  std::array<std::size_t, kLetters + 1> offset{};
  for (int i = 0; i < kLetters; ++i) offset[i] = le32(data, 2 + 4 * static_cast<std::size_t>(i));
  offset[kLetters] = data.size();
  ctx.expect(offset[0] == kFrameHeader, name + ": first bucket not right behind the header");
  // A bad offset or letter pair drops the buckets cut so far as well: the caller gets 26 empty
  // strings and has only the recorded failure to tell this from an empty frame.
  for (int i = 0; i < kLetters; ++i) {
    const std::string letter(1, static_cast<char>('a' + i));
    // The engine masks bits 28..30 away; an offset must not need them.
    if (!ctx.expect((offset[i] & 0x8FFFFFFFu) == offset[i] && offset[i] + 2 <= offset[i + 1],
                    name + ": bad offset of bucket " + letter))
      return {};
    const char upper = static_cast<char>('A' + i);
    if (!ctx.expect(data[offset[i]] == upper && data[offset[i] + 1] == upper,
                    name + ": bucket " + letter + " lacks its letter pair"))
      return {};
    // Skips the letter pair: offsets 106 and 112 give the four bytes from 108 to 111.
    bodies[i] = data.substr(offset[i] + 2, offset[i + 1] - offset[i] - 2);
  }
  return bodies;
}

// Phrases of an entry text as the engine splits it (runs of bytes above
// 0x3F between bytes below 0x80); every separator must be a blank and every
// run whole two-byte GB characters, else a phrase would be misread.
std::vector<std::string> read_phrases(CheckContext& ctx, const std::string& body, const std::string& where) {
  std::vector<std::string> phrases;
  // i marks the start of a run and j, below, its end.
  std::size_t i = 0;
  while (i < body.size()) {
    if (body[i] == ' ') {
      ++i;
      continue;
    }
    // Moves by whole characters, so a trail byte such as 0x41 stays within its phrase.
    std::size_t j = i;
    while (j + 1 < body.size() && is_gb_pair(static_cast<unsigned char>(body[j]), static_cast<unsigned char>(body[j + 1])))
      j += 2;
    // j == i means that no character starts here; otherwise the run must end at a blank or at the
    // end of the text. After a stray byte the rest is not read, since the pairing could be off by
    // one, but the phrases found before it are still returned.
    if (!ctx.expect(j > i && (j == body.size() || body[j] == ' '),
                    where + ": stray byte at " + str(j) + " (only GB phrases and blanks belong)"))
      return phrases;
    phrases.push_back(body.substr(i, j - i));
    i = j;
  }
  return phrases;
}

void expect_phrase(CheckContext& ctx, const std::string& p, const std::string& letters, const std::string& where) {
  // A phrase has at least two characters. As 59 is odd, the longest one made of whole characters
  // has 58 bytes, or 29 characters.
  ctx.expect(p.size() >= 4 && p.size() <= kLongestPhraseBytes, where + ": phrase of " + str(p.size()) + " bytes");
  ctx.expect(letters.size() == p.size() / 2, where + ": phrase " + gbk_to_utf8(p) + " has a character without a letter");
}

DIVOVAZEDU_CHECK(freeform_char_table) {
  const std::string data = ctx.read("fywbdhz.zvd");
  // read() has already reported a missing file, so nothing more is said about it here.
  if (data.empty()) return;
  ctx.expect(data.size() <= kCharTableReadLimit, "fywbdhz.zvd larger than the engine reads");
  const auto bodies = read_frame(ctx, data, "fywbdhz.zvd");
  const CodeLetters letters(ctx);
  std::set<std::string> seen;
  // smallest starts at the top of its range so that the first counted bucket replaces it.
  std::size_t total = 0, smallest = SIZE_MAX, largest = 0;
  for (int i = 0; i < kLetters; ++i) {
    const char letter = static_cast<char>('a' + i);
    const std::string& body = bodies[i];
    if (letter == 'z') {
      ctx.expect(body.empty(), "fywbdhz.zvd: 'z' is the universal key and has no characters");
      continue;
    }
    // An odd bucket cannot be cut into pairs; it is skipped and its characters do not enter the
    // total.
    if (!ctx.expect(body.size() % 2 == 0, std::string("fywbdhz.zvd: odd bucket ") + letter)) continue;
    for (std::size_t k = 0; k < body.size(); k += 2) {
      const auto lead = static_cast<unsigned char>(body[k]);
      const auto trail = static_cast<unsigned char>(body[k + 1]);
      const std::string c = body.substr(k, 2);
      if (!ctx.expect(is_gb2312_hanzi(make_gb(lead, trail)), "fywbdhz.zvd: not a GB2312 character in bucket " +
                                                                  std::string(1, letter)))
        break;
      ctx.expect(letters.of(lead, trail) == letter,
                 "fywbdhz.zvd: " + gbk_to_utf8(c) + " filed under " + std::string(1, letter));
      // The set spans all buckets, so a character filed under two different letters is caught too.
      ctx.expect(seen.insert(c).second, "fywbdhz.zvd: " + gbk_to_utf8(c) + " twice");
    }
    total += body.size() / 2;
    smallest = std::min(smallest, body.size() / 2);
    largest = std::max(largest, body.size() / 2);
  }
  // Every GB2312 character that has a letter is offered.
  std::size_t coded = 0;
  // Walks the 72 x 94 cells of the GB2312 Hanzi rows. Once the tests above have shown that each
  // listed character belongs here, has the right letter and occurs once, equal counts mean that
  // none is left out.
  for (int lead = 0xB0; lead <= 0xF7; ++lead)
    for (int trail = 0xA1; trail <= 0xFE; ++trail) {
      const char l = letters.of(static_cast<unsigned char>(lead), static_cast<unsigned char>(trail));
      if (l >= 'a' && l <= 'y') ++coded;
    }
  ctx.expect(total == coded, "fywbdhz.zvd holds " + str(total) + " of the " + str(coded) + " coded GB2312 characters");
  // Samples: the letter of each character, and the most used first.
  const struct {
    const char* ch;
    char letter;
  } samples[] = {{"你", 'w'}, {"好", 'v'}, {"中", 'k'}, {"国", 'l'}, {"的", 'r'}, {"工", 'a'}};
  for (const auto& s : samples) {
    const std::string& body = bodies[static_cast<std::size_t>(s.letter - 'a')];
    bool found = false;
    // Steps by pairs; a plain search could match the second byte of one character together with
    // the first byte of the next.
    for (std::size_t k = 0; k + 1 < body.size() && !found; k += 2) found = body.compare(k, 2, gb(s.ch)) == 0;
    ctx.expect(found, std::string("fywbdhz.zvd: ") + s.ch + " not under " + s.letter);
  }
  ctx.expect(bodies['r' - 'a'].compare(0, 2, gb("的")) == 0, "fywbdhz.zvd: the bucket of r does not start with 的");
  ctx.note(str(total) + " characters (" + str(smallest) + " to " + str(largest) + " per letter), " + str(data.size()) +
           " bytes");
}

// The library's phrases by bucket, checked.
std::set<std::string> library_phrases(CheckContext& ctx, const CodeLetters& letters) {
  std::set<std::string> all;
  const std::string data = ctx.read("fywbck.zvd");
  if (data.empty()) return all;
  const auto bodies = read_frame(ctx, data, "fywbck.zvd");
  // Slots for phrases of two, three, four, and five or more characters.
  std::array<std::size_t, 4> by_length{};
  for (int i = 0; i < kLetters; ++i) {
    const char letter = static_cast<char>('a' + i);
    const std::string where = std::string("fywbck.zvd bucket ") + letter;
    // A blank right behind the letter pair keeps it out of the first phrase.
    ctx.expect(bodies[i].empty() || bodies[i][0] == ' ', where + ": no blank behind the letter pair");
    for (const std::string& p : read_phrases(ctx, bodies[i], where)) {
      const std::string l = letters.of_phrase(p);
      expect_phrase(ctx, p, l, where);
      ctx.expect(!l.empty() && l[0] == letter, where + ": " + gbk_to_utf8(p) + " does not start with its letter");
      // One set for the whole library, so a repeat in another bucket is found as well.
      ctx.expect(all.insert(p).second, where + ": " + gbk_to_utf8(p) + " twice");
      // Four bytes are 2 characters and go to slot 0; ten bytes or more are held at 5 and go to
      // slot 3. The test for four bytes keeps a single character from giving 1 - 2, which would
      // wrap around.
      if (p.size() >= 4) ++by_length[std::min<std::size_t>(p.size() / 2, 5) - 2];
    }
  }
  ctx.note(str(all.size()) + " phrases (" + str(by_length[0]) + " of 2 characters, " + str(by_length[1]) + " of 3, " +
           str(by_length[2]) + " of 4, " + str(by_length[3]) + " longer), " + str(data.size()) + " bytes");
  return all;
}

// The library's phrases without checking them again (the library's own
// check does): the runs of bytes of 0x80 and above behind the header.
std::set<std::string> library_phrases_unchecked(CheckContext& ctx) {
  std::set<std::string> all;
  // An absent library gives an empty set here and is not counted as a failure of the extended
  // files' check.
  const std::string data = ctx.exists("fywbck.zvd") ? ctx.read("fywbck.zvd") : std::string();
  std::string run;
  // Goes one step past the last byte so that a run reaching the end of the file is stored too. A
  // file shorter than the header is not scanned at all.
  for (std::size_t i = kFrameHeader; i <= data.size(); ++i) {
    if (i < data.size() && static_cast<unsigned char>(data[i]) >= 0x80) {
      run += data[i];
    } else if (!run.empty()) {
      all.insert(run);
      run.clear();
    }
  }
  return all;
}

DIVOVAZEDU_CHECK(freeform_phrase_library) {
  // The engine reads the library for at most the Pinyin dictionary's length.
  const long limit = ctx.size("lumopyck.zvd");
  // A missing library gives -1 and passes the comparison below; library_phrases reports it when it
  // reads the file.
  const long size = ctx.size("fywbck.zvd");
  if (ctx.expect(limit > 0, "lumopyck.zvd missing: the engine reads fywbck.zvd for at most its length"))
    ctx.expect(size <= limit, "fywbck.zvd (" + str(static_cast<std::size_t>(size)) + " bytes) larger than lumopyck.zvd (" +
                                  str(static_cast<std::size_t>(limit)) + ")");
  const CodeLetters letters(ctx);
  const std::set<std::string> phrases = library_phrases(ctx, letters);
  ctx.expect(phrases.size() >= 20000, "fywbck.zvd holds only " + str(phrases.size()) + " phrases");
  for (const char* sample : {"中国", "我们", "工作"})
    ctx.expect(phrases.count(gb(sample)) == 1, std::string("fywbck.zvd lacks ") + sample);
  // These two samples test the letters themselves and do not depend on what the library holds.
  ctx.expect(letters.of_phrase(gb("中国")) == "kl", "中国 does not read kl");
  ctx.expect(letters.of_phrase(gb("你好")) == "wv", "你好 does not read wv");
}

DIVOVAZEDU_CHECK(freeform_extended_files) {
  const CodeLetters letters(ctx);
  const std::set<std::string> library = library_phrases_unchecked(ctx);
  std::size_t total = 0, bytes = 0, largest = 0, in_library = 0;
  // Shared by all the files of this check, so a phrase repeated in another file is found.
  std::set<std::string> extended;
  // There is no file for 'z', just as no character has it as its letter.
  for (char letter = 'a'; letter <= 'y'; ++letter) {
    std::string name = "fywbcscz.zvd";
    // Position 5 holds the file's letter: 'a' gives "fywbcacz.zvd".
    name[5] = letter;
    std::string data = ctx.read(name);
    if (data.empty()) continue;
    bytes += data.size();
    largest = std::max(largest, data.size());
    ctx.expect(data.size() <= kExtendedReadLimit, name + " larger than the engine reads");
    // The length comes first in the condition because bytes 116 to 119 are read after it.
    if (!ctx.expect(data.size() >= kExtendedHeader && data[0] == letter && data.compare(1, 3, "CKZ") == 0 &&
                        data[116] == letter && data.compare(117, 3, "CKZ") == 0,
                    name + ": header does not name its letter with CKZ twice"))
      continue;
    std::array<std::size_t, kLetters + 1> offset{};
    // The 27th offset, at byte 108, ends the section of 'z', so section k always runs from
    // offset[k] to offset[k + 1].
    for (int k = 0; k <= kLetters; ++k) offset[k] = le32(data, 4 + 4 * static_cast<std::size_t>(k));
    ctx.expect(offset[0] == kExtendedHeader, name + ": first section not right behind the header");
    ctx.expect(offset[kLetters] == data.size() && le32(data, 112) == data.size(), name + ": end offsets are not the length");
    for (int k = 0; k < kLetters; ++k) {
      const char section_letter = static_cast<char>('a' + k);
      const std::string where = name + " section " + section_letter;
      // Strictly rising offsets give a section at least one byte, which the look at section[0]
      // below needs. A bad boundary also spoils the next section, so the rest of the file is left.
      if (!ctx.expect(offset[k] < offset[k + 1] && offset[k + 1] <= data.size() &&
                          (offset[k] & 0x8FFFFFFFu) == offset[k],
                      where + ": bad offsets"))
        break;
      // A copy, because lmfilejm1 changes the bytes in place.
      std::string section = data.substr(offset[k], offset[k + 1] - offset[k]);
      ctx.expect(section.size() <= kSectionMax, where + ": larger than a section may grow");
      // Restored as the engine does: only when it does not start with its letter.
      if (section[0] != section_letter) lmfilejm1(section.data(), section.size());
      if (!ctx.expect(section[0] == section_letter && section.size() >= 2 && section[1] == ' ',
                      where + ": does not restore to its letter and a blank"))
        continue;
      // Starts at the blank behind the letter, so a position in a stray-byte message is one less
      // than the position in the section.
      for (const std::string& p : read_phrases(ctx, section.substr(1), where)) {
        const std::string l = letters.of_phrase(p);
        expect_phrase(ctx, p, l, where);
        // The first character's letter names the file and the second's the section: a phrase
        // reading wv belongs in section v of the file for w.
        ctx.expect(l.size() >= 2 && l[0] == letter && l[1] == section_letter,
                   where + ": " + gbk_to_utf8(p) + " filed under the wrong letters");
        ctx.expect(extended.insert(p).second, where + ": " + gbk_to_utf8(p) + " twice");
        in_library += library.count(p);
        ++total;
      }
    }
  }
  // Repeats are only counted, so this gives one message with a number and not one for each phrase.
  ctx.expect(in_library == 0, str(in_library) + " extended phrases repeat the library");
  // The sum is 1 only when just one side holds the phrase; both fail when neither or both do.
  for (const char* sample : {"你好", "的确"})
    ctx.expect(library.count(gb(sample)) + extended.count(gb(sample)) == 1,
               std::string("neither the library nor the extended files hold ") + sample + " once");
  ctx.note(str(total) + " phrases in 25 files, " + str(bytes) + " bytes (largest " + str(largest) + ")");
}

}  // namespace
