// Pinyin syllables and their two-byte codes, as the Pinyin engine compares
// them: byte 0 the initial code (the initial's letter; zh, ch, sh as 'v',
// 'i', 'u'; 'o' for a syllable without initial), byte 1 the final id.
// Header-only so that the table generators, their tests and the phrase
// dictionary generator all code syllables the same way.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace pinyin_tables {

// A final, its id in syllable codes. The order is the one the double-Pinyin
// layout editor checks finals in, so key files list them in it too.
struct Final {
  const char* spelling;  // "v" stands for ü
  char id;
};
inline constexpr Final kFinals[] = {
    {"a", 'a'},   {"ou", 'b'},  {"iao", 'c'}, {"iang", 'd'}, {"uang", '1'}, {"e", 'e'},   {"en", 'f'},
    {"eng", 'g'}, {"ang", 'h'}, {"i", 'i'},   {"an", 'j'},   {"ao", 'k'},   {"ai", 'l'},  {"ian", 'm'},
    {"in", 'n'},  {"o", 'o'},   {"uo", '2'},  {"un", 'p'},   {"iu", 'q'},   {"er", 'r'},  {"uan", '3'},
    {"iong", 's'}, {"ong", '4'}, {"ue", 't'}, {"u", 'u'},    {"ui", 'v'},   {"v", '5'},   {"ia", 'w'},
    {"ua", '6'},  {"ie", 'x'},  {"uai", 'y'}, {"ei", 'z'},   {"ing", '7'},  {"g", '8'}};
inline constexpr std::size_t kFinalCount = sizeof kFinals / sizeof kFinals[0];
static_assert(kFinalCount == 34);

// The initial code of a syllable without initial.
inline constexpr char kZeroInitial = 'o';
// Marks a character whose readings all lie outside the syllable table.
inline constexpr char kNoReadingCode[] = "v9";

// Every syllable the tables know, as typed in full Pinyin ('v' for ü), in
// alphabetical order: the readings of the open Pinyin data less the three
// that have no final ("m", "n", "hm").
inline constexpr const char* kSyllables[] = {
    "a", "ai", "an", "ang", "ao", "ba", "bai", "ban", "bang", "bao", "bei", "ben", "beng", "bi",
    "bian", "biao", "bie", "bin", "bing", "bo", "bu", "ca", "cai", "can", "cang", "cao", "ce",
    "cen", "ceng", "cha", "chai", "chan", "chang", "chao", "che", "chen", "cheng", "chi", "chong",
    "chou", "chu", "chua", "chuai", "chuan", "chuang", "chui", "chun", "chuo", "ci", "cong", "cou",
    "cu", "cuan", "cui", "cun", "cuo", "da", "dai", "dan", "dang", "dao", "de", "dei", "den",
    "deng", "di", "dia", "dian", "diao", "die", "ding", "diu", "dong", "dou", "du", "duan", "dui",
    "dun", "duo", "e", "ei", "en", "eng", "er", "fa", "fan", "fang", "fei", "fen", "feng", "fiao",
    "fo", "fou", "fu", "ga", "gai", "gan", "gang", "gao", "ge", "gei", "gen", "geng", "gong", "gou",
    "gu", "gua", "guai", "guan", "guang", "gui", "gun", "guo", "ha", "hai", "han", "hang", "hao",
    "he", "hei", "hen", "heng", "hong", "hou", "hu", "hua", "huai", "huan", "huang", "hui", "hun",
    "huo", "ji", "jia", "jian", "jiang", "jiao", "jie", "jin", "jing", "jiong", "jiu", "ju", "juan",
    "jue", "jun", "ka", "kai", "kan", "kang", "kao", "ke", "kei", "ken", "keng", "kong", "kou",
    "ku", "kua", "kuai", "kuan", "kuang", "kui", "kun", "kuo", "la", "lai", "lan", "lang", "lao",
    "le", "lei", "leng", "li", "lia", "lian", "liang", "liao", "lie", "lin", "ling", "liu", "lo",
    "long", "lou", "lu", "luan", "lue", "lun", "luo", "lv", "ma", "mai", "man", "mang", "mao", "me",
    "mei", "men", "meng", "mi", "mian", "miao", "mie", "min", "ming", "miu", "mo", "mou", "mu",
    "na", "nai", "nan", "nang", "nao", "ne", "nei", "nen", "neng", "ng", "ni", "nian", "niang",
    "niao", "nie", "nin", "ning", "niu", "nong", "nou", "nu", "nuan", "nue", "nuo", "nv", "o", "ou",
    "pa", "pai", "pan", "pang", "pao", "pei", "pen", "peng", "pi", "pian", "piao", "pie", "pin",
    "ping", "po", "pou", "pu", "qi", "qia", "qian", "qiang", "qiao", "qie", "qin", "qing", "qiong",
    "qiu", "qu", "quan", "que", "qun", "ran", "rang", "rao", "re", "ren", "reng", "ri", "rong",
    "rou", "ru", "ruan", "rui", "run", "ruo", "sa", "sai", "san", "sang", "sao", "se", "sen",
    "seng", "sha", "shai", "shan", "shang", "shao", "she", "shei", "shen", "sheng", "shi", "shou",
    "shu", "shua", "shuai", "shuan", "shuang", "shui", "shun", "shuo", "si", "song", "sou", "su",
    "suan", "sui", "sun", "suo", "ta", "tai", "tan", "tang", "tao", "te", "tei", "teng", "ti",
    "tian", "tiao", "tie", "ting", "tong", "tou", "tu", "tuan", "tui", "tun", "tuo", "wa", "wai",
    "wan", "wang", "wei", "wen", "weng", "wo", "wu", "xi", "xia", "xian", "xiang", "xiao", "xie",
    "xin", "xing", "xiong", "xiu", "xu", "xuan", "xue", "xun", "ya", "yan", "yang", "yao", "ye",
    "yi", "yin", "ying", "yo", "yong", "you", "yu", "yuan", "yue", "yun", "za", "zai", "zan",
    "zang", "zao", "ze", "zei", "zen", "zeng", "zha", "zhai", "zhan", "zhang", "zhao", "zhe",
    "zhei", "zhen", "zheng", "zhi", "zhong", "zhou", "zhu", "zhua", "zhuai", "zhuan", "zhuang",
    "zhui", "zhun", "zhuo", "zi", "zong", "zou", "zu", "zuan", "zui", "zun", "zuo",
};
inline constexpr std::size_t kSyllableCount = sizeof kSyllables / sizeof kSyllables[0];
static_assert(kSyllableCount == 412);

// The id of a final spelling; 0 when there is none.
inline char final_id(std::string_view spelling) {
  for (const Final& f : kFinals)
    if (spelling == f.spelling) return f.id;
  return 0;
}

// The spelling of a final id; empty when there is none.
inline std::string_view final_spelling(char id) {
  for (const Final& f : kFinals)
    if (f.id == id) return f.spelling;
  return {};
}

inline bool is_syllable(std::string_view text) {
  for (const char* s : kSyllables)
    if (text == s) return true;
  return false;
}

// Splits a syllable into initial code and final: "zhuang" -> 'v' + "uang",
// "an" -> 'o' + "an", "ng" -> 'n' + "g".
inline char initial_code(std::string_view text, std::string_view* final_part) {
  char code = kZeroInitial;
  std::size_t skip = 0;
  if (text.size() >= 2 && text[1] == 'h' && (text[0] == 'z' || text[0] == 'c' || text[0] == 's')) {
    code = text[0] == 'z' ? 'v' : text[0] == 'c' ? 'i' : 'u';
    skip = 2;
  } else if (!text.empty() && std::string_view("bpmfdtnlgkhjqxrzcsyw").find(text[0]) != std::string_view::npos) {
    code = text[0];
    skip = 1;
  }
  if (final_part) *final_part = text.substr(skip);
  return code;
}

// The two-byte code of a syllable of kSyllables; empty for any other text.
inline std::string syllable_code(std::string_view text) {
  if (!is_syllable(text)) return {};
  std::string_view rest;
  const char initial = initial_code(text, &rest);
  const char id = final_id(rest);
  if (id == 0) return {};
  return std::string{initial, id};
}

// The syllable of a code; empty when no syllable has it.
inline std::string syllable_text(std::string_view code) {
  for (const char* s : kSyllables)
    if (syllable_code(s) == code) return s;
  return {};
}

// A toneless reading as the open data spells it, in the table's spelling:
// lüe is written "lve" by some sources and "lue" here.
inline std::string table_spelling(std::string reading) {
  if (reading == "lve" || reading == "nve") reading[1] = 'u';
  return reading;
}

}  // namespace pinyin_tables
