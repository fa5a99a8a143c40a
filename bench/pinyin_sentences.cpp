// Sentence accuracy of Pinyin typing on the real generated data: the
// sentences of sentences/sentences.txt (made by sentences/make_sentences.py
// from open text, see there) typed piece by piece through the key entry,
// Space committing the first candidate until the piece is done, with a fresh
// user for each input mode: full Pinyin and each double-Pinyin layout.
// Prints the sentences exactly right and the character accuracy
// (1 - edit distance / characters, summed over the set; below 0 when more
// characters are wrong than there are).
//
//   pinyin_sentence_bench [sentences file] [-v] [--layout=N] [--no-learning]
//
// --no-learning types with learning paused (nothing committed is learned),
// which shows what the model alone does.
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "common/common.h"
#include "common/datablock.h"
#include "common/dataload.h"
#include "ime/engine/composition.h"
#include "ime/engine/engine.h"
#include "ime/engine/key_entry.h"
#include "ime/engine/system_keys.h"
#include "ime/engine/pinyin/pinyin_state.h"
#include "ime/engine/pinyin/syllable_codes.h"

namespace {

// A unit that is typed and committed by itself: the text it should give and the syllables whose
// keys should give it.
struct Piece {
  std::string text;                    // UTF-8
  std::vector<std::string> syllables;  // "zhong"
};
using Sentence = std::vector<Piece>;

// Reads one sentence a line, as tab-separated fields of the form text=syllables, the syllables
// parted by blanks. A field without '=' is passed over, and a line with no usable field adds no
// sentence. A file that cannot be opened gives an empty result, which main reports.
std::vector<Sentence> read_sentences(const std::string& path) {
  std::vector<Sentence> out;
  std::ifstream in(path);
  std::string line;
  while (std::getline(in, line)) {
    Sentence s;
    std::stringstream fields(line);
    std::string field;
    while (std::getline(fields, field, '\t')) {
      const std::size_t eq = field.find('=');
      if (eq == std::string::npos) continue;
      Piece p{field.substr(0, eq), {}};
      std::stringstream syl(field.substr(eq + 1));
      std::string one;
      while (syl >> one) p.syllables.push_back(one);
      s.push_back(std::move(p));
    }
    if (!s.empty()) out.push_back(std::move(s));
  }
  return out;
}

// Decodes UTF-8 so that edit_distance counts characters and not bytes. The input is not validated;
// a sequence cut short at the end yields the bits read so far.
std::vector<std::uint32_t> code_points(const std::string& s) {
  std::vector<std::uint32_t> out;
  for (std::size_t i = 0; i < s.size();) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    const int len = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
    // The mask keeps the payload bits of the lead byte. For E4 BD A0, len is 3 and the mask 0x0F:
    // 4, then 0x13D, then 0x4F60.
    std::uint32_t v = len == 1 ? c : c & (0xFF >> (len + 1));
    for (int k = 1; k < len && i + k < s.size(); ++k) v = v << 6 | (static_cast<unsigned char>(s[i + k]) & 0x3F);
    out.push_back(v);
    i += len;
  }
  return out;
}

// Levenshtein distance in a single row: after round i, row[j] is the distance between the first i
// characters of a and the first j of b. With a empty, the initial row already holds the answer,
// b.size().
std::size_t edit_distance(const std::vector<std::uint32_t>& a, const std::vector<std::uint32_t>& b) {
  std::vector<std::size_t> row(b.size() + 1);
  for (std::size_t j = 0; j <= b.size(); ++j) row[j] = j;
  for (std::size_t i = 1; i <= a.size(); ++i) {
    std::size_t diag = row[0];
    row[0] = i;
    for (std::size_t j = 1; j <= b.size(); ++j) {
      // The value of the round before, saved ahead of the overwrite because the next column needs
      // it as its diagonal.
      const std::size_t up = row[j];
      row[j] = std::min({row[j] + 1, row[j - 1] + 1, diag + (a[i - 1] == b[j - 1] ? 0 : 1)});
      diag = up;
    }
  }
  return row[b.size()];
}

// Spelling -> syllable code, from the engine's own syllable table.
std::map<std::string, std::string> syllable_codes(const char* table) {
  std::map<std::string, std::string> out;
  // The table is read up to its NUL, or 16384 bytes if none comes sooner.
  std::string text(table, strnlen(table, 16384));
  std::size_t i = 0;
  while (i < text.size()) {
    std::size_t end = i;
    while (end < text.size() && static_cast<unsigned char>(text[end]) >= 0x20) ++end;
    const std::string line = text.substr(i, end - i);
    // Skips the one control byte that ended the line. A two-byte line end leaves an empty line,
    // which the check for a blank drops.
    i = end + 1;
    const std::size_t blank = line.find(' ');
    if (blank == std::string::npos || blank == 0) continue;
    std::size_t c = blank;
    while (c < line.size() && line[c] == ' ') ++c;
    if (line.size() - c < 2) continue;
    std::string code = line.substr(c, 2);
    // Codes starting with a or e are folded to o, and double_keys folds its first key likewise, so
    // the two can be compared.
    if (code[0] == 'a' || code[0] == 'e') code[0] = 'o';
    // emplace keeps the first code when a spelling is listed twice.
    out.emplace(line.substr(0, blank), code);
  }
  return out;
}

// The two keys of a syllable in the current double-Pinyin layout.
std::string double_keys(char* block, const std::string& code) {
  const char* scheme = scheme_table(pinyin_region(block));
  const std::string keys = "abcdefghijklmnopqrstuvwxyz;";
  // The first pass takes only a first key equal to the code's first letter; the second also lets a
  // and e stand for o. So a code starting with o is tried with the o key first, then with a and e.
  for (int pass = 0; pass < 2; ++pass)
    for (char k1 : keys) {
      const char initial = k1 == 'a' || k1 == 'e' ? 'o' : k1;
      if (pass == 0 ? k1 != code[0] : initial != code[0]) continue;
      for (char k2 : keys)
        if (getspym_sp(k1, k2, scheme) == code[1]) return std::string{k1, k2};
    }
  return {};
}

// Builds the keys of a whole piece. An empty result means it cannot be typed, which run counts.
std::string keys_for(char* block, const std::map<std::string, std::string>& codes, const Piece& p, bool dp) {
  std::string keys;
  for (std::size_t i = 0; i < p.syllables.size(); ++i) {
    std::string s = p.syllables[i];
    if (!dp) {
      // Without the separator a syllable starting with a vowel could merge with the one before:
      // "xi" and "an" become "xi;an", not "xian".
      if (i > 0 && (s[0] == 'a' || s[0] == 'e' || s[0] == 'o')) keys += ';';  // the separator key
      keys += s;
      continue;
    }
    // Respells to "lve" or "nve" only when the table has no entry for the spelling given.
    if ((s == "lue" || s == "nue") && codes.count(s) == 0) s[1] = 'v';
    const auto it = codes.find(s);
    const std::string two = it == codes.end() ? std::string() : double_keys(block, it->second);
    // One syllable without keys gives up the whole piece, so no partial piece is typed.
    if (two.empty()) return {};
    keys += two;
  }
  return keys;
}

// A user home of this run's own (runs may go side by side), left empty.
std::string fresh_user(const std::string& tag) {
  const std::string home = (std::filesystem::temp_directory_path() / ("pinyin_sentence_bench_" + tag + "_" + std::to_string(getpid()))).string();
  std::filesystem::remove_all(home);
  std::filesystem::create_directories(home);
  ::setenv("HOME", home.c_str(), 1);
  getlmwbdir();
  loadszsjFile();
  return home;
}

// Collects outstrbuf0 after every key, letters included, so text put out before the first Space is
// kept too.
std::string type_piece(const std::string& keys) {
  std::string out;
  for (char c : keys) {
    lumokey(static_cast<std::uint16_t>(static_cast<unsigned char>(c)));
    out += outstrbuf0;
  }
  // One Space may leave keys uncommitted, hence the loop; the limit of ten ends it if key_count
  // never reaches zero.
  for (int i = 0; i < 10 && lumo.key_count > 0; ++i) {
    lumokey(' ');
    out += outstrbuf0;
  }
  if (lumo.key_count > 0) {
    lumokey(0xFF1B);  // Escape: a piece that will not commit is lost
    out += outstrbuf0;
  }
  return out;
}

// Measures one input mode and prints its summary: layout 0 is full Pinyin, a higher number the
// double-Pinyin layout.
void run(const std::vector<Sentence>& sentences, int layout, bool verbose, bool learning) {
  const bool dp = layout > 0;
  const std::string home = fresh_user(dp ? "dp" + std::to_string(layout) : "full");
  // These settings follow fresh_user, which calls loadszsjFile, and precede lmloadwj.
  szsj1.pinyin_mode = 1;
  szsj1.english_mode = 0;
  szsj1.free_form_wubi = 0;
  szsj1.double_pinyin = dp ? 1 : 0;
  szsj1.double_pinyin_layout = static_cast<std::uint8_t>(dp ? layout : 1);
  szsj1.window_style = 3;
  szsj1.learning_off = learning ? 0 : 1;
  if (lmloadwj() != 1) {
    // Ends the process instead of going on to the next layout, as the install directory is the
    // same for all of them.
    std::printf("real data not loaded; build the data first\n");
    std::exit(1);
  }
  qvsrfstbz1 = 1;
  setlumo1();
  krset();
  skna = 1;
  std::map<std::string, std::string> codes;
  {
    // Held only for this scope: syllable_codes copies the table into strings, so codes outlives
    // the lock.
    DataBlockLock block(kCallerKeyEntry);
    if (dp) readbmpczwj(block.get());
    codes = syllable_codes(syllable_text_table(pinyin_region(block.get())));
  }
  std::size_t right = 0, chars = 0, edits = 0, untypable = 0;
  double seconds = 0;
  for (const Sentence& s : sentences) {
    std::string want, got;
    bool typable = true;
    for (const Piece& p : s) {
      std::string keys;
      {
        // Released before type_piece, so lumokey is not called with this lock held.
        DataBlockLock block(kCallerKeyEntry);
        keys = keys_for(block.get(), codes, p, dp);
      }
      // The piece's text still goes into want with nothing added to got, so its characters count
      // as errors, while the other pieces are typed as usual.
      if (keys.empty()) typable = false;
      want += p.text;
      const auto t0 = std::chrono::steady_clock::now();
      got += keys.empty() ? std::string() : type_piece(keys);
      seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    }
    if (!typable) ++untypable;
    const auto w = code_points(want), g = code_points(got);
    chars += w.size();
    edits += edit_distance(w, g);
    if (want == got) ++right;
    else if (verbose) std::printf("  want %s\n  got  %s\n", want.c_str(), got.c_str());
  }
  // Long sentences weigh more: 1 edit in 10 characters and 2 in 5 give 1 - 3/15 = 0.8.
  const double accuracy = chars ? 1.0 - static_cast<double>(edits) / static_cast<double>(chars) : 0;
  std::printf("%-22s sentences right %3zu / %zu  character accuracy %.3f  (%zu not typable, %.1f ms a sentence)\n",
              dp ? ("double Pinyin layout " + std::to_string(layout)).c_str() : "full Pinyin", right,
              sentences.size(), accuracy, untypable, 1000 * seconds / std::max<std::size_t>(1, sentences.size()));
  std::fflush(stdout);
  // With the error_code overload a failed cleanup does not throw, so the remaining layouts still
  // run.
  std::error_code ignored;
  std::filesystem::remove_all(home, ignored);
}

}  // namespace

int main(int argc, char** argv) {
  std::string path = BENCH_SENTENCES;
  bool verbose = false;
  bool learning = true;
  // Each entry is one call of run, with its own fresh user. --layout=N replaces the list by N
  // alone; atoi turns text that is not a number into 0, full Pinyin.
  std::vector<int> layouts = {0, 1, 2, 3, 4};
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "-v") verbose = true;
    else if (a == "--no-learning") learning = false;
    else if (a.rfind("--layout=", 0) == 0) layouts = {std::atoi(a.c_str() + 9)};
    else path = a;
  }
  ::setenv("DIVOVAZEDU_INSTALL_DIR", BENCH_INSTALL_DIR, 1);
  const std::vector<Sentence> sentences = read_sentences(path);
  if (sentences.empty()) {
    std::printf("no sentences in %s\n", path.c_str());
    return 1;
  }
  for (int layout : layouts) run(sentences, layout, verbose, learning);
  // The whole engine with its data block and the mapped sentence model.
  std::ifstream status("/proc/self/status");
  std::string line;
  // Prints peak and current resident memory after all the layouts have run. Where /proc cannot be
  // read, the loop prints nothing.
  while (std::getline(status, line))
    if (line.rfind("VmHWM:", 0) == 0 || line.rfind("VmRSS:", 0) == 0) std::printf("%s\n", line.c_str());
  return 0;
}
