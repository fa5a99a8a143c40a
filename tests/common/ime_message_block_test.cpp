/*
 * Tests the shared memory block that carries one text message and a flag between processes. open()
 * creates the segment or attaches to an existing one and returns null if it refuses it; post()
 * stores the text and raises the flag, which the reader lowers with set_flag(0). A System V
 * segment stays until it is removed, not until its creator exits.
 */
#include "common/ime_message_block.h"

#include <gtest/gtest.h>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "support/ime_message_key.h"

namespace {

// Every test uses a key of its own process, never the real 3599.
class ImeMessageBlockTest : public ::testing::Test {
 protected:
  PrivateImeMessageKey message_key_{0x4D000000};
};

TEST_F(ImeMessageBlockTest, KeyComesFromTheEnvironmentOnlyWhenValid) {
  EXPECT_EQ(ime_message_key(), message_key_.key());
  // Zero, a negative number, trailing letters, an empty value and a number beyond 32 bits each
  // fall back to the default key.
  for (const char* bad : {"0", "-5", "12x", "", "99999999999"}) {
    ::setenv(kImeMessageKeyEnv, bad, 1);
    EXPECT_EQ(ime_message_key(), kImeMessageKey) << bad;
  }
}

TEST_F(ImeMessageBlockTest, CreatedPrivateToThisUserWithItsLayout) {
  auto block = ImeMessageBlock::open();
  ASSERT_NE(block, nullptr);
  shmid_ds facts{};
  ASSERT_EQ(::shmctl(block->id(), IPC_STAT, &facts), 0);
  EXPECT_EQ(facts.shm_perm.mode & 0777, 0600u);
  EXPECT_EQ(facts.shm_perm.uid, ::geteuid());
  EXPECT_EQ(facts.shm_segsz, kImeMessageBlockSize);
  // The kernel fills a new segment with zeros, which reads as a lowered flag and an empty text.
  EXPECT_EQ(block->flag(), 0);
  EXPECT_EQ(block->text(), "");
}

TEST_F(ImeMessageBlockTest, PostedMessageIsSeenByAnotherProcess) {
  // The child leaves through _exit so that it does not run the rest of the test program, and its
  // status tells whether open() worked.
  const pid_t child = ::fork();
  if (child == 0) {
    auto block = ImeMessageBlock::open();
    if (block) block->post(ime_message_text(kImeAddPhrase, "词组"));
    ::_exit(block ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  // Opened only after the child has ended, so the message is complete and must have outlived its
  // sender.
  auto block = ImeMessageBlock::open();
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(block->flag(), 1);
  EXPECT_EQ(block->text(), "a=1&adbz=1&adcz=词组");
  block->set_flag(0);
  EXPECT_TRUE(block->remove());
}

TEST_F(ImeMessageBlockTest, TextAndPhraseAreCutOnCharacterBoundaries) {
  // 17 three-byte characters: 51 bytes, cut to 16 characters (48 bytes).
  std::string phrase;
  for (int i = 0; i < 17; ++i) phrase += "字";
  EXPECT_EQ(ime_message_text(kImeDeletePhrase, phrase), "a=1&adbz=2&adcz=" + phrase.substr(0, 48));
  EXPECT_EQ(ime_message_text(kImeNoChange, ""), "a=1&adbz=0&adcz=");
  EXPECT_EQ(ime_message_text(kImeKeyColour, kImeKeyColourTag), "a=1&adbz=9&adcz=3599");

  auto block = ImeMessageBlock::open();
  ASSERT_NE(block, nullptr);
  // The first "字" would take bytes 398 to 400, one more than the 399 available, so it is dropped
  // whole and 397 bytes remain.
  std::string long_text(397, 'a');
  long_text += "字字";  // the first one crosses byte 399
  block->post(long_text);
  EXPECT_EQ(block->text(), std::string(397, 'a'));
  EXPECT_EQ(block->flag(), 1);
}

TEST_F(ImeMessageBlockTest, SegmentOpenToOthersOrOfAnotherUserIsRefused) {
  // Made with shmget directly to get mode 0666, which open() would not give; the umask does not
  // apply to segments.
  const int id = ::shmget(message_key_.key(), kImeMessageBlockSize, IPC_CREAT | 0666);
  ASSERT_GE(id, 0);
  EXPECT_EQ(ImeMessageBlock::open(), nullptr);  // open to everyone

  shmid_ds facts{};
  // IPC_SET writes owner and mode together, so the current values are read first and only one is
  // changed at a time.
  ASSERT_EQ(::shmctl(id, IPC_STAT, &facts), 0);
  facts.shm_perm.mode = 0600;
  ASSERT_EQ(::shmctl(id, IPC_SET, &facts), 0);
  EXPECT_NE(ImeMessageBlock::open(), nullptr);  // now private to us

  // Its owner changed to someone else: refused even though the mode is 0600.
  facts.shm_perm.uid = ::geteuid() + 4242;
  // The system may refuse the change of owner, and the check is then skipped. The creator is still
  // this user, so a refusal by open() rests on the owner alone.
  if (::shmctl(id, IPC_SET, &facts) == 0) {
    EXPECT_EQ(ImeMessageBlock::open(), nullptr);
  }
}

// The arguments are owner, creator, mode, size and the current user. Both ids must match and no
// group or other bit may be set, but 0400 passes. A larger size such as 4096 is accepted, while
// 100 is too small.
TEST(ImeMessageBlockTrust, OwnerCreatorModeAndSize) {
  const uid_t me = 1000;
  EXPECT_TRUE(ime_block_trusted(me, me, 0600, 516, me));
  EXPECT_TRUE(ime_block_trusted(me, me, 0400, 4096, me));
  EXPECT_FALSE(ime_block_trusted(me, me, 0660, 516, me));
  EXPECT_FALSE(ime_block_trusted(me, me, 0604, 516, me));
  EXPECT_FALSE(ime_block_trusted(me, 1001, 0600, 516, me));  // created by another user, handed over
  EXPECT_FALSE(ime_block_trusted(1001, me, 0600, 516, me));
  EXPECT_FALSE(ime_block_trusted(me, me, 0600, 100, me));
}

}  // namespace
