/*
 * Maps a tab and a position in its button column to labels and a PageId through one constant
 * table. The other lookups go through tab_entry(), so a tab out of range ends as 0 pages or no
 * page.
 */
#include "datamgr/page_table.h"

namespace datamgr {

namespace {

constexpr TabEntry kTabs[kTabCount] = {
    {"五笔词组",
     5,
     {{"批量增加", PageId::WubiBatchAdd},
      {"批量删除", PageId::WubiBatchDelete},
      {"非标准词", PageId::NonStandardPhrases},
      {"常用短文", PageId::ShortTexts},
      {"难编码字", PageId::HardToCode}}},
    {"拼音词组",
     5,
     {{"增加文稿", PageId::ArticleLibrary},
      {"非标准词", PageId::NonStandardPhrases},
      {"常用短文", PageId::ShortTexts},
      {"网络热词", PageId::HotWords},
      {"专业词组", PageId::ProfessionalPhrases}}},
    {"备份恢复",
     3,
     {{"数据备份", PageId::Backup}, {"恢复数据", PageId::Restore}, {"恢复默认", PageId::RestoreDefaults}}},
    {"双拼键盘", 1, {{"双拼键盘", PageId::DoublePinyinLayout}}},
    {"修改痕迹", 2, {{"文件查看", PageId::RevisionFiles}, {"文本查看", PageId::RevisionTexts}}},
};

}  // namespace

const TabEntry* tab_entry(int tab) { return tab >= 0 && tab < kTabCount ? &kTabs[tab] : nullptr; }

int page_count(int tab) {
  const TabEntry* entry = tab_entry(tab);
  return entry ? entry->count : 0;
}

std::optional<PageId> page_id(int tab, int page) {
  const TabEntry* entry = tab_entry(tab);
  // Entries past count are zero-filled, and PageId 0 is WubiBatchAdd. Without the test against
  // count, page_id(3, 1) would give that page instead of none.
  if (!entry || page < 0 || page >= entry->count) return std::nullopt;
  return entry->pages[page].id;
}

}  // namespace datamgr
