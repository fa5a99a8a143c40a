/*
 * Carries the key colour from its stored 8-bit channels through 16-bit channels to the toolkit's
 * 0.0 to 1.0 range, and back again after the dialog. ysmain drives the whole path and blocks while
 * the dialog is open. It needs GTK initialised and m_win0 created beforehand.
 */
#include "datamgr/colour_chooser.h"

#include <gtk/gtk.h>

#include <cmath>

#include "common/ime_message_block.h"
#include "common/keycolour.h"
#include "datamgr/dialog_window.h"
#include "datamgr/ime_messages.h"
#include "datamgr/widgets.h"

namespace datamgr {

namespace {

constexpr double kChannelMax = 65535.0;

GdkRGBA to_rgba(const Colour16& c) {
  return GdkRGBA{c.red / kChannelMax, c.green / kChannelMax, c.blue / kChannelMax, 1.0};
}

unsigned channel16(double value) {
  const double clamped = value < 0.0 ? 0.0 : (value > 1.0 ? 1.0 : value);
  // Rounds to nearest, since truncation could turn a value just below a whole step into the step
  // beneath and change the stored byte.
  return static_cast<unsigned>(std::lround(clamped * kChannelMax));
}

Colour16 from_rgba(const GdkRGBA& rgba) {
  return Colour16{channel16(rgba.red), channel16(rgba.green), channel16(rgba.blue)};
}

}  // namespace

Colour16 to_colour16(std::uint32_t c) {
  // The factor 257 repeats the byte in both halves: 0x88 becomes 0x8888 and 0xFF becomes 0xFFFF,
  // so full intensity maps to exactly 1.0.
  return Colour16{((c >> 16) & 0xFF) * 257u, ((c >> 8) & 0xFF) * 257u, (c & 0xFF) * 257u};
}

std::uint32_t from_colour16(const Colour16& c) {
  // Keeps the high byte of each channel; green's already sits in bits 8 to 15 and needs no shift.
  // Thus 0xFFFF, 0x8888, 0x8888 gives 0xFF8888.
  return ((c.red >> 8) << 16) | (c.green & 0xFF00) | (c.blue >> 8);
}

bool save_chosen_colour(std::uint32_t colour) {
  if (!write_key_colour(colour)) return false;
  // Posted only after the write succeeded, so the message never announces a colour that was not
  // saved.
  shuaxinsrfsj(ime_message_text(kImeKeyColour, kImeKeyColourTag));
  return true;
}

int ysmain() {
  const Colour16 start = to_colour16(read_key_colour(kChooserStartColour));

  // The program's own window only parents the dialog; it is never shown.
  gtk_widget_set_size_request(m_win0, 5, 3);
  gtk_window_set_position(GTK_WINDOW(m_win0), GTK_WIN_POS_CENTER);
  gtk_window_set_resizable(GTK_WINDOW(m_win0), FALSE);

  GtkWidget* dialog = gtk_color_chooser_dialog_new("颜色选择", GTK_WINDOW(m_win0));
  set_window_icon(dialog);
  gtk_window_move(GTK_WINDOW(dialog), 260, 120);
  const GdkRGBA rgba = to_rgba(start);
  gtk_color_chooser_set_use_alpha(GTK_COLOR_CHOOSER(dialog), FALSE);
  gtk_color_chooser_set_rgba(GTK_COLOR_CHOOSER(dialog), &rgba);
  g_object_set(dialog, "show-editor", FALSE, nullptr);  // the palette

  const gint response = gtk_dialog_run(GTK_DIALOG(dialog));
  if (response == GTK_RESPONSE_OK) {
    GdkRGBA chosen{};
    gtk_color_chooser_get_rgba(GTK_COLOR_CHOOSER(dialog), &chosen);
    save_chosen_colour(from_colour16(from_rgba(chosen)));
  }
  // gtk_dialog_run leaves the dialog alive after a button press, so the colour can be read above
  // and the dialog must be destroyed here.
  gtk_widget_destroy(dialog);
  return 0;
}

}  // namespace datamgr
