#include "addons/fcitx5/rurur_engine.h"

#include <fcitx/event.h>
#include <fcitx/inputcontext.h>
#include <fcitx/instance.h>

#include <cstdio>
#include <exception>

#include "addons/shared/addon_state.h"
#include "addons/shared/context_facts.h"
#include "addons/shared/key_classifier.h"
#include "addons/shared/key_client.h"
#include "addons/shared/process_starter.h"
#include "common/debuglog.h"
#include "common/dirs.h"

namespace {

// Code logged with a failed focus callback.
constexpr int kCallbackFailure = 2001;

void log_failure(const char* where) {
  char line[80];
  std::snprintf(line, sizeof line, "vazivEroriz::%s00000ERR=%d", where, kCallbackFailure);
  wlmdbg(line);
}

void take_caret(const fcitx::InputContext& context) {
  const fcitx::Rect& caret = context.cursorRect();
  addon::set_caret(caret.left(), caret.top());
}

void take_scale(const fcitx::InputContext& context) {
  addon::scale0 = addon::scale_percent(context.scaleFactor());
}

void forget_taps() {
  addon::ctrlkeybz = 0;
  addon::shiftkeybz = 0;
}

// fcitx keeps some Shift presses to itself (the left Shift is one of its own
// switching keys), so the tap state may never have seen the Shift held with
// a key, and Shift+F11, Shift+F12 or Shift+Space would go by as plain keys.
// A key press says itself whether Shift is held: the tap state follows it.
void follow_held_shift(const fcitx::Key& key) {
  if (key.isModifier()) return;
  const bool held = key.states().test(fcitx::KeyState::Shift);
  if (held && addon::shiftkeybz == 0) {
    addon::shiftkeybz = 1;
  } else if (!held && addon::shiftkeybz != 0) {
    addon::shiftkeybz = 0;  // released where the add-on did not see it
  }
}

}  // namespace

vazivEroriz::~vazivEroriz() {
  try {
    // fcitx is going away: a process that is already gone is no failure,
    // and nothing is started again.
    addon::closewindow_at_exit();
    addon::qvstart0 = 9;
    // The process saves and ends.
    addon::stop_started_process();
  } catch (...) {
    log_failure("~");
  }
}

void vazivEroriz::activate(const fcitx::InputMethodEntry&, fcitx::InputContextEvent& event) {
  fcitx::InputContext* context = event.inputContext();
  if (!context) return;
  try {
    take_caret(*context);
    addon::waybz = addon::display_kind(context->display());
    take_scale(*context);
    addon::krset();
    forget_taps();
  } catch (...) {
    log_failure("activate");
  }
}

void vazivEroriz::deactivate(const fcitx::InputMethodEntry&, fcitx::InputContextEvent&) {
  try {
    // While fcitx shuts down its input contexts lose focus: a failed
    // exchange then must not start a process that would only be ended.
    if (instance_ && instance_->exiting()) {
      addon::closewindow_at_exit();
    } else {
      addon::closewindow();
    }
    addon::qvstart0 = 9;
  } catch (...) {
    log_failure("deactivate");
  }
}

void vazivEroriz::reset(const fcitx::InputMethodEntry&, fcitx::InputContextEvent& event) {
  if (fcitx::InputContext* context = event.inputContext()) {
    take_caret(*context);
    take_scale(*context);
  }
  forget_taps();
  addon::caret_reset();
}

void vazivEroriz::keyEvent(const fcitx::InputMethodEntry&, fcitx::KeyEvent& keyEvent) {
  fcitx::InputContext* context = keyEvent.inputContext();
  if (!context) return;
  take_caret(*context);
  const std::uint32_t key = keyEvent.key().sym();
  if (!keyEvent.isRelease()) follow_held_shift(keyEvent.key());
  const int result = keyEvent.isRelease() ? addon::DoReleaseInput(key) : addon::lmDoInput(key);
  if (!addon::outstrbuf0.empty()) {
    context->commitString(addon::outstrbuf0);
    keyEvent.filterAndAccept();
    addon::outstrbuf0.clear();
  } else if (result == addon::kConsumed) {
    context->commitString("");
    keyEvent.filterAndAccept();
  }
}
