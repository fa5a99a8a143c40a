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
#include "datamgr/server/certificates.h"
#include "datamgr/server/http_fetch.h"

namespace datamgr {

inline constexpr char kDownloaderProgram[] = "curl";
// Started first, with the downloader after it: sets the largest file the
// downloader may write (util-linux, part of every Debian system).
inline constexpr char kFileSizeLimiter[] = "prlimit";
// The answer file in the data dir.
inline constexpr char kDownloaderAnswer[] = "downfil0.dat";
// The program has the settings' time-out for its transfer and this much
// more to start and end before it is killed.
inline constexpr std::chrono::seconds kDownloaderGrace{5};

// The downloader's arguments: the answer into `answer_path`, at most `max`
// bytes of it (the kernel stops the program at that size); with `post`,
// the form read from standard input and sent with POST to `url`, else a
// GET of `url`. Certificates are checked; with a `trust_bundle` (the
// system's certificates and the settings' ca_file, see TrustBundle) and
// the system's `trust_folder` the program trusts what libcurl does. Only
// https and http are spoken, no redirect is followed and the user's own
// ~/.curlrc is not read; an HTTP error leaves the file empty.
ArgVector downloader_arguments(const ServerSettings& settings, const std::string& url, bool post,
                               const std::string& answer_path, std::size_t max, const std::string& trust_bundle,
                               const std::string& trust_folder);

// Runs the downloader for `url` (POSTing `form` when it is not empty) into
// the existing file `answer_path`, which holds at most `max` bytes
// afterwards. True when the program ended well, or was stopped because the
// answer reached `max` bytes (the answer is then cut there, as libcurl's
// is); false for anything else, as a transfer cut short is not taken for
// the whole answer. `system` is what libcurl trusts by itself, which the
// program is given together with the settings' ca_file.
bool run_downloader(const ServerSettings& settings, const std::string& url, const std::string& form,
                    std::size_t max, const std::string& answer_path,
                    const SystemTrust& system = libcurl_system_trust());

// Runs the downloader and returns at most `max` bytes of what it left in
// "downfil0.dat" ("" when nothing arrived or it did not end well). The file
// is made for the user alone before the program writes it and is removed
// once read. Refuses, as fetch does, an address that is neither https nor
// loopback.
std::string download_with_program(const ServerSettings& settings, const std::string& url, const std::string& form,
                                  std::size_t max, const SystemTrust& system = libcurl_system_trust());

}  // namespace datamgr
