// "pygfhzb.txt": code lines searched after the phrase dictionary in Pinyin
// mode, and after the Wubi tables in Wubi mode. A line is a code, a blank
// and the text, ended by CR LF. Two kinds of lines:
// - symbol names: the initials of a mark's Chinese name ("smh" for the
//   title marks); a paired mark has two lines, opening mark first, so that
//   the engine can put the closing mark first after an opening one was typed;
// - standard characters that GBK lacks, under their toneless spelling, with
//   the text as "&#%d;" references (one per UTF-16 unit).
#pragma once

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

namespace pinyin_dict {

struct SymbolName {
  const char* code;
  const char* utf8;
};

// Paired marks: each code's first two lines are its opening and closing mark.
inline constexpr SymbolName kSymbolNames[] = {
    {"smh", "《"}, {"smh", "》"},    // 书名号
    {"yh", "“"},   {"yh", "”"},      // 引号
    {"syh", "“"},  {"syh", "”"},     // 双引号
    {"dyh", "‘"},  {"dyh", "’"},     // 单引号
    {"fkh", "［"}, {"fkh", "］"},    // 方括号
    {"kh", "（"},  {"kh", "）"},     // 括号
    {"xkh", "（"}, {"xkh", "）"},    // 小括号
    {"zkh", "【"}, {"zkh", "】"},    // 中括号
    {"dkh", "｛"}, {"dkh", "｝"},    // 大括号
    {"jkh", "〈"}, {"jkh", "〉"},    // 尖括号
    {"dh", "，"},                    // 逗号
    {"jh", "。"},                    // 句号
    {"wh", "？"},                    // 问号
    {"th", "！"},  {"gth", "！"},    // 叹号, 感叹号
    {"mh", "："},                    // 冒号
    {"fh", "；"},                    // 分号
    {"dunh", "、"},                  // 顿号
    {"slh", "……"},                   // 省略号
    {"pzh", "——"},                   // 破折号
    {"ljh", "－"},                   // 连接号
    {"jgh", "·"},                    // 间隔号
    {"bfh", "％"}, {"qfh", "‰"},     // 百分号, 千分号
    {"jiah", "＋"}, {"jianh", "－"}, {"chengh", "×"}, {"chuh", "÷"},  // 加减乘除号
    {"dengh", "＝"}, {"bdh", "≠"}, {"ydy", "≈"},                      // 等号, 不等号, 约等于
    {"dyuh", "＞"}, {"xyuh", "＜"},  // 大于号, 小于号
    {"zfh", "±"},                    // 正负号
    {"gh", "√"},                     // 根号
    {"wqd", "∞"},                    // 无穷大
    {"du", "°"}, {"ssd", "℃"},       // 度, 摄氏度
    {"rmb", "￥"}, {"my", "＄"}, {"yb", "￡"},  // 人民币, 美元, 英镑
    {"xh", "＊"}, {"jinh", "＃"},    // 星号, 井号
    {"jt", "→"}, {"zjt", "←"}, {"sjt", "↑"}, {"xjt", "↓"},  // 箭头
    {"wjx", "★"}, {"kxwjx", "☆"},    // 五角星, 空心五角星
    {"yq", "○"}, {"sjx", "△"}, {"fk", "□"}, {"lx", "◇"},    // 圆圈, 三角形, 方框, 菱形
    {"ty", "§"}, {"dmh", "※"},      // 条目, 参见号
};

// The engine's paired marks, in the order the lines above give them.
inline constexpr const char* kPairedMarkCodes[] = {"smh", "yh", "syh", "dyh", "fkh"};

// A code the engine's user-code search can read: letters and the other
// bytes 'A'..'}' (and '%'), at least two of them (one key never reaches
// this table in Pinyin mode, and would clutter one-key Wubi input).
inline bool usable_code(std::string_view code) {
  if (code.size() < 2) return false;
  return std::all_of(code.begin(), code.end(), [](char c) { return c == '%' || (c >= 'A' && c <= '}'); });
}

struct CodeLine {
  std::string code;
  std::string text;  // GB text with references
};

inline std::string format_code_lines(const std::vector<CodeLine>& lines) {
  std::string out;
  for (const CodeLine& l : lines) out += l.code + " " + l.text + "\r\n";
  return out;
}

}  // namespace pinyin_dict
