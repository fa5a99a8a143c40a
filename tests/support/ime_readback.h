// Reading back what a data-manager page saved, the way the input-method
// process does: load the saved data at start-up in Wubi mode, then type
// keys through the real key entry (with the recording window double).
#pragma once

#include <cstring>
#include <functional>
#include <string>

#include "common/common.h"
#include "ime/engine/composition.h"
#include "ime/engine/engine.h"
#include "ime/engine/key_entry.h"
#include "ime/engine/shared_state.h"
#include "ime/engine/learning/learning_state.h"
#include "ime/engine/learning/phrase_hint.h"
#include "ime/engine/pinyin/chosen_phrases.h"
#include "ime/engine/system_keys.h"
#include "support/window_double.h"

// Loads the saved files as the process does at start; false when the load
// failed. `settings` may change the settings (Wubi mode by default) before
// the data is loaded.
inline bool load_ime_data(const std::function<void()>& settings = {}) {
  reset_window_double();
  reset_shift_tap_clock();
  std::memset(&szsj1, 0, sizeof szsj1);
  loadszsjFile();
  szsj1.pinyin_mode = 0;
  szsj1.free_form_wubi = 0;
  szsj1.english_mode = 0;
  fywbbz = 0;
  if (settings) settings();
  if (lmloadwj() != 1) return false;
  setlumo1();
  krset();
  skna = 1;
  big5bz = 0;
  qvsrfstbz1 = 1;
  lmstrat1 = 0;
  return true;
}

// The learning state of a freshly started process: no sentence gathered
// for the memory, no automatic-phrase run, an empty phrase window, no
// Pinyin choice remembered. A second load in the same test process starts
// from it again.
inline void forget_learning_session() {
  std::memset(yjtjq, 0, sizeof yjtjq);
  clear_chosen_phrases();
  yjdhbz1 = 0;
  aazcbz = 0;
  reset_phrase_window();
}

// Types the keys; everything committed, as UTF-8.
inline std::string type(const std::string& keys) {
  std::string committed;
  for (char key : keys) {
    lumokey(static_cast<unsigned char>(key));
    committed += outstrbuf0;
  }
  return committed;
}
