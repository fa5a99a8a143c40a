// The data manager's side of the IME message block: it posts one message
// per dialog run, which the input-method process's phrase mailbox reads.
#pragma once

#include <string_view>

namespace datamgr {

// Posts `text` (cut on a character boundary to fit the block): attaches the
// block (created when missing), writes the text, raises the flag, detaches
// and pauses 100 us. 1 when posted; 0, after logging, when the block cannot
// be had.
int shuaxinsrfsj(std::string_view text);

}  // namespace datamgr
