// Leftovers of saves cut short: a process killed between writing a save's
// temporary file and renaming it over the saved file ("<name>.tmpXXXXXX",
// fileio.h) leaves the temporary file behind for good. The start-up of the
// input-method process removes them.
#pragma once

#include <string_view>

// True for the name of a file the system saves in the data dir or the
// user dir (a ".replaced" copy of one included).
bool is_saved_file_name(std::string_view name);

// True for "<saved file name>.tmp" followed by the six letters or digits
// that mkstemp puts there: a save's temporary file and nothing else.
bool is_save_temp_name(std::string_view name);

// True for any name followed by the save suffix and six mkstemp
// characters: the test for folders that only our programs write.
bool is_any_save_temp_name(std::string_view name);

// Removes the save temporary files of the data dir, the user dir and the
// data dir's own folders "tp" and "filer": only
// regular files, only names of is_save_temp_name, and never one that a save
// still holds (another of our processes writing it right now). Returns how
// many were removed.
int remove_stale_temp_files();
