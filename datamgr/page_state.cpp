/*
 * Holds the state the pages share and changes it when the user navigates. Both select functions
 * check the target first, then clear what the old page showed, set the new position and call
 * resume_page_task() last, since that reads the position and may fill the cleared state again.
 */
#include "datamgr/page_state.h"

#include "common/encoding.h"
#include "datamgr/page_tasks.h"
#include "datamgr/state.h"

namespace datamgr {

int anl01 = 0;
int anl02 = 0;
int czcmbz = 0;
int xghjwj = 0;
Counters page_counters;

namespace {

std::string slot;
std::string second_slot;
std::string failure;

// The size counts one byte more than may be stored. With size 200, a three-byte character that
// would end at byte 200 is dropped whole and 197 bytes stay.
void put(std::string& target, std::string_view text, std::size_t size) {
  target.assign(text.substr(0, cut_on_char_boundary(text, size - 1)));
}

void clear_task_and_slots() {
  runzt = 0;
  runzt0 = 0;
  slot.clear();
  second_slot.clear();
  failure.clear();
}

}  // namespace

const std::string& path_slot() { return slot; }
const std::string& second_path_slot() { return second_slot; }
void set_path_slot(std::string_view text) { put(slot, text, kPathSlotSize); }
void set_second_path_slot(std::string_view text) { put(second_slot, text, kSecondPathSlotSize); }

const std::string& task_failure() { return failure; }
void set_task_failure(std::string_view text) { failure.assign(text); }

bool fits_path_slot(std::string_view path, bool second) {
  return path.size() < (second ? kSecondPathSlotSize : kPathSlotSize);
}

bool select_tab(int tab) {
  if (page_count(tab) == 0) return false;
  clear_task_and_slots();
  anl01 = tab;
  anl02 = 0;
  resume_page_task();
  return true;
}

bool select_page(int page) {
  // Tested before anything is cleared, so a refused page leaves the current one as it was.
  if (!page_id(anl01, page)) return false;
  clear_task_and_slots();
  anl02 = page;
  resume_page_task();
  return true;
}

std::optional<PageId> current_page() { return page_id(anl01, anl02); }

}  // namespace datamgr
