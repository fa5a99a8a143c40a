// What the user chose for the keys typed, past the first candidate offered.
// The composed sentence goes ahead of the dictionary's phrases, so a choice
// learned only as a phrase weight or a run of the sentence memory would not
// bring the phrase back first; a choice made for exactly the same keys does,
// the next time they are typed. Newest first, saved with the other learned
// data and loaded at start-up (common/chosen_phrases_file.h), so a choice
// outlasts the session; nothing is learned while learning is paused
// (privacy), and what was learned before stays.
#pragma once

#include <string>
#include <string_view>

// The user chose `gb_text` for the keys `keys` (as typed), while another
// candidate was offered first.
void remember_chosen_phrase(std::string_view keys, std::string_view gb_text);
// The user took what was offered first for these keys: an earlier choice
// for them no longer leads.
void forget_chosen_phrase(std::string_view keys);
// The GB text chosen last for exactly these keys, empty when none.
std::string chosen_phrase_for(std::string_view keys);
// Forgets every choice (a fresh user).
void clear_chosen_phrases();
