// Cutting cleaned text into sentences, the sentence filter, the document
// kinds and names, and the recently-used list of the desktop.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/encoding.h"
#include "datamgr/articles/article_import.h"
#include "datamgr/articles/article_sentences.h"
#include "datamgr/articles/recent_documents.h"

namespace datamgr {
namespace {

// The cutter and the filter work on two-byte GB codes, so the UTF-8 literals of the cases are
// converted first.
std::string gb(const char* utf8) { return utf8_to_gb(utf8); }

// n characters of GB text that are all sentence characters.
std::string characters(std::size_t n) {
  // The sample holds 17 characters, so 34 bytes. For n = 41 the loop appends it three times to 102
  // bytes, and the cut leaves 82.
  const std::string sample = gb("我们今天学习社会主义经济发展的经验");
  std::string out;
  while (out.size() < 2 * n) out += sample;
  // The length is even, so the cut falls between two characters and leaves no lone lead byte,
  // which would change the sentence count.
  out.resize(2 * n);
  return out;
}

// Gives the length of each sentence in characters. Halving the bytes is right because a sentence
// holds two-byte codes and no ASCII.
std::vector<std::size_t> lengths(const std::string& text) {
  std::vector<std::size_t> out;
  for (const Sentence& s : article_sentences(text)) out.push_back(s.text.size() / 2);
  return out;
}

// Each row lists the lengths expected in order. A break that is not a sentence character belongs
// to neither side: 5 characters, a comma and 6 characters give 5 and 6, not 6 and 6.
TEST(Sentences, CutAfterFortyOneCharactersAndAtEverythingElse) {
  struct Case {
    const char* name;
    std::string text;
    std::vector<std::size_t> characters;
  } cases[] = {
      {"41 characters stay one sentence", characters(41), {41}},
      {"45 characters give 41 and 4", characters(45), {41, 4}},
      {"82 characters give two of 41", characters(82), {41, 41}},
      {"punctuation ends a sentence", characters(5) + gb("，") + characters(6), {5, 6}},
      {"ASCII ends a sentence and is skipped", characters(3) + "ab" + characters(4), {3, 4}},
      {"the fillers CC CC and AA AA end a sentence", characters(4) + "\xCC\xCC" + characters(4) + "\xAA\xAA" +
                                                         characters(2),
       {4, 4, 2}},
      {"a lead byte without a trail byte is skipped with the next byte", characters(4) + "\x81\x20" + characters(4),
       {4, 4}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(lengths(c.text), c.characters);
  }
  // The end is a byte offset into the whole text, just past the sentence: 41 characters end at 82,
  // and the 4 left over end at 90.
  const std::vector<Sentence> s = article_sentences(characters(45));
  EXPECT_EQ(s[0].end, 82u);
  EXPECT_EQ(s[1].end, 90u);
}

// The rows sit on both sides of each limit: three against four characters, and five against six
// rare ones. Ten bytes of F0 make five characters, twelve make six.
TEST(Sentences, Filter) {
  struct Case {
    const char* name;
    std::string sentence;
    int taken;
  } cases[] = {
      {"four characters", characters(4), 1},
      {"three characters", characters(3), 0},
      {"the character E8 80", characters(4) + "\xE8\x80", 0},
      {"five rare characters", characters(4) + std::string(10, '\xF0'), 1},
      {"six rare characters", characters(4) + std::string(12, '\xF0'), 0},
      {"E8 is not rare", characters(4) + "\xE8\xA1\xE8\xA1\xE8\xA1\xE8\xA1\xE8\xA1\xE8\xA1", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(yjtjfx(c.sentence), c.taken);
  }
}

// The kind follows the last dot but the name ends at the first, so "a.b.txt" is a text called "a".
// A dot in a folder name still counts for the kind, which is why "/d.x/notes" has none while
// "/d/notes" is text.
TEST(Documents, KindsAndNames) {
  struct Case {
    const char* path;
    DocumentKind kind;
    const char* name;
  } cases[] = {
      {"/d/报告.txt", DocumentKind::Text, "报告"},
      {"/d/报告.docx", DocumentKind::Docx, "报告"},
      {"/d/old.doc", DocumentKind::Binary, "old"},
      {"/d/memo.wps", DocumentKind::Binary, "memo"},
      {"/d/notes", DocumentKind::Text, "notes"},
      {"/d/a.b.txt", DocumentKind::Text, "a"},
      {"/d/picture.png", DocumentKind::None, "picture"},
      {"/d.x/notes", DocumentKind::None, "notes"},
      {"/d/.hidden.txt", DocumentKind::Text, ""},
      {"/d/my report&plan.txt", DocumentKind::Text, "my_report_plan"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(document_kind(c.path), c.kind);
    EXPECT_EQ(article_name_of(c.path), c.name);
  }
  EXPECT_EQ(article_name_of("/d/" + std::string(100, 'n') + ".txt"), "") << "longer than a record's name";
}

// The addresses go in as they are, so a caller has to write an ampersand as &amp; itself.
std::string xbel(const std::vector<std::string>& hrefs) {
  std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<xbel version=\"1.0\">\n";
  for (const std::string& href : hrefs)
    text += "  <bookmark href=\"" + href + "\" added=\"2026-12-17T07:00:00Z\">\n  </bookmark>\n";
  return text + "</xbel>\n";
}

// The result keeps the order of the list. A file without an extension is left out here, although
// document_kind takes it as text, and an address with a broken percent code is dropped whole.
TEST(RecentDocuments, AddressesAreDecodedAndOnlyLocalDocumentsTaken) {
  const std::string list = xbel({
      "file:///home/u/%E6%8A%A5%E5%91%8A%20one.txt",
      "file:///home/u/a&amp;b.docx",
      "file://localhost/home/u/local.doc",
      "file://otherhost/home/u/remote.txt",
      "https://example.org/page.txt",
      "file:///home/u/picture.png",
      "file:///home/u/notes",
      "file:///home/u/bad%ZZ.txt",
      "file:///home/u/memo.wps",
  });
  EXPECT_EQ(recent_document_paths(list),
            (std::vector<std::string>{"/home/u/报告 one.txt", "/home/u/a&b.docx", "/home/u/local.doc",
                                      "/home/u/memo.wps"}));
  EXPECT_TRUE(recent_document_paths("<xbel>file:///a.txt</xbel>").empty()) << "too short to hold a document";
}

}  // namespace
}  // namespace datamgr
