// Batch add and delete of Wubi phrases on the real generated tables; what
// is saved is read back by the input method's loader and typed through its
// key entry.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "common/common.h"
#include "common/encoding.h"
#include "common/gbindex.h"
#include "datamgr/state.h"
#include "datamgr/tasks/wubi_batch.h"
#include "ime/engine/composition.h"
#include "ime/engine/engine.h"
#include "ime/engine/key_entry.h"
#include "ime/engine/shared_state.h"
#include "ime/engine/system_keys.h"
#include "ime/engine/wubi/wubi_table.h"
#include "support/temp_home.h"
#include "support/ime_readback.h"
#include "support/window_double.h"

namespace datamgr {
namespace {

std::string gb(const char* utf8) { return utf8_to_gb(utf8); }

class WubiBatch : public TempHome {
 protected:
  void SetUp() override {
    TempHome::SetUp();
    if (!use_generated_data()) FAIL() << "no generated data";
    czsize0 = 4 * 1048576;
    dhzsize = 0x10000;
    ASSERT_TRUE(LoadwbCZFile(work_));
    original_ = work_.dictionary;
  }

  // Writes the GB text as the chosen phrase file.
  std::string phrase_file(const std::string& gb_text) {
    const std::string path = home() + "/phrases.txt";
    write(path, gb_text);
    return path;
  }

  Counters add(const std::string& gb_text, bool refuse = false) {
    return addcz(work_, phrase_file(gb_text), refuse, quiet_);
  }
  Counters remove(const std::string& gb_text) { return delcz(work_, phrase_file(gb_text), quiet_); }
  bool has(const std::string& phrase) const { return addsocz(phrase, work_.dictionary) == 0; }

  // A two-character phrase that is not in the dictionary, with the same
  // code as an entry of two characters: the entry's first character and
  // another character whose code starts like the entry's second.
  std::string code_twin() const {
    const std::string& d = work_.dictionary;
    for (std::size_t u = 0; u + 3 < d.size() / 2; ++u) {
      if (d.compare(u * 2 + 4, 2, "; ") != 0 || (u > 0 && d.compare(u * 2 - 2, 2, "; ") != 0)) continue;
      const std::string entry = d.substr(u * 2, 4);
      const std::string code = wubi_phrase_code(work_.code_table, entry);
      if (code.size() != 4 || code.find('\0') != std::string::npos) continue;
      for (std::size_t c = 0; c + 1 < work_.characters.size(); c += 2) {
        const std::string twin = entry.substr(0, 2) + work_.characters.substr(c, 2);
        if (twin == entry || !addsocz(twin, d)) continue;
        if (wubi_phrase_code(work_.code_table, twin) == code) return twin;
      }
      if (u > 2000) break;
    }
    return {};
  }

  WubiWork work_;
  std::string original_;
  QuietContext quiet_;
};

TEST_F(WubiBatch, PhraseCodeIsTheEnginesRule) {
  // Two characters: two letters each; three: one, one, two; four or more:
  // the first letters of the first three and the last.
  EXPECT_EQ(wubi_phrase_code(work_.code_table, gb("中国")), "khlg");
  EXPECT_EQ(wubi_phrase_code(work_.code_table, gb("计算机")), "ytsm");
  EXPECT_EQ(wubi_phrase_code(work_.code_table, gb("中华人民共和国")), "kwwl");
  EXPECT_EQ(wubi_phrase_code(work_.code_table, gb("中")), "");
}

struct AddCase {
  const char* name;
  const char* input;        // UTF-8, converted to GB
  int examined;             // addcz0
  int added;                // addczs
  const char* present;      // a phrase in the dictionary afterwards, or null
  const char* absent;       // a phrase not in it afterwards, or null
};

const AddCase kAddCases[] = {
    {"a new phrase", "蓝鲸鱼肝油厂", 1, 1, "蓝鲸鱼肝油厂", nullptr},
    {"twice in the file, added once", "蓝鲸鱼肝油厂 蓝鲸鱼肝油厂", 2, 1, "蓝鲸鱼肝油厂", nullptr},
    {"already a dictionary phrase", "中国", 1, 0, "中国", nullptr},
    {"a run broken by ASCII is two runs", "蓝鲸鱼x肝油厂", 2, 2, "蓝鲸鱼", "蓝鲸鱼肝油厂"},
    {"one character is no phrase", "鲸 a 鲸", 0, 0, nullptr, "鲸"},
    {"ten characters are taken", "一二三四五六七八九鲸", 1, 1, "一二三四五六七八九鲸", nullptr},
    {"eleven characters are not", "一二三四五六七八九十鲸", 0, 0, nullptr, "一二三四五六七八九十鲸"},
    {"characters outside GB2312", "丂丄鲸鲸", 1, 1, "丂丄鲸鲸", nullptr},
};

TEST_F(WubiBatch, AddTable) {
  for (const AddCase& c : kAddCases) {
    SCOPED_TRACE(c.name);
    work_.dictionary = original_;
    const Counters counters = add(gb(c.input));
    EXPECT_EQ(counters.addcz0, c.examined);
    EXPECT_EQ(counters.addczs, c.added);
    if (c.present) {
      EXPECT_TRUE(has(gb(c.present)));
    }
    if (c.absent) {
      EXPECT_FALSE(has(gb(c.absent)));
    }
    EXPECT_EQ(work_.dictionary.compare(0, original_.size(), original_), 0) << "the old entries stay";
  }
}

TEST_F(WubiBatch, CountsByLength) {
  const Counters c = add(gb("鲸鲸,鲸鲸鲸,鲸鲸鲸鲸,鲸鲸鲸鲸鲸,鲸鲸鲸鲸鲸鲸"));
  EXPECT_EQ(c.addcz0, 5);
  EXPECT_EQ(c.addczs, 5);
  EXPECT_EQ(c.addcz2, 1);
  EXPECT_EQ(c.addcz3, 1);
  EXPECT_EQ(c.addcz4, 1);
  EXPECT_EQ(c.addcz5, 2);
  EXPECT_EQ(gb_to_utf8(work_.dictionary.substr(original_.size())), ("鲸鲸; 鲸鲸鲸; 鲸鲸鲸鲸; 鲸鲸鲸鲸鲸; 鲸鲸鲸鲸鲸鲸; "));
}

TEST_F(WubiBatch, DuplicateCodesAreRefusedOnlyWithTheCheckBox) {
  const std::string twin = code_twin();
  ASSERT_FALSE(twin.empty()) << "no phrase shares a code with a dictionary entry";
  EXPECT_EQ(add(twin, true).addczs, 0);
  EXPECT_FALSE(has(twin));
  EXPECT_EQ(add(twin, false).addczs, 1);
  EXPECT_TRUE(has(twin));
  // A phrase added in the same run blocks a later one of its code.
  work_.dictionary = original_;
  const std::string first = gb("蓝鲸鱼肝油厂");
  const std::string code = wubi_phrase_code(work_.code_table, first);
  std::string second;
  for (const char* candidate : {"蓝鲸鱼肝油鲸", "蓝鲸鱼肝鱼厂", "蓝鲸鱼肝鲸厂", "蓝鲸鱼鱼油厂"})
    if (wubi_phrase_code(work_.code_table, gb(candidate)) == code) second = gb(candidate);
  ASSERT_FALSE(second.empty());
  const Counters both = add(first + "," + second, true);
  EXPECT_EQ(both.addcz0, 2);
  EXPECT_EQ(both.addczs, 1);
  EXPECT_FALSE(has(second));
}

TEST_F(WubiBatch, APhraseWithACharactersFullCodeIsRefusedWithTheCheckBox) {
  // A character listed only under its four-letter code, and a new phrase
  // of two characters whose code is that: the first two letters of one
  // character and the first two of another.
  const char* table = work_.code_table.data();
  auto character_code = [&](const std::string& ch) {
    const int n = Lmhzcode(gb_code(static_cast<unsigned char>(ch[0]), static_cast<unsigned char>(ch[1])), 0, table);
    return n == 4 ? std::string(hzjm, 4) : std::string();
  };
  auto starting_with = [&](const std::string& two) {
    for (std::size_t c = 0; c + 1 < work_.characters.size(); c += 2) {
      const std::string ch = work_.characters.substr(c, 2);
      const std::string pair = wubi_phrase_code(work_.code_table, ch + ch);
      if (pair.size() == 4 && pair.compare(0, 2, two) == 0) return ch;
    }
    return std::string();
  };
  std::string phrase;
  for (std::size_t c = 0; c + 1 < work_.characters.size() && phrase.empty(); c += 2) {
    const std::string code = character_code(work_.characters.substr(c, 2));
    if (code.empty()) continue;
    const std::string first = starting_with(code.substr(0, 2));
    const std::string second = starting_with(code.substr(2, 2));
    if (first.empty() || second.empty() || !addsocz(first + second, work_.dictionary)) continue;
    if (wubi_phrase_code(work_.code_table, first + second) == code) phrase = first + second;
  }
  ASSERT_FALSE(phrase.empty()) << "no phrase shares a character's full code";
  EXPECT_EQ(add(phrase, true).addczs, 0);
  EXPECT_FALSE(has(phrase));
  EXPECT_EQ(add(phrase, false).addczs, 1);

}

TEST_F(WubiBatch, AFullDictionaryStopsWithinItsArea) {
  work_.capacity = original_.size() + 60;
  std::string input;
  for (const char* p : {"蓝鲸鱼", "肝油厂", "鲸鲸鲸鲸", "一二三四五六七八九鲸", "丂丄鲸鲸", "鱼肝油"}) input += gb(p) + ",";
  const Counters c = add(input);
  EXPECT_GT(c.addczs, 0);
  EXPECT_LT(c.addczs, 6);
  EXPECT_LE(work_.dictionary.size() + 1, work_.capacity) << "the terminator still fits";
  EXPECT_EQ(work_.dictionary.size() % 2, original_.size() % 2);
  EXPECT_EQ(work_.dictionary.compare(work_.dictionary.size() - 2, 2, "; "), 0);
}

TEST_F(WubiBatch, DeleteTable) {
  add(gb("蓝鲸鱼肝油厂,一二三四五六七八九鲸,一二三四五六七八鲸"));
  const std::string before = work_.dictionary;
  const Counters c = remove(gb("蓝鲸鱼肝油厂 一二三四五六七八九鲸 一二三四五六七八鲸 鲸鲸鱼鱼 中"));
  EXPECT_EQ(c.addczs, 2);
  EXPECT_FALSE(has(gb("蓝鲸鱼肝油厂")));
  EXPECT_FALSE(has(gb("一二三四五六七八鲸")));
  EXPECT_TRUE(has(gb("一二三四五六七八九鲸"))) << "ten characters are not deleted";
  EXPECT_TRUE(work_.dictionary == original_ + gb("一二三四五六七八九鲸; ")) << "only the ten characters stay";
}

TEST_F(WubiBatch, AnEntryWithoutSeparatorIsNeverFound) {
  EXPECT_EQ(addsocz(gb("中国"), gb("中国")), 1);
  EXPECT_EQ(addsocz(gb("中国"), gb("中国; ")), 0);
  EXPECT_EQ(addsocz(gb("中国"), gb("中国人; ")), 1);
  std::string d = gb("中国人; 中国; 人民; ");
  EXPECT_EQ(delsocz(gb("中国"), d), 1);
  EXPECT_EQ(d, gb("中国人; 人民; "));
}

TEST_F(WubiBatch, AFileOfAnySizeIsReadWhole) {
  // Far more than one read block of filler, with phrases behind it and one
  // phrase across the block boundary.
  std::string input(0x20000 - 3, 'x');
  input += gb("蓝鲸鱼肝油厂");
  input += std::string(0x30000, '\n');
  input += gb("鱼肝油鲸");
  const Counters c = add(input);
  EXPECT_EQ(c.addcz0, 2);
  EXPECT_TRUE(has(gb("蓝鲸鱼肝油厂")));
  EXPECT_TRUE(has(gb("鱼肝油鲸")));
}

// Asks to stop after the given number of runs.
class StopAfterRuns : public QuietContext {
 public:
  explicit StopAfterRuns(int runs) : runs_(runs) {}
  bool stop_requested() const override { return asked_++ >= runs_; }

 private:
  int runs_;
  mutable int asked_ = 0;
};

TEST_F(WubiBatch, AStopEndsTheRunAndKeepsWhatWasDone) {
  StopAfterRuns stop(2);
  const std::string path = phrase_file(gb("蓝鲸鱼,肝油厂,鱼肝油鲸"));
  const Counters c = addcz(work_, path, false, stop);
  EXPECT_EQ(c.addczs, 2);
  EXPECT_TRUE(has(gb("肝油厂")));
  EXPECT_FALSE(has(gb("鱼肝油鲸")));
}

TEST_F(WubiBatch, ADictionaryLargerThanItsAreaIsNotTouched) {
  write(data_file("lumocyzk.zvd"), original_ + gb("蓝鲸鱼; ") + std::string(1, '\0'));
  czsize0 = static_cast<long>(original_.size());
  WubiWork work;
  EXPECT_FALSE(LoadwbCZFile(work));
  TaskParams params;
  params.path = phrase_file(gb("肝油厂"));
  const TaskResult result = pladdcz(params, quiet_);
  EXPECT_FALSE(result.save);
  EXPECT_EQ(result.failure, kWubiDictionaryTooLarge);
  EXPECT_FALSE(exists(user_file("lumocyzk.txt")));
  czsize0 = 4 * 1048576;
  ASSERT_TRUE(LoadwbCZFile(work));
  EXPECT_TRUE(work.dictionary == original_ + gb("蓝鲸鱼; ")) << "the data dir's copy, without its terminator";
}

// Both batch runs draw the bar's white background before their progress.
TEST_F(WubiBatch, TheRunDrawsTheBarsBackgroundFirst) {
  struct Recording : QuietContext {
    void show_bar() override { events += 'B'; }
    void progress(int) override { events += 'p'; }
    std::string events;
  };
  TaskParams params;
  params.path = phrase_file(gb("蓝鲸鱼,肝油厂"));
  for (const auto task : {pladdcz, pldelcz}) {
    Recording context;
    task(params, context);
    ASSERT_FALSE(context.events.empty());
    EXPECT_EQ(context.events.front(), 'B') << context.events;
  }
}

TEST_F(WubiBatch, AMissingFileChangesNothing) {
  const Counters c = addcz(work_, home() + "/missing.txt", false, quiet_);
  EXPECT_EQ(c.addcz0, 0);
  EXPECT_EQ(work_.dictionary, original_);
  EXPECT_EQ(delcz(work_, home() + "/missing.txt", quiet_).addczs, 0);
}

// A run whose phrase file cannot be read, or gives no phrase, goes back to
// the page's own request for a file (no finished view, nothing to save); a
// file with a phrase is no failure, even when nothing changes: its counts
// say what happened.
TEST_F(WubiBatch, ARunWhoseFileCannotBeReadSaysWhy) {
  const struct {
    const char* name;
    TaskFn task;
    std::string file;  // "": none at the path
    const char* failure;
  } cases[] = {
      {"add, no file", pladdcz, "", "请选择要批量增加的词组文件！"},
      {"delete, no file", pldelcz, "", "请选择要批量删除的词组文件！"},
      {"add, no phrase in the file", pladdcz, "abc", "请选择要批量增加的词组文件！"},
      {"delete, only a ten-character run", pldelcz, gb("一二三四五六七八九十"), "请选择要批量删除的词组文件！"},
      {"add, a phrase", pladdcz, gb("中国"), ""},
      {"delete, a phrase", pldelcz, gb("中国"), ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TaskParams params;
    params.path = home() + "/" + c.name + ".txt";
    if (!c.file.empty()) write(params.path, c.file);
    const TaskResult result = c.task(params, quiet_);
    EXPECT_EQ(result.failure, c.failure);
    if (*c.failure) {
      EXPECT_EQ(result.counters.addcz0, 0);
      EXPECT_EQ(result.counters.addczs, 0);
      EXPECT_EQ(result.state_after, 0) << "the page goes back to idle";
      EXPECT_EQ(result.message, std::optional<std::string>(c.failure));
      EXPECT_FALSE(result.save);
    } else {
      EXPECT_EQ(result.state_after, kTaskFinished);
    }
  }
}

// A phrase file is GB text. A line that is not (a NUL byte, bytes that form
// no GB character, a control character) comes from a binary file and gives
// no phrase; a file that gives no phrase is refused with the page's request
// for a file, like one it cannot read, and nothing is added.
TEST_F(WubiBatch, LinesThatAreNotTextGiveNoPhrase) {
  const std::string good = gb("蓝鲸鱼肝油厂");
  const std::string junk = gb("鱼肝油鲸");
  const struct {
    const char* name;
    std::string file;
    bool refused;     // the file gives no phrase at all
    bool good_added;  // the phrase of the text line was added
  } cases[] = {
      {"a NUL byte", junk + std::string(1, '\0') + junk, true, false},
      {"a lead byte without its trail", junk + "\xC0 " + junk, true, false},
      {"a lead byte at the end of the line", junk + "\xC0\n", true, false},
      {"the byte 0x80", junk + "\x80" + junk, true, false},
      {"the byte 0xFF", junk + "\xFF", true, false},
      {"a trail byte of 0x7F", junk + "\xB0\x7F", true, false},
      {"an escape character", "\x1b[1m" + junk, true, false},
      {"a bell", junk + "\a", true, false},
      {"DEL", junk + "\x7F", true, false},
      {"an empty file", "", true, false},
      {"only line ends", "\r\n\n", true, false},
      {"a junk line beside a text line", junk + std::string(1, '\0') + "\r\n" + good + "\r\n", false, true},
      {"tabs and CR LF are text", "1\t" + good + "\t99\r\n", false, true},
      {"a four-byte GB18030 character is text", good + "\x81\x30\x81\x30", false, true},
      {"ASCII text alone gives no phrase", "hello, world\n", true, false},
      {"single characters give no phrase", gb("鱼 肝 油") + "\r\n", true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    for (const auto task : {pladdcz, pldelcz}) {
      const bool adding = task == pladdcz;
      work_.dictionary = original_;
      TaskParams params;
      params.path = phrase_file(c.file);
      const TaskResult result = task(params, quiet_);
      if (c.refused) {
        EXPECT_EQ(result.failure, adding ? kChooseWubiAddFile : kChooseWubiDeleteFile);
        EXPECT_FALSE(result.save);
        EXPECT_EQ(result.counters.addcz0, 0);
        EXPECT_EQ(result.counters.addczs, 0);
      } else {
        EXPECT_EQ(result.failure, "");
      }
      if (!adding) continue;
      EXPECT_EQ(result.counters.addczs, c.good_added ? 1 : 0);
      // What a save would store.
      if (result.save) {
        ASSERT_EQ(result.save(), SaveOutcome::Saved);
        const std::string saved = read(data_file("lumocyzk.zvd"));
        EXPECT_EQ(addsocz(good, saved.substr(0, saved.size() - 1)) == 0, c.good_added);
        EXPECT_EQ(addsocz(junk, saved.substr(0, saved.size() - 1)), 1) << "no junk phrase";
      }
      std::remove(data_file("lumocyzk.zvd").c_str());
      std::remove(data_file("lumocyzk.bak").c_str());
    }
  }
}

// The case: 3,000 bytes of a program.
TEST_F(WubiBatch, AProgramIsNoPhraseFile) {
  std::string program(3000, '\0');
  {
    std::FILE* self = std::fopen("/proc/self/exe", "rb");
    ASSERT_NE(self, nullptr);
    program.resize(std::fread(program.data(), 1, program.size(), self));
    std::fclose(self);
  }
  ASSERT_EQ(program.size(), 3000u);
  TaskParams params;
  params.path = phrase_file(program);
  const TaskResult result = pladdcz(params, quiet_);
  EXPECT_EQ(result.failure, kChooseWubiAddFile);
  EXPECT_EQ(result.counters.addczs, 0);
  EXPECT_FALSE(result.save);
}

// A dictionary that a restore (or an earlier batch) left waiting as
// "lumocyzk.bak" for the input method's next load is the one a batch
// starts from, once it passes the input method's own check; one that fails
// it stops the run, which says so, and nothing is written.
TEST_F(WubiBatch, AWaitingDictionaryIsTheOneABatchStartsFrom) {
  const std::string restored = original_ + gb("鱼肝油鲸; ");
  const std::string file_bytes = dictionary_file_bytes(restored);
  const std::string refusal = "待载入的lumocyzk.bak未通过检查，请重启输入法后再操作！";
  const struct {
    const char* name;
    const char* live;     // the data dir's lumocyzk.zvd: "" none, "old" the shipped one
    std::string waiting;  // lumocyzk.bak, written after the live file
    bool bak_older;       // the backup is older than the live file
    bool from_backup;     // else refused
  } cases[] = {
      {"after a restore to defaults", "", file_bytes, false, true},
      {"over the live dictionary", "old", file_bytes, false, true},
      {"a cut copy", "", file_bytes.substr(0, file_bytes.size() - 5), false, false},
      {"much shorter than the dictionary", "", dictionary_file_bytes(original_.substr(0, original_.find("; ", 20000) + 2)),
       false, false},
      {"older than the live dictionary", "old", file_bytes, true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::remove(data_file("lumocyzk.zvd").c_str());
    if (*c.live) write(data_file("lumocyzk.zvd"), dictionary_file_bytes(original_));
    write(data_file("lumocyzk.bak"), c.waiting);
    if (c.bak_older) {
      const auto now = std::filesystem::last_write_time(data_file("lumocyzk.zvd"));
      std::filesystem::last_write_time(data_file("lumocyzk.bak"), now - std::chrono::hours(1));
    }
    TaskParams params;
    params.path = phrase_file(gb("蓝鲸鱼肝油厂"));
    const TaskResult result = pladdcz(params, quiet_);
    if (!c.from_backup) {
      EXPECT_EQ(result.failure, refusal);
      EXPECT_FALSE(result.save);
      EXPECT_EQ(read(data_file("lumocyzk.bak")), c.waiting) << "the waiting copy is left for the input method";
      continue;
    }
    EXPECT_EQ(result.failure, "");
    ASSERT_TRUE(result.save);
    ASSERT_EQ(result.save(), SaveOutcome::Saved);
    const std::string expected = dictionary_file_bytes(restored + gb("蓝鲸鱼肝油厂; "));
    EXPECT_TRUE(read(data_file("lumocyzk.zvd")) == expected);
    EXPECT_TRUE(read(data_file("lumocyzk.bak")) == expected);
  }
}


TEST_F(WubiBatch, TheSavedDictionaryIsReadAndTypedByTheInputMethod) {
  const std::string added = gb("蓝鲸鱼肝油厂");
  const std::string code = wubi_phrase_code(work_.code_table, added);
  TaskParams params;
  params.path = phrase_file(added + "," + gb("中国"));
  TaskResult result = pladdcz(params, quiet_);
  EXPECT_EQ(result.counters.addczs, 1);
  EXPECT_TRUE(read(user_file("lumocyzk.txt")) == original_ + added + "; ");
  ASSERT_TRUE(result.save);
  ASSERT_EQ(result.save(), SaveOutcome::Saved);
  EXPECT_TRUE(read(data_file("lumocyzk.zvd")) == original_ + added + "; " + std::string(1, '\0'));
  EXPECT_TRUE(exists(data_file("lumocyzk.bak")));

  ASSERT_TRUE(load_ime_data());
  type(code);
  EXPECT_NE(gb_to_utf8(lumo.page_texts).find("蓝鲸鱼肝油厂"), std::string::npos) << gb_to_utf8(lumo.page_texts);
  type("\x1b");

  // And deleted again: the phrase is no longer offered.
  result = pldelcz(params, quiet_);
  EXPECT_EQ(result.counters.addczs, 2);  // the new phrase and 中国
  ASSERT_EQ(result.save(), SaveOutcome::Saved);
  ASSERT_TRUE(load_ime_data());
  type(code);
  EXPECT_EQ(gb_to_utf8(lumo.page_texts).find("蓝鲸鱼肝油厂"), std::string::npos);
}

}  // namespace
}  // namespace datamgr
