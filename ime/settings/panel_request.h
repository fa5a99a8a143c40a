// Asking the main thread, from any thread, to paint whatever window4 shows
// (the settings panel the key service opened). Kept apart from the panel's
// painters so that the key service needs nothing else of them.
#pragma once

// Sends window4 an Expose on the main connection; nothing before the
// windows exist.
void request_panel_paint();
