/*
 * Takes a snapshot of the state that decides how codes are matched, and compares two snapshots
 * byte for byte. The tables enter it as one number, a digest or a write version, and by_digest is
 * compared along with it so that the one kind is not taken for the other.
 */
#include "ime/engine/pinyin/match_context.h"

#include <cstring>

#include "common/block_writes.h"
#include "common/datablock.h"
#include "common/pinyin_tables.h"
#include "ime/engine/pinyin/bytes_digest.h"

namespace {

// The digest of the block's Pinyin region, kept while the block's write
// version stays; false when the block has no whole region to digest.
bool region_digest(char* block, std::uint64_t& out) {
  const char* region = pinyin_region(block);
  if (!region || std::uint64_t{lmmem0.pinyin_off} + kPinyinRegionSize > memj.load()) return false;
  struct Kept {
    std::uint64_t version = 0;
    const char* region = nullptr;
    std::uint64_t digest = 0;
  };
  thread_local Kept kept;
  const std::uint64_t version = block_write_version();
  // Each thread keeps one digest, so a different region replaces it; at version 0 it is worked out
  // on every call.
  if (version == 0 || kept.version != version || kept.region != region)
    kept = Kept{version, region, bytes_digest(region, kPinyinRegionSize)};
  out = kept.digest;
  return true;
}

}  // namespace

MatchContext MatchContext::now(char* block, const char* table) {
  MatchContext c;
  c.block = block;
  c.table = table;
  c.by_digest = table && table == reading_table(block) && region_digest(block, c.tables);
  if (!c.by_digest) c.tables = block_write_version();
  std::memcpy(c.mode, pyszsj, sizeof c.mode);
  static_assert(sizeof c.retroflex == sizeof smb);
  std::memcpy(c.retroflex, smb, sizeof c.retroflex);
  c.v_key = vym;
  // Copied as raw bytes, any padding included, because operator== compares the settings with
  // memcmp.
  std::memcpy(&c.settings, &szsj1, sizeof c.settings);
  return c;
}

bool MatchContext::operator==(const MatchContext& o) const {
  return block == o.block && table == o.table && tables == o.tables && by_digest == o.by_digest && std::memcmp(mode, o.mode, sizeof mode) == 0 &&
         std::memcmp(retroflex, o.retroflex, sizeof retroflex) == 0 && v_key == o.v_key &&
         std::memcmp(&settings, &o.settings, sizeof settings) == 0;
}
