// The phrase mailbox with a real IME message block under a key of the
// test's own (DIVOVAZEDU_IME_MESSAGE_KEY), posted to the way the data
// manager posts, on the real generated data.
#include <gtest/gtest.h>

#include <sys/ipc.h>
#include <sys/shm.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <thread>

#include "common/common.h"
#include "ime/engine/learning/user_phrases.h"
#include "ime/threads/phrase_mailbox.h"
#include "support/eventually.h"
#include "support/ime_message_key.h"
#include "support/temp_home.h"

namespace {

using namespace std::chrono_literals;

std::string gb(const std::string& utf8) { return utf8_to_gb(utf8); }

// ---- Reading a message ------------------------------------------------------------

struct ParseCase {
  const char* name;
  const char* text;
  bool parsed;
  int operation;
  const char* phrase;  // UTF-8
};

const ParseCase kParses[] = {
    {"add", "a=1&adbz=1&adcz=词组", true, 1, "词组"},
    {"delete", "a=1&adbz=2&adcz=工人们", true, 2, "工人们"},
    {"dialog closed", "a=1&adbz=0&adcz=", true, 0, ""},
    {"key colour", "a=1&adbz=9&adcz=3599", true, 9, "3599"},
    {"a long phrase keeps its first 30 bytes", "a=1&adbz=1&adcz=一二三四五六七八九十一二三四五六", true, 1,
     "一二三四五六七八九十一二三四五"},
    {"the cut never splits a character", "a=1&adbz=1&adcz=a一二三四五六七八九十一二三四五六", true, 1,
     "a一二三四五六七八九十一二三四"},
    {"no operation field", "a=1&adcz=词组", false, 0, ""},
    {"an empty operation", "a=1&adbz=&adcz=词组", false, 0, ""},
    {"an operation that is no number", "a=1&adbz=2x&adcz=词组", false, 0, ""},
    {"not a message at all", "hello", false, 0, ""},
};

TEST(ImeMessages, Parse) {
  for (const ParseCase& c : kParses) {
    SCOPED_TRACE(c.name);
    const std::optional<ImeMessage> message = parse_ime_message(c.text);
    ASSERT_EQ(message.has_value(), c.parsed);
    if (!message) continue;
    EXPECT_EQ(message->operation, c.operation);
    EXPECT_EQ(gb_to_utf8(message->phrase), c.phrase);
  }
}

// ---- The thread ----------------------------------------------------------------

class PhraseMailbox : public TempHome {
 protected:
  void SetUp() override {
    TempHome::SetUp();
    if (!load_generated_data_in_wubi_mode()) FAIL() << "no generated data";
    set_mailbox_timing({10ms, 200});  // 2 s
  }
  void TearDown() override {
    EXPECT_TRUE(eventually([] { return !phrase_mailbox_running(); }, 10s));
    set_mailbox_timing({});
    TempHome::TearDown();
  }

  bool block_exists() const { return message_key_.block_exists(); }

  // A request, as the phrase dialogs make it; returns once the thread
  // watches the block.
  static void request() {
    ASSERT_EQ(creatqvxcadd(), 0);
    ASSERT_TRUE(eventually([] { return phrase_mailbox_watching(); }));
  }
  // Posts as the data manager does, then waits until the thread took it.
  void post(const std::string& text) {
    {
      auto block = ImeMessageBlock::open();
      ASSERT_TRUE(block);
      block->post(text);
    }
    ASSERT_TRUE(eventually([this] {
      if (!block_exists()) return true;
      auto block = ImeMessageBlock::open();
      return !block || block->flag() == 0;
    }));
  }
  static bool finished() {
    return eventually([] { return !phrase_mailbox_running(); });
  }

  // Whether the dictionary holds the phrase (UTF-8) as a whole entry.
  static bool in_dictionary(const std::string& utf8) {
    DataBlockLock block(kCallerKeyEntry);
    const std::string dict(block.get() + lmmem0.dict_off, lmmem0.dict_len);
    const std::string phrase = gb(utf8);
    auto separator = [](char c) { return static_cast<unsigned char>(c) < 0x40; };
    for (std::size_t at = dict.find(phrase); at != std::string::npos; at = dict.find(phrase, at + 1)) {
      const std::size_t end = at + phrase.size();
      if ((at == 0 || separator(dict[at - 1])) && (end == dict.size() || separator(dict[end]))) return true;
    }
    return false;
  }
  static std::uint32_t dictionary_length() {
    DataBlockLock block(kCallerKeyEntry);
    return lmmem0.dict_len;
  }

  PrivateImeMessageKey message_key_{0x4E000000};
};

struct AnswerCase {
  const char* name;
  const char* message;
  const char* phrase;  // looked for afterwards
  bool present_before;
  bool present_after;
};

const AnswerCase kAnswers[] = {
    {"add", "a=1&adbz=1&adcz=好你", "好你", false, true},
    {"delete", "a=1&adbz=2&adcz=你好", "你好", true, false},
    {"dialog closed", "a=1&adbz=0&adcz=你好", "你好", true, true},
    {"malformed operation", "a=1&adbz=2x&adcz=你好", "你好", true, true},
    {"no operation", "a=1&adcz=你好", "你好", true, true},
    {"unknown operation", "a=1&adbz=5&adcz=你好", "你好", true, true},
};

TEST_F(PhraseMailbox, AnswerIsAppliedAndTheBlockRemoved) {
  for (const AnswerCase& c : kAnswers) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(in_dictionary(c.phrase), c.present_before);
    const std::uint32_t length = dictionary_length();
    request();
    post(c.message);
    EXPECT_TRUE(finished()) << "one answer ends the wait";
    EXPECT_EQ(in_dictionary(c.phrase), c.present_after);
    if (c.present_before == c.present_after) {
      EXPECT_EQ(dictionary_length(), length);
    }
    EXPECT_FALSE(block_exists()) << "the next exchange starts afresh";
    // The next case starts from the shipped dictionary again.
    for (const char* name : {"lumocyzk.zvd", "lumocyzk.bak"}) std::remove(data_file(name).c_str());
    ASSERT_TRUE(load_generated_data_in_wubi_mode());
  }
}

TEST_F(PhraseMailbox, AddedAndDeletedPhrasesAreListed) {
  request();
  post("a=1&adbz=1&adcz=好你");
  ASSERT_TRUE(finished());
  EXPECT_EQ(gb_to_utf8(read(data_file(kUserPhrasesFile))), "好你; ");
  request();
  post("a=1&adbz=2&adcz=你好");
  ASSERT_TRUE(finished());
  EXPECT_EQ(gb_to_utf8(read(data_file(kDeletedPhrasesFile))), "你好; ");
  EXPECT_NE(read(data_file("lumocyzk.zvd")).find(gb("好你; ")), std::string::npos);
}

TEST_F(PhraseMailbox, NewKeyColourIsLoaded) {
  write(data_file(kKeyColourFile), std::string("\x56\x34\x12\x00", 4));
  kcolor0 = kDefaultKeyColour;
  request();
  post("a=1&adbz=9&adcz=3599");
  ASSERT_TRUE(finished());
  EXPECT_EQ(kcolor0, 0x123456u);
}

TEST_F(PhraseMailbox, NoAnswerEndsTheWaitAndRemovesTheBlock) {
  const std::uint32_t length = dictionary_length();
  request();
  EXPECT_TRUE(block_exists());
  EXPECT_TRUE(eventually([] { return !phrase_mailbox_running(); }, 10s));
  EXPECT_FALSE(block_exists());
  EXPECT_EQ(dictionary_length(), length);
}

TEST_F(PhraseMailbox, SecondRequestWaitsLongerForBothAnswers) {
  // The second request comes 60% into the wait and the check after 120%:
  // the first deadline has passed, the extended one is 0.4 of a wait away,
  // enough for the two answers on a busy machine.
  set_mailbox_timing({10ms, 300});  // 3 s
  request();
  std::this_thread::sleep_for(1800ms);
  request();  // the delete dialog opened while the add dialog is up
  std::this_thread::sleep_for(1800ms);
  EXPECT_TRUE(phrase_mailbox_running()) << "the wait was extended";
  post("a=1&adbz=1&adcz=好你");
  EXPECT_TRUE(phrase_mailbox_running()) << "one dialog still owes its answer";
  post("a=1&adbz=2&adcz=你好");
  EXPECT_TRUE(finished());
  EXPECT_TRUE(in_dictionary("好你"));
  EXPECT_FALSE(in_dictionary("你好"));
  EXPECT_FALSE(block_exists());
}

TEST_F(PhraseMailbox, BlockThatIsNotThisUsersOwnIsRefused) {
  struct Foreign {
    const char* name;
    unsigned mode;
    bool other_owner;
  } foreign[] = {{"readable by everyone", 0666, false}, {"owned by another user", 0600, true}};
  for (const Foreign& f : foreign) {
    SCOPED_TRACE(f.name);
    if (f.other_owner && ::geteuid() != 0) continue;  // only root can hand a segment over
    const int id = ::shmget(message_key_.key(), kImeMessageBlockSize, IPC_CREAT | IPC_EXCL | static_cast<int>(f.mode));
    ASSERT_GE(id, 0);
    if (f.other_owner) {
      shmid_ds facts{};
      ASSERT_EQ(::shmctl(id, IPC_STAT, &facts), 0);
      facts.shm_perm.uid = 4242;
      ASSERT_EQ(::shmctl(id, IPC_SET, &facts), 0);
    }
    // Someone else's message waits in it.
    void* base = ::shmat(id, nullptr, 0);
    ASSERT_NE(base, reinterpret_cast<void*>(-1));
    std::strcpy(static_cast<char*>(base) + 4, "a=1&adbz=2&adcz=你好");
    *static_cast<std::int32_t*>(base) = 1;
    ::shmdt(base);

    ASSERT_EQ(creatqvxcadd(), 0);
    EXPECT_TRUE(finished()) << "the request is dropped at once";
    EXPECT_TRUE(in_dictionary("你好")) << "nothing read from the block";
    EXPECT_EQ(::shmget(message_key_.key(), 0, 0), id) << "another's block is left where it is";
    ::shmctl(id, IPC_RMID, nullptr);
  }
}

}  // namespace

namespace {

// A thread that cannot have the block says why in the debug log: 1 when no
// block could be got, 2 when it could not be attached.
TEST(PhraseMailboxLog, FailureLinesNameTheStepThatFailed) {
  EXPECT_EQ(mailbox_failure_line(ImeBlockFailure::kGet), "pthread10000--____________,err=1 ");
  EXPECT_EQ(mailbox_failure_line(ImeBlockFailure::kAttach), "pthread10000--____________,err=2 ");
}

}  // namespace
