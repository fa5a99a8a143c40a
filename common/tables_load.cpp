// The data tables that the picture loader brings in with the pictures: the
// simplified-to-traditional tables and the selection memory.

#include <cstddef>

#include "common/block_files.h"
#include "common/dataload.h"
#include "common/fileio.h"
#include "common/gbindex.h"
#include "common/traditional.h"

namespace {

// The GB2312 symbol rows 0xA1..0xAF have no traditional forms: their
// entries of the code table hold their own codes.
constexpr int kSymbolRows = 15;
constexpr int kSymbolEntries = kSymbolRows * kGb2312Cols;      // 1410
constexpr std::size_t kCodeTableRestOff = 2 * kSymbolEntries;  // 2820
constexpr std::size_t kCodeTableRestMax = 13568;               // "lumojfk.ov1"
constexpr std::size_t kRulesMax = 16384;                       // "jfhzb.txt"
static_assert(kJianfanRulesOffset + kRulesMax == 72960,
              "the rule text ends with the jianfan region");
static_assert(kCodeTableRestOff + kCodeTableRestMax <= kJianfanRulesOffset);

}  // namespace

void readjfb(char* base) {
  if (!base) return;
  auto* table =
      reinterpret_cast<unsigned char*>(base + lmmem0.jianfan_off + kJianfanCodeTableOffset);
  for (int i = 0; i < kSymbolEntries; ++i) {
    table[2 * i] = static_cast<unsigned char>(0xA1 + i / kGb2312Cols);
    table[2 * i + 1] = static_cast<unsigned char>(0xA1 + i % kGb2312Cols);
  }
  lmreadwj("lumojfk.ov1", table + kCodeTableRestOff, kCodeTableRestMax, kInstallOnly);
  // Cleared behind the text, so a shorter file never leaves old rules.
  load_whole("jfhzb.txt", kInstallOnly, base + lmmem0.jianfan_off + kJianfanRulesOffset, kRulesMax);
}

long readlmcmxz(char* base) {
  if (!base) return 0;
  return static_cast<long>(
      lmreadwj("lmwbcmxz.zvd", base + lmmem0.memo_off, lmmem0.memo_len, kDataThenInstall));
}
