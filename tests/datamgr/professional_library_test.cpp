// The professional phrase library: imports of GB text, UTF-16LE text and
// phrase-library files into the per-letter files, on the real Pinyin
// dictionary; the files read back by the input method's Pinyin search.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "common/common.h"
#include "common/dirs.h"
#include "common/encoding.h"
#include "common/fileio.h"
#include "common/scrambler.h"
#include "datamgr/state.h"
#include "datamgr/tasks/professional_library.h"
#include "ime/engine/composition.h"
#include "ime/engine/engine.h"
#include "ime/engine/key_entry.h"
#include "ime/engine/shared_state.h"
#include "ime/engine/system_keys.h"
#include "support/window_double.h"
#include "support/temp_home.h"

namespace datamgr {
namespace {

std::string gb(const char* utf8) { return utf8_to_gb(utf8); }

// UTF-16LE of the UTF-8 text.
std::string utf16le(const char* utf8) {
  std::string out;
  const std::u32string wide = [&] {
    std::u32string w;
    const auto* s = reinterpret_cast<const unsigned char*>(utf8);
    while (*s) {
      std::uint32_t c = *s;
      int more = 0;
      if (c >= 0xF0) c &= 0x07, more = 3;
      else if (c >= 0xE0) c &= 0x0F, more = 2;
      else if (c >= 0xC0) c &= 0x1F, more = 1;
      ++s;
      while (more-- > 0 && *s) c = c << 6 | (*s++ & 0x3F);
      w.push_back(c);
    }
    return w;
  }();
  for (char32_t c : wide) {
    out.push_back(static_cast<char>(c & 0xFF));
    out.push_back(static_cast<char>(c >> 8 & 0xFF));
  }
  return out;
}

class CountingContext : public QuietContext {
 public:
  void progress(int) override { ++steps; }
  int steps = 0;
};

class ProfessionalLibrary : public TempHome {
 protected:
  void SetUp() override {
    TempHome::SetUp();
    if (!use_generated_data()) FAIL() << "no generated data";
    czsize0 = 4 * 1048576;
    ASSERT_TRUE(LoadPYFile(pinyin_));
  }

  Counters import(const std::string& name, const std::string& bytes) {
    const std::string path = home() + "/" + name;
    write(path, bytes);
    error_.clear();
    return addYWZFC(pinyin_, path, context_, error_);
  }
  // Whether the letter's file holds the phrase (in every section its
  // second character is filed under).
  bool holds(char letter, const char* utf8) {
    const LoadedLibrary file = LoadYWZFCFile(letter);
    const std::string phrase = gb(utf8);
    Readings r;
    const char first = czpym(pinyin_, phrase.data() + 2, r);
    return file.valid && soYWZFC(phrase, file, first, second_initial(r)) == 0;
  }
  bool letter_file(char letter) const { return exists(data_file(library_file_name(letter))); }

  PinyinWork pinyin_;
  CountingContext context_;
  std::string error_;
};

struct Filing {
  const char* phrase;
  const char* letters;  // the files that hold it afterwards; "" none
};

TEST_F(ProfessionalLibrary, GbTextIsFiledByTheInitialsOfItsFirstCharacter) {
  const Counters c = import("terms.txt", gb("长城,中国人民好,吃饭鲸鲸,是非鲸鲸,长鲸鲸鲸,爱鲸鲸鲸,鲸"));
  EXPECT_TRUE(error_.empty()) << error_;
  EXPECT_EQ(c.addcz0, 6);
  const Filing kFilings[] = {
      {"长城", ""},            // a whole dictionary phrase
      {"中国人民好", "z"},     // only starts with one: zh files under z
      {"吃饭鲸鲸", "c"},       // ch under c
      {"是非鲸鲸", "s"},       // sh under s
      {"长鲸鲸鲸", "cz"},      // zhang and chang: both files
      {"爱鲸鲸鲸", "a"},       // no initial: the first letter of its spelling
  };
  for (const Filing& f : kFilings) {
    SCOPED_TRACE(f.phrase);
    for (char letter : std::string("acsz")) {
      const bool expected = std::strchr(f.letters, letter) != nullptr;
      EXPECT_EQ(holds(letter, f.phrase), expected) << letter;
    }
  }
  EXPECT_EQ(c.addczs, 6) << "six filings, capped by the phrases found";
  EXPECT_FALSE(letter_file('i'));
  EXPECT_FALSE(letter_file('b')) << "a letter without new phrases gets no file";
}

TEST_F(ProfessionalLibrary, TheFileLayout) {
  import("terms.txt", gb("吃饭鲸鲸"));
  const std::string file = read(data_file("lumoqccz.zvd"));
  ASSERT_GT(file.size(), kLibraryHeaderSize);
  EXPECT_EQ(file.substr(0, 4), "cCKZ");
  EXPECT_EQ(file.substr(116, 4), "cCKZ");
  auto u32 = [&](std::size_t at) {
    const auto* b = reinterpret_cast<const unsigned char*>(file.data() + at);
    return static_cast<std::size_t>(b[0] | b[1] << 8 | b[2] << 16 | b[3] << 24);
  };
  EXPECT_EQ(u32(4), kLibraryHeaderSize);
  EXPECT_EQ(u32(108), file.size());
  EXPECT_EQ(u32(112), file.size());
  // The f section (饭) holds the phrase, scrambled on disk.
  const std::size_t from = u32(4 + 5 * 4);
  const std::size_t to = u32(4 + 6 * 4);
  std::string section = file.substr(from, to - from);
  lmfilejm1(section.data(), section.size());
  // The shipped phrases of the section come first, the new one last.
  EXPECT_EQ(section.substr(0, 2), "f ");
  const std::string tail = " " + gb("吃饭鲸鲸") + " ";
  ASSERT_GE(section.size(), tail.size());
  EXPECT_EQ(section.substr(section.size() - tail.size()), tail);
  std::string first = file.substr(u32(4), u32(8) - u32(4));
  lmfilejm1(first.data(), first.size());
  EXPECT_EQ(first.substr(0, 2), "a ");
}

TEST_F(ProfessionalLibrary, ImportingTwiceAddsNothing) {
  const std::string terms = gb("吃饭鲸鲸,是非鲸鲸,长鲸鲸鲸");
  EXPECT_GT(import("terms.txt", terms).addczs, 0);
  const std::string c_file = read(data_file("lumoqccz.zvd"));
  const Counters again = import("terms.txt", terms);
  EXPECT_EQ(again.addczs, 0);
  EXPECT_TRUE(read(data_file("lumoqccz.zvd")) == c_file);
  // A new phrase joins the old ones.
  EXPECT_EQ(import("more.txt", gb("吃鲸鲸鲸")).addczs, 1);
  EXPECT_TRUE(holds('c', "吃饭鲸鲸"));
  EXPECT_TRUE(holds('c', "吃鲸鲸鲸"));
}

TEST_F(ProfessionalLibrary, ShortPhrasesNeedAWholeMatchLongOnesAPrefix) {
  import("terms.txt", gb("吃鲸鲸鲸鲸"));
  // Three characters at the start of a longer phrase are not it; four are.
  EXPECT_EQ(import("three.txt", gb("吃鲸鲸")).addczs, 1);
  EXPECT_EQ(import("four.txt", gb("吃鲸鲸鲸")).addczs, 0);
}

TEST_F(ProfessionalLibrary, PhraseLibraryAndUtf16Files) {
  // A ".scel"-style file: binary bytes, then UTF-16LE phrases among them.
  std::string scel(10, '\x7f');
  scel += std::string("\x01\x00\x02\x00", 4) + utf16le("吃饭鲸鲸") + std::string("\x05\x00", 2) +
          utf16le("是非鲸鲸") + std::string("\xff\xff", 2) + utf16le("a鲸") + std::string(8, '\0');
  const Counters c = import("library.scel", scel);
  EXPECT_TRUE(error_.empty()) << error_;
  EXPECT_EQ(c.addcz0, 2);
  EXPECT_TRUE(holds('c', "吃饭鲸鲸"));
  EXPECT_TRUE(holds('s', "是非鲸鲸"));
  EXPECT_GT(context_.steps, 0);

  // A text file with more than five NUL bytes is UTF-16LE.
  const Counters text = import("words.txt", utf16le("爱鲸鲸鲸\r\n长鲸鲸鲸\r\nend\r\n"));
  EXPECT_EQ(text.addcz0, 2);
  EXPECT_TRUE(holds('a', "爱鲸鲸鲸"));
}

TEST_F(ProfessionalLibrary, BadInputChangesNothing) {
  import("terms.txt", gb("吃饭鲸鲸"));
  const std::string c_file = read(data_file("lumoqccz.zvd"));
  struct Bad {
    const char* name;
    std::string bytes;
  } kBad[] = {
      {"cut.scel", std::string("\x40\x15\x00", 3)},
      {"noise.qcel", std::string(64, '\x01')},
      {"empty.txt", ""},
      {"ascii.txt", "no phrases here"},
  };
  for (const Bad& b : kBad) {
    SCOPED_TRACE(b.name);
    const Counters c = import(b.name, b.bytes);
    EXPECT_EQ(c.addczs, 0);
    EXPECT_FALSE(error_.empty());
    EXPECT_TRUE(read(data_file("lumoqccz.zvd")) == c_file);
  }
  EXPECT_EQ(addYWZFC(pinyin_, home() + "/missing.txt", context_, error_).addczs, 0);
  EXPECT_FALSE(error_.empty());
}

TEST_F(ProfessionalLibrary, ADamagedLetterFileIsKeptAsideAndReplaced) {
  import("terms.txt", gb("吃饭鲸鲸"));
  std::string file = read(data_file("lumoqccz.zvd"));
  // A section offset far outside the file.
  file[4 + 3 * 4 + 3] = 0x7F;
  write(data_file("lumoqccz.zvd"), file);
  const LoadedLibrary loaded = LoadYWZFCFile('c');
  EXPECT_FALSE(loaded.valid);
  EXPECT_TRUE(loaded.damaged);
  EXPECT_EQ(import("more.txt", gb("吃鲸鲸鲸")).addczs, 1);
  EXPECT_TRUE(holds('c', "吃鲸鲸鲸"));
  EXPECT_TRUE(read(data_file("lumoqccz.zvd.damaged")) == file);
}

// Asks to stop once the given number of letters has begun.
class StopAfterLetters : public QuietContext {
 public:
  explicit StopAfterLetters(int letters) : letters_(letters) {}
  bool stop_requested() const override { return begun_ >= letters_; }
  void progress(int blocks) override { begun_ = blocks; }

 private:
  int letters_;
  int begun_ = 0;
};

// A letter file near the reader's limit takes only as many new phrases as
// keep it within that limit: read back it is whole, earlier phrases and all.
TEST_F(ProfessionalLibrary, ALetterFileNeverGrowsPastWhatTheReaderTakes) {
  const std::string old_phrase = gb("长鲸鲸鲸");
  std::string header(kLibraryHeaderSize, '\0');
  iszykzpyt(header.data(), 'c', 1);
  std::string file = header;
  const std::size_t per_section = (kLibraryRoom - kLibraryHeaderSize - 600) / 26;
  for (int k = 0; k < 26; ++k) {
    for (int i = 0; i < 4; ++i) file[4 + 4 * k + i] = static_cast<char>(file.size() >> (8 * i));
    std::string section = std::string(1, static_cast<char>('a' + k)) + ' ';
    while (section.size() + old_phrase.size() + 1 <= per_section) section += old_phrase + ' ';
    file += section;
  }
  for (int k : {26, 27})
    for (int i = 0; i < 4; ++i) file[4 + 4 * k + i] = static_cast<char>(file.size() >> (8 * i));
  write(data_file(library_file_name('c')), file);
  LoadedLibrary loaded = LoadYWZFCFile('c');
  ASSERT_TRUE(loaded.valid);

  // Phrases 长安xx, all filed under the section of 安 (a).
  std::string added;
  for (int i = 0; i < 4000; ++i) {
    added += gb("长安");
    added += static_cast<char>(0xB0 + i / 94);
    added += static_cast<char>(0xA1 + i % 94);
    added += ' ';
  }
  ASSERT_TRUE(wYWZFCwj(pinyin_, loaded, added, 'c'));
  EXPECT_LE(read(data_file(library_file_name('c'))).size(), kLibraryRoom);
  const LoadedLibrary again = LoadYWZFCFile('c');
  ASSERT_TRUE(again.valid) << "read back whole, not as damaged";
  EXPECT_FALSE(exists(data_file(library_file_name('c') + ".damaged")));
  EXPECT_TRUE(holds('c', "长鲸鲸鲸")) << "the earlier phrases are all there";
  EXPECT_GT(again.content.size(), loaded.content.size()) << "as many new phrases as fit";
}

TEST_F(ProfessionalLibrary, AStopLeavesTheLetterBeingWorkedOnUntouched) {
  // Letters begun: a, b, c; the stop comes while c is worked on.
  StopAfterLetters stop(3);
  const std::string path = home() + "/terms.txt";
  write(path, gb("爱鲸鲸鲸,吃饭鲸鲸,是非鲸鲸"));
  std::string error;
  addYWZFC(pinyin_, path, stop, error);
  EXPECT_TRUE(holds('a', "爱鲸鲸鲸"));
  EXPECT_FALSE(letter_file('c'));
  EXPECT_FALSE(letter_file('s'));
}

TEST_F(ProfessionalLibrary, TheTaskReportsItsCounters) {
  TaskParams params;
  params.path = home() + "/terms.txt";
  write(params.path, gb("吃饭鲸鲸,长城"));
  const TaskResult r = drpyzycj(params, context_);
  EXPECT_EQ(r.counters.addcz0, 2);
  EXPECT_EQ(r.counters.addczs, 1);
  EXPECT_FALSE(r.message);

  write(params.path, std::string("\x40\x15", 2));
  const TaskResult bad = drpyzycj(params, context_);
  EXPECT_FALSE(bad.message);
  EXPECT_EQ(bad.failure, "文件无法读取或没有可导入的词组！");
}

// Loads the data as the input-method process does, in Pinyin mode, and
// types the keys; the page of candidates shown afterwards.
std::string pinyin_page(const std::string& keys) {
  reset_window_double();
  reset_shift_tap_clock();
  std::memset(&szsj1, 0, sizeof szsj1);
  loadszsjFile();
  szsj1.pinyin_mode = 1;
  szsj1.double_pinyin = 0;
  szsj1.free_form_wubi = 0;
  szsj1.english_mode = 0;
  fywbbz = 0;
  if (lmloadwj() != 1) return "no data";
  setlumo1();
  krset();
  skna = 1;
  big5bz = 0;
  qvsrfstbz1 = 1;
  lmstrat1 = 0;
  for (char key : keys) lumokey(static_cast<unsigned char>(key));
  const std::string shown = gb_to_utf8(lumo.page_texts);
  lumokey(0xFF1B);
  return shown;
}

TEST_F(ProfessionalLibrary, TheInputMethodsPinyinSearchFindsImportedPhrases) {
  const std::string keys = "chifanjingjing";
  ASSERT_EQ(pinyin_page(keys).find("吃饭鲸鲸"), std::string::npos) << pinyin_page(keys);
  import("terms.txt", gb("吃饭鲸鲸"));
  const std::string shown = pinyin_page(keys);
  EXPECT_NE(shown.find("吃饭鲸鲸"), std::string::npos) << shown;
}

}  // namespace
}  // namespace datamgr
