/*
 * Checks lmfilejm0 and lmfilejm1, which change a buffer in place, return its length and undo each
 * other in either order. Both count positions from the start of the buffer they are given, so a
 * part comes back only when the call starts where the scrambling call did.
 */
#include "common/scrambler.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace {

std::string random_bytes(std::size_t n, unsigned seed) {
  std::mt19937 gen(seed);
  std::string s(n, '\0');
  for (char& c : s) c = static_cast<char>(gen());
  return s;
}

TEST(Scrambler, EachDirectionUndoesTheOther) {
  for (std::size_t n : {0u, 1u, 5u, 6u, 7u, 13u, 4096u, 100001u}) {
    const std::string original = random_bytes(n, static_cast<unsigned>(n));
    std::string s = original;
    EXPECT_EQ(lmfilejm0(s.data(), s.size()), n);
    // The short lengths are exempt because a few bytes may scramble to themselves: 0x00 and 0xFF
    // do, and an empty buffer has nothing to change.
    if (n >= 16) {
      EXPECT_NE(s, original);
    }
    EXPECT_EQ(lmfilejm1(s.data(), s.size()), n);
    EXPECT_EQ(s, original) << n;
    lmfilejm1(s.data(), s.size());
    lmfilejm0(s.data(), s.size());
    EXPECT_EQ(s, original) << "reverse order, " << n;
  }
}

TEST(Scrambler, ZeroLengthAndFixedPointBytes) {
  std::string s = "abc";
  EXPECT_EQ(lmfilejm0(s.data(), 0), 0u);
  EXPECT_EQ(s, "abc");
  std::string fixed(20, '\0');
  fixed += std::string(20, '\xff');
  std::string copy = fixed;
  lmfilejm0(copy.data(), copy.size());
  EXPECT_EQ(copy, fixed) << "0x00 and 0xFF survive every rotation";
}

TEST(Scrambler, PartsMustBeRestoredFromWhereTheyWereScrambled) {
  const std::string original = random_bytes(600, 7);
  std::string s = original;
  lmfilejm0(s.data(), s.size());
  std::string wrong = s;
  // The byte at index 1 was scrambled as the second of its run but is restored here as the first.
  // Byte 0 stays scrambled, so the comparison leaves it out.
  lmfilejm1(wrong.data() + 1, wrong.size() - 1);  // restored from another start
  EXPECT_NE(wrong.substr(1), original.substr(1));
  // Two parts scrambled separately come back part by part.
  std::string parts = original;
  lmfilejm0(parts.data(), 100);
  lmfilejm0(parts.data() + 100, 500);
  lmfilejm1(parts.data(), 100);
  lmfilejm1(parts.data() + 100, 500);
  EXPECT_EQ(parts, original);
}

TEST(Scrambler, NoLowerCaseLetterScramblesToItselfAtTheStartOfASection) {
  // A letter section counts as "stored plain" when its first byte is its own
  // letter; a scrambled section must therefore never begin with it.
  for (char letter = 'a'; letter <= 'z'; ++letter) {
    char c = letter;
    // A one-byte buffer is the start of a section, the position this rule is about.
    lmfilejm0(&c, 1);
    EXPECT_NE(c, letter) << letter;
    c = letter;
    lmfilejm1(&c, 1);
    EXPECT_NE(c, letter) << letter;
  }
}

}  // namespace
