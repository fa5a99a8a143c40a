// State of the learning steps that the key entry, the dispatcher and the
// resets also read or clear.
#pragma once

#include <cstddef>
#include <cstdint>

// The sentence being gathered (GB): text committed since the last sentence
// end. The quick phrase add reads its last characters, the duplicate-code
// ordering its context.
inline constexpr std::size_t kYjtjqSize = 100;
extern char yjtjq[kYjtjqSize];
// 1 when the user shortened the prompted sentence with ','; cleared by
// every insertion into or deletion from the sentence memory.
extern std::int32_t yjdhbz1;
// The typed Wubi code, recorded by the dispatcher for the code hint.
inline constexpr std::size_t kInbufSize = 30;
extern char inbuf[kInbufSize];
extern std::int32_t inkey;  // bytes in inbuf
// The hint step's report for the automatic phrase making: 2 x L - 2 when
// the last L committed characters form a dictionary phrase, 1 when they
// form none, 100 while the phrase making runs the check itself; the
// dispatcher clears it before each hint step.
extern std::uint8_t aazcbz;
