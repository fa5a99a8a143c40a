/*
 * Fills the facts from the system checks, then maps them to row texts and caption colours.
 * refresh_facts does all the probing; check_view reads nothing but its argument, so equal facts
 * give equal views.
 */
#include "datamgr/install_check/check_view.h"

#include "common/dirs.h"
#include "common/encoding.h"
#include "common/fileio.h"
#include "datamgr/emoji/font_reader.h"
#include "datamgr/emoji/picture.h"

namespace datamgr::check {

namespace {

constexpr const char* kFixedRows[] = {
    "检测正常，如输出有问题，通过数据管理恢复默认状态。",
    "全新概念的拼音输入法，创新了多项技术，特别是去掉拼音分隔，",
    "　　随意输入简拼全拼编码。如“答案”，可输入全拼码daan,也可输入全拼简拼混合",
    "　　码daa,dan,还可只输入简拼码da，随心所欲完全自由。",
    "星舟五笔：创新推出不用增加词组、两码三码可输词组，四码以上输语句等独特技术。",
    "五笔拼音均支持：独创的语句提示技术，利用逗号键和句号键进行快速简化输入语句；",
    "　 独创的语句库和文章库技术，可将你的输入内容和历史文章作为语句库供词句输入。",
};
constexpr int kFirstFixedRow = 5;
constexpr int kSettingsSaved = 100;

}  // namespace

void refresh_facts(CheckFacts& f) {
  f.system = getOSlx();
  f.settings_state = lmsrfstzt();
  // Needs the system description set above: it holds the profile's directory name and format.
  f.profile_found = xrfyhstart(f.system) == 1;
  f.emoji_state = getbzfhztzt();
  // Only ever set here, so pictures found once still count after a later refresh.
  if (file_exist(data_path(emoji::picture_name(emoji::kSignPicture)))) f.pictures_present = true;
}

std::string version_text(const char* version) {
  // A null version leaves the zeroed field, giving an empty text.
  char field[kVersionField] = {};
  if (version) bounded_copy(field, sizeof field, version);
  return field;
}

CheckView check_view(const CheckFacts& f) {
  CheckView view;
  auto& rows = view.rows;
  auto& captions = view.captions;
  // Starting colours; the data manager's grey is final, as no case below changes it.
  captions = {kCaptionDark, kCaptionDark, kCaptionGrey, kCaptionGrey};

  rows[0] = {"智能霁峰输入法-" + f.version + "-版本:2.402 for linux fcitx arm", false};
  rows[1] = {f.system.text, false};

  rows[2] = {"如果安装本输入法后还没有重启输入法，请重启输入法。", !f.restart_done};
  if (!f.restart_done) {
    captions[kRestart] = kCaptionRed;
  } else {
    // After a restart the button turns grey if settings were ever saved (state 100), else dark.
    captions[kRestart] = f.settings_state >= kSettingsSaved ? kCaptionGrey : kCaptionDark;
  }

  if (f.profile_found) {
    rows[3] = {"已经检测到智能霁峰输入法包含在系统输入法列表中。", false};
    captions[kConfigure] = kCaptionGrey;
  } else {
    rows[3] = {"列表中未检测到本输入法。点击配置增加，增加本输入法。", true};
    captions[kConfigure] = kCaptionRed;
  }

  switch (f.emoji_state) {
    case kEmojiEnabled:
      rows[4] = {"检测表情符号字体已安装，系统启用正常。", false};
      captions[kEmojiSupport] = kCaptionGrey;
      break;
    case kEmojiNotEnabled:
      rows[4] = {"表情字体已安装，但系统未启用该字体。可辅助支持。", true};
      // Red only while there are neither converted nor existing pictures to fall back on.
      captions[kEmojiSupport] = f.converted || f.pictures_present ? kCaptionGrey : kCaptionRed;
      break;
    default:
      rows[4] = {"表情字体未安装，请安装fonts-noto-color-emoji字体。", true};
      captions[kEmojiSupport] = kCaptionGrey;
      break;
  }

  // Rows 5 to 11 take entries 0 to 6, so kFixedRows needs exactly kRows - kFirstFixedRow entries.
  for (int i = kFirstFixedRow; i < kRows; ++i) rows[i] = {kFixedRows[i - kFirstFixedRow], false};
  return view;
}

}  // namespace datamgr::check
