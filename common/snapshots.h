// Daily snapshots of the two sentence stores, so the user can take back
// what was remembered recently: "cwbyj11.zvd", "cwbyj12.zvd" and
// "cwbyj13.zvd" hold store 1 ("cwbzlcz1.zvd", the sentence memory) as it
// was at the start of today, of yesterday and of the day before; 21 to 23
// do the same for store 2 ("cwbzlcz2.zvd"). All files live in the data dir.
#pragma once

#include <cstddef>
#include <string>

inline constexpr char kSentenceStore1[] = "cwbzlcz1.zvd";
inline constexpr char kSentenceStore2[] = "cwbzlcz2.zvd";
// Bytes of the sentence memory at the start of the sentmem region.
inline constexpr std::size_t kSentenceMemorySize = 0x10000;

// The choice of the remembered-sentences page: 1 back to the start of
// today, 2 of yesterday, 3 of the day before, 4 delete everything; others
// do nothing. Set by the settings panel, read by setfzgl_20.
extern int fzglcz;

// Copies source to destination atomically. A missing or unreadable source
// leaves the destination as it was. 0 on success, -1 otherwise.
int lmcopy(const std::string& source, const std::string& destination);

// The daily rotation, once at start-up: when the store was last changed on
// an earlier (or a later) day than today, the snapshots move on by the
// days between and the store's date becomes today, so a second start on the
// same day changes nothing.
void initczwj();

// Applies fzglcz to the stores. A restore from a snapshot that does not
// exist yet (nothing was remembered before its day) empties the store and
// the younger snapshots: a deletion the user asked for always deletes. `data` is the data block the caller holds
// (or null): its sentence memory takes the restored store 1, or is
// cleared for a deletion, so the next save keeps the user's choice.
void setfzgl_20(char* data);
