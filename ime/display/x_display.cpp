#include "ime/display/x_display.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <fontconfig/fontconfig.h>

#include <atomic>
#include <clocale>
#include <cstdio>
#include <cstring>
#include <thread>

#include "common/common.h"
#include "ime/display/screen_geometry.h"
#include "ime/display/text_extents_cache.h"
#include "ime/drawing/gb_code_points.h"

Display* display = nullptr;
int screen_num = 0;
Window window1 = 0;
Window window2 = 0;
Window window3 = 0;
Window window4 = 0;
Window window5 = 0;
XFontStruct* font_info = nullptr;
GC HZServer_normalGC = nullptr;
GC HZServer_dimGC = nullptr;
GC HZServer_lightGC = nullptr;
GC HZServer_panelGC = nullptr;
GC imageGC = nullptr;
XftFont* xftfont0 = nullptr;
XftFont* xftfont1 = nullptr;
XftFont* xftfont2 = nullptr;
XftFont* xftfont3 = nullptr;
XftFont* emojifont = nullptr;
XftFont* smbolfont = nullptr;
XftFont* xftfont = nullptr;
int fontseze0 = 0;
XftColor color_fg{};
std::string ztfontname = "Helvetiva";
std::string emojiname = "EmojiOne Color";
std::string smbolname = "FreeSerif";
unsigned long foreground_pixel = 0;
unsigned long background_pixel = 0;
unsigned long border_pixel = 0;

namespace {

constexpr char kCoreFontPattern[] = "-*-*-*-*-*--0-0-0-0-*-0-iso10646-1";
constexpr char kGbLocale[] = "zh_CN.GB2312";
constexpr char kDefaultFamily[] = "Helvetiva";
constexpr char kFontFile[] = "qvsrffont.txt";
constexpr long kFontFileMinSize = 10;  // files of 9 bytes or less are skipped
constexpr std::size_t kFontFileMax = 380;
constexpr long kEventMask = KeyPressMask | ButtonPressMask | ButtonReleaseMask | EnterWindowMask |
                            LeaveWindowMask | PointerMotionMask | ExposureMask | VisibilityChangeMask |
                            StructureNotifyMask;  // 0x3807D
static_assert(kEventMask == 0x3807D, "the windows' event mask");

std::atomic<bool> g_windows_ready{false};
std::atomic<std::thread::id> g_display_thread{};

// A settings size out of its range is repaired and the settings saved.
int repaired_size(std::uint8_t& field, int low, int high, int fallback) {
  if (field >= low && field <= high) return field;
  field = static_cast<std::uint8_t>(fallback);
  lmstrat2 = 1;
  writeszsj();
  return fallback;
}

// The scale term of the text and menu sizes. A scale of 100 or less (0 when
// the display has no dpi) is unscaled, as everywhere else, instead of
// shrinking the fonts by up to 10 pixels.
int scale_term() { return screen_bl > 100 ? (screen_bl - 100) / 10 : 0; }

bool kylin_sp1() { return linuxos == 3; }

// getfontsize(type) plus the role's choice and the session offset, before
// creatfont11 takes its own offset off; -1 when the role has no family.
int requested_size(int role) {
  int size = 0;
  switch (role) {
    case 0: size = getfontsize(1) + (waylandbz == 1 ? 1 : 0); break;
    case 2: if (emojiname.empty()) return -1; size = getfontsize(1) + (waylandbz == 1 ? 1 : 0); break;
    case 3: if (smbolname.empty()) return -1; size = getfontsize(1) + (waylandbz == 1 ? 1 : 0); break;
    case 4: size = getfontsize(2); break;
    case 5: size = fontseze0; break;
    default: size = getfontsize(0); break;
  }
  return size + (waylandbz == 1 ? 7 : 3);
}

int creatfont11_offset() {
  if (waylandbz == 1) return kylin_sp1() ? 1 : 5;
  return kylin_sp1() ? 0 : 2;
}

std::string role_family(int role) {
  if (role == 2) return emojiname;
  if (role == 3) return smbolname;
  return ztfontname.size() >= 6 ? ztfontname : std::string(kDefaultFamily);
}

// The pixels of the RGB_BEST_MAP standard colormap, when the root has one
// with a colormap. A map that names only a visual is not completed here:
// such maps are not set on today's servers, and the named colours serve.
bool colors_from_standard_map() {
  XStandardColormap* maps = nullptr;
  int count = 0;
  if (!XGetRGBColormaps(display, RootWindow(display, screen_num), &maps, &count, XA_RGB_BEST_MAP)) return false;
  if (count < 1) {
    XFree(maps);
    return false;
  }
  const XStandardColormap map = maps[0];
  XFree(maps);
  // A map without a usable colormap leaves the pixels as they were.
  if (map.colormap == 0 || map.red_max == 0) return true;
  foreground_pixel = map.base_pixel + map.green_max * map.green_mult / 2;
  background_pixel =
      map.base_pixel + map.red_max * map.red_mult + map.green_max * map.green_mult + map.blue_max * map.blue_mult;
  border_pixel = map.base_pixel + map.blue_max * map.blue_mult / 2;
  return true;
}

unsigned long named_pixel(const char* name, unsigned long fallback) {
  XColor colour{};
  const Colormap cmap = DefaultColormap(display, screen_num);
  if (!XParseColor(display, cmap, name, &colour) || !XAllocColor(display, cmap, &colour)) {
    log_error(std::string("cannot allocate the colour ") + name);
    return fallback;
  }
  return colour.pixel;
}

void get_colors(const char* foreground, const char* background, const char* border) {
  const int depth = DefaultDepth(display, screen_num);
  bool colour_visual = false;
  if (depth > 1) {
    for (int visual_class : {DirectColor, TrueColor, PseudoColor, StaticColor, GrayScale, StaticGray}) {
      XVisualInfo info;
      if (XMatchVisualInfo(display, screen_num, depth, visual_class, &info)) {
        colour_visual = true;
        break;
      }
    }
  }
  const unsigned long black = BlackPixel(display, screen_num);
  const unsigned long white = WhitePixel(display, screen_num);
  if (!colour_visual) {
    foreground_pixel = black;
    border_pixel = black;
    background_pixel = white;
    return;
  }
  foreground_pixel = named_pixel(foreground, black);
  background_pixel = named_pixel(background, white);
  border_pixel = named_pixel(border, black);
}

void close_font(XftFont*& font) {
  if (font && display) XftFontClose(display, font);
  clear_text_extents();  // the handle may come back for another font
  font = nullptr;
}

// Xlib's own handler ends the process on any protocol error (a window
// destroyed under a request, a font the server refuses); one failed request
// must not take the input method away from the user.
int log_x_error(Display* d, XErrorEvent* error) {
  char text[128] = {};
  XGetErrorText(d, error->error_code, text, sizeof text - 1);
  char line[256];
  std::snprintf(line, sizeof line, "X error: %s (request %d.%d, resource 0x%lx)", text, error->request_code,
                error->minor_code, error->resourceid);
  log_error(line);
  return 0;
}

}  // namespace

std::mutex& font_mutex() {
  static std::mutex m;
  return m;
}

bool windows_ready() { return g_windows_ready.load(std::memory_order_acquire); }

void HZinitDisplay() {
  {
    std::lock_guard<std::mutex> lock(font_mutex());
    display = XOpenDisplay(nullptr);
    g_display_thread.store(std::this_thread::get_id());
  }
  if (!display) {
    char line[64];
    std::snprintf(line, sizeof line, "HZinitDisplay,err=%d", 1);
    wlmdbg(line);
    return;
  }
  screen_num = DefaultScreen(display);
  XSetErrorHandler(log_x_error);
}

bool on_display_thread() { return display && g_display_thread.load() == std::this_thread::get_id(); }

XFontStruct* load_font(const char* pattern) {
  if (!display) return nullptr;
  return XLoadQueryFont(display, pattern);
}

void HZinitServerFont() {
  font_info = load_font(kCoreFontPattern);
  std::setlocale(LC_ALL, kGbLocale);
}

void setckbjc(Window window) {
  XColor white{};
  white.red = white.green = white.blue = 0xFFFF;
  white.flags = DoRed | DoGreen | DoBlue;
  unsigned long pixel = WhitePixel(display, screen_num);
  if (XAllocColor(display, DefaultColormap(display, screen_num), &white)) pixel = white.pixel;
  XSetWindowBackground(display, window, pixel);
}

Window create_win(int x, int y, int width, int height) {
  if (!display) return 0;
  screen_num = DefaultScreen(display);
  XSetWindowAttributes attributes{};
  attributes.override_redirect = True;
  const Window window =
      XCreateWindow(display, RootWindow(display, screen_num), x, y, static_cast<unsigned>(width),
                    static_cast<unsigned>(height), 0, DefaultDepth(display, screen_num), InputOutput,
                    DefaultVisual(display, screen_num), CWOverrideRedirect, &attributes);
  XWMHints wm_hints{};
  wm_hints.flags = InputHint;
  wm_hints.input = False;
  XSetWMHints(display, window, &wm_hints);
  XSizeHints size_hints{};
  size_hints.flags = PPosition | PSize;
  size_hints.x = x;
  size_hints.y = y;
  size_hints.width = width;
  size_hints.height = height;
  XSetStandardProperties(display, window, "", "", None, nullptr, 0, &size_hints);
  XSelectInput(display, window, kEventMask);
  setckbjc(window);
  return window;
}

void HZinitWindows() {
  if (!display) return;
  window1 = create_win(0, 0, 1, 1);
  window2 = create_win(0, 0, 1, 1);
  window3 = create_win(0, 0, 1, 1);
  window4 = create_win(0, 0, 1, 1);
  window5 = create_win(0, 0, 1, 1);
  XFlush(display);
  g_windows_ready.store(true, std::memory_order_release);
}

void alloc_color(const char* foreground, const char* background, const char* border) {
  if (!display) return;
  if (colors_from_standard_map()) return;
  get_colors(foreground, background, border);
}

void get_FontGC(Window window, GC* out, XFontStruct* font, const char* colour) {
  alloc_color(colour, "#000000", "#000000");
  XGCValues values{};
  unsigned long mask = GCForeground | GCBackground | GCLineWidth | GCLineStyle | GCCapStyle | GCJoinStyle |
                       GCDashOffset;
  values.foreground = foreground_pixel;
  values.background = background_pixel;
  values.line_width = 6;
  values.line_style = LineOnOffDash;
  values.cap_style = CapRound;
  values.join_style = JoinRound;
  values.dash_offset = 0;
  if (font) {
    values.font = font->fid;
    mask |= GCFont;
  }
  *out = XCreateGC(display, window, mask, &values);
  const char dashes[] = {12, 24};
  XSetDashes(display, *out, 0, dashes, 2);
}

void get_ColorGC(Window window, GC* out, const char* colour) {
  alloc_color(colour, "#000000", "#000000");
  XGCValues values{};
  values.foreground = foreground_pixel;
  *out = XCreateGC(display, window, GCForeground, &values);
}

int getfontsize(int type) {
  const int level = qvckbli;
  switch (type) {
    case 0: {
      int v = szsj1.status_font_px;
      if (v <= 10 || v > 38) v = 12;  // used, not repaired
      return v + 13 * level + scale_term();
    }
    case 1:
      return repaired_size(szsj1.panel_font_px, 8, 14, 12) + 5 * level + scale_term();
    case 2:
      return repaired_size(szsj1.big_keyboard_font_px, 11, 30, 18);
    default:
      return 0;
  }
}

int font_pixel_size(int role) {
  const int size = requested_size(role);
  return size < 0 ? -1 : size - creatfont11_offset();
}

XftFont* creatfont11(const char* family, int pixel_size) {
  if (!display || !family) return nullptr;
  FcPattern* pattern = FcPatternCreate();
  if (!pattern) return nullptr;
  FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family));
  FcPatternAddInteger(pattern, FC_PIXEL_SIZE, pixel_size - creatfont11_offset());
  FcPatternAddBool(pattern, FC_ANTIALIAS, FcTrue);
  // Xft draws a whole text in one font and never falls back per glyph: ask
  // for a face that covers Chinese, or a family the system does not know
  // (the default "Helvetiva" on most desktops) would draw every character as
  // a box.
  FcPatternAddString(pattern, FC_LANG, reinterpret_cast<const FcChar8*>("zh-cn"));
  FcResult result = FcResultNoMatch;
  FcPattern* match = XftFontMatch(display, screen_num, pattern, &result);
  FcPatternDestroy(pattern);
  if (!match) return nullptr;
  XftFont* font = XftFontOpenPattern(display, match);  // owns the match on success
  if (!font) FcPatternDestroy(match);
  return font;
}

XftFont* creatfont(int role) {
  const int size = requested_size(role);
  if (size < 0) return nullptr;
  return creatfont11(role_family(role).c_str(), size);
}

void reopen_font(XftFont*& slot, int role) {
  XftFont* const old = slot;
  const bool was_current = old && xftfont == old;
  if (old) {
    if (emojifont == old) emojifont = nullptr;
    if (smbolfont == old) smbolfont = nullptr;
    close_font(slot);
  }
  slot = creatfont(role);
  if (slot) {
    xftfont = slot;
  } else if (was_current) {
    xftfont = xftfont0;
  }
  // The emoji and symbol slots fall back to the menu font.
  if (!emojifont) emojifont = xftfont0;
  if (!smbolfont) smbolfont = xftfont0;
}

void laodfontname() {
  getmrzh();
  ztfontname = kDefaultFamily;
  emojiname = "EmojiOne Color";
  smbolname = "FreeSerif";
  int where = kUserOnly;
  if (lookup_file_size(kFontFile, kUserOnly) < kFontFileMinSize) where = kDataOnly;
  char text[kFontFileMax + 1] = {};
  std::size_t n = 0;
  if (lookup_file_size(kFontFile, where) >= kFontFileMinSize) n = lmreadwj(kFontFile, text, kFontFileMax, where);
  if (n == 0) {
    char line[64];
    std::snprintf(line, sizeof line, "laodfontname,c=mr,m=mr,s=mr%d", 1);
    wlmdbg(line);
    return;
  }
  ztfontname = getlmstr_value(std::string_view(text, n), "CFONT=", kFontNameMax, '&');
  emojiname = getlmstr_value(std::string_view(text, n), "MFONT=", kFontNameMax, '&');
  smbolname = getlmstr_value(std::string_view(text, n), "SFONT=", kFontNameMax, '&');
  wlmdbg("laodfontname,c=" + ztfontname + ",m=" + emojiname + ",s=" + smbolname);
}

void HZinitServerGC() {
  if (!display || !window1) return;
  get_FontGC(window1, &HZServer_normalGC, font_info, "#111111");
  get_ColorGC(window1, &HZServer_dimGC, "#234567");
  get_ColorGC(window1, &HZServer_lightGC, "#888888");
  get_ColorGC(window1, &HZServer_panelGC, "#aaaaaa");
  laodfontname();
  prepare_gb_code_points();  // measuring's GB table, built here rather than on the first key
  std::lock_guard<std::mutex> lock(font_mutex());
  clear_text_extents();  // sizes measured in the fonts of an earlier start
  xftfont0 = creatfont(0);
  xftfont1 = creatfont(1);
  xftfont2 = creatfont(4);
  emojifont = creatfont(2);
  if (emojifont == xftfont0 && emojifont) XftFontClose(display, emojifont);  // Xft shared it: drop our extra hold
  if (!emojifont || emojifont == xftfont0) emojifont = xftfont0;
  smbolfont = creatfont(3);
  if (!smbolfont) smbolfont = xftfont0;
  xftfont = xftfont0;
  XColor screen_colour{};
  XColor exact{};
  if (XAllocNamedColor(display, DefaultColormap(display, screen_num), "black", &screen_colour, &exact)) {
    color_fg.pixel = screen_colour.pixel;
    color_fg.color.red = exact.red;
    color_fg.color.green = exact.green;
    color_fg.color.blue = exact.blue;
    color_fg.color.alpha = 0xFF00;
  } else {
    char line[64];
    std::snprintf(line, sizeof line, "XAllocNamedColor(): Failed%d", 0);
    wlmdbg(line);
  }
}
