/*
 * One constant table pairs each stored name with the name a restore writes, and both functions
 * read it: one by row, the other by searching for the stored name.
 */
#include "datamgr/backup_set.h"

namespace datamgr {

namespace {

struct Restorable {
  const char* stored;
  const char* restored_as;
};

// The initialisers must fill kRestorableFiles rows: a missing row would hold null pointers, from
// which getbcwj would build a string.
constexpr Restorable kFiles[kRestorableFiles] = {
    {"lmszsj43.zvd", "lmszsj43.bak"}, {"cfontset.zvd", "cfontset.bak"}, {"lumocyzk.zvd", "lumocyzk.bak"},
    {"lumopyck.zvd", "lumopyck.bak"}, {"cwbzlcz1.zvd", "cwbzlcz1.bak"}, {"cwbzlcz2.zvd", "cwbzlcz2.zvd"},
    {"lmwbcmxz.zvd", "lmwbcmxz.bak"}, {"lmdhzcm.zvd", "lmdhzcm.bak"},   {"lumodhz.zvd", "lumodhz.bak"},
    {"lmgbkhz.zvd", "lmgbkhz.bak"},   {"lumodwdw.txt", "lumodwdw.txt"}, {"lumozdym.zvd", "lumozdym.zvd"},
    {"lmwbpy.txt", "lmwbpy.txt"},     {"lumoynhz.txt", "lumoynhz.txt"}, {"lumozdfh.zvd", "lumozdfh.zvd"},
    {"ftlmzdym.txt", "ftlmzdym.txt"}, {"lmpyzdym.zvd", "lmpyzdym.zvd"}, {"cwb.ov1", "cwb.ov1"},
    {"userck.txt", "userck.txt"},     {"delck.txt", "delck.txt"},       {"lmszsj05.zvd", "lmszsj05.zvd"},
    {"lmszsj06.zvd", "lmszsj06.zvd"}, {"lumopymb.ov1", "lumopymb.ov1"}, {"lmgbkbh.zvd", "lmgbkbh.zvd"},
    {"lmwbjm2.txt", "lmwbjm2.txt"},   {"fywbcz23.txt", "fywbcz23.txt"},
};

}  // namespace

std::string getbcwj(int index) {
  return index >= 0 && index < kRestorableFiles ? kFiles[index].stored : std::string();
}

std::string getxtwjname(std::string_view stored) {
  for (const Restorable& file : kFiles)
    if (stored == file.stored) return file.restored_as;
  // A name outside the table comes back unchanged, just like a row without a ".bak" form, so
  // callers can detect a replacement by comparing the two names.
  return std::string(stored);
}

}  // namespace datamgr
