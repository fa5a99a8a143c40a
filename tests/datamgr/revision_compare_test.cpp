// Revision marks: what the comparison table shows for small text pairs,
// for a text longer than 10,000 bytes, and which inputs count as UTF-8.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "common/encoding.h"
#include "datamgr/revision/revision_compare.h"
#include "datamgr/revision/revision_page.h"
#include "datamgr/utilities.h"

namespace datamgr {
namespace {

std::string plain(const std::string& t) { return "<font color=\"#000000\" >" + t + "</font>"; }
std::string inserted(const std::string& t) { return "<font color=\"#aa0000\" ><u>" + t + "</u></font>"; }
std::string deleted(const std::string& t) { return "<font color=\"#aa8888\" ><s>" + t + "</s></font>"; }
std::string table(const std::string& body) {
  return "<table width=\"100%\"><tr><td><span class=\"xghjclass\">" + body + "</span></td></tr></table><br>\r\n";
}
const std::string kFrame =
    "<DIV style='BORDER-RIGHT: #aa0000 2px solid; BORDER-TOP: #aa0000 2px solid; "
    "BORDER-LEFT: #aa0000 2px solid; BORDER-BOTTOM: #aa0000 2px solid;margin-top : 5px;margin-bottom : 5px'>";

// Texts are written here in UTF-8 and compared as GB, as the pages do.
std::string marks(const std::string& revision_utf8, const std::string& old_utf8) {
  return gb_to_utf8(httpwgxgqv(utf8_to_gb(revision_utf8), utf8_to_gb(old_utf8)));
}

struct Case {
  const char* name;
  std::string revision;
  std::string old;
  std::string expected;
};

TEST(RevisionMarks, SmallPairsGiveTheMarkedTable) {
  const Case cases[] = {
      {"identical", "春天来了。\n夏天很热。", "春天来了。\n夏天很热。",
       plain("春天来了。") + "<br>" + plain("夏天很热。") + "<br>"},
      {"paragraph inserted", "春天来了。\n新的一段。\n夏天很热。", "春天来了。\n夏天很热。",
       plain("春天来了。") + "<br>" + inserted("新的一段。") + "<br>" + plain("夏天很热。") + "<br>"},
      {"paragraph deleted in the middle", "春天来了。\n秋天凉爽。", "春天来了。\n夏天很热。\n秋天凉爽。",
       plain("春天来了。") + "<br>" + deleted("夏天很热。") + "<br>" + plain("秋天凉爽。") + "<br>"},
      {"paragraph deleted at the end", "春天来了。", "春天来了。\n夏天很热。",
       plain("春天来了。") + "<br>" + deleted("夏天很热。") + "<br>"},
      {"paragraph moved", "夏天很热。\n春天来了。", "春天来了。\n夏天很热。",
       kFrame + plain("夏天很热。") + "<span class='xgyd'>(移自原第2段）</span><br></div>" + plain("春天来了。") +
           "<br>"},
      // Moving the last paragraph to the front leaves the deleted middle one
      // with no in-order place; it is still shown, after the last paragraph.
      {"paragraph deleted beside a moved one", "秋天凉爽。\n春天来了。", "春天来了。\n夏天很热。\n秋天凉爽。",
       kFrame + plain("秋天凉爽。") + "<span class='xgyd'>(移自原第3段）</span><br></div>" + plain("春天来了。") +
           "<br>" + deleted("夏天很热。") + "<br>"},
      {"character inserted in a clause", "甲乙丙。丁戊己。", "甲乙丙。丁戊。",
       plain("甲乙丙。") + plain("丁戊") + inserted("己") + plain("。") + "<br>"},
      {"character deleted from a clause", "甲乙丙。丁。", "甲乙丙。丁戊。",
       plain("甲乙丙。") + plain("丁") + deleted("戊") + plain("。") + "<br>"},
      {"both texts empty", "", "", ""},
      {"markup shown literally", "a<b & c>d", "a<b & c>d", plain("a&lt;b&nbsp;&amp;&nbsp;c&gt;d") + "<br>"},
      {"tab ends a paragraph", "one\ttwo", "one\ttwo", plain("one") + "<br>" + plain("two") + "<br>"},
  };
  for (const Case& c : cases) EXPECT_EQ(marks(c.revision, c.old), table(c.expected)) << c.name;
}

// Characters outside GBK (emoji, the ideographs of the extensions) reach the
// comparison as their four-byte GB18030 sequences, as the pages convert
// them: each is one character, shown as itself and paired like any other,
// never split into bytes nor written as a reference.
TEST(RevisionMarks, CharactersOutsideGbkPairLikeAnyOther) {
  const Case cases[] = {
      {"an emoji added", "今天很好😀。", "今天很好。", plain("今天很好") + inserted("😀") + plain("。") + "<br>"},
      {"an emoji removed", "今天很好。", "今天很好😀。", plain("今天很好") + deleted("😀") + plain("。") + "<br>"},
      {"an ideograph of extension B for another", "今天𠀀好。", "今天很好。",
       plain("今天") + deleted("很") + inserted("𠀀") + plain("好。") + "<br>"},
      // The two sequences share their first three bytes.
      {"one emoji for another", "好😀。", "好😁。", plain("好") + deleted("😁") + inserted("😀") + plain("。") + "<br>"},
      {"unchanged", "笑😀，𠀀。", "笑😀，𠀀。", plain("笑😀，𠀀。") + "<br>"},
  };
  for (const Case& c : cases) {
    std::string page = httpwgxgqv(revision_text_as_gb(c.revision), revision_text_as_gb(c.old));
    lmgbtou8(page);  // GB18030 as it stands: no reference is resolved
    EXPECT_EQ(page, table(c.expected)) << c.name;
  }
}

TEST(RevisionMarks, IdeographicSpaceEqualsTwoBlanks) {
  const std::string rev = utf8_to_gb("　好。");
  const std::string old = "  " + utf8_to_gb("好。");
  WGJUSJJG a{1, 0, static_cast<std::int32_t>(rev.size()), 0, 0};
  WGJUSJJG b{1, 0, static_cast<std::int32_t>(old.size()), 0, 0};
  GetJuxrd(rev, a, old, b);
  EXPECT_EQ(a.score, kIdentical);
  EXPECT_EQ(b.partner, 1);
}

TEST(RevisionMarks, ParagraphAndClauseTables) {
  const std::string text = utf8_to_gb("甲，乙。丙\n\nlast clause, no end");
  const WGXGSJJGZDS table = Getwgdsj(text);
  ASSERT_EQ(table.size(), 2u);
  EXPECT_EQ(table[0].clauses, 3);
  EXPECT_EQ(table[1].clauses, 2);
  EXPECT_EQ(table[1].start, 12);
  const std::vector<WGJUSJJG> clauses = Getwgdjusj(std::string_view(text).substr(0, table[0].length), 3);
  ASSERT_EQ(clauses.size(), 3u);
  EXPECT_EQ(clauses[2].start, 8);
  EXPECT_EQ(clauses[2].length, 2);
}

// A run of 70,000 bytes without a clause end is cut into clauses of at most
// kClauseMax bytes; all of it still shows plain, and only the added
// character is marked.
TEST(RevisionMarks, ARunLongerThanAClauseIsCutAndKeepsItsMatches) {
  std::string old;
  for (int i = 0; old.size() < 70000; ++i) old += "word" + std::to_string(i) + " ";
  const WGXGSJJGZDS paragraphs = Getwgdsj(old);
  ASSERT_EQ(paragraphs.size(), 1u);
  const std::vector<WGJUSJJG> clauses = Getwgdjusj(old, paragraphs[0].clauses);
  ASSERT_EQ(static_cast<int>(clauses.size()), paragraphs[0].clauses);
  EXPECT_GT(clauses.size(), 60u);
  for (const WGJUSJJG& c : clauses) EXPECT_LE(static_cast<std::size_t>(c.length), kClauseMax);
  EXPECT_EQ(clauses.back().start + clauses.back().length, static_cast<std::int32_t>(old.size()));

  const std::string marked = httpwgxgqv(old + "X", old);
  EXPECT_NE(marked.find(inserted("X") + "<br>"), std::string::npos);
  std::string shown_plain;
  const std::string open = "<font color=\"#000000\" >";
  for (std::size_t at = marked.find(open); at != std::string::npos; at = marked.find(open, at)) {
    at += open.size();
    shown_plain += marked.substr(at, marked.find("</font>", at) - at);
  }
  EXPECT_EQ(shown_plain, wwgyjhtml(old));
}

// A stop asked for while the texts are compared: no table at all.
TEST(RevisionMarks, AStopEndsTheComparisonWithoutATable) {
  std::string old;
  for (int i = 0; i < 3000; ++i) old += utf8_to_gb("第") + std::to_string(i) + utf8_to_gb("句话，");
  std::string revision = old;
  revision.insert(revision.size() / 2, "X");
  int asked = 0;
  CompareLimit limit([&asked] { return ++asked > 1; });
  EXPECT_FALSE(httpwgxgqv(revision, old, limit));
  EXPECT_TRUE(limit.stopped());
}

// The budget spent: pairs not yet examined count as unlike, so their text
// shows inserted and deleted, and nothing is lost from either text.
TEST(RevisionMarks, ASpentBudgetStillShowsBothTextsWhole) {
  const std::string revision = utf8_to_gb("甲乙丙丁。\n戊己庚辛。");
  const std::string old = utf8_to_gb("甲乙丙。\n戊己庚。");
  CompareLimit none({}, 0);
  const std::optional<std::string> marked = httpwgxgqv(revision, old, none);
  ASSERT_TRUE(marked);
  EXPECT_EQ(gb_to_utf8(*marked), table(deleted("甲乙丙。") + "<br>" + deleted("戊己庚。") + "<br>" +
                                        inserted("甲乙丙丁。") + "<br>" + inserted("戊己庚辛。") + "<br>"));
  EXPECT_TRUE(none.exhausted());
  CompareLimit enough;
  EXPECT_EQ(gb_to_utf8(*httpwgxgqv(revision, old, enough)),
            table(plain("甲乙丙") + inserted("丁") + plain("。") + "<br>" + plain("戊己庚") + inserted("辛") +
                  plain("。") + "<br>"));
}

// The longest-common-run search as first written: every start against
// every start, each run extended byte by byte. Slow, but plainly right; the
// maps of the real search must be the same on every clause pair.
namespace reference {
std::size_t char_len(std::string_view t, std::size_t i) {
  return static_cast<unsigned char>(t[i]) >= 0x80 && i + 1 < t.size() && static_cast<unsigned char>(t[i + 1]) >= 0x40
             ? 2
             : 1;
}
bool ideo(std::string_view t, std::size_t i) { return i + 1 < t.size() && t.compare(i, 2, "\xA1\xA1") == 0; }
bool blanks(std::string_view t, std::size_t i) { return i + 1 < t.size() && t.compare(i, 2, "  ") == 0; }
std::size_t match(std::string_view x, std::size_t a, std::size_t xe, std::string_view y, std::size_t b,
                  std::size_t ye) {
  if (a + 1 < xe && b + 1 < ye && ((ideo(x, a) && blanks(y, b)) || (blanks(x, a) && ideo(y, b)))) return 2;
  const std::size_t n = char_len(x, a);
  if (a + n > xe || b + n > ye || char_len(y, b) != n) return 0;
  return x.compare(a, n, y.substr(b, n)) == 0 ? n : 0;
}
ClauseMaps maps(std::string_view rev, std::string_view old) {
  ClauseMaps m;
  m.revision.assign(rev.size(), 0);
  m.old.assign(old.size(), 0);
  while (true) {
    const auto open = std::find(m.revision.begin(), m.revision.end(), 0);
    if (open == m.revision.end()) break;
    const std::size_t rs = static_cast<std::size_t>(open - m.revision.begin());
    std::size_t os = 0;
    if (rs > 0) os = std::min<std::size_t>(static_cast<std::size_t>(m.revision[rs - 1]), old.size());
    std::size_t re = rs, oe = os;
    while (re < rev.size() && m.revision[re] == 0) ++re;
    while (oe < old.size() && m.old[oe] == 0) ++oe;
    std::size_t best = 0, br = 0, bo = 0;
    for (std::size_t i = rs; i < re; i += char_len(rev, i))
      for (std::size_t j = os; j < oe; j += char_len(old, j)) {
        std::size_t a = i, b = j, n;
        while (a < re && b < oe && (n = match(rev, a, re, old, b, oe)) != 0) a += n, b += n;
        if (a - i > best) best = a - i, br = i, bo = j;
      }
    if (best == 0) {
      std::fill(m.revision.begin() + rs, m.revision.begin() + re, kNoMatch);
      continue;
    }
    for (std::size_t k = 0; k < best; ++k) {
      m.revision[br + k] = static_cast<std::int32_t>(bo + k + 1);
      m.old[bo + k] = static_cast<std::int32_t>(br + k + 1);
    }
  }
  return m;
}
}  // namespace reference

// Random clause pairs over a few characters (GB, ASCII, blanks and the
// ideographic space, so that equal runs, ties and the blank rule all occur)
// give the same maps as the plain search.
TEST(RevisionMarks, CommonRunsMatchThePlainSearch) {
  const std::vector<std::string> pieces = {"\xD6\xD0", "\xB9\xFA", "a", "b", " ", "\xA1\xA1", "\xA3\xAC"};
  std::mt19937 random(20261217);
  auto clause = [&](std::size_t n) {
    std::string t;
    const std::size_t kinds = 2 + random() % (pieces.size() - 1);
    for (std::size_t i = 0; i < n; ++i) t += pieces[random() % kinds];
    return t;
  };
  for (int round = 0; round < 3000; ++round) {
    const std::string rev = clause(random() % 24), old = clause(random() % 24);
    const ClauseMaps got = clause_maps(rev, old), want = reference::maps(rev, old);
    ASSERT_EQ(got.revision, want.revision) << "round " << round;
    ASSERT_EQ(got.old, want.old) << "round " << round;
  }
}

// Two long clauses of one repeated character with one change in the
// middle: every start matches far, which made the search take hours.
TEST(RevisionMarks, LongRepetitiveClausesAreCompared) {
  const std::string old(9000, 'a');
  std::string rev = old;
  rev[4500] = 'b';
  const ClauseMaps maps = clause_maps(rev, old);
  EXPECT_EQ(maps.revision[0], 1);
  EXPECT_EQ(maps.revision[4499], 4500);
  EXPECT_EQ(maps.revision[4500], kNoMatch);
  EXPECT_EQ(maps.revision[4501], 4501);
  EXPECT_EQ(maps.old[4500], 4502);
  EXPECT_EQ(maps.old[8999], 0);
}

TEST(RevisionInput, Utf8IsToldFromGb) {
  struct Sample {
    std::string bytes;
    bool utf8;
  } samples[] = {
      {"plain ascii", true},          {"caf\xC3\xA9", true},   {"\xE4\xB8\xAD\xE6\x96\x87", true},
      {"\xF0\x9F\x98\x80", true},     {"\xD6\xD0\xCE\xC4", false}, {"\xC0\x80", false},
      {"\xE4\xB8", false},            {"\xED\xA0\x80", false},
  };
  for (const Sample& s : samples) EXPECT_EQ(well_formed_utf8(s.bytes), s.utf8) << s.bytes;
}

TEST(RevisionInput, TextsBecomeGb) {
  // Two-byte UTF-8 characters next to Chinese: converted, not taken for GB.
  const std::string utf8 = "caf\xC3\xA9 \xC2\xB7 中文";
  EXPECT_EQ(revision_text_as_gb(utf8), utf8_to_gb(utf8));
  const std::string gb = utf8_to_gb("中文，GB");
  EXPECT_EQ(revision_text_as_gb(gb), gb);
  // Cut to the limit on a character boundary.
  const std::string long_gb(kRevisionTextMax - 1, 'a');
  EXPECT_EQ(revision_text_as_gb(long_gb + utf8_to_gb("\xE4\xB8\xAD") + "\xB0").size(), kRevisionTextMax - 1);
}

}  // namespace
}  // namespace datamgr
