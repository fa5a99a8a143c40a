// What the user must be told about this process, handed to the add-on with
// a ready ping's reply (the add-on shows each line once where the user
// looks): problems that the log alone would keep from them.
#pragma once

#include <string>

// One line per problem, each ended by '\n'; empty when there is none.
std::string process_notices();
