// The revision-mark file page: which paths it refuses, how the two files'
// encodings are read, and the page it writes between the templates.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/encoding.h"
#include "datamgr/revision/revision_page.h"
#include "support/temp_home.h"

namespace datamgr {
namespace {

class RevisionPage : public TempHome {};

TEST_F(RevisionPage, PathsThatAreNotTxtAreRefusedAndShortOnesCleared) {
  struct PathCase {
    std::string old_path, revision_path, message;
  } cases[] = {
      {"/a/old.doc", "/a/new.txt", kNeedTxt},
      {"/a/old.txt", "/a/new.docx", kNeedTxt},
      {"a.t", "/a/new.txt", ""},
  };
  for (const PathCase& c : cases) {
    TaskParams params;
    params.path = c.old_path;
    params.second_path = c.revision_path;
    QuietContext context;
    const TaskResult result = revision_files_task(params, context);
    ASSERT_TRUE(result.message.has_value()) << c.old_path;
    EXPECT_EQ(*result.message, c.message) << c.old_path;
    EXPECT_FALSE(exists(data_file(kRevisionPage)));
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

TEST_F(RevisionPage, MissingTemplatesStillGiveAPageThatDeclaresGb) {
  ASSERT_TRUE(wxghjhtmwj("", "", [](std::string_view) { return 1; }));
  const std::string page = read(data_file(kRevisionPage));
  EXPECT_NE(page.find("charset=gb18030"), std::string::npos) << page;
  for (const char* style : {".xghjclass", ".kuang", ".xgyd"}) EXPECT_NE(page.find(style), std::string::npos) << style;
  EXPECT_NE(page.find("<table width=\"100%\"><tr><td><span class=\"xghjclass\"></span></td></tr></table><br>\r\n"),
            std::string::npos);
  EXPECT_NE(page.find("</body></html>"), std::string::npos);
}

TEST_F(RevisionPage, TextPageComparesOnlyTwoNonEmptyFields) {
  int opened = 0;
  const PageOpener count = [&](std::string_view) { return ++opened; };
  EXPECT_FALSE(clicked52("", "新稿。", count));
  EXPECT_FALSE(clicked52("原稿。", "", count));
  EXPECT_EQ(opened, 0);
  EXPECT_FALSE(exists(data_file(kRevisionPage)));
  // Left field: the old text; right field: the revision.
  ASSERT_TRUE(clicked52("原稿。\n删去。", "原稿。", count));
  EXPECT_EQ(opened, 1);
  const std::string page = gb_to_utf8(read(data_file(kRevisionPage)));
  EXPECT_NE(page.find("<font color=\"#aa8888\" ><s>删去。</s></font><br>"), std::string::npos) << page;
}

}  // namespace
}  // namespace datamgr
