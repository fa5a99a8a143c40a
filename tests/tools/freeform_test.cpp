// The free-form Wubi file layouts and the choice of what goes into them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/scrambler.h"
#include "tools/freeform/freeform_format.h"
#include "tools/freeform/freeform_select.h"

namespace {

using namespace freeform;

// Three GB characters and the letters the tests give them.
const std::string kA = "\xB0\xA1";  // letter 'a'
const std::string kB = "\xB0\xA2";  // letter 'b'
const std::string kC = "\xB0\xA3";  // letter 'c'
// A well-formed GB pair that test_letters() leaves out, for phrases holding a character without a
// letter.
const std::string kNoLetter = "\xB0\xA4";

// The table is indexed by the character as a little-endian 16-bit value, lead byte low: B0 A1 is
// entry 0xA1B0. Entries not set here keep what empty_letter_table() gave them.
LetterTable test_letters() {
  LetterTable t = empty_letter_table();
  t[0xB0 | (0xA1 << 8)] = 'a';
  t[0xB0 | (0xA2 << 8)] = 'b';
  t[0xB0 | (0xA3 << 8)] = 'c';
  return t;
}

std::uint32_t offset_at(const std::string& data, std::size_t at) { return get_le32(data, at); }

// Walks the frame by its offset table: two bytes "SW", one 32-bit offset per letter, then the
// buckets in letter order. Each bucket must begin with its doubled capital and hold exactly the
// entries passed in.
TEST(FreeformFrame, BucketsFollowTheHeaderWithTheirLetterPairs) {
  std::array<std::vector<std::string>, kLetters> phrases;
  phrases[0] = {kA + kB, kA + kC + kB};
  phrases[2] = {kC + kA};
  std::array<std::string, kLetters> entries;
  for (int i = 0; i < kLetters; ++i) entries[i] = phrase_entries(phrases[i]);
  const std::string frame = build_letter_frame(entries);

  ASSERT_EQ(frame.size(), phrase_frame_size(phrases)) << "the budget must count exactly what is written";
  EXPECT_EQ(frame.substr(0, 2), "SW");
  EXPECT_EQ(offset_at(frame, 2), kFrameHeaderBytes);
  for (int i = 0; i < kLetters; ++i) {
    const std::size_t at = offset_at(frame, 2 + 4 * static_cast<std::size_t>(i));
    // Bucket i ends where the next one begins, and that offset is stored at 2 + 4 * (i + 1), hence
    // 6 + 4 * i. The last bucket has no successor and runs to the end of the frame.
    const std::size_t end = i + 1 < kLetters ? offset_at(frame, 6 + 4 * static_cast<std::size_t>(i)) : frame.size();
    // The same as at + 2 <= end: a bucket may be empty but must have room for its letter pair.
    ASSERT_LT(at + 2, end + 1);
    EXPECT_EQ(frame.substr(at, 2), std::string(2, static_cast<char>('A' + i)));
    EXPECT_EQ(frame.substr(at + 2, end - at - 2), entries[i]) << "bucket " << i;
  }
  // The blank behind the pair keeps "AA" from running into the first phrase.
  EXPECT_EQ(entries[0], " " + kA + kB + " " + kA + kC + kB + " ");
  // A letter without phrases still gets one blank.
  EXPECT_EQ(entries[1], " ");
}

// The blanks come from phrase_entries(), not from build_letter_frame(), so raw characters passed
// as a bucket stay packed together.
TEST(FreeformFrame, CharacterTableHasNoSeparators) {
  std::array<std::string, kLetters> buckets;
  buckets[1] = kB + kB;
  const std::string frame = build_letter_frame(buckets);
  // Offset 6 is the table entry of bucket 1, 'B': 2 + 4 * 1.
  const std::size_t b = offset_at(frame, 6);
  EXPECT_EQ(frame.substr(b, 6), "BB" + kB + kB);
  // Bucket 2 starts 6 bytes later: 2 for "BB" and 2 for each of the two characters.
  EXPECT_EQ(offset_at(frame, 10), b + 6);
}

TEST(FreeformExtended, FileNamesPutTheLetterSixth) {
  EXPECT_EQ(extended_file_name('a'), "fywbcacz.zvd");
  EXPECT_EQ(extended_file_name('s'), "fywbcscz.zvd");
  EXPECT_EQ(extended_file_name('y'), "fywbcycz.zvd");
}

// The offset table starts at byte 4 and has 28 entries: 26 section starts, the end of the last
// section and the file length. It thus ends at 4 + 28 * 4 = 116, where the letter and "CKZ" are
// repeated.
TEST(FreeformExtended, HeaderAndSectionsRestoreOneByOne) {
  ExtendedSections sections;
  sections[1] = {kA + kB, kA + kB + kC};
  sections[25] = {};
  const std::string file = build_extended_file('a', sections);

  EXPECT_EQ(file[0], 'a');
  EXPECT_EQ(file.substr(1, 3), "CKZ");
  EXPECT_EQ(file[116], 'a');
  EXPECT_EQ(file.substr(117, 3), "CKZ");
  EXPECT_EQ(offset_at(file, 4), kExtendedHeaderBytes);
  EXPECT_EQ(offset_at(file, 4 + 4 * 26), file.size()) << "entry 26 ends the last section";
  EXPECT_EQ(offset_at(file, 4 + 4 * 27), file.size()) << "the file length follows it";
  for (int k = 0; k < kLetters; ++k) {
    const std::size_t at = offset_at(file, 4 + 4 * static_cast<std::size_t>(k));
    const std::size_t end = offset_at(file, 8 + 4 * static_cast<std::size_t>(k));
    // Strictly less, because a section without phrases still has bytes of its own.
    ASSERT_LT(at, end);
    std::string section = file.substr(at, end - at);
    const char letter = static_cast<char>('a' + k);
    EXPECT_NE(section[0], letter) << "stored scrambled, so the engine restores it";
    // Restores the copy in place. Each section is undone by itself from its first byte, so it must
    // have been scrambled separately; scrambling the file in one run would fail here for the later
    // sections.
    lmfilejm1(section.data(), section.size());
    EXPECT_EQ(section, extended_section(letter, sections[static_cast<std::size_t>(k)])) << "section " << letter;
  }
}

TEST(FreeformExtended, EveryLetterChangesWhenScrambled) {
  // The engine tells a scrambled section by a first byte that is not its
  // letter: no letter may survive the first rotation.
  for (char letter = 'a'; letter <= 'z'; ++letter) {
    char c = letter;
    // A length of 1 gives the letter the treatment of a section's first byte.
    lmfilejm0(&c, 1);
    EXPECT_NE(c, letter) << letter;
  }
}

// One unusable character empties the whole result: the phrase of kA and kNoLetter gives "", not
// "a". A caller can thus take an empty string as "cannot be typed".
TEST(FreeformSelect, PhraseLettersNeedEveryCharacterLettered) {
  const LetterTable t = test_letters();
  struct Case {
    std::string gb;
    std::string letters;
  } cases[] = {
      {kA + kB + kC, "abc"},
      {kA + kNoLetter, ""},       // a character the mode cannot type
      {kA + "x", ""},             // half a character
      {"ab", ""},                 // ASCII
      {kA + "\xB0" "\x20", ""},  // a trail byte below 0x40
  };
  for (const Case& c : cases) EXPECT_EQ(phrase_letters(c.gb, t), c.letters);
}

// The usage of 9 comes first although its bytes sort in the middle. The two phrases used 5 times
// are ordered by their bytes, B0 A1 before B0 A2, which makes the result independent of the input
// order.
TEST(FreeformSelect, RankingIsByUsageThenBytes) {
  std::vector<Phrase> p = {{kB + kA, "ba", 5}, {kA + kC, "ac", 9}, {kA + kB, "ab", 5}};
  rank_phrases(p);
  EXPECT_EQ(p[0].gb, kA + kC);
  EXPECT_EQ(p[1].gb, kA + kB);
  EXPECT_EQ(p[2].gb, kB + kA);
}

// The input must already be ranked, since the split takes phrases from the front. What does not
// fit goes to the rest in the same order.
TEST(FreeformSelect, LibraryTakesTheTopWithinItsBudget) {
  std::vector<Phrase> ranked = {{kA + kB, "ab", 4}, {kC + kA, "ca", 3}, {kA + kC, "ac", 2}, {kB + kB, "bb", 1}};
  // Room for exactly two phrases of 4 bytes and their blanks.
  const std::size_t budget = phrase_frame_size({}) + 2 * 5;
  const LibrarySplit split = split_library(ranked, budget);
  EXPECT_EQ(split.library[0], std::vector<std::string>{kA + kB});
  EXPECT_EQ(split.library[2], std::vector<std::string>{kC + kA});
  EXPECT_EQ(phrase_frame_size(split.library), budget);
  ASSERT_EQ(split.rest.size(), 2u);
  EXPECT_EQ(split.rest[0].gb, kA + kC) << "the rest keep their rank";
  EXPECT_EQ(split.rest[1].gb, kB + kB);

  // This is the empty frame plus 4 bytes, one short of the 5 that a phrase and its blank need, so
  // nothing is taken.
  const LibrarySplit none = split_library(ranked, budget - 1 - 5);
  EXPECT_EQ(none.rest.size(), ranked.size());
}

// The first letter picks the file and the second the section: "ab" and "abc" share file 0, section
// 1, while "ca" goes to file 2, section 0.
TEST(FreeformSelect, ExtendedFilesByFirstTwoLetters) {
  std::vector<Phrase> ranked = {{kA + kB, "ab", 3}, {kA + kB + kC, "abc", 2}, {kC + kA, "ca", 1},
                                {kC + kB, "cz", 1}, {kA + kB + kC, "ab", 1}};  // not typable
  const ExtendedSet set = distribute_extended(ranked);
  EXPECT_EQ(set.files[0][1], (std::vector<std::string>{kA + kB, kA + kB + kC}));
  EXPECT_EQ(set.files[2][0], std::vector<std::string>{kC + kA});
  // The entries that cannot be typed count neither as placed nor as dropped; dropped is kept for
  // phrases that found no room.
  EXPECT_EQ(set.placed, 3u);
  EXPECT_EQ(set.dropped, 0u);
}

TEST(FreeformSelect, FullSectionDropsTheLeastUsed) {
  // 24-byte phrases: a section of 0x50000 bytes holds (0x50000 - 2) / 25.
  const std::string phrase_body = kA + kB + kC + kC + kC + kC + kC + kC + kC + kC + kC + kC;
  std::vector<Phrase> ranked;
  // Each phrase takes 24 bytes and a blank, and 2 bytes are set aside for the section itself:
  // (327680 - 2) / 25 = 13107 phrases, which fill 327677 of the 327680 bytes.
  const std::size_t fit = (kExtendedSectionMax - 2) / 25;
  // Three more than fit. The phrases are identical, yet each one counts, so equal entries are not
  // merged.
  for (std::size_t i = 0; i < fit + 3; ++i) ranked.push_back({phrase_body, "abcccccccccc", 1});
  const ExtendedSet set = distribute_extended(ranked);
  EXPECT_EQ(set.placed, fit);
  EXPECT_EQ(set.dropped, 3u);
  EXPECT_NO_THROW(build_extended_file('a', set.files[0]));
  EXPECT_LE(extended_section_size(set.files[0][1]), kExtendedSectionMax);

  // Six full sections would pass what the engine reads of one file.
  std::vector<Phrase> many;
  // The second letters 'b' to 'g' fill six sections of file 'a' to their own limit, so any drop
  // below comes from the limit on the whole file.
  for (char second = 'b'; second <= 'g'; ++second)
    for (std::size_t i = 0; i < fit; ++i) many.push_back({phrase_body, std::string("a") + second + "cccccccccc", 1});
  const ExtendedSet capped = distribute_extended(many);
  // How many are dropped is left open; what matters is that the finished file stays within the
  // read limit.
  EXPECT_GT(capped.dropped, 0u);
  EXPECT_LE(build_extended_file('a', capped.files[0]).size(), kExtendedReadLimit);
}

}  // namespace
