// Where the key-service socket and its lock live. The input-method process
// (server) and the engine add-ons (clients) both ask here, so they always
// agree on the path.
//
// The place is the data dir, as long as this user may create files in it.
// A data dir the user made read-only (or one that could not be created)
// would keep the process from serving keys at all, although it can load
// its data and serve them without writing there: the socket then goes to
// a private folder "divovazedu" under $XDG_RUNTIME_DIR (this user's, mode
// 0700, made here when missing). When neither can be used the place is
// empty and `problem` says why.
#pragma once

#include <string>

struct KeyServicePlace {
  std::string socket;   // the socket's path; its lock is "<socket>.lock"
  bool in_data_dir = false;
  std::string problem;  // why no place could be used, when `socket` is empty
};

// Name of the private folder under $XDG_RUNTIME_DIR.
inline constexpr char kRuntimeFolderName[] = "divovazedu";

// Looks the place up (the directories must be set: getlmwbdir).
KeyServicePlace key_service_place();
