/*
 * Runs detection commands and searches their output for known words. getOSlx comes first: its
 * result carries the fcitx prefix and generation, which xrfyhstart needs to find the profile and
 * to choose how to read it. The build number is settled in steps, the distribution's rule first
 * and the kernel's after it, so a later rule overrides an earlier one. The font and settings
 * checks stand alone and need no system description.
 */
#include "datamgr/install_check/check_system.h"

#include <cstdlib>
#include <vector>

#include "common/build_number.h"
#include "common/dirs.h"
#include "common/fileio.h"
#include "common/keyvalue.h"
#include "common/text_search.h"
#include "datamgr/emoji/font_reader.h"
#include "datamgr/utilities.h"

namespace datamgr::check {

namespace {

bool has(const std::string& text, const char* word) { return isintext(text.c_str(), word) == 1; }

std::string output_of(const char* command) { return getrunxx0(command, kCommandOutputMax); }

// Thresholds below which a command's output counts as nothing.
constexpr std::size_t kMinVersionOutput = 4;
constexpr std::size_t kMinLsbOutput = 10;
constexpr std::size_t kMinKyinfoOutput = 21;
constexpr std::size_t kMinUnameOutput = 6;
constexpr int kFirstFcitx5Version = 5;
constexpr int kKernelWithBuild2 = 6;
constexpr std::size_t kProfileValueMax = 20;

// The distribution part of the text and its number, from "lsb_release -a".
void describe_distribution(const std::string& lsb, SystemDescription& system) {
  system.number = kUnknownSystem;
  if (has(lsb, "kylin")) {
    system.text += "kylin";
    if (has(lsb, "v11")) {
      system.text += "--v11";
      system.number = 2;
    } else if (has(lsb, "v10")) {
      system.text += "--v10";
      if (has(lsb, "sp1")) {
        system.text += "--sp1";
        // The release file is read for v10 sp1 alone and only lengthens the text; the number is 0
        // either way.
        const std::string kyinfo = output_of("cat /etc/.kyinfo");
        if (kyinfo.size() >= kMinKyinfoOutput && has(kyinfo, "2503")) system.text += "-2503";
      }
      system.number = 0;
    } else {
      system.number = 1;
    }
    return;
  }
  const bool uniontech = has(lsb, "UnionTech OS");
  if (uniontech || has(lsb, "Uos")) {
    system.text += "UOS";
    // "UnionTech OS" is enough for 0 without a version, while a bare "Uos" stays unknown until v20
    // or v25 is found.
    system.number = uniontech ? 0 : kUnknownSystem;
    if (has(lsb, "v20")) {
      system.text += "--v20";
      system.number = 0;
    } else if (has(lsb, "v25")) {
      system.text += "--v25";
      system.number = 2;
    }
    return;
  }
  if (has(lsb, "deepin")) {
    system.text += "deepin";
    system.number = 0;
  }
}

}  // namespace

void strcl(std::string& text) {
  std::string kept;
  for (const char c : text) {
    // Unsigned, because bytes of 0x80 and above could otherwise be negative and pass the `<= '-'`
    // test. "5.4.18-85-generic\n" becomes "5.4.18-85-\n": letters go, the line end stays.
    const unsigned char u = static_cast<unsigned char>(c);
    if ((u >= '0' && u <= '9') || u == '.' || u <= '-') kept += c;
  }
  text = std::move(kept);
}

SystemDescription getOSlx() {
  SystemDescription system;
  const int wayland = has(output_of("echo $XDG_SESSION_TYPE"), "wayland") ? 1 : 0;
  const std::string version = output_of("fcitx5 --version");
  if (version.size() >= kMinVersionOutput && leading_number(version) >= kFirstFcitx5Version) {
    system.f5bz = 5;
    system.fcitxf5 = "fcitx5";
  }
  const std::string lsb = output_of("lsb_release -a");
  // With a shorter output the number keeps its initial 0, not kUnknownSystem.
  if (lsb.size() >= kMinLsbOutput) describe_distribution(lsb, system);
  std::string kernel;
  const std::string uname = output_of("uname -r");
  if (uname.size() >= kMinUnameOutput) {
    // Must follow the distribution's rule to override it: kylin v10 gives 0, but on a 6.x kernel
    // the result is 2.
    if (leading_number(uname) == kKernelWithBuild2) system.number = 2;
    kernel = uname;
    strcl(kernel);
    kernel = "--内核：" + kernel;
  }
  // Built last, so that "--run=" shows the final number.
  system.text += "--wayland=" + std::to_string(wayland) + "--run=" + std::to_string(system.number) + "--" +
                 system.fcitxf5 + kernel;
  return system;
}

int getbzfhztzt() {
  if (has(output_of("fc-list | grep 'Noto Color Emoji'"), "emoji")) return kEmojiEnabled;
  std::string path;
  return emoji::lmgetttfname(path) ? kEmojiNotEnabled : kEmojiMissing;
}

bool profile_lists_input_method(std::string_view profile, bool fcitx5) {
  if (!fcitx5) return has(std::string(profile), "rurur");
  // Sections: a header from '[' to ']', its body from there to the next '['.
  std::size_t at = profile.find('[');
  // For "[A]\nName=x\n[B]\nName=rurur\n" the first body yields "x" and the second matches. After
  // the last section `next` is npos, which takes the rest of the text as body and then ends the
  // loop.
  while (at != std::string_view::npos) {
    const std::size_t close = profile.find(']', at);
    if (close == std::string_view::npos) break;
    const std::size_t next = profile.find('[', close);
    const std::string_view body =
        profile.substr(close + 1, next == std::string_view::npos ? std::string_view::npos : next - close - 1);
    char value[kProfileValueMax + 1];
    getlmstr(body.data(), body.size(), "Name=", value, kProfileValueMax, ' ');
    if (std::string_view(value) == "rurur") return true;
    at = next;
  }
  return false;
}

int xrfyhstart(const SystemDescription& system) {
  const char* home = std::getenv("HOME");
  // Without HOME the path is left unexpanded, and so not found.
  const std::string path = std::string(home ? home : "~") + "/.config/" + system.fcitxf5 + "/profile";
  if (get_file_size(path) < kMinProfileSize) return 0;
  std::vector<char> text(kProfileReadMax);
  const std::size_t n = lmreadwj0(path, text.data(), text.size());
  return profile_lists_input_method(std::string_view(text.data(), n), system.f5bz == 5) ? 1 : 0;
}

int lmsrfstzt() { return file_exist(data_path("lmszsj43.zvd")) ? 100 : 0; }

}  // namespace datamgr::check
