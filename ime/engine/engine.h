// What the other subsystems may call of the input engines.
#pragma once

#include <cstdint>

#include "ime/engine/composition.h"

// One key from the key service or the soft keyboard: an X keysym cut to 16
// bits. Leaves the reply text in outstrbuf0.
void lumokey(std::uint16_t key);
// The dispatcher, with the data block held by the caller.
int lumokey0(std::uint16_t key, char* block);
