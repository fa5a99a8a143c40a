// Sentence memory: every committed text is gathered into sentences, and a
// finished sentence is put at the front of a 64 KiB memory (the image of
// "cwbzlcz1.zvd", newest first, each sentence followed by one blank). The
// memory, with the hot words and article texts behind it in the sentence
// region, drives the prediction of what follows the last characters typed.
#pragma once

#include <cstddef>
#include <cstdint>

#include "common/snapshots.h"  // kSentenceMemorySize: the memory at the start of the region

// A commit longer than this is not gathered.
inline constexpr std::size_t kGatherMaxCommit = 98;
// A gathered sentence longer than this is stored at once.
inline constexpr std::size_t kGatherFlushAt = 40;
// Shorter sentences are never stored.
inline constexpr std::size_t kSentenceMinStored = 6;
// The deletion measures a sentence up to this many bytes.
inline constexpr std::size_t kDeletedSentenceMax = 100;

// The last (at most five) characters of the sentence being gathered: the key
// of the prediction.
inline constexpr std::size_t kYjendSize = 20;
extern char yjend[kYjendSize];

// The search spans by the sentence_search_span setting: flag 0 the span in
// the memory, flag 1 the span over the whole sentence region.
int getyjkjscd(int flag);

// Gathers a committed text (GB), computes the prediction into out (at least
// 50 bytes) when predict is set, and stores the gathered sentence when the
// text ends one or the sentence grows past 40 bytes.
void yjtj(const char* text, char* out, std::uint8_t predict, char* block);

// Puts a sentence at the front of the memory: a stored sentence that
// contains it moves to the front (unless the prompt was shortened and the
// lengths differ), else it is inserted.
void yjtj1(const char* sentence, char* block);

// Deletes the first stored sentence that contains text.
void delyj(const char* text, char* block);
