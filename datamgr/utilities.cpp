/*
 * Gathers stateless helpers for text, programs and files. The conversions share one GLib wrapper
 * and replace the caller's text only after success, so a failure leaves it intact. The openers try
 * a first way and fall back to another, and their result reports only the first. The file readers
 * differ in what they promise: one fills a buffer up to a limit, the other yields the complete
 * content or nothing.
 */
#include "datamgr/utilities.h"

#include <gio/gio.h>
#include <glib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>

#include "common/command_runner.h"
#include "common/debuglog.h"
#include "common/dirs.h"
#include "common/encoding.h"
#include "common/fileio.h"
#include "common/launch.h"
#include "common/spawn.h"

namespace datamgr {

namespace {

constexpr char kGb18030[] = "GB18030";

struct GFreeDeleter {
  // GLib's memory must go back through g_free, not delete.
  void operator()(gchar* p) const { g_free(p); }
};

// Converts bytes between two encodings; empty optional, with the reason in
// `reason`, when that fails.
std::optional<std::string> convert(std::string_view bytes, const char* to, const char* from,
                                   std::string& reason) {
  GError* error = nullptr;
  gsize written = 0;
  std::unique_ptr<gchar, GFreeDeleter> out(
      g_convert(bytes.data(), static_cast<gssize>(bytes.size()), to, from, nullptr, &written, &error));
  if (!out) {
    reason = error ? error->message : "unknown error";
    if (error) g_error_free(error);
    return std::nullopt;
  }
  // The count excludes GLib's terminator and keeps any NUL bytes inside the text.
  return std::string(out.get(), written);
}

// Length of the marker: the first 10 bytes of the directory's path.
constexpr std::size_t kDirMarkerBytes = 10;

}  // namespace

int lmhzbmtogb(std::string& text, const char* encoding, long length) {
  std::string_view source(text);
  // A length beyond the text is harmless: the whole text is converted.
  if (length >= 0 && static_cast<std::size_t>(length) < source.size()) source = source.substr(0, length);
  // With a negative length the text ends at its first NUL, as a C string would; without one, find
  // gives npos and substr keeps everything.
  if (length < 0) source = source.substr(0, source.find('\0'));
  std::string reason;
  std::optional<std::string> gb = convert(source, kGb18030, encoding, reason);
  if (!gb) {
    std::printf("转换失败: %s\n", reason.c_str());
    return 0;
  }
  text = std::move(*gb);
  return 1;
}

int lmu8togb(std::string& text) { return lmhzbmtogb(text, kUtf8Encoding, -1); }

void lmgbtou8(std::string& text) {
  std::string reason;
  std::optional<std::string> utf8 = convert(text, kUtf8Encoding, kGb18030, reason);
  if (utf8) text = std::move(*utf8);
}

std::uint16_t Unicodetogb(std::uint16_t unit) {
  if (unit >= 0xD800 && unit <= 0xDFFF) return 0;  // half of a pair: no character of its own
  char utf8[18] = {};
  const int n = unicode_to_utf8_one(unit, utf8, sizeof utf8);
  // One UTF-16 unit outside the surrogates needs at most three UTF-8 bytes.
  if (n <= 0 || n > 3) return 0;
  std::string text(utf8, static_cast<std::size_t>(n));
  if (!lmhzbmtogb(text, kUtf8Encoding, n)) return 0;
  const auto byte = [&text](std::size_t i) { return i < text.size() ? static_cast<unsigned char>(text[i]) : 0u; };
  // For example, U+4E2D becomes the bytes D6 D0 and is returned as 0xD0D6. For a one-byte code
  // byte(1) is 0, so the high half stays empty.
  return static_cast<std::uint16_t>(byte(0) | (byte(1) << 8));
}

int qvrun(std::string_view address) {
  if (!usable_browser_address(address)) {
    log_error("qvrun: refused address");
    return 0;
  }
  const std::string url(address);
  if (spawn_async({"python", "-m", "webbrowser", url}) > 0) return 1;
  std::fprintf(stderr, "执行失败: %s\n", "python -m webbrowser");
  // The outcome of this second way is not looked at; the caller gets 0 even when it opens the
  // page.
  lmsystem({"xdg-open", url});
  return 0;
}

int open_local_page(std::string_view path) {
  const std::string file(path);
  // A relative path gives no URI. The launch is then skipped and error stays null, which is why
  // the log line below has its own text for that case.
  std::unique_ptr<gchar, GFreeDeleter> uri(g_filename_to_uri(file.c_str(), nullptr, nullptr));
  GError* error = nullptr;
  if (uri && g_app_info_launch_default_for_uri(uri.get(), nullptr, &error)) return 1;
  log_error("open_local_page: " + file + ": " + (error ? error->message : "not a local path"));
  if (error) g_error_free(error);
  qvrun(file);
  return 0;
}

std::string getrunxx0(std::string_view constant_command, std::size_t max) {
  std::optional<std::string> output = run_command(constant_command);
  if (!output) return {};
  if (output->size() > max) output->resize(max);
  return std::move(*output);
}

std::size_t lmreadwj0(const std::string& path, void* buffer, std::size_t max) {
  LmFile file = lmopen0(path, 1);
  if (!file.ok()) return 0;
  return lmread(file, buffer, max);
}

std::optional<std::string> read_whole_file(const std::string& path) {
  LmFile file = lmopen0(path, 1);
  if (!file.ok()) return std::nullopt;
  std::string bytes;
  char block[65536];
  for (;;) {
    const std::size_t n = std::fread(block, 1, sizeof block, file.get());
    bytes.append(block, n);
    // A short block means the end or an error, which ferror tells apart after the loop. A file of
    // exactly 131072 bytes takes a third read that returns 0.
    if (n < sizeof block) break;
  }
  if (std::ferror(file.get())) return std::nullopt;
  return bytes;
}

bool names_file(const std::string& path) {
  // The error_code overload turns a failed lookup into false instead of an exception.
  std::error_code error;
  return !path.empty() && std::filesystem::is_regular_file(path, error);
}

void lmdelfile(const std::string& path) {
  if (file_exist(path)) ::unlink(path.c_str());
}

void lmmkdir(const std::string& dir) {
  const std::string marker = join_path(dir, kDirMarker);
  // The marker stands for a finished directory, so repeated calls end here.
  if (marker.empty() || file_exist(marker)) return;
  // A directory that already exists without a marker is accepted and gets one. Only the last path
  // component is created; a missing parent ends in the log.
  if (::mkdir(dir.c_str(), 0755) != 0 && errno != EEXIST) {
    log_error("lmmkdir: cannot create " + dir);
    return;
  }
  // A path shorter than ten bytes is written whole; "/home/user/x" gives "/home/user".
  const std::string_view head = std::string_view(dir).substr(0, kDirMarkerBytes);
  if (!wfile(marker, head.data(), head.size())) log_error("lmmkdir: cannot write " + marker);
}

int istoptext(std::string_view text, std::string_view affix) {
  return text.size() >= affix.size() && text.substr(0, affix.size()) == affix ? 1 : 0;
}

int isbottomtext(std::string_view text, std::string_view affix) {
  // The size test must come first: with a longer affix the unsigned subtraction would wrap and
  // substr would throw. An empty affix matches any text.
  return text.size() >= affix.size() && text.substr(text.size() - affix.size()) == affix ? 1 : 0;
}

}  // namespace datamgr
