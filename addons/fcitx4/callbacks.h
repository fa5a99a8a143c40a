// What the fcitx4 input method does in each of fcitx4's callbacks, without
// fcitx4 itself: the glue in rurur_ime.cpp hands over the caret and a way to
// commit, and turns the results into fcitx4's return values. The key rules,
// the key-service client and the process start are the ones both add-ons
// share (addons/shared).
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace fcitx4_addon {

// Results of a key callback as fcitx4 reads them (its IRV_TO_PROCESS and
// IRV_DO_NOTHING).
inline constexpr int kFcitxGoesOn = 0;
inline constexpr int kFcitxConsumed = 1;

// Commits UTF-8 text into the focused application.
using Commit = std::function<void(const std::string&)>;

// When fcitx4 creates the module: dirs, the fcitx4 request fields (no
// display kind, no scale), build choice and the first start.
void start();

// A key press and a key release; text to commit goes through `commit`.
int press(std::uint32_t key, const Commit& commit);
int release(std::uint32_t key, const Commit& commit);

// fcitx4 switched to this input method (Init): no tap is in progress.
void forget_taps();

// fcitx4 resets the input (caret update): command 2 "4".
void reset();

// After any switch of input method: focus-in when it is ours, else focus-out.
void switched(bool to_ours);

// When fcitx4 destroys the module: the process saves and ends. The stop
// command is no failure and restarts nothing.
void stop();

}  // namespace fcitx4_addon
