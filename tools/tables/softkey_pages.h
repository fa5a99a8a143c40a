// What the soft keyboard's symbol pages and the big keyboard's symbol lane
// offer. Pages 1..10 hold GB characters (committed as they are); pages 11
// and 12 hold symbols that GBK lacks, committed through their code units.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

#include "tools/source/gbk_map.h"
#include "tools/tables/softkey_layout.h"

// Forty characters a page, in key order (ten a row).
inline constexpr std::string_view kGbSymbolPageTexts[kGbSymbolPageCount] = {
    // Chinese punctuation and brackets.
    "，。、；：？！…—·‘’“”～‖＂＇｀｜（）［］｛｝〔〕〈〉《》「」『』〖〗【】",
    // Mathematics.
    "＋－×÷＝≠≈≡≤≥＜＞≮≯±∞∫∮∝∧∨∑∏∪∩∈∷√⊥∥∠⌒⊙≌∽∵∴％‰∶",
    // Numbered forms.
    "①②③④⑤⑥⑦⑧⑨⑩⑴⑵⑶⑷⑸⑹⑺⑻⑼⑽⒈⒉⒊⒋⒌⒍⒎⒏⒐⒑㈠㈡㈢㈣㈤㈥㈦㈧㈨㈩",
    // Roman numerals and the higher numbered forms.
    "ⅠⅡⅢⅣⅤⅥⅦⅧⅨⅩⅪⅫⅰⅱⅲⅳⅴⅵⅶⅷⅸⅹ⑾⑿⒀⒁⒂⒃⒄⒅⒆⒇⒒⒓⒔⒕⒖⒗⒘⒙",
    // Shapes, arrows, currency and units.
    "☆★○●◎◇◆□■△▲▽▼※→←↑↓↖↗↘↙〓＃＆＠§№♂♀￥＄￠￡¤℃°′″℉",
    // Box drawing.
    "─│┌┐└┘├┤┬┴┼━┃┏┓┗┛┣┫┳┻╋═║╔╗╚╝╠╣╦╩╬╭╮╰╯▁▂▃",
    // Greek capitals and the first small letters.
    "ΑΒΓΔΕΖΗΘΙΚΛΜΝΞΟΠΡΣΤΥΦΧΨΩαβγδεζηθικλμνξοπ",
    // The rest of the Greek small letters, the Pinyin vowels with tones and
    // the first tone mark.
    "ρστυφχψωāáǎàōóǒòēéěèīíǐìūúǔùǖǘǚǜüêɑńňǹɡˉ",
    // Zhuyin and the tone marks.
    "ㄅㄆㄇㄈㄉㄊㄋㄌㄍㄎㄏㄐㄑㄒㄓㄔㄕㄖㄗㄘㄙㄚㄛㄜㄝㄞㄟㄠㄡㄢㄣㄤㄥㄦㄧㄨㄩˊˇˋ",
    // Units, enclosed forms and more marks.
    "㎎㎏㎜㎝㎞㎡㏄㏎㏑㏒㏕℡㈱€￤￢¨￣々〃〆〇〒〡〢〣〤〥〦〧〨〩﹉﹊﹋﹌﹍﹎﹏﹑",
};

inline constexpr std::string_view kUnicodeSymbolPageTexts[kSymbolPageCount - kGbSymbolPageCount] = {
    // Card suits, faces, check marks, music, weather and daily things.
    "♠♥♣♦♤♡♧♢☺☻☹✓✔✗✘☐☑☒♪♫♬♩♭♯☀☁☂☃☎✉✈☕♻⚠☯✂✏✎✿❀",
    // Marks of Western text, fractions, superscripts and arrows.
    "©®™¥£¢µ¶•‣◦‹›«»¿¡½¼¾⅓⅔⅛¹²³ⁿ⇐⇒⇑⇓⇔⇕↺↻⌘⌥⏎⌫∅",
};

// The big keyboard's symbol lane: four groups of eleven one-byte symbols.
// Its letter rows have no digits, so the first group holds them.
inline constexpr std::string_view kSymbolLane = "1234567890.,?!:;'\"()-_@#$%&*+=/\\~<>[]{}|^`.,";
inline constexpr std::size_t kSymbolLaneGroups = 4;
inline constexpr std::size_t kSymbolLaneGroupSize = 11;

// GB pages: every character must have a GBK code. UTF-16 pages: every
// character must be a single BMP code unit that GBK lacks, or it belongs
// on a GB page. Each page must be full: an empty UTF-16 entry would commit
// a reference to code unit 0.
inline SymbolPages build_symbol_pages(const GbkMap& map) {
  SymbolPages pages{};
  for (int p = 0; p < kSymbolPageCount; ++p) {
    const bool gb = p < kGbSymbolPageCount;
    const std::string_view text =
        gb ? kGbSymbolPageTexts[p] : kUnicodeSymbolPageTexts[p - kGbSymbolPageCount];
    const std::vector<std::uint32_t> cps = utf8_code_points(text);
    const std::string where = "symbol page " + std::to_string(p + 1);
    if (cps.size() != kKeyPositions)
      throw std::logic_error(where + " holds " + std::to_string(cps.size()) + " symbols, not 40");
    for (std::size_t k = 0; k < kKeyPositions; ++k) {
      const auto code = map.gb_of(cps[k]);
      if (gb && !code) throw std::logic_error(where + ": no GBK code for U+" + std::to_string(cps[k]));
      if (!gb && (code || cps[k] > 0xFFFF))
        throw std::logic_error(where + ": U+" + std::to_string(cps[k]) + " belongs on a GB page");
      pages[static_cast<std::size_t>(p)][k] = gb ? *code : static_cast<std::uint16_t>(cps[k]);
    }
  }
  return pages;
}
