/*
 * Fills lumo.hint after a commit by trying the sources in a fixed order, where an earlier return
 * keeps later ones from replacing the text. lmtsxx clears the old hint, counts the characters and
 * asks the phrase check, then turns to reading, code, semicolon state, prompt tips and rotating
 * tips. The code and reading helpers take their results from the shared buffers hzjm and hzpy, and
 * tsstr carries the tip position from one commit to the next.
 */
#include "ime/engine/learning/hint_line.h"

#include <cstring>

#include "common/datablock.h"
#include "common/encoding.h"
#include "common/settings.h"
#include "ime/engine/composition.h"
#include "ime/engine/shared_state.h"
#include "ime/engine/learning/gb_chars.h"
#include "ime/engine/pinyin/syllable_codes.h"
#include "ime/engine/learning/learning_state.h"
#include "ime/engine/learning/phrase_hint.h"
#include "ime/engine/learning/typing_stats.h"
#include "ime/engine/selection.h"
#include "ime/engine/wubi/wubi_phrases.h"
#include "ime/engine/wubi/wubi_table.h"

std::uint8_t tsstr = 0;
std::uint8_t pywbjm = 0;

namespace {

constexpr std::uint8_t kTipCycle = 11;
constexpr std::uint8_t kStrokeFilterSelected = 2;

bool pinyin() { return szsj1.pinyin_mode == 1; }
bool composing() { return lumo.key_count > 0; }

// Reads two bytes without a length test, so a committed character must be there.
std::string committed_utf8() { return gb_to_utf8(std::string(lumo.out_text, 2)); }
std::uint16_t committed_character() { return learning::pair_at(lumo.out_text, 0); }

void set_hint(const std::string& text) { bounded_copy(lumo.hint, sizeof lumo.hint, text); }
bool has_hint() { return lumo.hint[0] != '\0'; }

std::string semicolon_hint() {
  if (gbkbz == 1) return "  数字及短文输入状态，可输入定义短文或大写数字。";
  if (lumo.pred_tail[0] == '\0') return "  语句及自定符号输入状态，请输入每字的第一码。";
  return "输入多个逗号及空格，或输入句号，即可输出提示。";
}

// The first two times a prompt is shown, how to take it.
std::string prompt_tip() {
  const bool compact = szsj1.window_style == 4;
  if (tsstr == 0) {
    tsstr = 1;
    return compact ? "提示输入:分号-句号" : "提示语句全句输入：分号-句号";
  }
  if (tsstr == 1) {
    tsstr = 2;
    return compact ? "输入:分号-多个逗号-空格" : "提示语句部分输入：分号-多个逗号-空格";
  }
  return {};
}

// Rotating tips and the typing speed.
void rotating_tip(int characters) {
  // In these window styles the odd counter values 3 to 9 show a tip and the values between show
  // the speed; other styles show the speed each time.
  if (szsj1.window_style <= 1) {
    const char* tip = nullptr;
    switch (tsstr) {
      case 3: tip = "快捷增加词组操作：分号＋词长度的数字键"; break;
      case 5: tip = "快捷删除词组操作：DEL(删除)键＋数字键"; break;
      case 7: tip = "用鼠标右键点击，可进入帮助、设置及辅助功能"; break;
      // An empty text still counts as a tip: the line stays blank for this turn.
      case 9: tip = ""; break;
      default: break;
    }
    if (tip) {
      set_hint(tip);
      ++tsstr;
      return;
    }
  }
  set_hint(timehz(characters));
  // After 11 the counter returns to 0, so prompt_tip can show its two tips again.
  if (++tsstr > kTipCycle) tsstr = 0;
}

}  // namespace

std::string lmhzjm(const char* table) {
  const int m = Lmhzcode(committed_character(), 1, table);
  if (m <= 0) return {};
  const std::string code(hzjm, static_cast<std::size_t>(m));
  if (inkey == m && std::strncmp(inbuf, hzjm, static_cast<std::size_t>(m)) == 0) return {};
  if (!pinyin()) {
    if (szsj1.window_style == 4) return "  “" + committed_utf8() + "”字的简码为：" + code + "。";
    return "  “" + committed_utf8() + "”字的简码为：" + code + "，输入简码将提高速度。";
  }
  if (szsj1.wubi_code_hint_in_pinyin != 1) return {};
  pywbjm = 1;
  return "  “" + committed_utf8() + "”字的五笔编码为：" + code + " 。";
}

std::string lmhzpy(char* block, LMMEM* layout) {
  // Cleared first so that an earlier character's reading is not shown when getpy writes none.
  hzpy[0] = '\0';
  getpy(block, committed_character(), layout, 0);
  const std::string reading(hzpy, strnlen(hzpy, sizeof hzpy));
  if (reading.empty()) return {};
  return "  “" + committed_utf8() + "”字的读音为：" + reading + " 。";
}

void lmtsxx(char* block, LMMEM* layout) {
  if (szsj1.show_hints == 0 || !block || !layout) return;
  lumo.hint[0] = '\0';
  // Two bytes make one character: 6 bytes give e = 3.
  const int e = static_cast<int>(strnlen(lumo.out_text, sizeof lumo.out_text) / 2);
  // Longer Pinyin commits leave here, before the counters below are raised.
  if (pinyin() && e != 1) return;
  inhzzs += e;
  inhzzs1 += e;
  const char* table = block + layout->wbcode_off;

  // The reading is shown once for such a selection; clearing wbhbz brings the next commit back to
  // the usual order.
  if (pinyin() && e == 1 && wbhbz == kStrokeFilterSelected) {
    set_hint(lmhzpy(block, layout));
    wbhbz = 0;
    return;
  }
  // Asked even when a later branch replaces its hint: outside Pinyin mode lmczts also moves the
  // commit into its phrase window and sets aazcbz. dict_len is in bytes, halved to give items.
  if (e > 0) {
    set_hint(lmczts(block + layout->dict_off, lumo.out_text, e, layout->dict_len / 2,
                    block + layout->memo_off + kAutoPhraseCandidatesAt));
  }
  if (!composing() && e == 1 && !pinyin() && szsj1.pinyin_hint_in_wubi == 1) {
    set_hint(lmhzpy(block, layout));
    wbhbz = 0;
    return;
  }
  if (!composing() && e == 1 && pinyin() && szsj1.wubi_code_hint_in_pinyin == 1) {
    set_hint(lmhzjm(table));
    if (szsj1.window_style == 3) lumo.pred_tail[0] = '\0';
    return;
  }
  if (!composing() && fhbz == 2) {
    set_hint(semicolon_hint());
    return;
  }
  // A phrase hint found above takes precedence over the character's code.
  if (!has_hint() && e == 1) {
    set_hint(lmhzjm(table));
    if (has_hint()) return;
  }
  if (pinyin()) return;
  if (lumo.pred_tail[0] != '\0' && e > 0) {
    const std::string tip = prompt_tip();
    if (!tip.empty()) {
      set_hint(tip);
      return;
    }
  }
  // Nothing rotates while keys are held, so tsstr keeps its place for the next idle commit.
  if (has_hint() || composing()) return;
  rotating_tip(e);
}
