// The revision-mark file page: which paths it refuses, how the two files'
// encodings are read, and the page it writes between the templates.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/dirs.h"
#include "common/encoding.h"
#include "datamgr/revision/revision_page.h"
#include "support/temp_home.h"

namespace datamgr {
namespace {

class RevisionPage : public TempHome {};

TEST_F(RevisionPage, OnlyTxtPathsOfFourCharactersOrMoreAreUsable) {
  const struct {
    const char* path;
    RevisionPath check;
  } cases[] = {
      {"/a/old.txt", RevisionPath::Usable}, {".txt", RevisionPath::Usable},   {"a.t", RevisionPath::TooShort},
      {"", RevisionPath::TooShort},         {"/a/old.doc", RevisionPath::NotTxt}, {"/a/new.docx", RevisionPath::NotTxt},
      {"/a/old.TXT", RevisionPath::NotTxt},
  };
  for (const auto& c : cases) EXPECT_EQ(check_revision_path(c.path), c.check) << c.path;
}

TEST_F(RevisionPage, TheFileTaskWritesNoPageForAPathItCannotUse) {
  TaskParams params;
  params.path = home() + "/old.doc";
  params.second_path = home() + "/new.txt";
  write(params.second_path, "text");
  QuietContext context;
  const TaskResult result = revision_files_task(params, context);
  EXPECT_EQ(result.state_after, 0);
  EXPECT_FALSE(exists(data_file(kRevisionPage)));
}

// A UTF-8 file larger than the limit is cut between two characters, not
// inside one (which would make it read as GB and come out garbled); where
// the cut falls depends on the file, so every offset is tried.
TEST_F(RevisionPage, ALargeUtf8FileIsCutOnACharacterBoundary) {
  for (std::size_t lead = 0; lead < 3; ++lead) {
    SCOPED_TRACE(lead);
    std::string text(lead, 'a');
    while (text.size() < kRevisionTextMax + 10) text += "中";
    const std::string path = home() + "/big.txt";
    write(path, text);
    const std::string gb = read_revision_file(path);
    const std::string whole = text.substr(0, lead + (kRevisionTextMax - lead) / 3 * 3);
    EXPECT_EQ(gb, utf8_to_gb(whole));
  }
}

TEST_F(RevisionPage, UtfAndGbFilesAreComparedAsTheSameText) {
  // The old text in GB, the revision in UTF-8 with a two-byte character.
  write(home() + "/old.txt", utf8_to_gb("咖啡。\n"));
  write(home() + "/new.txt", "咖啡。\ncaf\xC3\xA9\n");
  EXPECT_EQ(read_revision_file(home() + "/new.txt"), utf8_to_gb("咖啡。\ncaf\xC3\xA9\n"));
  const std::string page = revision_page_html(read_revision_file(home() + "/new.txt"),
                                              read_revision_file(home() + "/old.txt"));
  const std::string text = gb_to_utf8(page);
  EXPECT_NE(text.find("<font color=\"#000000\" >咖啡。</font><br>"), std::string::npos) << text;
  EXPECT_NE(text.find("<font color=\"#aa0000\" ><u>caf\xC3\xA9</u></font><br>"), std::string::npos) << text;
}

TEST_F(RevisionPage, PageIsWrittenBetweenTheTemplatesAndOpened) {
  write(install_file(kRevisionHead), "<html><head>HEAD</head><body>");
  write(install_file(kRevisionTail), "</body></html>");
  std::vector<std::string> opened;
  ASSERT_TRUE(wxghjhtmwj("same", "same", [&](std::string_view path) {
    opened.emplace_back(path);
    return 1;
  }));
  const std::string page = read(data_file(kRevisionPage));
  EXPECT_EQ(page.rfind("<html><head>HEAD</head><body><table", 0), 0u) << page;
  EXPECT_NE(page.find("<font color=\"#000000\" >same</font><br>"), std::string::npos);
  EXPECT_EQ(page.substr(page.size() - 14), "</body></html>");
  EXPECT_EQ(opened, std::vector<std::string>{data_file(kRevisionPage)});
}

// A missing template contributes nothing; a template is read up to its
// first 4,096 bytes.
TEST_F(RevisionPage, TemplatesAreReadUpToTheirLimitAndAMissingOneIsLeftOut) {
  const std::string empty_table =
      "<table width=\"100%\"><tr><td><span class=\"xghjclass\"></span></td></tr></table><br>\r\n";
  EXPECT_EQ(revision_page_html("", ""), empty_table);
  write(install_file(kRevisionTail), "</html>");
  EXPECT_EQ(revision_page_html("", ""), empty_table + "</html>");
  const std::string long_head = std::string(4096, 'h') + "beyond";
  write(install_file(kRevisionHead), long_head);
  EXPECT_EQ(revision_page_html("", ""), long_head.substr(0, 4096) + empty_table + "</html>");
}

// The install's templates: the head opens the document, declares the GB
// encoding the page is written in and defines the classes the table uses;
// the tail closes the document.
TEST_F(RevisionPage, TheShippedTemplatesFrameThePage) {
  if (!use_generated_data()) FAIL() << "no build-tree install dir";
  const std::string head = read(install_path(kRevisionHead));
  const std::string tail = read(install_path(kRevisionTail));
  ASSERT_FALSE(head.empty());
  ASSERT_FALSE(tail.empty());
  EXPECT_LE(head.size(), kRevisionTemplateMax);
  EXPECT_LE(tail.size(), kRevisionTemplateMax);
  const std::string page = revision_page_html(utf8_to_gb("甲乙丙。"), utf8_to_gb("甲乙丙。"));
  EXPECT_EQ(page.rfind(head, 0), 0u);
  EXPECT_EQ(page.substr(page.size() - tail.size()), tail);
  EXPECT_EQ(head.rfind("<!DOCTYPE html>", 0), 0u) << head;
  EXPECT_NE(head.find("charset=gb18030"), std::string::npos) << head;
  for (const char* style : {".xghjclass", ".kuang", ".xgyd"}) EXPECT_NE(head.find(style), std::string::npos) << style;
  EXPECT_NE(head.find("<body>"), std::string::npos);
  EXPECT_NE(tail.find("</body>"), std::string::npos);
  EXPECT_NE(tail.find("</html>"), std::string::npos);
}

TEST_F(RevisionPage, TextPageComparesOnlyTwoNonEmptyFields) {
  int opened = 0;
  const PageOpener count = [&](std::string_view) { return ++opened; };
  CompareLimit limit;
  EXPECT_FALSE(compare_text_fields("", "新稿。", limit, count));
  EXPECT_FALSE(compare_text_fields("原稿。", "", limit, count));
  EXPECT_EQ(opened, 0);
  EXPECT_FALSE(exists(data_file(kRevisionPage)));
  // Left field: the old text; right field: the revision.
  ASSERT_TRUE(compare_text_fields("原稿。\n删去。", "原稿。", limit, count));
  EXPECT_EQ(opened, 1);
  const std::string page = gb_to_utf8(read(data_file(kRevisionPage)));
  EXPECT_NE(page.find("<font color=\"#aa8888\" ><s>删去。</s></font><br>"), std::string::npos) << page;
}

}  // namespace
}  // namespace datamgr
