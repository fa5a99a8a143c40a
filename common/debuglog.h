// The debug log "lmdebug.txt" in the user dir, shared by every program.
#pragma once

#include <string_view>

// Longest text written as one log line; longer texts are cut on a character
// boundary so one runaway message cannot flood the file.
inline constexpr std::size_t kMaxLogText = 229;
// The log restarts once it has grown past this size.
inline constexpr long kMaxLogSize = 4096;

// Appends the text and CR LF to the log; deletes the file first when it is
// larger than kMaxLogSize. Silently drops the line when the file cannot be
// opened.
void wlmdbg(std::string_view text);

// Reports an error: one line on standard error and in the debug log.
void log_error(std::string_view text);
