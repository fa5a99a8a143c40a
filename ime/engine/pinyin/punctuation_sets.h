// The sentence marks that end a remembered phrase or sentence.
#pragma once

#include <cstdint>

// 1 when the GB character (as it lies in memory, lead byte low) is in the
// set: 0 = 。 ， ； ？ ！, the ideographic space and 、; 1 = “ ” 《 》 、.
int isbdfh(std::uint16_t character, int set);
