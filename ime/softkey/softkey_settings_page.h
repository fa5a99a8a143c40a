// The big keyboard's settings page (设置): the keyboard's size, font size,
// skin and key colour, and the buttons that open the data manager and the
// settings panel. Its widgets take the key slots 12..22 while it is shown,
// so clicks find them by slot. Main thread only.
#pragma once

#include <X11/Xft/Xft.h>
#include <X11/Xlib.h>

#include <string>

#include "ime/engine/window_seam.h"  // RECT

// Slots of the page's widgets.
inline constexpr int kSettingsSmall = 12;       // size radios 12..14
inline constexpr int kSettingsFontSize = 15;    // the font-size selector
inline constexpr int kSettingsDataManager = 16;
inline constexpr int kSettingsPanel = 17;
inline constexpr int kSettingsFirstSkin = 18;   // skin radios 18..21
inline constexpr int kSettingsKeyColour = 22;

// A font size outside 11..30 is shown, and kept, as this.
inline constexpr int kBigFontShownDefault = 16;
// A click this close to the selector's ends steps the size.
inline constexpr int kSelectorEnd = 19;

// Lays the page out in `page` (the big keyboard's page area below the tab
// row): slots 12..22 become the widgets' boxes, and the area is kept for
// the painter.
void lay_out_settings_page(const RECT& page);
// The page area of the last lay_out_settings_page.
RECT settings_page_area();

// Draws the page into `page` (its area) and sets slots 12..22 to the
// widgets' boxes.
void showkeycssz(Drawable drawable, const RECT& page, char* data, XftDraw* draw);

// A click on the page's widget in `slot` (12..22) at window x. Sizes, font
// size and skin are saved at once; the skin's pictures are loaded again.
void settings_page_click(int slot, int x, char* data);

// The data manager commands the page starts: its main window and the key
// colour chooser ("ysxz").
std::string data_manager_command(const char* sub_command);
