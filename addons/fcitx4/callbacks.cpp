#include "addons/fcitx4/callbacks.h"

#include "addons/shared/addon_state.h"
#include "addons/shared/key_classifier.h"
#include "addons/shared/key_client.h"
#include "addons/shared/process_starter.h"
#include "common/dirs.h"

namespace fcitx4_addon {

namespace {

// Hands the reply text (if any) to fcitx4 and leaves the buffer empty.
void deliver(const Commit& commit) {
  if (addon::outstrbuf0.empty()) return;
  commit(addon::outstrbuf0);
  addon::outstrbuf0.clear();
}

int fcitx_result(int addon_result) {
  return addon_result == addon::kConsumed ? kFcitxConsumed : kFcitxGoesOn;
}

}  // namespace

void start() {
  getlmwbdir();
  addon::fcitx_generation = addon::kFcitx4;
  // fcitx4 tells neither the display kind nor the scale: the process keeps its own.
  addon::waybz = 0;
  addon::scale0 = 0;
  addon::rururCreate();
}

int press(std::uint32_t key, const Commit& commit) {
  const int result = addon::lmDoInput(key);
  deliver(commit);
  return fcitx_result(result);
}

int release(std::uint32_t key, const Commit& commit) {
  const int result = addon::DoReleaseInput(key);
  deliver(commit);
  return fcitx_result(result);
}

void forget_taps() {
  addon::ctrlkeybz = 0;
  addon::shiftkeybz = 0;
}

void reset() { addon::caret_reset(); }

void switched(bool to_ours) {
  if (!to_ours) {
    addon::closewindow();
    addon::qvstart0 = 9;
    return;
  }
  addon::krset();
  forget_taps();
}

void stop() {
  // The process we started is ended by its pid if the stop command does not
  // end it; one started before us (by an earlier fcitx) gets the command alone.
  if (addon::started_process() > 0) {
    addon::stop_started_process();
  } else {
    addon::closeqvsrf();
  }
}

}  // namespace fcitx4_addon
