// How far the sentence-memory searches look, by settings byte 54
// (sentence_search_span): span 0 inside the sentence memory (the first
// 64 KiB of the sentence region), span 1 over the whole region.
#pragma once

#include <cstdint>

std::int32_t getyjkjscd(std::int32_t flag);
