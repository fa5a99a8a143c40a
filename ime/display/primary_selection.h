// Reading the text the user selected in any application: the PRIMARY
// selection, asked for as UTF-8 on a display connection of its own.
//
// The clipboard is never touched: the user's copied text stays theirs, and
// no key is typed into the application to copy the selection (Ctrl+C would
// interrupt a program running in a terminal).
#pragma once

#include <chrono>
#include <cstddef>
#include <optional>
#include <string>

// The most bytes of selected text read: far more than a phrase needs.
inline constexpr std::size_t kSelectionMaxBytes = 1024;
// How long the selection's owner has to answer.
inline constexpr std::chrono::milliseconds kSelectionWait{500};

// The selected text (UTF-8, at most kSelectionMaxBytes bytes cut on a
// character boundary); nothing when no display can be opened, nothing is
// selected, the owner does not answer in time or answers with no text.
std::optional<std::string> read_primary_selection(std::chrono::milliseconds wait = kSelectionWait);
