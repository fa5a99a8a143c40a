/*
 * Defines the shared learning state, starting with no text and no code.
 */
#include "ime/engine/learning/learning_state.h"

char yjtjq[kYjtjqSize] = {};
std::int32_t yjdhbz1 = 0;
char inbuf[kInbufSize] = {};
std::int32_t inkey = 0;
std::uint8_t aazcbz = 0;
