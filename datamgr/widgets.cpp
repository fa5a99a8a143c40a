/*
 * Builds the widgets of the windows and dialogs with GTK 3: text gets its colour through Pango
 * markup, its font through a CSS provider kept on the widget. The fonts share one state,
 * fontzize0, which setjbfont measures and setfontsize reads at the moment of the call. Measuring
 * therefore has to come first, as widgets already built keep their old size. The builders place
 * their widgets through setkjwz, and apart from setjdt1 nothing here shows a widget, so that is
 * left to the caller.
 */
#include "datamgr/widgets.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "common/dirs.h"
#include "common/fileio.h"
#include "datamgr/ok_exit.h"
#include "datamgr/state.h"
#include "datamgr/system_detection.h"

namespace datamgr {

GtkWidget* m_win0 = nullptr;
GtkWidget* fixed1 = nullptr;
GtkWidget* button20[8] = {};

namespace {

// CSS of the buttons, at user priority so that it beats the theme.
constexpr char kSelectedCss[] =
    "button {   background: rgba(102, 205, 170, 1.0);   border: 1px solid rgba(250, 250, 250, 0.1);   "
    "border-radius: 4px;   padding: 4px 6px;   transition: background 0.2s, border-radius 0.2s;}"
    "button:hover {   background: rgba(118, 238, 198, 1.0);   border-radius: 4px;}";
constexpr char kNormalCss[] =
    "button {   background: rgba(102, 149, 237, 1.0);   border: 1px solid rgba(250, 250, 250, 0.1);   "
    "border-radius: 4px;   padding: 1px;   transition: background 0.2s;}"
    "button:hover {   background: rgba(118, 238, 198, 1.0);}";
constexpr unsigned kSelectedLabelColour = 0xaa0000;
constexpr unsigned kNormalLabelColour = 0x222222;
constexpr int kButtonFontSize = 12;
constexpr int kButtonWidth = 75;
constexpr int kButtonHeight = 38;

// Keys under which a widget keeps its own CSS providers, replaced rather
// than piled up when the style or font changes.
constexpr char kFontProviderKey[] = "divovazedu-font";
constexpr char kStyleProviderKey[] = "divovazedu-style";
// Holds a flag, not a provider. An unset key reads as null, so button_style answers Normal for a
// button that was never styled.
constexpr char kSelectedKey[] = "divovazedu-selected";

constexpr int kProgressBlocks = 25;
constexpr char kProgressBlock[] = "▅";

// The base-font measurement: the text, its target width and the search's
// start size and tolerance.
constexpr char kBaseFontText[] = "基本字体";
constexpr int kBaseFontWidth = 65;
constexpr int kBaseFontWidthKylin = 60;
constexpr int kBaseFontStart = 12;
// The bound is exclusive: for a target of 65 the widths 61 to 69 are accepted.
constexpr int kBaseFontTolerance = 5;

// The first call under a key creates the provider and attaches it; later calls find it again and
// only reload it. The rules apply to this widget's own style context, not to its children's.
void set_css(GtkWidget* widget, const char* key, const std::string& css) {
  GtkCssProvider* provider = static_cast<GtkCssProvider*>(g_object_get_data(G_OBJECT(widget), key));
  if (!provider) {
    provider = gtk_css_provider_new();
    gtk_style_context_add_provider(gtk_widget_get_style_context(widget), GTK_STYLE_PROVIDER(provider),
                                   GTK_STYLE_PROVIDER_PRIORITY_USER);
    // The widget's data takes over our reference and drops it with the widget; the style context
    // holds one of its own.
    g_object_set_data_full(G_OBJECT(widget), key, provider, g_object_unref);
  }
  // Loading clears the provider's previous rules, so the old style does not linger under the new
  // one.
  gtk_css_provider_load_from_data(provider, css.c_str(), -1, nullptr);
}

// The text is escaped, so "a<b" shows as typed instead of breaking the markup, and null counts as
// empty. The colour goes in unescaped and must be a plain colour value.
std::string markup(const char* colour, const char* text) {
  gchar* escaped = g_markup_escape_text(text ? text : "", -1);
  std::string result = std::string("<span foreground='") + colour + "'>" + escaped + "</span>";
  g_free(escaped);
  return result;
}

}  // namespace

int font_size_for(int size, int base) {
  if (base > 12) return size + 1;
  // The integer division makes the reduction step-like. With base 10, size 20 gives 20 - 2 * 1 =
  // 18, while size 10 stays 10 because 10 / 11 is 0.
  if (base >= 4 && base <= 11) return size - (12 - base) * (size / 11);
  return size;
}

void setfontsize(GtkWidget* widget, int size, int mode) {
  // In mode 1 the widget must be a GtkBin; one without a child is left alone.
  if (mode == 1) widget = gtk_bin_get_child(GTK_BIN(widget));
  if (!widget) return;
  const int points = font_size_for(size, fontzize0);
  set_css(widget, kFontProviderKey, "* { font-family: Sans; font-size: " + std::to_string(points) + "pt; }");
}

// The widget must not have a parent yet: gtk_fixed_put makes the container its owner.
void setkjwz(GtkWidget* fixed, GtkWidget* widget, int x, int y, int w, int h) {
  gtk_fixed_put(GTK_FIXED(fixed), widget, 0, 0);
  gtk_fixed_move(GTK_FIXED(fixed), widget, x, y);
  gtk_widget_set_size_request(widget, w, h);
}

void showtext(GtkWidget* label, const char* text, const char* colour) {
  gtk_label_set_markup(GTK_LABEL(label), markup(colour, text).c_str());
}

// Measures plain text, not markup. The layout takes the widget's font as it is now, so a new size
// has to be set before the call.
int getstrwidth(GtkWidget* widget, const char* text) {
  PangoLayout* layout = gtk_widget_create_pango_layout(widget, text);
  int width = 0;
  int height = 0;
  pango_layout_get_pixel_size(layout, &width, &height);
  g_object_unref(layout);
  return width;
}

// With target 65 and tolerance 5, widths of 50, 56 and 62 at sizes 12, 13 and 14 stop the search
// at 14, and the result is 13. A width that fits at once at 12 gives 11.
int search_font_size(int target, int start, int allowed, const std::function<int(int)>& width_at) {
  enum class Direction { None, Down, Up };
  Direction direction = Direction::None;
  int last = 0;
  int n = start;
  for (;;) {
    const int width = width_at(n);
    // Skipped on the first pass, when there is no earlier width to compare with. An unchanged
    // width means that further steps have no effect.
    if (direction != Direction::None && width == last) break;
    last = width;
    if (std::abs(width - target) < allowed) break;
    if (width > target) {
      if (direction == Direction::None) direction = Direction::Down;
      // Having come up from a too narrow size, the target lies between two sizes; stepping back
      // would swing between them without end.
      if (direction == Direction::Up) break;
      --n;
    } else {
      if (direction == Direction::None) direction = Direction::Up;
      if (direction == Direction::Down) break;
      ++n;
    }
    if (n < 1 || n > 50) break;
  }
  return std::clamp(n - 1, 10, 13);
}

int getfontssize(GtkWidget* fixed, int target, int start, GtkWidget* label, const char* text, int allowed) {
  showtext(label, text, "#00aeae");
  setkjwz(fixed, label, 20, 30, 160, 60);
  // The trial size also passes through font_size_for, so the fontzize0 in force counts: trial 12
  // is set as 12pt at base 12, but as 13pt at base 13.
  const int size = search_font_size(target, start, allowed, [label, text](int n) {
    setfontsize(label, n, 0);
    return getstrwidth(label, text);
  });
  gtk_label_set_markup(GTK_LABEL(label), "");
  return size;
}

void setjbfont(GtkWidget* fixed) {
  GtkWidget* label = gtk_label_new(nullptr);
  // linuxos has to be detected before this call, or the Kylin width is not chosen.
  const int target = linuxos == kOsKylin ? kBaseFontWidthKylin : kBaseFontWidth;
  const int old_size = fontzize0;
  fontzize0 = getfontssize(fixed, target, kBaseFontStart, label, kBaseFontText, kBaseFontTolerance);
  std::printf("fontzize0=%d--%d--%s--%d \r\n", old_size, fontzize0, kBaseFontText, target);
}

void setbuttonwz0(GtkWidget* button, const char* text, ButtonStyle style) {
  const bool selected = style == ButtonStyle::Selected;
  set_css(button, kStyleProviderKey, selected ? kSelectedCss : kNormalCss);
  g_object_set_data(G_OBJECT(button), kSelectedKey, GINT_TO_POINTER(selected ? 1 : 0));
  gtk_button_set_label(GTK_BUTTON(button), text);
  // Fetched only after the label is set, because gtk_button_set_label may put a new child in
  // place. It also sets plain text, so the coloured markup must follow it.
  GtkWidget* label = gtk_bin_get_child(GTK_BIN(button));
  if (!label) return;
  char colour[16];
  std::snprintf(colour, sizeof colour, "#%06x", selected ? kSelectedLabelColour : kNormalLabelColour);
  gtk_label_set_markup(GTK_LABEL(label), markup(colour, text).c_str());
  setfontsize(button, kButtonFontSize, 1);
}

ButtonStyle button_style(GtkWidget* button) {
  return GPOINTER_TO_INT(g_object_get_data(G_OBJECT(button), kSelectedKey)) ? ButtonStyle::Selected
                                                                              : ButtonStyle::Normal;
}

std::string progress_markup(int count, const char* colour) {
  std::string text = std::string("    <span foreground='") + colour + "'>";
  // A count of zero or less adds no block and leaves an empty span; 30 is held to 25.
  for (int i = 0; i < std::min(count, kProgressBlocks); ++i) text += kProgressBlock;
  return text + "</span>";
}

void setjdt1(GtkWidget* label, int count, const char* colour) {
  gtk_label_set_markup(GTK_LABEL(label), progress_markup(count, colour).c_str());
  gtk_widget_show(label);
}

GtkWidget* setBT0(GtkWidget* fixed, const char* title, bool wide) {
  GtkWidget* label = gtk_label_new(nullptr);
  showtext(label, title, "#00aeae");
  setfontsize(label, 20, 0);
  setkjwz(fixed, label, 80, 10, wide ? 240 : 140, 30);
  return label;
}

// Fills the OK and Exit slots of button20 with the newest dialog's buttons; with exit_only the OK
// slot keeps its earlier value. The slots hold no reference, so they are valid only as long as the
// widgets live.
void showOK0(GtkWidget* fixed, bool exit_only) {
  const struct {
    int index;
    const char* text;
    int x;
  } buttons[] = {{kOkButton, " 确  定 ", 60}, {kExitButton, " 退  出 ", 160}};
  for (const auto& b : buttons) {
    if (exit_only && b.index == kOkButton) continue;
    GtkWidget* button = gtk_button_new_with_label(b.text);
    setbuttonwz0(button, b.text, ButtonStyle::Normal);
    setkjwz(fixed, button, b.x, 210, kButtonWidth, kButtonHeight);
    g_signal_connect(button, "clicked", G_CALLBACK(on_ok_exit_clicked), nullptr);
    button20[b.index] = button;
  }
}

// The caller owns the returned reference and must release it. A load error is dropped, leaving
// null as the only sign.
GdkPixbuf* create_pixbuf(const std::string& path) {
  if (path.empty() || !file_exist(path)) return nullptr;
  GError* error = nullptr;
  GdkPixbuf* pixbuf = gdk_pixbuf_new_from_file(path.c_str(), &error);
  if (error) g_error_free(error);
  return pixbuf;
}

void put_picture(GtkWidget* fixed, const char* name, int x, int y, int w, int h) {
  GdkPixbuf* pixbuf = create_pixbuf(install_path(name));
  if (!pixbuf) return;
  GtkWidget* image = gtk_image_new_from_pixbuf(pixbuf);
  // The image keeps its own reference to the pixbuf, so ours is released here.
  g_object_unref(pixbuf);
  // The size is only a request for space: the picture is not scaled to it.
  setkjwz(fixed, image, x, y, w, h);
}

void set_window_icon(GtkWidget* window) {
  GdkPixbuf* icon = create_pixbuf(install_path("xzwb.png"));
  if (!icon) return;
  gtk_window_set_icon(GTK_WINDOW(window), icon);
  g_object_unref(icon);
}

GtkWidget* put_label(GtkWidget* fixed, const char* text, const char* colour, int size, int x, int y, int w,
                     int h) {
  GtkWidget* label = gtk_label_new(nullptr);
  showtext(label, text, colour);
  setfontsize(label, size, 0);
  // A label centres its text in its area by default; without these two calls the text would not
  // start at (x, y).
  gtk_label_set_xalign(GTK_LABEL(label), 0.0f);
  gtk_label_set_yalign(GTK_LABEL(label), 0.0f);
  setkjwz(fixed, label, x, y, w, h);
  return label;
}

}  // namespace datamgr
