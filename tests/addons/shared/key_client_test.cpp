#include <gtest/gtest.h>

#include "addon_fixture.h"
#include "fake_key_service.h"

using addon::outstrbuf0;

namespace {

class KeyClientTest : public AddonTest {
 protected:
  std::string socket_path() const { return addon::SERVICE_XZWB; }
};

TEST_F(KeyClientTest, GoodKeyReplyCarriesTextStateAndRequestFields) {
  FakeKeyService service(socket_path());
  ASSERT_TRUE(service.listening());
  service.reply_text("你好");
  service.state(kStEnglishMode, 1);
  service.state(kStKeyCount, 3);
  service.state(kStCapsLock, 2);
  service.state(kStBuildDigit, 4);
  addon::ibuswzx = 120;
  addon::ibuswzy = 340;
  addon::waybz = 2;
  addon::scale0 = 125;
  addon::kkey2 = 32;
  addon::sterrbz = 2;
  addon::runjs = 5;

  addon::lumokey('a');

  EXPECT_EQ(outstrbuf0, "你好");
  EXPECT_EQ(addon::szsj20, 1);
  EXPECT_EQ(addon::inkey, 3);
  EXPECT_TRUE(addon::iscapslock());
  EXPECT_EQ(addon::runbz0, 4);
  EXPECT_EQ(addon::sterrbz, 0);  // a good reply resets both counters
  EXPECT_EQ(addon::runjs, 0);
  EXPECT_EQ(addon::qvstart0, 9);
  const auto requests = service.requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].command, kCmdKey);
  EXPECT_EQ(requests[0].key, std::uint32_t{'a'});
  EXPECT_EQ(requests[0].shift_key, 32);
  EXPECT_EQ(requests[0].cursor_x, 120);
  EXPECT_EQ(requests[0].cursor_y, 340);
  EXPECT_EQ(requests[0].display_kind, 2u);
  EXPECT_EQ(requests[0].scale, 125);
  EXPECT_TRUE(started_.empty());
}

TEST_F(KeyClientTest, ReplyTextIsReadUpToByte2040) {
  FakeKeyService service(socket_path());
  service.reply_text(std::string(2040, 'a'));
  addon::lumokey('a');
  EXPECT_EQ(outstrbuf0, std::string(kReplyTextMax, 'a'));
}

TEST_F(KeyClientTest, StateAndTypeKeyRepliesLeaveNoText) {
  FakeKeyService service(socket_path());
  service.reply_text("stale");
  service.state(kStSoftKeyShown, 1);
  addon::state_request(true);
  EXPECT_EQ(outstrbuf0, "");
  EXPECT_EQ(addon::skbz, 1);
  addon::simulate_key0('5');
  EXPECT_EQ(outstrbuf0, "");
  const auto requests = service.requests();
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[0].command, kCmdState);
  EXPECT_EQ(requests[0].text, "3");  // Caps Lock: the process toggles its state
  EXPECT_EQ(requests[1].command, kCmdTypeKey);
  EXPECT_EQ(requests[1].key, std::uint32_t{'5'});
}

// A malformed reply commits nothing (never a stray "X"); three in a row are
// tolerated, the fourth restarts the process, and a good reply clears the count.
TEST_F(KeyClientTest, MalformedRepliesRestartAfterTheFourth) {
  for (FakeKeyService::Answer answer : {FakeKeyService::Answer::Short, FakeKeyService::Answer::WrongMagic}) {
    SCOPED_TRACE(answer == FakeKeyService::Answer::Short ? "short" : "wrong magic");
    addon::reset_addon_state();
    started_.clear();
    FakeKeyService service(socket_path());
    service.answer(answer);
    service.reply_text("你");
    for (int i = 1; i <= 3; ++i) {
      addon::lumokey('a');
      EXPECT_EQ(outstrbuf0, "");
      EXPECT_EQ(addon::sterrbz, i);
    }
    EXPECT_TRUE(started_.empty());
    addon::lumokey('a');
    EXPECT_EQ(outstrbuf0, "");
    ASSERT_EQ(started_.size(), 1u);
    EXPECT_EQ(started_[0], ArgVector{install_file("qvsrfz0")});
    EXPECT_EQ(addon::sterrbz, 0);
    EXPECT_EQ(addon::runjs, 1);

    service.answer(FakeKeyService::Answer::Good);
    addon::lumokey('a');
    EXPECT_EQ(outstrbuf0, "你");
    EXPECT_EQ(addon::sterrbz, 0);
    EXPECT_EQ(addon::runjs, 0);
  }
}

TEST_F(KeyClientTest, NoListenerRestartsAtOnce) {
  addon::lumokey('a');
  EXPECT_EQ(outstrbuf0, "");
  ASSERT_EQ(started_.size(), 1u);
  EXPECT_EQ(addon::runjs, 1);

  FakeKeyService service(socket_path());
  service.reply_text("你");
  addon::lumokey('a');
  EXPECT_EQ(outstrbuf0, "你");
  EXPECT_EQ(addon::sterrbz, 0);
  EXPECT_EQ(addon::runjs, 0);
  EXPECT_EQ(started_.size(), 1u);
}

// A process that accepts and never answers cannot hold fcitx's thread: the
// exchange gives up, commits nothing and counts as a failed exchange.
TEST_F(KeyClientTest, ServerThatNeverAnswersTimesOut) {
  FakeKeyService service(socket_path());
  service.answer(FakeKeyService::Answer::Silent);
  addon::lumokey('a');
  EXPECT_EQ(outstrbuf0, "");
  EXPECT_EQ(started_.size(), 1u);
}

// Each answered exchange leaves a socket made for the next one. It carries
// nothing of the process it last reached: a restarted process is reached
// with it, and a process that stops answering still times out.
TEST_F(KeyClientTest, SocketMadeAheadReachesARestartedProcessAndStillTimesOut) {
  {
    FakeKeyService first(socket_path());
    first.reply_text("你");
    addon::lumokey('a');
    EXPECT_EQ(outstrbuf0, "你");
  }
  {
    FakeKeyService restarted(socket_path());
    restarted.reply_text("好");
    addon::lumokey('b');
    EXPECT_EQ(outstrbuf0, "好");
    ASSERT_EQ(restarted.requests().size(), 1u);
    EXPECT_EQ(restarted.requests()[0].key, static_cast<std::uint32_t>('b'));
  }
  FakeKeyService silent(socket_path());
  silent.answer(FakeKeyService::Answer::Silent);
  EXPECT_TRUE(started_.empty());
  addon::lumokey('c');
  EXPECT_EQ(outstrbuf0, "");
  EXPECT_EQ(started_.size(), 1u);
}

// A socket path that does not fit the address is refused, never cut.
TEST_F(KeyClientTest, OverlongSocketPathFailsAsNoConnection) {
  addon::SERVICE_XZWB = "/tmp/" + std::string(150, 'x');
  std::string text = "1";
  EXPECT_EQ(addon::postsrfxxurl(text, kCmdState), addon::kNoConnection);
  EXPECT_EQ(text, "");
}

// The focus-out sent while fcitx shuts down finds the process gone: that
// starts nothing (it would only be ended again), where the same command at
// any other time restarts it.
TEST_F(KeyClientTest, FocusOutAtExitStartsNothingWhenTheProcessIsGone) {
  addon::closewindow_at_exit();
  EXPECT_TRUE(started_.empty());
  EXPECT_EQ(outstrbuf0, "");
  addon::closewindow();
  EXPECT_EQ(started_.size(), 1u);
}

// The stop command is answered by the process ending, not by a reply: that
// is no failure and starts nothing.
TEST_F(KeyClientTest, StopCommandIsNoFailure) {
  FakeKeyService service(socket_path());
  EXPECT_TRUE(addon::closeqvsrf());
  EXPECT_EQ(addon::sterrbz, 0);
  EXPECT_TRUE(started_.empty());
  const auto requests = service.requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].command, kCmdStop);
  EXPECT_EQ(requests[0].text, "6");
}

}  // namespace
