/*
 * Shows one page at a time of a dialog in window4, chosen by the marker fzglbz. open_aux_page
 * takes the window over, sets the marker and calls fzgl21, which measures the unit h and paints
 * through buffer4; fzgl21_b draws the frame and hands over to the page's own painter. Painting
 * also sets the hit boxes that ButtonPress_fzgl tests, so what is drawn and what answers a click
 * come from the same pass. The unit h travels in qvcdH, which fzgl21 refreshes before the painters
 * read it.
 */
#include "ime/settings/aux_window.h"

#include <cstdio>
#include <string>

#include "common/common.h"
#include "ime/display/screen_geometry.h"
#include "ime/display/x_display.h"
#include "ime/drawing/text_draw.h"
#include "ime/engine/window_seam.h"  // qvckbli
#include "ime/settings/panel_state.h"
#include "ime/settings/settings_profiles.h"
#include "ime/windows/status_window.h"  // qvcdH

namespace {

// The glyph whose height sets the unit h (the menus measure the same).
constexpr char kReferenceGlyph[] = "汉";

struct ProfilePage {
  const char* title;
  std::vector<const char*> lines;
};

// Pages 21 to 24 map to entries 0 to 3; 25 and 26 share entry 4, whose %d is filled in by
// with_number. There is no range check, so callers must pass 21 to 26. The table is static, so the
// returned reference stays valid.
const ProfilePage& profile_page(int page) {
  static const ProfilePage pages[] = {
      {"个性设置--办公写作人员",
       {"本设置适宜于各类办公人员记者作家科技人员等。本设置的特点有：",
        "具有最大词组设置，具有多信息提示，特别是非常实用的语句提示及",
        "简化输入功能，可使各类写作人员感受到写作的轻松和快乐。采用小",
        "写编码输出全部GBK汉字，使写作人员不会出现打不出偏僻的汉字。"}},
      {"个性设置--网上聊天人员",
       {"本设置适宜于网上聊天浏览等人员。",
        "本设置的特点有：基本上与办公写写作人员设置相同，但可在各种聊",
        "天室正常输出汉字。同时关闭了对GBK汉字的支持，设置了自动隐藏",
        "窗口功能。可使在网上聊天更快，浏览更方便。"}},
      {"个性设置--专业录入人员",
       {"本设置适宜于各类专业录入人员打字员擅长盲打的五笔高手等。",
        "本设置的特点有：采用无重码词组设置，关闭部分信息提示，关闭智",
        "能选词功能，设置声音提示等适宜于盲打的设置。采用小写编码只输",
        "出常用汉字，以适应与传统五笔的操作习惯相同。采用单行窗口即可",
        "显示部分信息又不会挡住其它窗口太大的面积。"}},
      {"个性设置--初学输入人员",
       {"本设置适宜于初学五笔的各类人员。本设置的特点有：采用双行",
        "窗口提示，并打开所有提示设置  使初学人员能得到及时的指点及提示。",
        "采用五笔键码提示，使初用人员不用五笔编码字根表，也能很容易地",
        "学习和记忆五笔字根。设置拼音输出单汉字时，提示输出汉字的五笔",
        "编码，使初用者可通过拼音来查取汉字的五笔编码。"}},
      {"保存当前设置数据到“自己的设置%d”：",
       {"本操作将把你已经设置好的当前的设置数据保存到“自己的设置%d”",
        "中。这样，在系统设置发生变化后，你可通过调入“自己的设置%d”中",
        "的设置数据，来完成快速恢复或转换你自己的设置。"}},
  };
  const int index = page >= kPageSaveProfile1 ? 4 : page - kPageProfileFirst;
  return pages[index];
}

// A page text with the user's profile number (1 or 2) in place of %d.
std::string with_number(const char* text, int number) {
  std::string out(text);
  // Only the first %d is replaced, so a text may hold one at most; a text without it comes back
  // unchanged.
  const std::size_t at = out.find("%d");
  if (at != std::string::npos) out.replace(at, 2, std::to_string(number));
  return out;
}

int unit_y0(int h) { return 2 * (h + 5); }

void draw_text(XftDraw* draw, int x, int y, const std::string& text, char* data) {
  draw_panel_text(draw, x, y, text.c_str(), 0, data);
}

void draw_aux_frame(Drawable d, int w, int h_total, int h) {
  GC light = HZServer_lightGC;
  GC dim = HZServer_dimGC;
  XDrawLine(display, d, light, 0, 0, w - 1, 0);
  XDrawLine(display, d, light, 0, 1, w - 1, 1);
  XDrawLine(display, d, light, 0, 0, 0, h_total - 1);
  XDrawLine(display, d, light, 1, 0, 1, h_total - 1);
  XDrawLine(display, d, dim, w, h_total - 2, 0, h_total - 2);
  XDrawLine(display, d, dim, w, h_total - 1, 0, h_total - 1);
  XDrawLine(display, d, dim, w - 2, h_total, w - 2, 0);
  XDrawLine(display, d, dim, w - 1, h_total, w - 1, 0);
  // The inner box leaves half a unit at each side and a fixed 40 pixels at the bottom: with h = 26
  // (w = 702, h_total = 364) it runs from (13, 26) to (689, 324).
  const int m = h / 2;
  XDrawLine(display, d, dim, m, h, m, h_total - 40);
  XDrawLine(display, d, dim, m, h, w - m, h);
  XDrawLine(display, d, dim, w - m, h_total - 40, w - m, h);
  XDrawLine(display, d, dim, w - m, h_total - 40, m, h_total - 40);
  XDrawLine(display, d, light, m, h, m, h_total - 40);
  XDrawLine(display, d, light, m, h, w - m, h);
  XDrawLine(display, d, light, w - m, h_total - 41, w - m, h);
  XDrawLine(display, d, light, w - m, h_total - 41, m, h_total - 41);
}

void draw_aux_button(Drawable d, XftDraw* draw, const LMBOX& box, const char* caption, int h, char* data) {
  drawbmp_button(display, d, box.left, box.top, box.right, box.bottom, data);
  draw_panel_text(draw, box.left + 6, box.top + h - 10, caption, 0, data);
}

void close_aux_window() {
  flag_szsj = 0;
  fzglbz = kPageNone;
  flag_fzgl = 0;
  unmap_window4();
}

// page - 20 turns the marker into a profile number: 21 to 24 become 1 to 4, and 25 and 26 become 5
// and 6.
void run_ok(int page, char* data) {
  if (page == kPageForgetSentences) {
    setfzgl_20(data);
  } else if (page >= kPageProfileFirst && page <= kPageProfileLast) {
    setfzgl_21(data, page - 20);
  } else if (page == kPageSaveProfile1 || page == kPageSaveProfile2) {
    setfzgl_25(data, page - 20);
  }
}

void text_page(int page, char* data, XftDraw* draw) {
  const int h = qvcdH;
  const int y0 = unit_y0(h);
  const int q = h + 2 * qvckbli + 10;
  const std::vector<std::string> texts = aux_page_texts(page);
  if (texts.empty()) return;
  draw_text(draw, 7 * h, y0, texts[0], data);
  for (std::size_t k = 1; k < texts.size(); ++k)
    draw_text(draw, k == 1 ? h + 30 : h, y0 + static_cast<int>(k) * q, texts[k], data);
  // Pages 23 and 24 have five description lines, the others at most four, so the closing line
  // moves down one row. With h = 26 and qvckbli = 0, q is 36 and the line lands at 288 instead of
  // 252.
  const bool long_page = page == 23 || page == 24;
  draw_text(draw, h + 50, y0 + (long_page ? 6 : 5) * q + 10, "单击“确定”即可完成保存设置", data);
}

}  // namespace

std::vector<std::string> aux_page_texts(int page) {
  if (page < kPageProfileFirst || page > kPageSaveProfile2) return {};
  const ProfilePage& p = profile_page(page);
  const int number = page - 24;  // the user's profile 1 or 2 on pages 25 and 26
  std::vector<std::string> texts{with_number(p.title, number)};
  for (const char* line : p.lines) texts.push_back(with_number(line, number));
  return texts;
}

void layout_aux_window(int h, int level) {
  const int w = 27 * h;
  const int h_total = 14 * h;
  lmsetrect(&lmrcstop, w - h - 2, 0, h, h);
  lmsetrect(&lmrcnok, w - 6 * h, h_total - h, 2 * h, h);
  lmsetrect(&lmrcok, w - 3 * h, h_total - h, 2 * h, h);
  const int p = h + 2 * level;
  // Must match the arithmetic in fzgl_20, which sets these four boxes again when it paints;
  // otherwise a layout without drawing would differ from the painted page. With h = 26 and level 0
  // the upper row starts at 62 + 104 + 16 = 182 and the lower one at 208.
  const int y1 = unit_y0(h) + 4 * p + h - 10;
  lmsetrect(&lmrc[1], h + 10, y1, 8 * h, h);
  lmsetrect(&lmrc[2], 12 * h, y1, 8 * h, h);
  lmsetrect(&lmrc[3], h + 10, y1 + p, 8 * h, h);
  lmsetrect(&lmrc[4], 12 * h, y1 + p, 8 * h, h);
}

int fzgl21(char* data) {
  if (!is_aux_page(fzglbz)) return 0;
  // Also stores h in qvcdH for fzgl21_b and the page painters, so it must precede the painting. A
  // text height of 16 gives h = 26 and a window of 702 x 364.
  const int h = measure_panel_unit(kReferenceGlyph);
  const int w = 27 * h;
  const int h_total = 14 * h;
  if (!panel_resources_ready()) return 0;
  return paint_through(window4, buffer4, w, h_total,
                       [&](Drawable d, XftDraw* draw) { fzgl21_b(data, d, draw, w, h_total); })
             ? 1
             : 0;
}

void fzgl21_b(char* data, Drawable d, XftDraw* draw, int w, int h_total) {
  const int page = fzglbz;
  if (!is_aux_page(page) || !panel_resources_ready() || !d) return;
  const int h = qvcdH;
  int x = 0;
  int y = 0;
  getckcenter(w, h_total, &x, &y);
  // Only places the window; the drawing below goes into d, which paint_through copies over once
  // this function returns.
  show_window4(x, y, w, h_total);

  fill_area(display, d, 0, 0, w, h_total, kPanelBackground);
  fill_area(display, d, 0, 0, w, h, kTitleBarColour);
  draw_aux_frame(d, w, h_total, h);
  // Must come before the picture and the buttons, which are placed by the boxes it sets.
  layout_aux_window(h, qvckbli);
  draw_install_picture(d, "stop.png", lmrcstop.left + 5, lmrcstop.top + 5, 3 * h / 4, 3 * h / 4);
  lmsetfont(0);
  draw_panel_text(draw, h, h - 6, "divovazedu  辅助功能", 0, data);
  draw_aux_button(d, draw, lmrcnok, "放 弃", h, data);
  draw_aux_button(d, draw, lmrcok, "确 定", h, data);

  switch (page) {
    case 20: fzgl_20(data, d, draw); break;
    case 21: fzgl_21(data, d, draw); break;
    case 22: fzgl_22(data, d, draw); break;
    case 23: fzgl_23(data, d, draw); break;
    case 24: fzgl_24(data, d, draw); break;
    case 25: fzgl_25(5, data, d, draw); break;
    case 26: fzgl_25(6, data, d, draw); break;
    default: break;
  }
}

void fzgl_20(char* data, Drawable d, XftDraw* draw) {
  // No choice yet counts as the first, so after painting fzglcz is 1 to 4 and one of the four
  // boxes is marked.
  if (fzglcz < 1 || fzglcz > 4) fzglcz = 1;
  const int h = qvcdH;
  const int y0 = unit_y0(h);
  const int p = h + 2 * qvckbli;
  draw_text(draw, 7 * h, y0, "智能霁峰--记忆语句删除功能", data);
  draw_text(draw, h + 30, y0 + p, "如果你使用的电脑是多人共用的，并且你输入了需要保密或不想", data);
  draw_text(draw, h, y0 + 2 * p, "让别人看到的内容，请通过本功能将记忆语句删除掉，就可达到保密", data);
  draw_text(draw, h, y0 + 3 * p, "的目的。", data);
  lmsetrect(&lmrc[0], h, y0 + 4 * p - 10, 24 * h, 4 * h - 10);
  setfontcolor(0);
  draw_xzwbsz1(display, d, lmrc[0], "选择删除记忆语句的时间", data, draw);
  const int y1 = y0 + 4 * p + h - 10;
  static const char* const kChoices[4] = {"删除今天以来的记忆语句", "删除昨天以来的记忆语句",
                                          "删除前天以来的记忆语句", "删除全部的记忆语句"};
  for (int i = 0; i < 4; ++i) {
    // Two rows of two: choices 1 and 2 above, 3 and 4 below, with lmrc[i + 1] standing for fzglcz
    // = i + 1.
    lmsetrect(&lmrc[i + 1], i % 2 == 0 ? h + 10 : 12 * h, i < 2 ? y1 : y1 + p, 8 * h, h);
    draw_xzwbsz(display, d, lmrc[i + 1], kChoices[i], 0, fzglcz == i + 1 ? 1 : 0, data, draw);
  }
  draw_text(draw, h + 40, y1 + 3 * p + 15, "如果确实要删除，请点击“确定”按钮！", data);
}

void fzgl_21(char* data, Drawable /*d*/, XftDraw* draw) { text_page(21, data, draw); }
void fzgl_22(char* data, Drawable /*d*/, XftDraw* draw) { text_page(22, data, draw); }
void fzgl_23(char* data, Drawable /*d*/, XftDraw* draw) { text_page(23, data, draw); }
void fzgl_24(char* data, Drawable /*d*/, XftDraw* draw) { text_page(24, data, draw); }
void fzgl_25(int n, char* data, Drawable /*d*/, XftDraw* draw) { text_page(n == 6 ? 26 : 25, data, draw); }

void ButtonPress_fzgl(int x, int y, char* data) {
  const int page = fzglbz;
  if (box_hit(lmrcstop, x, y)) {
    fzglbz = kPageNone;
    flag_szsj = 0;
    unmap_window4();
    fzglcz = 0;
  } else if (box_hit(lmrcnok, x, y)) {
    close_aux_window();  // the deletion choice is kept for the next opening
  } else if (box_hit(lmrcok, x, y)) {
    flag_szsj = 0;
    unmap_window4();
    flag_fzgl = 0;
    // The deletion choice is not passed along, so fzglcz and the page marker are reset only after
    // the action has run.
    run_ok(page, data);
    fzglbz = kPageNone;
    fzglcz = 0;
  } else if (page == kPageForgetSentences) {
    for (int i = 1; i <= 4; ++i) {
      if (box_hit(lmrc[i], x, y)) {
        fzglcz = i;
        break;
      }
    }
  }
  // Repaints to show a new choice. After the close box or "确 定" fzglcz is 0 and the marker is
  // kPageNone, so the other branch finishes the closing; for the close box this is where flag_fzgl
  // is cleared. After "放 弃" a kept choice still leads here, but fzgl21 returns at once because no
  // auxiliary page is marked.
  if (fzglcz > 0) {
    fzgl21(data);
  } else if (fzglbz == kPageNone) {
    close_aux_window();
  }
}

void open_aux_page(int page, char* data) {
  // Goes first so that an open menu or settings panel gives up its flags before the new marker is
  // set.
  take_window4(Window4Owner::kAuxWindow, data);
  fzglbz = page;
  flag_fzgl = 1;
  fzgl21(data);
}
