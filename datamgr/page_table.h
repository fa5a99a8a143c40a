// The main window's tabs and their pages: the labels of the tab bar and of
// the page buttons, and which page each button opens.
#pragma once

#include <optional>

namespace datamgr {

// Every page of the main window. Some pages appear on two tabs (the
// non-standard phrases and the short texts serve Wubi and Pinyin alike).
enum class PageId {
  WubiBatchAdd,
  WubiBatchDelete,
  NonStandardPhrases,
  ShortTexts,
  HardToCode,
  ArticleLibrary,
  HotWords,
  ProfessionalPhrases,
  Backup,
  Restore,
  RestoreDefaults,
  DoublePinyinLayout,
  RevisionFiles,
  RevisionTexts,
};

inline constexpr int kTabCount = 5;
// Page buttons in the column; no tab has more pages.
inline constexpr int kPageButtons = 6;

struct PageEntry {
  const char* label;  // the page button's text
  PageId id;
};

struct TabEntry {
  const char* label;  // the tab button's text
  int count;          // pages of the tab
  PageEntry pages[kPageButtons];
};

// The tab at `tab` (0 .. kTabCount - 1); null outside.
const TabEntry* tab_entry(int tab);
// Pages of the tab: 5, 5, 3, 1 and 2; 0 outside the tabs.
int page_count(int tab);
// The page of (tab, page); none for a pair not in the table.
std::optional<PageId> page_id(int tab, int page);

}  // namespace datamgr
