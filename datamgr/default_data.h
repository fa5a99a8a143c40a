// Going back to the installed data: the professional phrase library and
// the user's data files are deleted from the data dir, so that the
// input-method process loads the shipped copies at its next start.
#pragma once

#include <string>
#include <vector>

namespace datamgr {

// The 26 professional phrase files "lumoq<letter>cz.zvd", 'a' to 'z'.
std::vector<std::string> professional_library_files();

// Everything the restore to defaults deletes, in order: the professional
// phrase files, the user data files of the backup set, the pending ".bak"
// replacements of those (which the next start would otherwise fold back
// over the shipped data), and the saved Pinyin choices with their ".bak";
// with each, the copies the input method kept of it (kept_copies.h).
std::vector<std::string> default_restore_files();

// Deletes the professional phrase library; the page's message.
std::string empty_professional_library();
// Deletes default_restore_files(); the page's message.
std::string restore_defaults();

}  // namespace datamgr
