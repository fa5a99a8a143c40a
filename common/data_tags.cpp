#include <cstring>

#include "common/block_files.h"
#include "common/datablock.h"
#include "common/dataload.h"
#include "common/settings.h"

namespace {

// The dictionary tag sits in the last two bytes of the gap before the
// dictionary, the "CZ" mark four bytes before the extended phrase area.
std::uint32_t dict_tag_offset() { return lmmem0.dict_off - 2; }
std::uint32_t loaded_mark_offset() { return lmmem0.kzck_off - 4; }

}  // namespace

void set_dict_tags(char* base, const char* tag) {
  if (!base || lmmem0.dict_off < 2 || lmmem0.kzck_off < 4) return;
  if (tag) {
    std::memcpy(base + dict_tag_offset(), tag, 2);
    std::memcpy(base + loaded_mark_offset(), kTagLoaded, 2);
  } else {
    std::memset(base + dict_tag_offset(), 0, 2);
    std::memset(base + loaded_mark_offset(), 0, 2);
  }
}

bool dict_tags_are(const char* base, const char* tag) {
  if (!base || !tag || lmmem0.dict_off < 2 || lmmem0.kzck_off < 4) return false;
  return std::memcmp(base + dict_tag_offset(), tag, 2) == 0 &&
         std::memcmp(base + loaded_mark_offset(), kTagLoaded, 2) == 0;
}

void set_guards(char* base, std::uint32_t offset, std::uint32_t far) {
  base[offset - 2] = kGuardByte;
  base[offset + far] = kGuardByte;
}

void clear_guards(char* base, std::uint32_t offset, std::uint32_t far) {
  base[offset - 2] = 0;
  base[offset + far] = 0;
}

bool guards_hold(const char* base, std::uint32_t offset, std::uint32_t far) {
  return base[offset - 2] == kGuardByte && base[offset + far] == kGuardByte;
}

bool data_usable() {
  if (memzt.load() != 2) return false;
  DataBlockLock block(kCallerStartupLoad);
  if (!block || lmmem0.valid_mark != kLmmemValidMark) return false;
  // English mode types letters and needs no dictionary; every other mode
  // needs the dictionary its tag names.
  if (szsj1.english_mode == 1) return true;
  for (const char* tag : {kTagPinyin, kTagWubi, kTagFreeForm})
    if (dict_tags_are(block.get(), tag)) return true;
  return false;
}
