#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "datamgr/articles/document_text.h"
#include "datamgr/articles/outside_programs.h"
#include "datamgr/articles/zip_directory.h"
#include "datamgr/articles/zip_builder.h"
#include "datamgr/utilities.h"
#include "support/temp_home.h"

namespace datamgr {
namespace {

namespace fs = std::filesystem;
using ziptest::Member;

// The words are put in unescaped, so a test can pass further tags along with its text.
std::string document_xml(const std::string& words) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><w:document><w:body><w:p><w:r><w:t>" + words +
         "</w:t></w:r></w:p></w:body></w:document>";
}

class DocxText : public TempHome {
 protected:
  void SetUp() override {
    TempHome::SetUp();
    // The status is only noted, so the test process lives on and docxzip returns to its caller
    // even after a program failed to start.
    set_program_end([this](int status) { ends_.push_back(status); });
  }
  void TearDown() override {
    // The callback holds a pointer to this fixture and must be gone before the fixture is
    // destroyed.
    set_program_end(nullptr);
    // An empty saved path means that set_path was not called, so PATH is left alone.
    if (!saved_path_.empty()) ::setenv("PATH", saved_path_.c_str(), 1);
    TempHome::TearDown();
  }
  // Writes a ".docx" in the home folder; its path.
  std::string docx(const std::string& name, const std::vector<Member>& members) {
    const std::string path = home() + "/" + name;
    write(path, ziptest::build_zip(members));
    return path;
  }
  // Puts a folder first in PATH (or makes it all of PATH).
  void set_path(const std::string& folder, bool alone) {
    const char* old = std::getenv("PATH");
    // Each call saves the PATH it finds. A test that calls this twice has to restore PATH in
    // between, or the changed value would be kept as the original.
    saved_path_ = old ? old : "/usr/bin:/bin";
    const std::string path = alone ? folder : folder + ":" + saved_path_;
    ::setenv("PATH", path.c_str(), 1);
  }
  // Every file and folder under the test's root, but the home's own files.
  std::vector<std::string> files_under(const std::string& folder) const {
    // Folders are listed as well as files, in no fixed order, so a comparison with a list is
    // reliable only for a single expected entry.
    std::vector<std::string> found;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
      found.push_back(fs::relative(entry.path(), folder).string());
    return found;
  }

  std::vector<int> ends_;
  std::string saved_path_;
};

TEST_F(DocxText, ExtractsOnlyTheDocumentPartOfAHostileArchive) {
  // The parent of the home folder is still inside the test's own area, so a member that climbed
  // out would land where the test can look for it.
  const std::string outside = fs::path(home()).parent_path().string();
  const std::string path =
      docx("hostile.docx", {{"word/document.xml", document_xml("<w:t>今天</w:t>天气很好")},
                            {"../evil.txt", "climbed out"},
                            {"../../evil.txt", "climbed further"},
                            {outside + "/absolute-evil.txt", "absolute"},
                            {"word/../../../evil2.txt", "climbed out"},
                            {"ziplink", outside, /*link=*/true},
                            {"ziplink/evil3.txt", "through a link"}});
  // The inner tags of the words vanish and the text on both sides joins up. The other members do
  // not make the archive fail; they are just never asked for.
  EXPECT_EQ(docxzip(path, kDocumentSizeMax), "今天天气很好");
  EXPECT_TRUE(ends_.empty());
  for (const char* name : {"evil.txt", "evil2.txt", "evil3.txt", "absolute-evil.txt", "home/evil.txt",
                           "home/.vozerev/evil.txt", "home/.vozerev/evil2.txt", "home/.vozerev/ziptimp/evil.txt"})
    EXPECT_FALSE(exists(outside + "/" + name)) << name;
  // The copy does not stay behind, and nothing was unpacked to disk.
  EXPECT_EQ(files_under(data_file("ziptimp")), (std::vector<std::string>{kDirMarker}));
}

TEST_F(DocxText, UnzipIsAskedForTheDocumentPartAlone) {
  // A stand-in "unzip" first in PATH writes down its arguments and hands
  // them on to the real one.
  const std::string bin = home() + "/bin";
  // The log gets one argument per line, so an extra option or a split path would show as an
  // additional line.
  const std::string log = home() + "/unzip-arguments.txt";
  write(bin + "/unzip", "#!/bin/sh\nprintf '%s\\n' \"$@\" > '" + log + "'\nexec /usr/bin/unzip \"$@\"\n");
  ASSERT_EQ(::chmod((bin + "/unzip").c_str(), 0755), 0);
  set_path(bin, false);
  // The document's name looks like an option, and a second member lies beside the wanted one;
  // neither may appear among the arguments.
  const std::string path = docx("-o.docx", {{"word/document.xml", document_xml("中文")}, {"word/other.xml", "x"}});
  EXPECT_EQ(docxzip(path, kDocumentSizeMax), "中文");
  // The copy has the same name for any document, so the user's file name does not reach the
  // command line of unzip.
  const std::string archive = data_file("ziptimp/test.zip");
  EXPECT_EQ(read(log), "-p\n" + archive + "\nword/document.xml\n");
}

TEST_F(DocxText, APartLargerThanTheDocxIsReadWhole) {
  // Five characters of three UTF-8 bytes, 4000 times, make 60000 bytes of text that deflates to
  // very little.
  std::string words;
  for (int i = 0; i < 4000; ++i) words += "春眠不觉晓";
  // The markup before the words takes 73 bytes. A limit of 100 therefore leaves 27 bytes of text,
  // which are nine whole characters.
  const std::string xml = document_xml(words);
  const std::string path = docx("big.docx", {{"word/document.xml", xml, false, /*deflated=*/true}});
  // Makes sure that the case is a real one: a buffer sized by the archive file would hold less
  // than a tenth of the part.
  ASSERT_LT(fs::file_size(path), xml.size() / 10);
  EXPECT_EQ(docxzip(path, kDocumentSizeMax), words);
  // The caller's limit still holds: the first 100 bytes of the part.
  EXPECT_EQ(docxzip(path, 100), xmlcl(xml.substr(0, 100)));
}

// These documents are refused quietly: the text is empty and no program end is reported, so an
// import could go on to the next document.
TEST_F(DocxText, NoTextFromAnythingButTheArchivesOwnPlainPart) {
  const std::string secret = home() + "/secret.txt";
  write(secret, "<a>秘密</a>");
  const std::string earlier = docx("earlier.docx", {{"word/document.xml", document_xml("上一个文件")}});
  struct Case {
    const char* what;
    std::vector<Member> members;
  };
  const Case cases[] = {
      {"the part is a link to a file outside", {{"word/document.xml", secret, /*link=*/true}}},
      {"no document part (nothing of the earlier archive is left)", {{"word/other.xml", document_xml("别的")}}},
      {"the part claims to unpack beyond the cap",
       {{"word/document.xml", document_xml("中文"), false, false, static_cast<std::uint32_t>(kDocumentSizeMax + 1)}}},
      {"no archive at all", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A good document is read before each case. If its copy or its text stayed behind, the next
    // call would return the earlier words instead of nothing.
    ASSERT_EQ(docxzip(earlier, kDocumentSizeMax), "上一个文件");
    const std::string path = docx("case.docx", c.members);
    // An empty member list marks the case without an archive; the file just built is overwritten
    // with plain text.
    if (c.members.empty()) write(path, "not a zip archive at all, just text");
    EXPECT_EQ(docxzip(path, kDocumentSizeMax), "");
  }
  EXPECT_EQ(docxzip(home() + "/missing.docx", kDocumentSizeMax), "");
  EXPECT_EQ(docxzip(home(), kDocumentSizeMax), "");  // a folder
  EXPECT_TRUE(ends_.empty());
}

// An archive whose central directory claims a small part that inflates far
// beyond the cap: unpacking stops at the cap, nothing of it reaches the
// disk (a stand-in "unzip" notes the data dir's size while it runs), and
// the document gives no text. An unpack folder of an earlier version goes.
TEST_F(DocxText, ALyingArchiveIsStoppedAtTheCap) {
  const std::string bin = home() + "/bin";
  const std::string log = home() + "/du.txt";
  // Leaves an unpacked part in place beforehand, so the listing at the end also proves that old
  // folders are cleared away.
  write(data_file("ziptimp/sy/word/document.xml"), "left by an earlier version");
  // The size is taken after the real unzip has ended but before docxzip gets the exit status, so a
  // part written to disk would still be there to be counted.
  write(bin + "/unzip", "#!/bin/sh\n/usr/bin/unzip \"$@\"\nstatus=$?\ndu -sk '" + data_file("") + "' | cut -f1 > '" +
                            log + "'\nexit $status\n");
  ASSERT_EQ(::chmod((bin + "/unzip").c_str(), 0755), 0);
  set_path(bin, false);
  // The part is 4096 bytes and some markup over the cap, yet the directory claims 100. The check
  // of the claimed size lets it through, so only the limit on what is read can stop it.
  const std::string huge = document_xml(std::string(kDocumentSizeMax + 4096, 'x'));
  const std::string path = docx("lying.docx", {{"word/document.xml", huge, false, /*deflated=*/true, 100}});
  // The archive itself must stay under one megabyte, or its copy would use up the 4096 kilobytes
  // allowed below.
  ASSERT_LT(fs::file_size(path), 1u << 20);
  EXPECT_EQ(docxzip(path, kDocumentSizeMax), "");
  EXPECT_LT(std::stol(read(log)), 4096);  // kilobytes: the archive's copy, no part
  EXPECT_EQ(files_under(data_file("ziptimp")), (std::vector<std::string>{kDirMarker}));
  EXPECT_TRUE(ends_.empty());
}

TEST_F(DocxText, AZipFolderReplacedByALinkIsNotUsed) {
  const std::string elsewhere = home() + "/elsewhere";
  fs::create_directories(elsewhere);
  // Creating a link does not create its parent folders, so the data folder has to exist first.
  fs::create_directories(data_file(""));
  fs::create_directory_symlink(elsewhere, data_file("ziptimp"));
  const std::string path = docx("a.docx", {{"word/document.xml", document_xml("中文")}});
  EXPECT_EQ(docxzip(path, kDocumentSizeMax), "");
  // An empty text alone would not show that the copy was held back; the link's target must have
  // received nothing.
  EXPECT_TRUE(fs::is_empty(elsewhere));
}

TEST_F(DocxText, AProgramThatCannotStartEndsTheDataManager) {
  const std::string path = docx("a.docx", {{"word/document.xml", document_xml("中文")}});
  // PATH holds only the programs given: first none, then "cp" alone.
  const std::vector<std::vector<std::string>> cases = {{}, {"cp"}};
  for (std::size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(i);
    // Each round has its own folder, so the programs of one round are not found in the next.
    const std::string bin = home() + "/bin" + std::to_string(i);
    fs::create_directories(bin);
    for (const std::string& program : cases[i]) fs::create_symlink("/bin/" + program, bin + "/" + program);
    set_path(bin, true);
    // Emptied in each round, so the expected list is exactly one status of 1 for this call.
    ends_.clear();
    testing::internal::CaptureStderr();
    EXPECT_EQ(docxzip(path, kDocumentSizeMax), "");
    const std::string printed = testing::internal::GetCapturedStderr();
    EXPECT_NE(printed.find("popen failed: No such file or directory"), std::string::npos) << printed;
    EXPECT_EQ(ends_, std::vector<int>{1});
    ::setenv("PATH", saved_path_.c_str(), 1);
  }
}

// Text counts only after the first tag, and a tag that is never closed swallows the rest. Blanks
// inside an element are kept, so " 二 " keeps both of its own.
TEST(DocxXml, TagsAreStripped) {
  struct Case {
    std::string xml, text;
  };
  const Case cases[] = {
      {"<a>中文</a>", "中文"},
      {"before the first tag<a>x</a>", "x"},
      {"<w:p><w:t>一</w:t></w:p><w:p><w:t xml:space=\"preserve\"> 二 </w:t></w:p>", "一 二 "},
      {"<a>tail without a tag", "tail without a tag"},
      {"<a attr=\"x\"", ""},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(xmlcl(c.xml), c.text) << c.xml;
}

// The size is the one claimed in the directory: a part of 300 bytes that claims 5 megabytes gives
// 5 megabytes. No value means that the member or the directory was not found, which is different
// from a size of 0.
TEST(ZipDirectory, MemberSizes) {
  const std::string part = std::string(300, 'x');
  struct Case {
    const char* what;
    std::string archive;
    std::optional<std::uint64_t> size;
  };
  // The end record takes the last 22 bytes. One case removes just that record, another keeps it
  // but takes out the eight bytes before it, so that the directory is shorter than the record
  // says.
  const std::string plain = ziptest::build_zip({{"a.txt", "aa"}, {"word/document.xml", part}});
  const Case cases[] = {
      {"the member's unpacked size", plain, 300},
      {"the claimed size counts", ziptest::build_zip({{"word/document.xml", part, false, false, 5u << 20}}),
       5u << 20},
      {"a name given twice: the larger", ziptest::build_zip({{"word/document.xml", "x"}, {"word/document.xml", part}}),
       300},
      {"no such member", ziptest::build_zip({{"word/document.xml.bak", part}}), std::nullopt},
      {"the name must match whole", ziptest::build_zip({{"Word/document.xml", part}}), std::nullopt},
      {"cut inside the directory", plain.substr(0, plain.size() - 30) + plain.substr(plain.size() - 22),
       std::nullopt},
      {"no end record", plain.substr(0, plain.size() - 22), std::nullopt},
      {"not a zip", "just some text", std::nullopt},
      {"empty", "", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(zip_member_size(c.archive, "word/document.xml"), c.size);
  }
}

}  // namespace
}  // namespace datamgr
