// The phrase dialog of "addcz" and "delcz": the user confirms (or edits) the
// phrase to add or delete, and the answer goes to the input-method process
// through the IME message block.
#pragma once

#include <gtk/gtk.h>

#include <string>
#include <string_view>

namespace datamgr {

// The phrase buffer holds at most this many bytes of UTF-8 text.
inline constexpr std::size_t kPhraseBuffer = 49;

// The buffer after the clipboard's text arrived: the clipboard replaces a
// buffer of 3 bytes or fewer (cut on a character boundary to the buffer);
// then a buffer that is not 4 to 16 bytes long is emptied.
std::string phrase_after_paste(std::string buffer, const char* clipboard);

// The message that answers the dialog of `mode`: confirmed, the mode's
// operation (1 add, 2 delete) with the entry's text; else operation 0 with
// no phrase.
std::string phrase_answer(int mode, bool confirmed, std::string_view entry_text);

// Runs the phrase dialog of `mode` (kModeAddPhrase or kModeDeletePhrase),
// starting with `phrase`, until OK, Exit, Return, Escape or closing the
// window ends it. Returns 0.
int adddelczmain(int mode, const std::string& phrase);

// Posts the dialog's answer (phrase_answer with the entry's text).
void clickedadd(int confirmed);

// Receives the clipboard's text for the dialog (phrase_after_paste, then
// shown in the entry). It comes asynchronously: once the user has changed
// the entry, a late answer changes nothing.
void on_paste_text(GtkClipboard* clipboard, const gchar* text, gpointer data);

}  // namespace datamgr
