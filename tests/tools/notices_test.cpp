// The notices file of the install dir: a section for every package whose
// data the generated files carry, with its terms as Debian's copyright file
// states them, the licence texts those terms ask to go with every copy, and
// `cmake --install` placing it beside the data.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "tools/notices/copyright_file.h"

namespace {

std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

std::string data_dir() { return std::string(TEST_BINARY_DIR) + "/../install-dir"; }

// The section of a package: from its heading to the next section's, or to
// the line after the last section.
std::string section_of(const std::string& notices, const std::string& package) {
  const std::size_t heading = notices.find("(Debian package " + package + " ");
  if (heading == std::string::npos) return {};
  std::smatch next;
  const std::string rest = notices.substr(heading);
  static const std::regex end("\n\n(\\d+\\. |Made from no outside data)");
  return std::regex_search(rest, next, end) ? rest.substr(0, next.position(0)) : rest;
}

class Notices : public ::testing::Test {
 protected:
  void SetUp() override {
    // The build makes the data and its notices before the tests run.
    ASSERT_TRUE(std::filesystem::exists(data_dir() + "/cwb.ov1")) << "the data has not been generated";
    notices_ = read_file(data_dir() + "/NOTICES.txt");
    ASSERT_FALSE(notices_.empty()) << "no notices file beside the generated data";
  }
  std::string notices_;
};

// Every package the generators read, with what Debian 12's copyright file
// says of the files read and a generated file that carries its data.
TEST_F(Notices, EverySourceHasItsTermsAndCarriers) {
  const struct {
    const char* package;
    const char* read;             // a file the generators read
    std::vector<const char*> terms;  // as its copyright file states them
    const char* carrier;          // a generated file made from it
  } cases[] = {
      {"rime-data-wubi", "/wubi86.dict.yaml", {"GONG Chen <chen.sst@gmail.com>", "License: LGPL-3.0", "王永民"}, "cwb.ov1"},
      {"rime-data-pinyin-simp",
       "/pinyin_simp.dict.yaml",
       {"GONG Chen <chen.sst@gmail.com>", "License: Apache-2.0", "Derived from Android Pinyin IME"},
       "lumopyck.zvd"},
      {"rime-essay",
       "/essay.txt",
       {"Kunki Chiu <cokunhui@gmail.com>", "License: LGPL-3", "Android Pinyin IME (Apache License version 2)",
        "moedict.tw", "(CC0 1.0)"},
       "pyjzmx.dat"},
      {"rime-data-stroke", "/stroke.dict.yaml", {"雪齋 <leoyoontsaw@gmail.com>", "License: LGPL-3"}, "lmgbkbh.zvd"},
      {"unicode-data", "/Unihan_Readings.txt.bz2", {"Copyrigh © 1991-2005 Unicode, Inc."}, "lumopymb.ov1"},
      {"unicode-data", "/Unihan_Variants.txt.bz2", {}, "jfhzb.txt"},
      {"libime-data-language-model",
       "/zh_CN.lm",
       {"Files: data/dict*.xz data/lm*.xz data/table.tar.gz", "2015-2022, CSSlayer <wengxt@gmail.com>",
        "License: LGPL-2.1+"},
       "pyjzmx.dat"},
      {"libime-data", "/sc.dict", {"2015-2022, CSSlayer <wengxt@gmail.com>", "License: LGPL-2.1+"}, "pyjzmx.dat"},
      {"fonts-noto-color-emoji",
       "/NotoColorEmoji.ttf",
       {"Files: fonts/*", "2013-2017 Google Inc.", "License: SIL-1.1"},
       "qvbgfh0.zvd"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.package);
    const std::string section = section_of(notices_, c.package);
    ASSERT_FALSE(section.empty()) << "no section";
    const std::size_t read_at = section.find("Read at build time: ");
    ASSERT_NE(read_at, std::string::npos);
    EXPECT_NE(section.find(c.read, read_at), std::string::npos);
    for (const char* term : c.terms) EXPECT_NE(section.find(term), std::string::npos) << term;
    const std::size_t carried = section.find("Carried by: ");
    ASSERT_NE(carried, std::string::npos);
    const std::string carriers = section.substr(carried, section.find('\n', carried) - carried);
    EXPECT_NE(carriers.find(c.carrier), std::string::npos) << carriers;
    // Every file named is one the install dir has.
    std::istringstream names(carriers.substr(std::strlen("Carried by: ")));
    std::string name;
    while (std::getline(names, name, ',')) {
      while (!name.empty() && name.front() == ' ') name.erase(0, 1);
      EXPECT_TRUE(std::filesystem::exists(data_dir() + "/" + name)) << name;
    }
  }
  // Drawn and synthesised files carry no package's data.
  EXPECT_NE(notices_.find("(the project's own work): "), std::string::npos);
  EXPECT_EQ(notices_.find("Carried by: lumo1.wav"), std::string::npos);
}

// The licence texts the terms ask to go with every copy, whole: Apache-2.0
// (Rime Pinyin), the LGPL 3 with the GPL 3 it adds to (Rime), the LGPL 2.1
// (libime), the SIL Open Font License (the emoji font) and the Unicode
// notice, which is the whole copyright file of unicode-data.
TEST_F(Notices, TheLicenceTextsGoWithIt) {
  const std::string licences = notices_.substr(notices_.find("\nLicence texts\n"));
  for (const char* path : {"/usr/share/common-licenses/Apache-2.0", "/usr/share/common-licenses/LGPL-3",
                           "/usr/share/common-licenses/GPL-3", "/usr/share/common-licenses/LGPL-2.1",
                           "/usr/share/doc/unicode-data/copyright"}) {
    const std::string text = read_file(path);
    ASSERT_FALSE(text.empty()) << path;
    EXPECT_NE(licences.find(text), std::string::npos) << path << " is not there whole";
  }
  for (const char* words : {"SIL OPEN FONT LICENSE Version 1.1 - 26 February 2007",
                            "Original or Modified Versions of the Font Software may be bundled,",
                            "COPYRIGHT AND PERMISSION NOTICE"})
    EXPECT_NE(licences.find(words), std::string::npos) << words;
  // CC0 asks nothing of copies: no text of it.
  EXPECT_EQ(licences.find("--- CC0-1.0"), std::string::npos);
}

// `cmake --install` places the notices file beside the data.
TEST_F(Notices, InstalledBesideTheData) {
  const std::string root = ::testing::TempDir() + "notices-install";
  std::filesystem::remove_all(root);
  const std::string command = "DESTDIR='" + root + "' '" CMAKE_COMMAND "' --install '" BUILD_DIR
                              "' --component notices >/dev/null";
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
  EXPECT_EQ(read_file(root + "/opt/apps/zud.uduv.ozozo-dezov/files/NOTICES.txt"), notices_);
  std::filesystem::remove_all(root);
}

// Which paragraph of a machine-readable copyright file covers a file: the
// last whose pattern matches a tail of its installed path.
TEST(CopyrightFile, ParagraphCoveringAFile) {
  const notices::CopyrightFile file = notices::parse_copyright(
      "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n"
      "Upstream-Name: x\n\n"
      "Files: *\nCopyright: 2013 A\nLicense: Apache-2.0\n\n"
      "Files: fonts/*\n   other/x?.ttf\nCopyright: 2013 A\n           2014 B\nLicense: SIL-1.1\n\n"
      "Files: debian/*\nCopyright: 2021 C\nLicense: CC0-1.0\n\n"
      "License: SIL-1.1\n This Font Software is licensed\n .\n PREAMBLE\n");
  ASSERT_TRUE(file.machine_readable);
  const struct {
    const char* path;
    const char* copyright;  // of the paragraph found
    const char* licence;
  } cases[] = {
      {"/usr/share/fonts/truetype/noto/NotoColorEmoji.ttf", "2013 A\n2014 B", "SIL-1.1"},
      {"/usr/share/other/x1.ttf", "2013 A\n2014 B", "SIL-1.1"},
      {"/usr/share/other/x12.ttf", "2013 A", "Apache-2.0"},
      {"/usr/share/doc/x/README", "2013 A", "Apache-2.0"},
  };
  for (const auto& c : cases) {
    const notices::CopyrightParagraph* p = notices::paragraph_covering(file, c.path);
    ASSERT_NE(p, nullptr) << c.path;
    EXPECT_EQ(p->field("Copyright"), c.copyright) << c.path;
    EXPECT_EQ(p->field("License"), c.licence) << c.path;
  }
  EXPECT_EQ(notices::standalone_licence_text(file, "SIL-1.1"), "This Font Software is licensed\n\nPREAMBLE");
  EXPECT_EQ(notices::licence_names("Expat and BSD-3-Clause"), (std::vector<std::string>{"Expat", "BSD-3-Clause"}));
  EXPECT_EQ(notices::licence_names("public-domain or Expat\n more"),
            (std::vector<std::string>{"public-domain", "Expat"}));
  EXPECT_FALSE(notices::parse_copyright("This is the Debian prepackaged version\n").machine_readable);
}

}  // namespace
