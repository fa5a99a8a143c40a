// Where a paint puts the status bar among the X server's top-level windows:
// above other clients' windows, below the process's own popups that were
// above it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ime/windows/status_stacking.h"

namespace {

constexpr Window kBar = 1;
constexpr Window kMenu = 4, kKeyboard = 5;  // the process's own
constexpr Window kEditor = 100, kTooltip = 101;  // other clients'

TEST(StatusBarRestack, AboveOtherClientsBelowOwnPopups) {
  const std::vector<Window> own{2, 3, kMenu, kKeyboard};
  struct Case {
    std::string what;
    std::vector<Window> bottom_first;
    std::vector<StackStep> steps;
  };
  const Case cases[] = {
      {"on top already", {kEditor, kBar}, {}},
      {"only our own popups above: left alone", {kEditor, kBar, kMenu, kKeyboard}, {}},
      {"another client above: the bar goes right above it", {kBar, kEditor}, {{kBar, kEditor}}},
      {"our popup under another client's window comes back above the bar",
       {kBar, kMenu, kEditor, kKeyboard},
       {{kBar, kEditor}, {kMenu, kBar}}},
      {"two popups between keep their order",
       {kBar, kMenu, kKeyboard, kEditor, kTooltip},
       {{kBar, kTooltip}, {kMenu, kBar}, {kKeyboard, kMenu}}},
      {"a bar the server did not list is raised", {kEditor}, {{kBar, 0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(status_bar_restack(c.bottom_first, kBar, own), c.steps);
  }
}

}  // namespace
