// The status bar's place in the stacking order.
//
// Every paint of the bar raises it, so that another application's window
// never hides it for good. A plain raise also put it above the process's
// own popups that stood over it: the menu opens overlapping the bar by half
// an entry, and the soft keyboard and the panel may stand over it, so their
// last rows went under the bar at its next paint (a hover, a key, an
// Expose). Raising the popups again after the bar would expose the bar and
// them in turn, and every Expose of the bar paints it: so the bar is put
// once, in one request, right above the highest window of another client
// over it, and the popups that were between go back above it.
#include "ime/windows/status_stacking.h"

#include <algorithm>

#include "ime/display/x_display.h"
#include "ime/service/key_service_commands.h"  // flag_menu1

std::vector<StackStep> status_bar_restack(const std::vector<Window>& bottom_first, Window bar,
                                          const std::vector<Window>& own) {
  const auto at = std::find(bottom_first.begin(), bottom_first.end(), bar);
  if (at == bottom_first.end()) return {{bar, 0}};
  const auto ours = [&own](Window w) { return std::find(own.begin(), own.end(), w) != own.end(); };
  // The highest window over the bar that is not ours.
  auto top_foreign = bottom_first.end();
  for (auto it = at + 1; it != bottom_first.end(); ++it)
    if (!ours(*it)) top_foreign = it;
  if (top_foreign == bottom_first.end()) return {};

  std::vector<StackStep> steps{{bar, *top_foreign}};
  Window previous = bar;
  for (auto it = at + 1; it != top_foreign; ++it) {
    if (!ours(*it)) continue;
    steps.push_back({*it, previous});
    previous = *it;
  }
  return steps;
}

namespace {

// The children of the bar's parent (the root), bottom first; empty when
// the server cannot say.
std::vector<Window> siblings_of_bar() {
  Window root = 0, parent = 0, grandparent = 0;
  Window* children = nullptr;
  unsigned count = 0;
  if (!XQueryTree(display, window1, &root, &parent, &children, &count)) parent = 0;
  if (children) XFree(children);
  children = nullptr;
  count = 0;
  std::vector<Window> stack;
  if (parent && XQueryTree(display, parent, &root, &grandparent, &children, &count) && children)
    stack.assign(children, children + count);
  if (children) XFree(children);
  return stack;
}

}  // namespace

void raise_status_bar() {
  if (!display || !window1) return;
  const std::vector<Window> stack = siblings_of_bar();
  // The menu, panel and pages (window4), the soft keyboard (window5) and the
  // submenu while it has window3. The composition and candidate windows stay
  // under a bar that is painted after them, as before: they follow the caret
  // and come back at its next key.
  std::vector<Window> own{window4, window5};
  if (flag_menu1 != 0) own.push_back(window3);
  for (const StackStep& step : status_bar_restack(stack, window1, own)) {
    if (step.sibling == 0) {
      XRaiseWindow(display, step.window);
      continue;
    }
    XWindowChanges changes{};
    changes.sibling = step.sibling;
    changes.stack_mode = Above;
    XConfigureWindow(display, step.window, CWSibling | CWStackMode, &changes);
  }
}
