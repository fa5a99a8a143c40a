// The user data files that a backup keeps and a restore brings back, in
// their fixed order, with the name each is restored under: nine of them
// come back as ".bak" replacements that the input-method process folds over
// the live file at its next load, the others replace the live file at once.
#pragma once

#include <string>
#include <string_view>

namespace datamgr {

inline constexpr int kRestorableFiles = 26;

// The stored name of row `index`; empty outside 0 .. kRestorableFiles - 1.
std::string getbcwj(int index);
// The name a stored file is restored under (its ".bak" form for the nine
// replacements, else the same name).
std::string getxtwjname(std::string_view stored);

}  // namespace datamgr
