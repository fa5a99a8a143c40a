// The typing statistics record "srftjsj0.dat" (48 bytes, outside the block).

#include <cstring>

#include "common/datablock.h"
#include "common/dataload.h"
#include "common/fileio.h"

namespace {
// Loads the typing statistics from their file into tjtjtj0 and writes them back from there.
constexpr char kStatisticsFile[] = "srftjsj0.dat";
}

int lmseris0(void* buffer, int count) {
  if (buffer && count > 0) std::memset(buffer, 0, static_cast<std::size_t>(count));
  return count;
}

void readtj() {
  // Any result below 48 clears the whole record, so a partial read never leaves a mix of old and
  // new bytes.
  if (lmreadwj(kStatisticsFile, tjtjtj0, kStatisticsSize, kDataOnly) < kStatisticsSize)
    lmseris0(tjtjtj0, static_cast<int>(kStatisticsSize));
}

bool Wlumotj() { return lmwsjwj(kStatisticsFile, tjtjtj0, kStatisticsSize); }
