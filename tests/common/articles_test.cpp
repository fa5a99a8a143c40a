/*
 * Checks the article index, a run of text records that each carry their own length, and the
 * loading of the texts those records name. The first tests walk records in plain buffers:
 * scrambling, restoring, and stopping at a length that cannot be right. The fixture tests then go
 * through files and one memory block. An index is stored scrambled, read back plain, and used to
 * append the named texts behind the hot words. The loaders share the globals lmmem0, lmhotcd and
 * wzsyzs0, and readhotwords has to run before readlmhotsj, because the texts start where the hot
 * words end.
 */
#include "common/articles.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "common/datablock_layout.h"
#include "common/keyvalue.h"
#include "support/temp_home.h"

namespace {

// One index record as the data manager writes it: counter, total length,
// name, then the body.
std::string make_record(const std::string& name, const std::string& body = " \xC4\xE3\xBA\xC3" "3",
                        int counter = 0) {
  // The zeros only hold the places of the two number fields. The name starts at byte 22, so "good"
  // with the default body gives 22 + 4 + 1 + 6 = 33 bytes.
  std::string record = "ST=000 CD=00000000 FN=" + name + " " + body;
  setsyczsj(record.data() + kRecordCounterOff, counter, kRecordCounterWidth);
  // The length counts the whole record, header included, so it can only be filled in once the
  // record is put together.
  setsyczsj(record.data() + kRecordLengthOff, static_cast<long>(record.size()), kRecordLengthWidth);
  return record;
}

// A record with its length field set by hand.
std::string with_length(std::string record, const std::string& length_field) {
  // Padding and cutting to eight characters keeps the field's width, so name and body do not move:
  // "18" becomes "18" and six blanks.
  record.replace(kRecordLengthOff, kRecordLengthWidth, (length_field + "        ").substr(0, 8));
  return record;
}

TEST(ArticleIndexRecords, ScrambleAndRestoreRoundTrip) {
  // A record of 18 bytes is passed over and the walk goes on behind it.
  const std::string short_record = with_length("ST=0   CD=         ", "18").substr(0, 18);
  // The literals are split before digits because a hex escape would otherwise take the digits in
  // as well. The three records are 39, 18 and 35 bytes, 92 in all.
  const std::string plain = make_record("first", " \xB0\xA1\xB0\xA2" "12 \xB0\xA3" "4", 5) + short_record +
                            make_record("second");
  std::vector<char> buffer(plain.begin(), plain.end());  // exact size: no terminator to lean on

  EXPECT_EQ(reasywjqm(buffer.data(), buffer.size(), 1), plain.size());
  const std::string scrambled(buffer.begin(), buffer.end());
  // The restoring walk has to read each length before it can undo that record, so the length
  // cannot be scrambled itself.
  EXPECT_EQ(scrambled.substr(0, 18), plain.substr(0, 18)) << "the header up to the length stays plain";
  EXPECT_NE(scrambled.substr(18, 10), plain.substr(18, 10));
  // This is the offset of the last record, 92 - 35 = 57. The 18-byte record lies right before it,
  // at 39 to 56, and has nothing behind its length field to scramble.
  const std::size_t second = plain.size() - make_record("second").size();
  EXPECT_EQ(scrambled.substr(second - 18, 18), short_record);

  EXPECT_EQ(reasywjqm(buffer.data(), buffer.size(), 0), plain.size());
  EXPECT_EQ(std::string(buffer.begin(), buffer.end()), plain);
}

// Each bad tail follows one good record of 33 bytes, so the walk must return 33 in both directions
// and leave the tail as it was. The real length of the "x" record is 30, which makes 31 the
// smallest length that is too long.
TEST(ArticleIndexRecords, MalformedLengthsEndTheWalkWithoutTouchingMore) {
  const std::string good = make_record("good");
  struct Case {
    const char* name;
    std::string bad;
  };
  const Case cases[] = {
      {"huge length", with_length(make_record("x"), "99999999")},
      {"one byte past the end", with_length(make_record("x"), std::to_string(make_record("x").size() + 1))},
      {"zero length", with_length(make_record("x"), "0")},
      {"no digits", with_length(make_record("x"), "abc")},
      {"cut inside the length field", make_record("x").substr(0, 14)},
      {"a lone byte", "S"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string plain = good + c.bad;
    for (int mode : {1, 0}) {
      std::vector<char> buffer(plain.begin(), plain.end());
      EXPECT_EQ(reasywjqm(buffer.data(), buffer.size(), mode), good.size());
      // Only the tail is compared. In mode 0 the good record was never scrambled, so restoring
      // garbles it, yet its bytes still count as walked.
      EXPECT_EQ(std::string(buffer.begin() + good.size(), buffer.end()), c.bad) << "mode " << mode;
    }
  }
}

TEST(ArticleIndexRecords, DamagedRecordEndsTheRestore) {
  // Restoring a record that was never scrambled garbles it: the walk ends.
  const std::string first = make_record("first");
  std::string file = first + make_record("second") + make_record("third");
  std::vector<char> buffer(file.begin(), file.end());
  // Passing only the first record's size as the limit keeps the second and third plain.
  reasywjqm(buffer.data(), first.size(), 1);  // only the first one scrambled
  const std::size_t stop = reasywjqm(buffer.data(), buffer.size(), 0);
  // The garbled record is still counted: 34 + 35 = 69. The third is not reached.
  EXPECT_EQ(stop, first.size() + make_record("second").size());
  EXPECT_EQ(std::string(buffer.begin(), buffer.begin() + first.size()), first);
  // The first 18 bytes of a record are left alone, so "ST=" and "CD=" survive. What the header
  // test misses is the "FN=" behind them.
  EXPECT_FALSE(issycz(buffer.data() + first.size(), buffer.size() - first.size()));
}

TEST(ArticleIndexRecords, HeaderTestAndTopText) {
  const std::string record = make_record("name");
  EXPECT_TRUE(issycz(record.data(), record.size()));
  EXPECT_FALSE(issycz(record.data(), kRecordHeaderSize - 1)) << "too few bytes to hold the markers";
  EXPECT_FALSE(issycz(("XT" + record.substr(2)).data(), record.size()));

  // The text has to begin with the key. An empty key matches nothing, and a key may have up to 100
  // bytes: 101 is refused even though the text does begin with it.
  EXPECT_TRUE(istoptext("abcdef", "abc"));
  EXPECT_FALSE(istoptext("abcdef", ""));
  EXPECT_FALSE(istoptext("abcdef", "abd"));
  const std::string long_key(101, 'a');
  EXPECT_FALSE(istoptext((long_key + "b").c_str(), long_key.c_str()));
  EXPECT_TRUE(istoptext((long_key + "b").c_str(), long_key.substr(0, 100).c_str()));
}

// A name may have at most 99 bytes and may hold neither a slash nor two dots in a row, not even
// inside a word as in "x..y". Bytes outside ASCII are accepted. For a refused name article_name
// gives an empty string.
TEST(ArticleIndexRecords, NamesThatCouldLeaveTheTextFolderAreRefused) {
  struct Case {
    std::string name;
    bool safe;
  };
  const Case cases[] = {
      {"report", true},         {"\xB1\xA8\xB8\xE6", true},   {std::string(99, 'n'), true},
      {std::string(100, 'n'), false}, {"../secret", false}, {"..", false},
      {"a/b", false},           {"/etc/passwd", false},       {"x..y", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(is_safe_article_name(c.name), c.safe) << c.name;
    const std::string record = make_record(c.name);
    EXPECT_EQ(article_name(record.data(), record.size()), c.safe ? c.name : "") << c.name;
  }
}

// Gives each test its own home folders and a zeroed block laid out by lmmem0. The globals outlive
// the fixture, so they are reset around each test; otherwise lengths and offsets of one test would
// reach the next.
class ArticleLibraryTest : public TempHome {
 protected:
  void SetUp() override {
    TempHome::SetUp();
    lmmem0 = LMMEM{};
    block_.assign(getmemlong() + kSpareEndSize, '\0');
    lmhotcd = 0;
    wzsyzs0 = 0;
  }
  void TearDown() override {
    lmmem0 = LMMEM{};
    lmhotcd = 0;
    TempHome::TearDown();
  }

  char* base() { return block_.data(); }
  char* index() { return base() + lmmem0.autocz_off + kArticleIndexOff; }
  char* corpus() { return base() + lmmem0.sentmem_off + kCorpusOff; }
  // One byte is kept back for the terminator that closes the texts.
  std::size_t corpus_room() const { return lmmem0.sentmem_len - kCorpusOff - 1; }

  // Puts a plain index into the block, as readczwj leaves it.
  void place_index(const std::string& records) {
    // Nothing checks the size here: the records and their terminator must fit the index area.
    // article_len leaves the terminator out.
    std::memcpy(index(), records.data(), records.size());
    index()[records.size()] = '\0';
    lmmem0.article_len = static_cast<std::uint32_t>(records.size());
  }
  void write_text(const std::string& name, const std::string& text) {
    write(data_file("filer/" + name + ".txt"), text);
  }

 private:
  std::vector<char> block_;
};

TEST_F(ArticleLibraryTest, IndexFileRoundTripKeepsTheBlockPlain) {
  const std::string plain = make_record("one") + make_record("two", " \xB0\xA1" "7", 12);
  EXPECT_TRUE(writesywj(plain.data(), plain.size()));
  const std::string file = read(data_file(kArticleIndexFile));
  ASSERT_EQ(file.size(), plain.size());
  EXPECT_NE(file, plain) << "records are stored scrambled";

  // The extra byte is for the terminator, which comes on top of the limit passed in. The 'x'
  // filling shows that readsywj writes it.
  std::vector<char> buffer(kArticleIndexMax + 1, 'x');
  EXPECT_EQ(readsywj(buffer.data(), kArticleIndexMax), plain.size());
  EXPECT_EQ(std::string(buffer.data()), plain) << "restored and terminated";
}

// Saving no records deletes the file instead of leaving an empty one, and succeeds as well when
// there is none.
TEST_F(ArticleLibraryTest, EmptyIndexRemovesTheDataDirFile) {
  write(data_file(kArticleIndexFile), "old");
  EXPECT_TRUE(writesywj("", 0));
  EXPECT_FALSE(exists(data_file(kArticleIndexFile)));
  EXPECT_TRUE(writesywj("", 0)) << "nothing to remove is fine";
}

TEST_F(ArticleLibraryTest, IndexIsFoundInTheInstallDirToo) {
  std::string plain = make_record("shipped");
  std::string scrambled = plain;
  // writesywj stores into the data dir, so a shipped index has to be scrambled by hand. This works
  // in place, hence the copy.
  reasywjqm(scrambled.data(), scrambled.size(), 1);
  write(install_file(kArticleIndexFile), scrambled);
  std::vector<char> buffer(64 + 1);
  EXPECT_EQ(readsywj(buffer.data(), 64), plain.size());
  EXPECT_EQ(std::string(buffer.data()), plain);
}

TEST_F(ArticleLibraryTest, NumberedIndexFilesAreTheDataDirsOwn) {
  // The data manager's two files: "cfilesy0.zvd" and "cfilesy1.zvd" of the
  // data dir only; a shipped index never stands in for them.
  const std::string all = make_record("all");
  const std::string ranked = make_record("ranked");
  EXPECT_TRUE(writesywj(all.data(), all.size(), 0));
  EXPECT_TRUE(writesywj(ranked.data(), ranked.size(), 1));
  EXPECT_NE(read(data_file("cfilesy0.zvd")), all) << "stored scrambled";
  std::vector<char> buffer(kArticleIndexMax + 1);
  EXPECT_EQ(readsywj(buffer.data(), kArticleIndexMax, 0), all.size());
  EXPECT_EQ(std::string(buffer.data()), all);
  EXPECT_EQ(readsywj(buffer.data(), kArticleIndexMax, 1), ranked.size());
  EXPECT_EQ(std::string(buffer.data()), ranked);
  // The process's loader reads the data manager's ranked index.
  EXPECT_EQ(readsywj(buffer.data(), kArticleIndexMax), ranked.size());

  EXPECT_TRUE(writesywj("", 0, 1));
  EXPECT_FALSE(exists(data_file("cfilesy1.zvd")));
  write(install_file("cfilesy1.zvd"), "shipped");
  EXPECT_EQ(readsywj(buffer.data(), kArticleIndexMax, 1), 0u);
  // The buffer still held the ranked record, so this shows that a failed read also leaves an empty
  // text.
  EXPECT_EQ(buffer[0], '\0');
}

TEST_F(ArticleLibraryTest, SavingMeasuresUpToTheFirstBrokenRecord) {
  const std::string good = make_record("a") + make_record("b");
  // Without a usable length the start of the next record is unknown, so the intact "d" is lost
  // with "c". article_len falls from 120 to 60.
  place_index(good + with_length(make_record("c"), "99999999") + make_record("d"));
  EXPECT_TRUE(wwzksjwj(base()));
  EXPECT_EQ(lmmem0.article_len, good.size());
  std::vector<char> buffer(kArticleIndexMax + 1);
  EXPECT_EQ(readsywj(buffer.data(), kArticleIndexMax), good.size());
  EXPECT_EQ(std::string(buffer.data()), good);
}

TEST_F(ArticleLibraryTest, SavingKeepsEveryRecordOfANearlyFullIndex) {
  // An index that fills most of its area: every record must be saved.
  const std::string body = " " + std::string(4000, 'b');
  // Each name is taken from the size so far, which keeps the names distinct. A record is about
  // 4030 bytes and the loop wants 5000 free, so the last one cannot pass the limit.
  std::string records;
  while (records.size() + 5000 < kArticleIndexMax) records += make_record("n" + std::to_string(records.size()), body);
  // Makes sure that the index really is large, or the test would prove little.
  ASSERT_GT(records.size(), 0x50000u);
  place_index(records);
  EXPECT_TRUE(wwzksjwj(base()));
  EXPECT_EQ(lmmem0.article_len, records.size());
}

TEST_F(ArticleLibraryTest, TextsFollowTheHotWordsAndSkipMissingOrRefusedFiles) {
  write(data_file(kHotWordsFile), "HOTWORDS");
  write(data_file(kHotWordsExtraFile), "EXTRA");
  write_text("good", "GOOD-TEXT");
  write_text("other", "OTHER");
  write(data_file("secret.txt"), "SECRET");  // where "../secret" would lead
  place_index(make_record("missing") + make_record("../secret") + make_record(std::string(150, 'n')) +
              make_record("a/b") + make_record("good") + make_record("other"));

  // 8 bytes of hot words and 5 of extra ones: the texts start at offset 13.
  EXPECT_EQ(readhotwords(base(), lmmem0), 13u);
  // Of six records two count. One has no file and three have refused names; "../secret" would find
  // its file if it were let through.
  EXPECT_EQ(readlmhotsj(base(), lmmem0, 1), 2);
  EXPECT_EQ(wzsyzs0, 2);
  EXPECT_EQ(std::string(corpus()), "HOTWORDSEXTRAGOOD-TEXTOTHER");

  // A reload by the sentence prediction puts the texts at the same place.
  EXPECT_EQ(readlmhotsj(base(), lmmem0, 0), 2);
  EXPECT_EQ(std::string(corpus()), "HOTWORDSEXTRAGOOD-TEXTOTHER");
}

// Neither record has a text file, so the counters are reset whether or not a text can be loaded.
TEST_F(ArticleLibraryTest, OnlyModeOneResetsTheHitCounters) {
  place_index(make_record("a", " x", 12) + make_record("b", " y", 0));
  readlmhotsj(base(), lmmem0, 0);
  EXPECT_EQ(std::string(index() + kRecordCounterOff, 3), "12 ");
  readlmhotsj(base(), lmmem0, 1);
  EXPECT_EQ(std::string(index() + kRecordCounterOff, 3), "0  ");
}

TEST_F(ArticleLibraryTest, TextsStopExactlyAtTheirLimit) {
  const std::string first(0x18000, 'a');
  const std::string second(0x18000, 'b');
  write_text("first", first);
  write_text("second", second);
  write_text("third", "never read");
  place_index(make_record("first") + make_record("second") + make_record("third"));
  readhotwords(base(), lmmem0);
  // The second text counts although only what is left of the limit is taken from it; the third
  // finds no room.
  EXPECT_EQ(readlmhotsj(base(), lmmem0, 1), 2);
  const std::string texts(corpus(), kArticleTextsMax + 1);
  EXPECT_EQ(texts.substr(0, first.size()), first);
  EXPECT_EQ(texts.substr(first.size(), kArticleTextsMax - first.size()), second.substr(0, kArticleTextsMax - first.size()));
  // The block starts zeroed, so a zero right behind the limit shows that no text byte went past
  // it.
  EXPECT_EQ(texts.back(), '\0');
}

TEST_F(ArticleLibraryTest, FullHotWordListsLeaveTheTextsOnlyTheRestOfTheRegion) {
  const std::string hot(kHotWordsMax + 100, 'h');        // cut to its area
  const std::string extra(kHotWordsExtraMax + 100, 'e');
  write(data_file(kHotWordsFile), hot);
  write(data_file(kHotWordsExtraFile), extra);
  write_text("big", std::string(kArticleTextsMax, 't'));
  place_index(make_record("big"));
  // The bytes right behind the region must stay as they are.
  char* after = base() + lmmem0.sentmem_off + lmmem0.sentmem_len;
  // A filling other than zero also reveals a stray terminator, which would not show in the zeroed
  // block.
  std::memset(after, 'G', 32);

  EXPECT_EQ(readhotwords(base(), lmmem0), kHotWordsMax + kHotWordsExtraMax);
  EXPECT_EQ(readlmhotsj(base(), lmmem0, 1), 1);

  const std::string corpus_now(corpus(), corpus_room() + 1);
  EXPECT_EQ(corpus_now.substr(0, kHotWordsMax), hot.substr(0, kHotWordsMax));
  EXPECT_EQ(corpus_now.substr(kHotWordsMax, kHotWordsExtraMax), extra.substr(0, kHotWordsExtraMax));
  // lmhotcd is where the texts begin, so the text gets the room from there on and is cut to it,
  // yet counts as loaded.
  const std::size_t texts = corpus_room() - lmhotcd;
  EXPECT_EQ(corpus_now.substr(lmhotcd, texts), std::string(texts, 't'));
  EXPECT_EQ(corpus_now.back(), '\0');
  EXPECT_EQ(std::string(after, 32), std::string(32, 'G'));
}

// The bad tail names the same existing text, so following it would give 2 instead of 1. A length
// of 200 is small enough to look likely, but both records together have only 66 bytes.
TEST_F(ArticleLibraryTest, HostileIndexInTheBlockIsWalkedSafely) {
  write_text("good", "GOOD");
  struct Case {
    const char* name;
    std::string tail;
  };
  const Case cases[] = {
      {"huge length", with_length(make_record("good"), "99999999")},
      {"length past article_len", with_length(make_record("good"), "200")},
      {"zero length", with_length(make_record("good"), "0")},
      {"cut header", make_record("good").substr(0, 20)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    place_index(make_record("good") + c.tail);
    EXPECT_EQ(readlmhotsj(base(), lmmem0, 1), 1);
  }
  // article_len larger than the index area is cut to the area.
  lmmem0.article_len = 0xFFFFFFFF;
  // The block still holds the last case, one whole record and a header cut at 20 bytes, so the
  // count stays 1 however large article_len is.
  EXPECT_EQ(readlmhotsj(base(), lmmem0, 1), 1);
}

TEST_F(ArticleLibraryTest, NoIndexLoadsNoText) {
  std::vector<char> buffer(kArticleIndexMax + 1, 'x');
  EXPECT_EQ(readsywj(buffer.data(), kArticleIndexMax), 0u);
  EXPECT_EQ(buffer[0], '\0');
  lmmem0.article_len = 0;
  EXPECT_EQ(readlmhotsj(base(), lmmem0, 1), 0);
  // A missing block is answered with no texts, before anything is read through the pointer.
  EXPECT_EQ(readlmhotsj(nullptr, lmmem0, 1), 0);
}

}  // namespace
