// The user's own double-Pinyin layout ("setspjp.txt", and "lmpykey5.txt"
// that the input-method process reads for layout 4): which finals each of
// the 27 letter keys carries, the edit of one key, and the check that every
// final sits on exactly one key.
//
// A layout is a header that ends with the first run of '*', then lines
// separated by bytes below 0x20, each starting with a final id and the key
// that carries that final.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace datamgr {

// The keys offered, in keyboard order (index 19 is ';').
inline constexpr char kLayoutKeys[] = "qwertyuiopasdfghjkl;zxcvbnm";
inline constexpr int kLayoutKeyCount = 27;
// "&", the final's id, its spelling; 34 entries in check order.
inline constexpr char kFinalsTable[] =
    "&aa&bou&ciao&diang&1uang&ee&fen&geng&hang&ii&jan&kao&lai&mian&nin&oo&2uo&pun&qiu&rer&3uan&siong&4ong"
    "&tue&uu&vui&5v&wia&6ua&xie&yuai&zei&7ing&8g";
// The final "g" may be on no key at all.
inline constexpr char kOptionalFinal = '8';
// The editor reads at most this much of a layout.
inline constexpr std::size_t kLayoutMaxBytes = 298;

inline constexpr char kLayoutFile[] = "setspjp.txt";
inline constexpr char kLayoutKeyFile[] = "lmpykey5.txt";

// The final ids the key carries, in file order.
std::vector<char> getkeyym(std::string_view layout, char key);
// The spelling of the final with that id; empty when there is none.
std::string getkeyym1(char id);
// The id of the final spelt `text` (1 to 4 letters); 0 when there is none.
char getkeyym2(std::string_view text);
// Lines that begin with the id; for the optional final 0 counts as 1.
int getkeyym4(std::string_view layout, char id);

// The check: count 1 when every final is on exactly one key; otherwise the
// count (0, or 2 and more) of the first final in table order that is not,
// with its spelling.
struct LayoutCheck {
  int count = 1;
  std::string spelling;
};
LayoutCheck getkeyym3(std::string_view layout);
// The first final in table order that sits on two or more keys (count 1
// when there is none): a layout with one is never saved.
LayoutCheck repeated_final(std::string_view layout);
// The check's message: "" when it passed.
std::string layout_check_message(const LayoutCheck& check);

// The n-th token (from 0) of text, tokens separated by runs of ',' and ' '.
std::string getxgym0(std::string_view text, int n);

// The lines an entry gives the key: its first two tokens that spell a
// final, each as id, key, CR LF.
std::string key_lines(std::string_view entry, char key);
// The layout with every line of the key replaced by new_lines (the header
// and the other lines kept byte for byte).
std::string replace_key_lines(std::string_view layout, char key, std::string_view new_lines);

// The user's layout: "setspjp.txt" of the data dir, else (missing or empty)
// the install dir's "lmpykey5.txt"; at most kLayoutMaxBytes, cut at a NUL.
std::string loadspjp();
// Replaces the key's lines, writes the result to both files of the data dir
// and returns the layout loaded again. False in `written` when a write failed.
std::string Wspjpwj(std::string_view layout, char key, std::string_view new_lines, bool* written = nullptr);

// The key button's label: the key in upper case, three blanks, CR LF, then
// the spelling of its first final with CR LF and that of its second.
std::string key_label(std::string_view layout, char key);
// What the entry shows for a key: its first final, or its first two joined
// by a comma; empty when it carries none.
std::string key_entry_text(std::string_view layout, char key);

}  // namespace datamgr
