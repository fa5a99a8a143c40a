// The small user files the pages edit, as the input-method process reads
// them: the user-defined codes, the short texts, the hard-to-code list, and
// the restore to the installed data.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "common/encoding.h"
#include "datamgr/backup_set.h"
#include "datamgr/default_data.h"
#include "datamgr/hard_to_code.h"
#include "datamgr/pending_copy.h"
#include "datamgr/short_text_table.h"
#include "datamgr/user_codes.h"
#include "datamgr/user_file.h"
#include "support/temp_home.h"

namespace datamgr {
namespace {

// The user files hold GB bytes while this source is UTF-8. A Chinese character is two bytes there,
// and the length limits below count those bytes.
std::string gb(const std::string& utf8) { return utf8_to_gb(utf8); }
std::string repeat(const std::string& text, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += text;
  return out;
}

constexpr char kTooLong[] = "所输入词组太长，请重新输入！";
constexpr char kBadCode[] = "词组的编码为二至四个小写字母！";

class UserCodes : public TempHome {};

// The phrase limit is 48 GB bytes: 24 characters fit, and one more letter makes 49. At the lower
// end two bytes are enough. A code of fewer than two letters is answered as missing, any other bad
// one as malformed.
TEST_F(UserCodes, PhraseAndCodeRules) {
  const struct {
    const char* name;
    std::string phrase;
    std::string code;
    const char* message;
  } cases[] = {
      {"48 bytes and a two-letter code", repeat("字", 24), "ab", kAddedRestartIme},
      {"49 bytes", repeat("字", 24) + "x", "ab", kTooLong},
      {"letters, digits and symbols", "Linux系统", "lnux", kAddedRestartIme},
      {"two bytes", "A1", "ax", kAddedRestartIme},
      {"one byte", "A", "ax", "请输入非标准词组！"},
      {"empty", "", "ax", "请输入非标准词组！"},
      {"a line end inside", "第一行\n第二行", "dydh", "词组中不能含有换行等控制字符，请重新输入！"},
      {"five letters", "风云2号", "fyehs", kBadCode},
      {"a digit", "风云2号", "fy2h", kBadCode},
      {"a capital", "风云2号", "Fyeh", kBadCode},
      {"a Chinese code", "风云2号", "风", kBadCode},
      {"one letter", "风云2号", "f", "请输入该词组的编码！"},
      {"no code", "风云2号", "", "请输入该词组的编码！"},
  };
  std::string expected;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(add_user_code(0, c.phrase, c.code), c.message);
    // Only accepted cases extend the expected text, and the whole file is compared each time, so a
    // refused entry must leave no trace.
    if (std::string(c.message) == kAddedRestartIme) expected += c.code + " " + gb(c.phrase) + "\r\n";
    EXPECT_EQ(read(data_file(kWubiUserCodes)), expected);
  }
}

// An entry is a duplicate only when code and phrase both match a whole line. The same phrase under
// another code, or a phrase that is just the start of a saved one, is new.
TEST_F(UserCodes, DuplicatesAndTheFileOfTheTab) {
  EXPECT_EQ(add_user_code(1, "祝：好！", "zhho"), kAddedRestartIme);
  EXPECT_EQ(add_user_code(1, "祝：好！", "zhho"), "系统词库已经包含有该词组！");
  EXPECT_EQ(add_user_code(1, "祝：好！", "zhao"), kAddedRestartIme);  // another code
  EXPECT_EQ(add_user_code(1, "祝：好", "zhho"), kAddedRestartIme);    // a line that is only a start
  EXPECT_EQ(read(data_file(kPinyinUserCodes)),
            "zhho " + gb("祝：好！") + "\r\nzhao " + gb("祝：好！") + "\r\nzhho " + gb("祝：好") + "\r\n");
  // The first argument picks the file: 1 is Pinyin, 0 is Wubi. Neither looks into the other for
  // duplicates.
  EXPECT_FALSE(exists(data_file(kWubiUserCodes)));
  // The Wubi tab has a file of its own.
  EXPECT_EQ(add_user_code(0, "祝：好！", "zhho"), kAddedRestartIme);
}

TEST_F(UserCodes, TheWholeFileIsKept) {
  // The shipped copy is the start; a last line without its line end gets one.
  write(install_file(kWubiUserCodes), "aa X1\r\nbb X2");
  EXPECT_EQ(add_user_code(0, "X3", "cc"), kAddedRestartIme);
  EXPECT_EQ(read(data_file(kWubiUserCodes)), "aa X1\r\nbb X2\r\ncc X3\r\n");
  EXPECT_EQ(read(install_file(kWubiUserCodes)), "aa X1\r\nbb X2");

  // A file far larger than a first read of 256 KiB stays whole; the same
  // line near its end is found.
  std::string big;
  // 300000 bytes is beyond 256 KiB, which is 262144, so the line added last lies behind that mark.
  for (int i = 0; big.size() < 300000; ++i) big += "ab P" + std::to_string(i) + "\r\n";
  big += "zz " + gb("最后") + "\r\n";
  // The NULs at the end are padding. They must be cut before the next line is added, or the new
  // line would stand behind them.
  write(data_file(kWubiUserCodes), big + std::string(3, '\0'));
  EXPECT_EQ(add_user_code(0, "最后", "zz"), "系统词库已经包含有该词组！");
  EXPECT_EQ(add_user_code(0, "新的", "xd"), kAddedRestartIme);
  EXPECT_EQ(read(data_file(kWubiUserCodes)), big + "xd " + gb("新的") + "\r\n");
}

TEST_F(UserCodes, AnUnreadableFileIsLeftAlone) {
  // A folder at this path exists but cannot be read as a file. It must be reported, not taken for
  // an empty list and replaced.
  std::filesystem::create_directories(data_file(kWubiUserCodes));  // a folder in its place
  EXPECT_EQ(add_user_code(0, "风云2号", "fyeh"), kReadFailed);
  EXPECT_TRUE(std::filesystem::is_directory(data_file(kWubiUserCodes)));
}

class ShortTexts : public TempHome {
 protected:
  // One record of the table: the code, a line end, the text in GB bytes, and the separator that
  // closes it.
  static std::string record(const std::string& code, const std::string& text) {
    return code + "\r\n" + gb(text) + kShortTextSeparator;
  }
};

// Lengths are GB bytes again: 1000 characters are exactly the 2000 allowed. Too little text has
// two answers, one byte counting as nothing entered and 19 as too short for this table. A '$' is
// refused because runs of it separate the records. Unlike the user codes, these codes may hold
// digits.
TEST_F(ShortTexts, TextAndCodeRules) {
  const std::string twenty = "0123456789abcdefghij";
  const struct {
    const char* name;
    std::string text;
    std::string code;
    const char* message;
  } cases[] = {
      {"19 bytes", twenty.substr(1), "a1", "较短的短文请通过非标准词增加！"},
      {"20 bytes, a letter and a digit", twenty, "a1", kAddedRestartIme},
      {"2000 bytes", repeat("文", 1000), "wz", kAddedRestartIme},
      {"2001 bytes", repeat("文", 1000) + ".", "wz", "所输入短文太长，请重新输入！"},
      {"one byte", "x", "ab", "请输入或粘贴要增加的短文！"},
      {"a '$' inside", "价格：$100，含税，不含运费", "jg", "短文中不能含有“$”字符，请修改后再增加！"},
      {"five characters", twenty, "abcde", "短文编码为2-4位小写字母和数字！"},
      {"a capital", twenty, "Ab", "短文编码为2-4位小写字母和数字！"},
      {"one character", twenty, "a", "请输入该短文的编码！"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(add_short_text(c.text, c.code), c.message);
  }
  // A new table starts with a separator run, so readers find its first record.
  EXPECT_EQ(read(data_file(kShortTextFile)),
            std::string(kShortTextSeparator) + record("a1", twenty) + record("wz", repeat("文", 1000)));
}

// The shipped table becomes the start of the user's own and stays whole. As with the user codes,
// the same text under a second code is not a duplicate.
TEST_F(ShortTexts, DuplicatesAndTheShippedTable) {
  const std::string shipped = std::string(kShortTextSeparator) + record("rq", "日期：　　　　年　　月　　日");
  write(install_file(kShortTextFile), shipped);
  const std::string text = "地址：北京市海淀区中关村大街一号";
  EXPECT_EQ(add_short_text(text, "dz"), kAddedRestartIme);
  EXPECT_EQ(add_short_text(text, "dz"), "系统短文库已经包含有该短文！");
  EXPECT_EQ(add_short_text(text, "dz1"), kAddedRestartIme);
  EXPECT_EQ(read(data_file(kShortTextFile)), shipped + record("dz", text) + record("dz1", text));
}

// A new record goes in front of the "##" end mark if there is one, otherwise at the end, after NUL
// padding is cut and a missing last separator is added. Each result is also searched for the
// record, because a record put in the wrong place would be saved but never found.
TEST_F(ShortTexts, RecordsGoWhereReadersFindThem) {
  const std::string sep = kShortTextSeparator;
  const std::string added = record("xy", "新增加的一段常用短文内容");
  const struct {
    const char* name;
    std::string table;
    std::string result;
  } cases[] = {
      {"before the end mark", sep + "ab\r\ntext one$$$$\r\n##tail", sep + "ab\r\ntext one$$$$\r\n" + added + "##tail"},
      {"behind the last separator", sep + "ab\r\ntext one" + sep, sep + "ab\r\ntext one" + sep + added},
      {"a last text without its separator", sep + "ab\r\ntext one\r\n", sep + "ab\r\ntext one\r\n" + sep + added},
      {"NUL padding at the end", sep + "ab\r\ntext one" + sep + std::string(4, '\0'), sep + "ab\r\ntext one" + sep + added},
      {"empty", "", sep + added},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(with_short_text(c.table, added), c.result);
    EXPECT_TRUE(has_short_text(c.result, added));
  }
  // A record at the very start, before any run, is not one readers find.
  EXPECT_FALSE(has_short_text(added, added));
  // The same bytes are found once a separator stands before them; the search goes from separator
  // to separator.
  EXPECT_TRUE(has_short_text(sep + added, added));
  // A NUL ends the walk.
  EXPECT_FALSE(has_short_text(sep + std::string(1, '\0') + added, added));
}

// The table is again larger than 256 KiB. The second add must walk past all of it to find the
// record written last.
TEST_F(ShortTexts, ALargeTableStaysWhole) {
  std::string table = kShortTextSeparator;
  for (int i = 0; table.size() < 300000; ++i)
    table += "c" + std::to_string(i % 1000) + "\r\n" + repeat("长", 40) + kShortTextSeparator;
  write(data_file(kShortTextFile), table);
  const std::string text = "表的最后一条常用短文，超过二十个字节";
  EXPECT_EQ(add_short_text(text, "zh"), kAddedRestartIme);
  EXPECT_EQ(read(data_file(kShortTextFile)), table + record("zh", text));
  EXPECT_EQ(add_short_text(text, "zh"), "系统短文库已经包含有该短文！");
}

class HardToCode : public TempHome {};

TEST_F(HardToCode, TheWholeListIsShownAndSaved) {
  // 300 characters: more than a cut read of 256 bytes would show.
  const std::string list = repeat("鼎", 150) + repeat("爨", 150);
  // A NUL ends the list, so the "junk" behind it must not be shown. With no user file yet, the
  // text comes from this installed copy.
  write(install_file(kHardToCodeFile), gb(list) + std::string(1, '\0') + "junk");
  EXPECT_EQ(hard_to_code_text(), list);
  EXPECT_EQ(save_hard_to_code(list + "\n"), "已经保存！需要重启输入法才能生效！");
  // The line end given with the text is dropped and a single NUL closes the list, while the
  // installed copy below keeps its old bytes.
  EXPECT_EQ(read(data_file(kHardToCodeFile)), gb(list) + std::string(1, '\0'));
  EXPECT_EQ(read(install_file(kHardToCodeFile)), gb(list) + std::string(1, '\0') + "junk");
}

// Blanks, tabs and line ends are taken out and the characters keep their order. An empty list is
// still one NUL, not an empty file.
TEST_F(HardToCode, BlanksAndLineEndsWouldEndTheList) {
  EXPECT_EQ(hard_to_code_bytes("鼎 爨\n\t夔"), gb("鼎爨夔") + std::string(1, '\0'));
  EXPECT_EQ(hard_to_code_bytes(""), std::string(1, '\0'));
  EXPECT_EQ(hard_to_code_text(), "");  // no list anywhere
}

class DefaultData : public TempHome {};

// Valid positions are 0 to 25; on either side the name is empty. The extension does not decide the
// system name: lumocyzk.zvd becomes .bak but cwbzlcz2.zvd stays, and a name outside the set comes
// back unchanged.
TEST_F(DefaultData, BackupSetNames) {
  EXPECT_EQ(getbcwj(0), "lmszsj43.zvd");
  EXPECT_EQ(getbcwj(25), "fywbcz23.txt");
  EXPECT_EQ(getbcwj(26), "");
  EXPECT_EQ(getbcwj(-1), "");
  EXPECT_EQ(getxtwjname("lumocyzk.zvd"), "lumocyzk.bak");
  EXPECT_EQ(getxtwjname("cwbzlcz2.zvd"), "cwbzlcz2.zvd");
  EXPECT_EQ(getxtwjname("lmgbkhz.zvd"), "lmgbkhz.bak");
  EXPECT_EQ(getxtwjname("other.txt"), "other.txt");
}

TEST_F(DefaultData, RestoreDeletesTheUserDataAndItsPendingReplacements) {
  const std::vector<std::string> names = default_restore_files();
  // 63 names in four groups, in this order; position 26 is therefore the start of the second
  // group, which opens with the first name of the backup set.
  EXPECT_EQ(names.size(), 26u + 26u + 9u + 2u);
  EXPECT_EQ(names.front(), "lumoqacz.zvd");
  EXPECT_EQ(names[26], "lmszsj43.zvd");
  // Some names are here both as .zvd and .bak: a .bak left behind would be loaded later and bring
  // the user's old data back.
  for (const char* name : {"lumoqzcz.zvd", "lumocyzk.zvd", "lumocyzk.bak", "lumozdym.zvd", "lumodwdw.txt",
                           "cwb.ov1", "lmszsj06.zvd", "cfontset.bak", "pyxzcz.zvd", "pyxzcz.bak"}) {
    write(data_file(name), "user data");
  }
  // Not in the list of names, so it must survive, as must the installed dictionary that the input
  // method falls back on.
  write(data_file("keycolor.zvd"), "kept");
  write(install_file("lumocyzk.zvd"), "shipped");
  EXPECT_EQ(restore_defaults(), "已经恢复到安装时到默认状态，请重新启动计算机！");
  for (const std::string& name : names) EXPECT_FALSE(exists(data_file(name))) << name;
  EXPECT_TRUE(exists(data_file("keycolor.zvd")));
  EXPECT_TRUE(exists(install_file("lumocyzk.zvd")));
  // Nothing left to delete: the same message.
  EXPECT_EQ(restore_defaults(), "已经恢复到安装时到默认状态，请重新启动计算机！");
}

// Just the two library files go; the user's other dictionary in the same folder stays.
TEST_F(DefaultData, EmptyingTheProfessionalLibrary) {
  write(data_file("lumoqacz.zvd"), "a");
  write(data_file("lumoqmcz.zvd"), "m");
  write(data_file("lumocyzk.zvd"), "kept");
  EXPECT_EQ(empty_professional_library(), "已经清空专业词句库！");
  EXPECT_FALSE(exists(data_file("lumoqacz.zvd")));
  EXPECT_FALSE(exists(data_file("lumoqmcz.zvd")));
  EXPECT_TRUE(exists(data_file("lumocyzk.zvd")));
}

class PendingSave : public TempHome {};

// A dictionary that cannot be written (a directory in its place) leaves a
// backup that waits for the input method's next load as it was: the same
// bytes and the same time, so that it is neither newer than before nor
// holds the change the page says was not made.
TEST_F(PendingSave, AFailedSaveLeavesAWaitingBackupAsItWas) {
  namespace fs = std::filesystem;
  write(data_file("lumocyzk.bak"), "restored earlier");
  // Set an hour back, so that a rewrite within the same clock tick would still show as a changed
  // time.
  const fs::file_time_type written = fs::last_write_time(data_file("lumocyzk.bak")) - std::chrono::hours(1);
  fs::last_write_time(data_file("lumocyzk.bak"), written);
  // The folder takes the dictionary's name, so writing the dictionary fails whatever rights the
  // test runs with.
  fs::create_directory(data_file("lumocyzk.zvd"));
  EXPECT_EQ(save_with_pending_copy("lumocyzk.zvd", "the batch"), SaveOutcome::NotSaved);
  EXPECT_EQ(read(data_file("lumocyzk.bak")), "restored earlier");
  EXPECT_TRUE(fs::last_write_time(data_file("lumocyzk.bak")) == written);
}

}  // namespace
}  // namespace datamgr
