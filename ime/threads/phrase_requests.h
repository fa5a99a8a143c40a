// Asking the user to confirm a phrase to add or delete: the data manager's
// "addcz" or "delcz" dialog, whose answer the phrase mailbox applies.
// adddelcz itself is declared with the engines' window seam
// (ime/engine/window_seam.h), since the engines ask for it too.
#pragma once

#include <string>
#include <string_view>

// The most GB bytes of a phrase handed to the dialog.
inline constexpr std::size_t kDialogPhraseBytes = 20;

// The dialog's argument for a GB phrase: its first kDialogPhraseBytes bytes
// of whole characters as UTF-8, or "0" when that is empty.
std::string dialog_argument(std::string_view gb_phrase);

// The selected text (UTF-8) as a GB phrase: blanks and control characters
// around it are dropped.
std::string selection_phrase(std::string_view utf8_selection);

// Adding (op 1) or deleting (op 2) the phrase the user selected in any
// application (the status bar's add-phrase button, the menu): takes the
// PRIMARY selection and opens the dialog with it. The clipboard is left
// alone; with nothing selected the dialog opens with "0" and lets the user
// type the phrase. The selection is read and the dialog started once the
// caller's thread has let the data block go (ime/threads/outside_block.h).
void adddelcz_selection(char* block, int op);
