// The command-line downloader "curl", which a fetch falls back to when
// libcurl's answer is not acceptable (a library that cannot reach the
// server where the program can, behind a proxy the program is set up for).
// It is run from an argument vector, never through a shell; the request
// script's form (which holds the password) reaches it on its standard
// input, never among its arguments, where every user of the machine can
// read it.
#pragma once

#include <chrono>
#include <cstddef>
#include <string>

#include "common/spawn.h"
#include "datamgr/server/http_fetch.h"

namespace datamgr {

inline constexpr char kDownloaderProgram[] = "curl";
// The answer file in the data dir.
inline constexpr char kDownloaderAnswer[] = "downfil0.dat";
// The program has the settings' time-out for its transfer and this much
// more to start and end before it is killed.
inline constexpr std::chrono::seconds kDownloaderGrace{5};

// The downloader's arguments: the answer into `answer_path`; with `post`,
// the form read from standard input and sent with POST to `url`, else a
// GET of `url`. Certificates are checked (with the settings' ca_file when
// there is one), only https and http are spoken, no redirect is followed
// and the user's own ~/.curlrc is not read; an HTTP error leaves the file
// empty.
ArgVector downloader_arguments(const ServerSettings& settings, const std::string& url, bool post,
                               const std::string& answer_path);

// Runs the downloader for `url` (POSTing `form` when it is not empty) and
// returns at most `max` bytes of what it left in "downfil0.dat" ("" when
// nothing arrived, or when the program did not end well: a transfer cut
// short is not taken for the whole answer). The file is made for the user alone before the
// program writes it and is removed once read. Refuses, as fetch does, an
// address that is neither https nor loopback.
std::string download_with_program(const ServerSettings& settings, const std::string& url, const std::string& form,
                                   std::size_t max);

}  // namespace datamgr
