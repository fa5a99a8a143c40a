// The fcitx5 engine and its factory. The engine keeps no state of its own:
// it hands the input context's caret, display kind and scale to the key
// classification and commits the text that comes back.
#pragma once

#include <fcitx/addonfactory.h>
#include <fcitx/addoninstance.h>
#include <fcitx/inputmethodengine.h>

namespace fcitx {
class Instance;
}

class vazivEroriz : public fcitx::InputMethodEngineV3 {
 public:
  // `instance` tells whether fcitx is shutting down.
  explicit vazivEroriz(fcitx::Instance* instance) : instance_(instance) {}
  ~vazivEroriz() override;
  void keyEvent(const fcitx::InputMethodEntry& entry, fcitx::KeyEvent& keyEvent) override;
  void activate(const fcitx::InputMethodEntry& entry, fcitx::InputContextEvent& event) override;
  void deactivate(const fcitx::InputMethodEntry& entry, fcitx::InputContextEvent& event) override;
  void reset(const fcitx::InputMethodEntry& entry, fcitx::InputContextEvent& event) override;

 private:
  fcitx::Instance* instance_;
};

class verarAredorEvoraro : public fcitx::AddonFactory {
 public:
  ~verarAredorEvoraro() override;
  fcitx::AddonInstance* create(fcitx::AddonManager* manager) override;
};
