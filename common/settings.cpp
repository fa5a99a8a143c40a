#include "common/settings.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstring>
#include <mutex>
#include <string>

#include "common/debuglog.h"
#include "common/dirs.h"
#include "common/fileio.h"
#include "common/keycolour.h"

static_assert(offsetof(SZSJ, status_x) == 3);
static_assert(offsetof(SZSJ, english_shift_key) == 8);
static_assert(offsetof(SZSJ, pinyin_mode) == 25);
static_assert(offsetof(SZSJ, state_marker) == 44);
static_assert(offsetof(SZSJ, window_zoom) == 50);
static_assert(offsetof(SZSJ, double_pinyin_layout) == 72);
static_assert(offsetof(SZSJ, zero_initial_off) == 75);
static_assert(offsetof(SZSJ, free_form_wubi) == 91);
static_assert(offsetof(SZSJ, softkey_skin) == 99);
static_assert(offsetof(SZSJ, comp_window_x) == 150);
static_assert(offsetof(SZSJ, runtime) == 200);
static_assert(offsetof(CLERSJ, sentence_colour) == 16);
static_assert(offsetof(CLERSJ, font_class) == 80);

SZSJ szsj1{};
CLERSJ lmclersj0{};
std::atomic<int> lmstrat2{0};
std::uint32_t lmckwzsj0[2] = {0, 0};
std::atomic<int> fywbbz{0};

namespace {

// The bytes a shipped or fresh record must have; applied in both modes.
void apply_forced_defaults(SZSJ& s) {
  s.window_style = 2;
  s.status_x = 0;
  s.status_y = 0;
  s.english_shift_key = 54;
  s.halfwidth_alnum_in_fullwidth = 1;
  s.fullwidth_punct_in_halfwidth = 1;
  s.show_hints = 1;
  s.chinese_space = 1;
  s.sentence_prompt = 1;
  s.follow_cursor = 1;
  s.word_choice = 2;
  s.smart_decimal_point = 1;
  s.mode_switch_ctrl_key = 0;
  s.double_pinyin = 0;
  s.wubi_code_hint_in_pinyin = 1;
  s.new_standard_characters = 1;
  s.pinyin_hint_in_wubi = 1;
  s.all_gb18030_characters = 1;
  s.window_zoom = 5;
  s.status_font_px = 16;
  s.softkey_symbol_page = 1;
  s.double_pinyin_keyboard = 0;
  s.date_digits_first = 1;
  s.double_pinyin_layout = 1;
  s.fixed_level1_short_codes = 1;
}

void apply_colour_defaults(CLERSJ& c) {
  c.sentence_colour = 0x000000;
  c.candidate_colour = 0x6C3200;
  c.pending_colour = 0x60608E;
  c.hint_colour = 0x875C00;
  c.code_colour = 0x450D00;
  c.highlight_colour = 0x10551D;
  c.arrow_colour = 0x08C023;
  c.mode_name_colour = 0x481E23;
  c.font_class = 6;
}

bool is_loaded(std::uint8_t marker) { return marker == kMarkerLoaded || marker == kMarkerChanged; }

// What keeps the settings from being saved; read by the panel on the main
// thread, set by loads and saves on any thread.
std::mutex g_save_problem_mutex;
std::string g_save_problem;
std::string g_read_problem;

void set_save_problem(const std::string& problem) {
  std::lock_guard<std::mutex> lock(g_save_problem_mutex);
  g_save_problem = problem;
}

// Why the settings file at `path` could not be saved, or empty. The save
// writes a temporary file beside it and renames it over the old one: the
// folder must take new files, and whatever stands at the path must be a
// file that may be replaced.
std::string save_problem_of(const std::string& path) {
  struct stat st{};
  if (::stat(path.c_str(), &st) == 0) {
    if (S_ISDIR(st.st_mode)) return std::strerror(EISDIR);
    if (!S_ISREG(st.st_mode)) return "not a plain file";
    const int fd = ::open(path.c_str(), O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return std::strerror(errno);
    ::close(fd);
  }
  const std::size_t slash = path.rfind('/');
  const std::string folder = slash == std::string::npos ? std::string(".") : path.substr(0, slash);
  if (::access(folder.c_str(), W_OK | X_OK) != 0) return std::strerror(errno);
  return {};
}

// Checks that the settings can be saved, and says so once when they cannot.
void check_settings_savable() {
  const std::string path = data_path(kSettingsFile);
  const std::string problem = save_problem_of(path);
  if (!problem.empty() && problem != settings_save_problem()) {
    log_error("settings: " + path + " cannot be saved (" + problem + "); changes to the settings will not be kept");
  }
  set_save_problem(problem);
}

// The user's file, when it stands in the data dir but cannot be read as a
// file: the reason, else empty.
std::string unreadable_reason(const std::string& path) {
  struct stat st{};
  if (::stat(path.c_str(), &st) != 0) return {};
  if (S_ISDIR(st.st_mode)) return std::strerror(EISDIR);
  const int fd = ::open(path.c_str(), O_RDONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return std::strerror(errno);
  ::close(fd);
  return {};
}

// Reads the record: 1 from the data dir, 2 from the install dir, 0 found
// nowhere. A user's record shorter than its 200 bytes is a cut copy: read,
// it would mix with whatever the record held before and then be saved back
// over the user's file, so it is moved aside and the record loads as if the
// user had none.
int read_record() {
  const std::string own = data_path(kSettingsFile);
  const std::string unreadable = unreadable_reason(own);
  {
    std::lock_guard<std::mutex> lock(g_save_problem_mutex);
    g_read_problem = unreadable.empty() ? std::string() : own + ": " + unreadable;
  }
  if (!unreadable.empty()) {
    // Not the user's record: the shipped one stands in for it, and says so.
    log_error("settings: " + own + " cannot be read (" + unreadable + "); the shipped settings are used");
    LmFile shipped = lmopen(kSettingsFile, 1, kInstallOnly);
    if (!shipped.ok()) return 0;
    lmread(shipped, szsj1.bytes(), kSettingsFileSize);
    return 2;
  }
  const long size = get_file_size(own);
  if (size < 0 || static_cast<std::size_t>(size) >= kSettingsFileSize)
    return readqvsjwj(kSettingsFile, szsj1.bytes(), kSettingsFileSize);
  log_error("settings: " + own + " has only " + std::to_string(size) + " of its " +
            std::to_string(kSettingsFileSize) + " bytes; it is set aside and the defaults are used");
  rename_aside(own);
  LmFile shipped = lmopen(kSettingsFile, 1, kInstallOnly);
  if (!shipped.ok()) return 0;
  lmread(shipped, szsj1.bytes(), kSettingsFileSize);
  return 2;
}

}  // namespace

void lmsetszsj0(int mode) {
  // Every default but those of mode 2 is 0, so a cleared record plus the
  // forced bytes is exactly the default image.
  if (mode != 2) std::memset(szsj1.bytes(), 0, kSettingsFileSize);
  apply_forced_defaults(szsj1);
}

void jcszsj0() {
  if (szsj1.window_style >= 4) lmsetszsj0(0);
}

void readckfont1() {
  const std::size_t n = lmreadwj(kFontColourFile, lmclersj0.bytes(), sizeof(CLERSJ), kDataThenInstall);
  if (n < sizeof(CLERSJ)) apply_colour_defaults(lmclersj0);
}

void loadszsjFile() {
  check_settings_savable();
  switch (read_record()) {
    case 0: lmsetszsj0(0); break;   // nowhere: the defaults
    case 2: lmsetszsj0(2); break;   // shipped copy: only the free bytes
    default: break;                 // the user's own record
  }
  jcszsj0();
  readckfont1();
  getpmjpcolor(0);
  fywbbz = (szsj1.free_form_wubi == 1 && szsj1.pinyin_mode == 0) ? 1 : 0;
}

void readszsj1() {
  if (is_loaded(szsj1.state_marker)) {
    lmckwzsj0[0] = szsj1.comp_window_x;
    lmckwzsj0[1] = szsj1.comp_window_y;
    return;
  }
  loadszsjFile();
  if (!is_loaded(szsj1.state_marker)) szsj1.state_marker = kMarkerLoaded;
}

void readszsj(char* /*data*/) { readszsj1(); }

bool wszsj() {
  const bool saved = lmwsjwj(kSettingsFile, szsj1.bytes(), kSettingsFileSize);
  if (saved) {
    set_save_problem({});
  } else if (settings_save_problem().empty()) {
    const std::string problem = save_problem_of(data_path(kSettingsFile));
    set_save_problem(problem.empty() ? std::string("the last save failed") : problem);
  }
  return saved;
}

std::string settings_read_problem() {
  std::lock_guard<std::mutex> lock(g_save_problem_mutex);
  return g_read_problem;
}

std::string settings_save_problem() {
  std::lock_guard<std::mutex> lock(g_save_problem_mutex);
  return g_save_problem;
}

bool wckfont1() { return lmwsjwj(kFontColourFile, lmclersj0.bytes(), sizeof(CLERSJ)); }

bool writeszsj() {
  if (lmstrat2 != 1) return true;
  // On failure nothing changes, so the next save tries again.
  if (!wszsj()) {
    log_error("settings: saving lmszsj43.zvd failed; kept pending");
    return false;
  }
  lmstrat2 = 0;
  szsj1.state_marker = kMarkerLoaded;
  return true;
}

bool writeszsj0(int /*argument*/) {
  if (lmstrat2 != 1 || szsj1.state_marker != kMarkerChanged) return true;
  const bool settings_ok = wszsj();
  const bool colours_ok = wckfont1();
  if (!settings_ok || !colours_ok) {
    log_error("settings: saving the settings or colours failed; kept pending");
    return false;
  }
  szsj1.state_marker = kMarkerLoaded;
  return true;
}

void mark_settings_changed() {
  szsj1.state_marker = kMarkerChanged;
  lmstrat2 = 1;
}
