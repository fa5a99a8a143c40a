// Searching the outputs of detection commands ("lsb_release -a",
// "echo $XDG_SESSION_TYPE", ...) for a word.
#pragma once

// 1 when `text` occurs in `str`, ASCII letters compared without case; 0 when
// text is empty, longer than str, or absent.
int isintext(const char* str, const char* text);
