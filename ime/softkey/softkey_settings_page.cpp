/*
 * Draws the settings page of the big keyboard and carries out the clicks on it. The layout step
 * puts the page's widgets into the shared slot table rckey; drawing repeats that step first, so
 * the slots a click is matched against agree with the boxes on the screen. A click arrives as a
 * slot, changes a field of szsj1 and saves it, or starts the data manager, or opens the settings
 * panel. The next drawing reads szsj1 again to mark the current choices.
 */
#include "ime/softkey/softkey_settings_page.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "common/common.h"
#include "ime/display/x_display.h"
#include "ime/drawing/text_draw.h"
#include "ime/service/key_service_commands.h"   // fzglbz, flag_szsj
#include "ime/service/startup.h"                // runbz
#include "ime/settings/panel_widgets.h"
#include "ime/settings/settings_panel.h"  // open_settings_panel
#include "ime/softkey/softkey_faces.h"
#include "ime/threads/outside_block.h"
#include "ime/threads/phrase_mailbox.h"  // creatqvxcadd
#include "ime/softkey/softkey_labels.h"
#include "ime/softkey/softkey_state.h"
#include "ime/windows/status_window.h"  // qvcdH

namespace {

constexpr int kTextColour = 0x111111;
constexpr int kLightTextOnDark = 0xFFFFFF;
constexpr int kSettingsPanelPage = 31;
// The note on the colour-emoji font needs the widest keyboard.
constexpr int kNoteMinWidth = 560;
constexpr int kLargestSize = 2;

// Offsets from the page's top left corner, and a size. The font selector and the colour sample use
// it too, with a null label because their text is supplied when they are drawn.
struct Radio {
  int dx, dy, w, h;
  const char* label;
};
// The order is the stored value: index i is compared with big_keyboard_size and added to
// kSettingsSmall. Reordering the entries would change what a saved setting means.
constexpr Radio kSizeRadios[] = {{30, 25, 60, 25, "小"}, {90, 25, 60, 25, "中"}, {150, 25, 60, 25, "大"}};
// Ordered by the stored softkey_skin, as the sizes are by theirs.
constexpr Radio kSkinRadios[] = {{30, 103, 80, 25, "象牙白"},
                                 {110, 103, 80, 25, "极简白"},
                                 {190, 103, 80, 25, "乌金黑"},
                                 {270, 103, 80, 25, "银光灰"}};
constexpr const char* kNoteLines[] = {"\u3000\u3000需要安装表情符号字", "体NotoColorEmoji.ttf，",
                                      "智能霁峰才能正常显示彩", "色的表情符号。"};

// Buttons: absolute x, and y from the page's top.
constexpr int kButtonLeft = 380;
constexpr int kButtonRight = 480;
constexpr int kDataManagerTop = 70, kDataManagerBottom = 105;
constexpr int kPanelTop = 108, kPanelBottom = 143;
constexpr Radio kFontSelector{340, 25, 140, 24, nullptr};
constexpr Radio kColourSample{60, 176, 80, 25, nullptr};

// Kept apart from rckey because the widgets take over the slot that otherwise holds the page. All
// zero until the first layout.
RECT g_page_area{0, 0, 0, 0};

LMBOX box_at(int l, int t, int dx, int dy, int w, int h) {
  LMBOX box{};
  lmsetrect(&box, l + dx, t + dy, w, h);
  return box;
}

// Call it after the new value is in szsj1, since it takes no value itself.
void save_settings() {
  mark_settings_changed();
  writeszsj();
}

// With a page at (4, 90), the third size radio (150, 25, 60, 25) starts at (154, 115) and is 60 x
// 25.
LMBOX widget_box(const RECT& page, const Radio& r) { return box_at(page.left, page.top, r.dx, r.dy, r.w, r.h); }

// Reads its place from rckey, so the page must have been laid out before.
void draw_page_button(Drawable drawable, int slot, const char* label, char* data, XftDraw* draw) {
  SetTextColor(dark_softkey_skin() ? kLightTextOnDark : kTextColour);
  showkey(drawable, rckey[slot], gb_label(label), 0, 0, data, draw);
}

// The click holds the data block; the program starts once it is let go
// (and, for the colour chooser, the mailbox that waits for its answer after
// it), so nobody waits for the block while a program is being started.
void start_data_manager(const char* sub_command, bool wait_for_answer) {
  // The command is built now and captured by value, so the later run depends neither on the
  // caller's pointer nor on a change of runbz.
  run_outside_block([command = data_manager_command(sub_command), wait_for_answer] {
    if (g_spawn_command_line_async_C(command.c_str(), nullptr, kSpawnCommand) != 1)
      log_error("soft keyboard: the data manager could not be started: " + command);
    if (wait_for_answer) creatqvxcadd();
  });
}

}  // namespace

// With runbz 2 and the sub-command "ysxz" the result is the install path of qvsrfsjgl2 followed by
// " ysxz"; a null or empty sub-command adds nothing.
std::string data_manager_command(const char* sub_command) {
  char name[32];
  std::snprintf(name, sizeof name, "qvsrfsjgl%d", runbz);
  std::string command = install_path(name);
  if (sub_command && *sub_command) command += std::string(" ") + sub_command;
  return command;
}

// Pass a copy of the page's rectangle, not a reference into rckey: the slots are overwritten while
// page is still being read.
void lay_out_settings_page(const RECT& page) {
  g_page_area = page;
  for (int i = 0; i < 3; ++i) rckey[kSettingsSmall + i] = box_rect(widget_box(page, kSizeRadios[i]));
  rckey[kSettingsFontSize] = box_rect(widget_box(page, kFontSelector));
  rckey[kSettingsDataManager] = RECT{kButtonLeft, page.top + kDataManagerTop, kButtonRight, page.top + kDataManagerBottom};
  rckey[kSettingsPanel] = RECT{kButtonLeft, page.top + kPanelTop, kButtonRight, page.top + kPanelBottom};
  for (int i = 0; i < 4; ++i) rckey[kSettingsFirstSkin + i] = box_rect(widget_box(page, kSkinRadios[i]));
  rckey[kSettingsKeyColour] = box_rect(widget_box(page, kColourSample));
}

RECT settings_page_area() { return g_page_area; }

void showkeycssz(Drawable drawable, const RECT& page, char* data, XftDraw* draw) {
  const int l = page.left;
  const int t = page.top;
  lay_out_settings_page(page);
  // The page is laid out in fixed pixels for the panel widgets, which take
  // their sizes from the panel font's line height: drawn in the panel font,
  // its labels fit their boxes whatever the keyboard's font size.
  lmsetfont(0);
  // Must follow lmsetfont and precede the first widget. MoveSKWindow sets qvcdH from the keyboard
  // font at each paint, so it is set anew here each time; a glyph 18 pixels high gives 28.
  SIZE glyph{0, 0};
  GetTextExtentExPointA("\xBA\xBA", 2, &glyph);
  qvcdH = glyph.cy + 10;
  SetTextColor(kTextColour);

  draw_xzwbsz1(display, drawable, box_at(l, t, 20, 15, 200, 50), gb_label("屏幕键盘大小设置").c_str(), data, draw);
  for (int i = 0; i < 3; ++i) {
    const Radio& r = kSizeRadios[i];
    const LMBOX box = widget_box(page, r);
    draw_xzwbszc(display, drawable, box, gb_label(r.label).c_str(), 0, szsj1.big_keyboard_size == i ? 1 : 0,
                 kTextColour, data, draw);
  }
  SetTextColor(kTextColour);
  const std::string& caption = gb_label("屏幕键盘字号:");
  TextOut1_b(draw, l + 240, t + 43, caption.c_str(), static_cast<int>(caption.size()), data);

  // Corrected in memory only; the value reaches the disk with the next saved change.
  if (szsj1.big_keyboard_font_px < kBigFontMin || szsj1.big_keyboard_font_px > kBigFontMax) {
    szsj1.big_keyboard_font_px = kBigFontShownDefault;
  }
  char size_text[16];
  std::snprintf(size_text, sizeof size_text, "%d px", szsj1.big_keyboard_font_px);
  draw_xzwbselsz(display, drawable, widget_box(page, kFontSelector), size_text, data, draw);

  draw_page_button(drawable, kSettingsDataManager, "\u3000数据管理", data, draw);
  draw_page_button(drawable, kSettingsPanel, "\u3000参数设置", data, draw);

  // The buttons may have left the light text colour of the dark skin behind.
  SetTextColor(kTextColour);
  draw_xzwbsz1(display, drawable, box_at(l, t, 20, 85, 330, 60), gb_label("屏幕键盘皮肤设置").c_str(), data, draw);
  for (int i = 0; i < 4; ++i) {
    const Radio& r = kSkinRadios[i];
    const LMBOX box = widget_box(page, r);
    draw_xzwbszc(display, drawable, box, gb_label(r.label).c_str(), 0, szsj1.softkey_skin == i ? 1 : 0,
                 kTextColour, data, draw);
  }

  SetTextColor(kTextColour);
  draw_xzwbsz1(display, drawable, box_at(l, t, 20, 158, 460, 50), gb_label("屏幕键盘背景色设置").c_str(), data,
               draw);
  // The label's solid blocks are drawn in the background colour itself, which makes them the
  // sample.
  draw_xzwbszc(display, drawable, widget_box(page, kColourSample), gb_label("████").c_str(), 0, 1,
               static_cast<int>(getpmjpcolor1(kcolor0)), data, draw);

  // Both tests are needed: the settings page keeps the size of the page shown before it, so the
  // setting can already be the largest while the window is still narrower.
  if (lumoskx >= kNoteMinWidth && szsj1.big_keyboard_size == kLargestSize) {
    SetTextColor(kTextColour);
    draw_xzwbsz1(display, drawable, box_at(l, t, 495, 20, 160, 190), gb_label("提示").c_str(), data, draw);
    int y = t + 50;
    for (const char* line : kNoteLines) {
      const std::string& text = gb_label(line);
      TextOut1_b(draw, l + 495, y, text.c_str(), static_cast<int>(text.size()), data);
      y += 25;
    }
  }
}

// slot is the index into rckey itself, not the index + 1 that getlms2 returns. x is in window
// coordinates and matters only to the font selector; other slots do nothing.
void settings_page_click(int slot, int x, char* data) {
  if (slot >= kSettingsSmall && slot < kSettingsSmall + 3) {
    szsj1.big_keyboard_size = static_cast<std::uint8_t>(slot - kSettingsSmall);
    save_settings();
  } else if (slot == kSettingsFontSize) {
    const RECT& r = rckey[kSettingsFontSize];
    int px = szsj1.big_keyboard_font_px;
    if (x <= r.left + kSelectorEnd) {
      // The left end steps down and stops at kBigFontMin, the right end steps up and stops at
      // kBigFontMax; a click between them leaves the size as it is.
      px = std::max(px - 1, kBigFontMin);
    } else if (x >= r.right - kSelectorEnd && px <= kBigFontMax - 1) {
      ++px;
    }
    szsj1.big_keyboard_font_px = static_cast<std::uint8_t>(px);
    save_settings();
  } else if (slot == kSettingsDataManager) {
    bigkeybz = kCollapsedBar;
    start_data_manager(nullptr, false);
  } else if (slot == kSettingsPanel) {
    // The settings panel opens on window4 and paints at its Expose.
    bigkeybz = kCollapsedBar;
    // Set before the panel is opened, so that the page number is in place by then.
    fzglbz = kSettingsPanelPage;
    flag_szsj = 1;
    open_settings_panel(false);
  } else if (slot >= kSettingsFirstSkin && slot < kSettingsFirstSkin + 4) {
    // The third skin's slot, kSettingsFirstSkin + 2, stores 2.
    szsj1.softkey_skin = static_cast<std::uint8_t>(slot - kSettingsFirstSkin);
    save_settings();
    // Cleared before the pictures are read for the new skin; without a data block it stays cleared
    // and nothing is read here.
    readlmbmpbz = 0;
    if (data) readbmpczwj(data);
  } else if (slot == kSettingsKeyColour) {
    // Unlike the data manager button, this leaves the keyboard open while the chooser runs.
    start_data_manager("ysxz", true);
  }
}
