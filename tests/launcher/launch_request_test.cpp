// The launcher's arguments: what it passes on to the data manager, and what
// it refuses.
#include "launcher/launch_request.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Args = std::vector<std::string>;

// An argument must come out byte for byte as it went in: quotes, "&&", a newline or a leading "--"
// stay inside one string. A missing argument and an empty one stay distinct, so {"addcz"} yields
// one word and {"addcz", ""} yields two.
TEST(LaunchRequest, AcceptedWordsBecomeTheDataManagersArguments) {
  struct Case {
    Args args;
    Args datamgr;
  };
  const Case cases[] = {
      {{"sjgl"}, {}},  // the main window: no sub-command at all
      {{"addcz", "好 \"你\""}, {"addcz", "好 \"你\""}},
      {{"delcz", "a;b && touch x"}, {"delcz", "a;b && touch x"}},
      {{"addcz", ""}, {"addcz", ""}},
      {{"addcz"}, {"addcz"}},
      {{"xxts", "词库已经更新。\n第二行"}, {"xxts", "词库已经更新。\n第二行"}},
      {{"ysxz"}, {"ysxz"}},
      {{"wzyjk"}, {"wzyjk"}},
      {{"qvjc", "--display=:9"}, {"qvjc", "--display=:9"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args[0]);
    std::string error;
    const auto request = launcher::parse_request(c.args, error);
    // Fatal, because the next check dereferences the request; a refusal here also ends the loop,
    // so later rows do not run.
    ASSERT_TRUE(request) << error;
    EXPECT_EQ(launcher::datamgr_arguments(*request), c.datamgr);
    EXPECT_EQ(error, "");
  }
}

// Words match exactly, case included, and an empty string still counts as an argument: {"ysxz",
// ""} is refused.
TEST(LaunchRequest, RefusedArgumentsSayWhy) {
  struct Case {
    Args args;
    const char* error;
  };
  const Case cases[] = {
      {{}, "no sub-command"},
      {{"qvsrfsjgl"}, "unknown sub-command \"qvsrfsjgl\""},
      {{"ADDCZ", "x"}, "unknown sub-command \"ADDCZ\""},
      {{""}, "unknown sub-command \"\""},
      {{"--help"}, "unknown sub-command \"--help\""},
      {{"sjgl", "x"}, "\"sjgl\" takes no argument"},
      {{"ysxz", ""}, "\"ysxz\" takes no argument"},
      {{"wzyjk", "x"}, "\"wzyjk\" takes no argument"},
      {{"addcz", "a", "b"}, "\"addcz\" takes one argument, got 2"},
  };
  for (const Case& c : cases) {
    // The first row has no words, so args[0] may be read only after the empty check.
    SCOPED_TRACE(c.args.empty() ? "(none)" : c.args[0]);
    std::string error;
    EXPECT_FALSE(launcher::parse_request(c.args, error));
    EXPECT_EQ(error, c.error);
  }
}

}  // namespace
