#include "common/snapshots.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <ctime>
#include <map>
#include <string>
#include <vector>

#include "common/clock.h"
#include "common/datablock_layout.h"
#include "support/temp_home.h"

namespace {

// Short names of the files: "S1"/"S2" the stores, "11".."23" the snapshots.
std::string file_name(const std::string& key) {
  if (key == "S1") return kSentenceStore1;
  if (key == "S2") return kSentenceStore2;
  return "cwbyj" + key + ".zvd";
}

const char* const kAllFiles[] = {"S1", "11", "12", "13", "S2", "21", "22", "23"};

// The day the tests call "today", and a date some days from it.
constexpr LocalDate kToday{2024, 3, 10};
std::time_t local_noon(int days_from_today) {
  std::tm t{};
  t.tm_year = kToday.year - 1900;
  t.tm_mon = kToday.month - 1;
  t.tm_mday = kToday.day + days_from_today;
  t.tm_hour = 12;
  t.tm_isdst = -1;
  return std::mktime(&t);
}

class SnapshotsTest : public TempHome {
 protected:
  using Files = std::map<std::string, std::string>;

  void SetUp() override {
    TempHome::SetUp();
    set_clock_for_tests({0, local_noon(0), kToday});
    fzglcz = 0;
  }
  void TearDown() override {
    reset_clock();
    fzglcz = 0;
    lmmem0 = LMMEM{};
    TempHome::TearDown();
  }

  // Every store and snapshot with its own content.
  void write_all(const Files& files) {
    for (const auto& [key, text] : files) write(data_file(file_name(key)), text);
  }
  static Files distinct_files() {
    return {{"S1", "S"}, {"11", "A"}, {"12", "B"}, {"13", "C"},
            {"S2", "T"}, {"21", "D"}, {"22", "E"}, {"23", "F"}};
  }
  // Content of every file; "-" for a missing one.
  Files read_all() const {
    Files files;
    for (const char* key : kAllFiles) {
      const std::string path = data_file(file_name(key));
      files[key] = exists(path) ? read(path) : "-";
    }
    return files;
  }
  void date_store(int days_from_today) {
    const timespec times[2] = {{0, UTIME_OMIT}, {local_noon(days_from_today), 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, data_file(kSentenceStore1).c_str(), times, 0), 0);
  }
};

TEST_F(SnapshotsTest, RotationByDaysSinceTheStoreChanged) {
  struct Case {
    int store_day;  // relative to today
    Files expected;
  };
  const Case cases[] = {
      {0, distinct_files()},
      {-1, {{"S1", "S"}, {"11", "S"}, {"12", "A"}, {"13", "B"}, {"S2", "T"}, {"21", "T"}, {"22", "D"}, {"23", "E"}}},
      // The day between was not used: its start is the store as it is.
      {-2, {{"S1", "S"}, {"11", "S"}, {"12", "S"}, {"13", "A"}, {"S2", "T"}, {"21", "T"}, {"22", "T"}, {"23", "D"}}},
      {-5, {{"S1", "S"}, {"11", "S"}, {"12", "S"}, {"13", "S"}, {"S2", "T"}, {"21", "T"}, {"22", "T"}, {"23", "T"}}},
      {1, {{"S1", "S"}, {"11", "S"}, {"12", "S"}, {"13", "S"}, {"S2", "T"}, {"21", "T"}, {"22", "T"}, {"23", "T"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("store dated " + std::to_string(c.store_day) + " days from today");
    write_all(distinct_files());
    date_store(c.store_day);
    initczwj();
    EXPECT_EQ(read_all(), c.expected);

    // A second start on the same day changes nothing, saved or not.
    write(data_file("cwbyj11.zvd"), "again");
    initczwj();
    EXPECT_EQ(read(data_file("cwbyj11.zvd")), "again");
  }
}

TEST_F(SnapshotsTest, MissingStoreNeverEmptiesASnapshot) {
  Files files = distinct_files();
  files.erase("S2");
  write_all(files);
  date_store(-5);
  initczwj();
  const Files after = read_all();
  EXPECT_EQ(after.at("S2"), "-");
  EXPECT_EQ(after.at("21"), "D");
  EXPECT_EQ(after.at("22"), "E");
  EXPECT_EQ(after.at("23"), "F");
  EXPECT_EQ(after.at("11"), "S");
}

TEST_F(SnapshotsTest, WithoutAStoreToDateThereIsNoRotation) {
  Files files = distinct_files();
  files.erase("S1");
  write_all(files);
  initczwj();
  files["S1"] = "-";
  EXPECT_EQ(read_all(), files);
}

TEST_F(SnapshotsTest, RestoreAndDeleteByChoice) {
  struct Case {
    int choice;
    Files expected;
  };
  const Case cases[] = {
      {1, {{"S1", "A"}, {"11", "A"}, {"12", "B"}, {"13", "C"}, {"S2", "D"}, {"21", "D"}, {"22", "E"}, {"23", "F"}}},
      {2, {{"S1", "B"}, {"11", "B"}, {"12", "B"}, {"13", "C"}, {"S2", "E"}, {"21", "E"}, {"22", "E"}, {"23", "F"}}},
      {3, {{"S1", "C"}, {"11", "C"}, {"12", "C"}, {"13", "C"}, {"S2", "F"}, {"21", "F"}, {"22", "F"}, {"23", "F"}}},
      {4, {{"S1", "-"}, {"11", "A"}, {"12", "B"}, {"13", "C"}, {"S2", "-"}, {"21", "D"}, {"22", "E"}, {"23", "F"}}},
      {0, distinct_files()},
      {5, distinct_files()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("choice " + std::to_string(c.choice));
    write_all(distinct_files());
    fzglcz = c.choice;
    setfzgl_20(nullptr);
    EXPECT_EQ(read_all(), c.expected);
  }
}

// The first days of use: where the day's snapshot does not exist yet,
// nothing was remembered before that day, so deleting "since" it empties
// the store (and the younger snapshots, which hold only later sentences).
TEST_F(SnapshotsTest, DeletionSinceADayWithoutSnapshotEmptiesTheStore) {
  struct Case {
    const char* when;
    Files before;
    int choice;
    Files expected;
  };
  const Case cases[] = {
      {"first day, since today", {{"S1", "S"}, {"S2", "T"}}, 1,
       {{"S1", ""}, {"11", "-"}, {"12", "-"}, {"13", "-"}, {"S2", ""}, {"21", "-"}, {"22", "-"}, {"23", "-"}}},
      {"first day, since the day before", {{"S1", "S"}}, 3,
       {{"S1", ""}, {"11", ""}, {"12", ""}, {"13", "-"}, {"S2", ""}, {"21", ""}, {"22", ""}, {"23", "-"}}},
      // The second day: one rotation made today's snapshot only.
      {"second day, since today", {{"S1", "S"}, {"11", "A"}, {"S2", "T"}, {"21", "D"}}, 1,
       {{"S1", "A"}, {"11", "A"}, {"12", "-"}, {"13", "-"}, {"S2", "D"}, {"21", "D"}, {"22", "-"}, {"23", "-"}}},
      {"second day, since yesterday", {{"S1", "S"}, {"11", "A"}, {"S2", "T"}, {"21", "D"}}, 2,
       {{"S1", ""}, {"11", ""}, {"12", "-"}, {"13", "-"}, {"S2", ""}, {"21", ""}, {"22", "-"}, {"23", "-"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.when);
    for (const char* key : kAllFiles) std::remove(data_file(file_name(key)).c_str());
    write_all(c.before);
    fzglcz = c.choice;
    setfzgl_20(nullptr);
    EXPECT_EQ(read_all(), c.expected);
  }
}

// The start-up rotation of the second day, then the deletion, end to end.
TEST_F(SnapshotsTest, SecondDayRotationThenDeletionSinceYesterday) {
  write(data_file(kSentenceStore1), "learned on day one");
  date_store(-1);
  initczwj();
  EXPECT_EQ(read(data_file("cwbyj11.zvd")), "learned on day one");
  EXPECT_FALSE(exists(data_file("cwbyj12.zvd")));
  fzglcz = 2;
  setfzgl_20(nullptr);
  EXPECT_EQ(read(data_file(kSentenceStore1)), "");
  EXPECT_EQ(read(data_file("cwbyj11.zvd")), "");
}

// First use on day 0, no use on day 1, back on day 2: the start-up rotation
// spans the unused day, and a deletion removes only what was remembered
// since the day chosen.
TEST_F(SnapshotsTest, SkippedDayKeepsWhatCameBeforeTheDayChosen) {
  struct Case {
    int choice;
    const char* store_after;
  };
  const Case cases[] = {
      {1, "day 0"},  // since today
      {2, "day 0"},  // since yesterday, when nothing was typed
      {3, ""},       // since the day before yesterday: day 0 itself
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("choice " + std::to_string(c.choice));
    for (const char* key : kAllFiles) std::remove(data_file(file_name(key)).c_str());
    write(data_file(kSentenceStore1), "day 0");
    write(data_file(kSentenceStore2), "day 0, store 2");
    date_store(-2);
    initczwj();
    write(data_file(kSentenceStore1), "day 2 and day 0");
    fzglcz = c.choice;
    setfzgl_20(nullptr);
    EXPECT_EQ(read(data_file(kSentenceStore1)), c.store_after);
    EXPECT_EQ(read(data_file(kSentenceStore2)), c.choice == 3 ? "" : "day 0, store 2");
  }
}

TEST_F(SnapshotsTest, ChoiceThreeThenOneGivesTheDayBeforeYesterdayTwice) {
  write_all(distinct_files());
  fzglcz = 3;
  setfzgl_20(nullptr);
  write(data_file(kSentenceStore1), "typed since");
  fzglcz = 1;
  setfzgl_20(nullptr);
  EXPECT_EQ(read(data_file(kSentenceStore1)), "C");
}

class SnapshotsInBlockTest : public SnapshotsTest {
 protected:
  void SetUp() override {
    SnapshotsTest::SetUp();
    lmmem0 = LMMEM{};
    block_.assign(getmemlong() + kSpareEndSize, '\0');
    std::memset(memory(), 'O', kSentenceMemorySize);
  }
  char* memory() { return block_.data() + lmmem0.sentmem_off; }
  std::string memory_text() const { return std::string(block_.data() + lmmem0.sentmem_off, kSentenceMemorySize); }
  char* base() { return block_.data(); }

 private:
  std::vector<char> block_;
};

TEST_F(SnapshotsInBlockTest, RestoreReachesTheSentenceMemorySoASaveKeepsIt) {
  struct Case {
    int choice;
    std::string memory_starts;  // then zeros up to the guard byte
  };
  const Case cases[] = {{1, "A"}, {2, "B"}, {3, "C"}, {4, ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE("choice " + std::to_string(c.choice));
    std::memset(memory(), 'O', kSentenceMemorySize);
    write_all(distinct_files());
    fzglcz = c.choice;
    setfzgl_20(base());
    std::string expected(kSentenceMemorySize, '\0');
    expected.replace(0, c.memory_starts.size(), c.memory_starts);
    expected.back() = 'Y';
    EXPECT_EQ(memory_text(), expected);
    EXPECT_EQ(memory()[-2], 'Y');
  }
}

TEST_F(SnapshotsInBlockTest, DeletionWithoutSnapshotEmptiesTheSentenceMemory) {
  write(data_file(kSentenceStore1), "S");
  fzglcz = 1;
  setfzgl_20(base());
  std::string expected(kSentenceMemorySize, '\0');
  expected.back() = 'Y';
  EXPECT_EQ(memory_text(), expected);
  EXPECT_EQ(read(data_file(kSentenceStore1)), "");
}

}  // namespace
