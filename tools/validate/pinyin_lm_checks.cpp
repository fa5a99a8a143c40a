// Checks of the Pinyin sentence model "pyjzmx.dat" against what its reader
// relies on: the header, the areas inside the file, the byte sum, the word
// pairs and triples inside the entries and in order, each entry's contexts
// its own, every entry inside the text area with 1 to 8 syllables, the
// entries in code order (the reader's binary search), the initials table's
// words the cheapest, and everyday words present under the codes of their
// reading. The reader checks only what could lead it outside the file.
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "ime/engine/pinyin/sentence_model_format.h"
#include "tools/pinyin_dict/syllable_tables.h"
#include "tools/source/gbk_map.h"
#include "tools/validate/check.h"

namespace {

namespace fmt = sentence_model_format;

// Reads three bytes, low byte first: 01 02 00 gives 513. The index is not tested, so a caller must
// know that i + 2 lies inside the string. The cast to unsigned char keeps bytes from 0x80 up from
// turning negative.
std::uint32_t u24(const std::string& s, std::size_t i) {
  const auto b = [&](std::size_t k) { return static_cast<std::uint32_t>(static_cast<unsigned char>(s[i + k])); };
  return b(0) | b(1) << 8 | b(2) << 16;
}

std::uint32_t u16(const std::string& s, std::size_t i) {
  return static_cast<unsigned char>(s[i]) | static_cast<std::uint32_t>(static_cast<unsigned char>(s[i + 1])) << 8;
}

// Each byte is widened to 32 unsigned bits before its shift, so a top byte of 0x80 or more does
// not overflow a signed int.
std::uint32_t u32(const std::string& s, std::size_t i) {
  const auto b = [&](std::size_t k) { return static_cast<std::uint32_t>(static_cast<unsigned char>(s[i + k])); };
  return b(0) | b(1) << 8 | b(2) << 16 | b(3) << 24;
}

}  // namespace

// The tests of header and areas return at once, because everything after them indexes the file by
// the numbers they vouch for. The later tests count their faults and go on, so one run reports
// each kind of damage with its extent.
DIVOVAZEDU_CHECK(pinyin_sentence_model) {
  const std::string file = ctx.read(fmt::kFileName);
  if (file.empty()) return;
  if (!ctx.expect(file.size() >= fmt::kHeaderSize && file.compare(0, 4, fmt::kMagic, 4) == 0, "no PYLM header"))
    return;
  ctx.expect(u32(file, 4) == fmt::kVersion, "unknown version");
  // The areas are given as byte offsets from the start of the file, the counts in records. The
  // triples have no stored offset: they begin where the contexts end.
  const std::size_t count = u32(file, 8), entries = u32(file, 12), text = u32(file, 16), text_size = u32(file, 20);
  const std::size_t pairs = u32(file, 28), pair_count = u32(file, 32);
  const std::size_t contexts = u32(file, 36), context_count = u32(file, 40), triple_count = u32(file, 44);
  const std::size_t triples = contexts + context_count * fmt::kContextSize;
  // The areas must follow each other without gap or overlap and end with the file. The loops below
  // rely on this and test only record indexes, not byte positions.
  if (!ctx.expect(entries == fmt::kHeaderSize + fmt::kInitialsSize && text == entries + count * fmt::kEntrySize &&
                      pairs == text + text_size && contexts == pairs + pair_count * fmt::kPairSize &&
                      triples + triple_count * fmt::kTripleSize == file.size(),
                  "areas do not fit the file"))
    return;
  std::size_t pair_faults = 0;
  // An entry stores only where its pairs begin; the next entry's value ends them, and pair_count
  // stands in after the last entry. With starts 0, 3, 3 and five pairs, entry 0 owns pairs 0 to 2,
  // entry 1 none and entry 2 pairs 3 and 4.
  const auto first_pair = [&](std::size_t i) { return i < count ? u32(file, entries + i * fmt::kEntrySize + 8) : pair_count; };
  // A first start above 0 would leave the pairs before it without an owner.
  if (count > 0 && first_pair(0) != 0) ++pair_faults;
  for (std::size_t i = 0; i < count; ++i) {
    const std::size_t lo = first_pair(i), hi = first_pair(i + 1);
    // Such a range is counted once and not walked, as its pairs could lie past the pair area.
    if (lo > hi || hi > pair_count) {
      ++pair_faults;
      continue;
    }
    for (std::size_t k = lo; k < hi; ++k) {
      const std::size_t second = u24(file, pairs + k * fmt::kPairSize);
      // Second words must rise strictly within one entry, so a repeated word is a fault too. The
      // order starts afresh with each entry, hence k > lo.
      if (second >= count || (k > lo && u24(file, pairs + (k - 1) * fmt::kPairSize) >= second)) ++pair_faults;
    }
  }
  ctx.expect(pair_faults == 0, std::to_string(pair_faults) + " word pairs outside the entries or out of order");
  // Each entry's contexts are those its first context begins and the next
  // entry's ends: the contexts whose first word it is.
  std::size_t context_faults = 0;
  const auto first_context = [&](std::size_t i) {
    return i < count ? u32(file, entries + i * fmt::kEntrySize + 12) : context_count;
  };
  if (count > 0 && first_context(0) != 0) ++context_faults;
  for (std::size_t i = 0; i < count; ++i) {
    const std::size_t lo = first_context(i), hi = first_context(i + 1);
    if (lo > hi || hi > context_count) {
      ++context_faults;
      continue;
    }
    for (std::size_t c = lo; c < hi; ++c)
      if (u24(file, contexts + c * fmt::kContextSize) != i) ++context_faults;
  }
  ctx.expect(context_faults == 0, std::to_string(context_faults) + " entries whose contexts are not theirs");
  std::size_t triple_faults = 0;
  for (std::size_t c = 0; c < context_count; ++c) {
    const std::size_t p = contexts + c * fmt::kContextSize;
    // The first triple's index stands at byte 8 of a context, after two three-byte word indexes.
    // The next context's value ends the range, and the last context takes triple_count instead of
    // reading beyond its area.
    const std::size_t lo = u24(file, p + 8);
    const std::size_t hi = c + 1 < context_count ? u24(file, p + fmt::kContextSize + 8) : triple_count;
    const bool inside = u24(file, p) < count && u24(file, p + 3) < count && lo <= hi && hi <= triple_count;
    // Contexts rise strictly by first word, then by second: (5, 9) before (6, 1) passes, (5, 9)
    // twice does not. The first context must start at triple 0.
    const bool ordered = c == 0 ? lo == 0
                                : std::make_pair(u24(file, p - fmt::kContextSize), u24(file, p - fmt::kContextSize + 3)) <
                                      std::make_pair(u24(file, p), u24(file, p + 3));
    if (!inside || !ordered) {
      ++triple_faults;
      continue;
    }
    for (std::size_t t = lo; t < hi; ++t) {
      const std::size_t third = u24(file, triples + t * fmt::kTripleSize);
      if (third >= count || (t > lo && u24(file, triples + (t - 1) * fmt::kTripleSize) >= third)) ++triple_faults;
    }
  }
  ctx.expect(triple_faults == 0, std::to_string(triple_faults) + " word triples outside the entries or out of order");
  // The sum wraps at 32 bits and skips the header, which holds the stored sum itself.
  std::uint32_t sum = 0;
  for (std::size_t i = fmt::kHeaderSize; i < file.size(); ++i) sum += static_cast<unsigned char>(file[i]);
  ctx.expect(sum == u32(file, 24), "byte sum differs");
  const std::string_view area(file.data() + text, text_size);
  ctx.note(std::to_string(pair_count) + " word pairs, " + std::to_string(triple_count) + " word triples after " +
           std::to_string(context_count) + " pairs of words");
  std::string_view previous;
  std::size_t bad = 0, disorder = 0;
  // The initials table as the entries give it: the cheapest word (the
  // earlier of equals) of one initial, then of two.
  std::vector<std::uint32_t> initials(fmt::kInitials + fmt::kInitials * fmt::kInitials, fmt::kNoWord);
  const auto cost_of = [&](std::size_t i) { return u16(file, entries + i * fmt::kEntrySize + 6); };
  const auto is_initial = [](char code) { return code >= 'a' && code <= 'z'; };
  std::string found;
  const pinyin_dict::SyllableTable syllables = pinyin_dict::parse_syllable_table(ctx.read("pyqspmb.txt"));
  const auto codes_of = [&](std::initializer_list<const char*> spelling) {
    std::string codes;
    for (const char* s : spelling) codes += pinyin_dict::code_of_spelling(syllables, s);
    return codes;
  };
  // Built like an entry's text: two code bytes for each syllable, then two GBK bytes for each
  // character, so this word is compared as 8 bytes.
  const std::string keneng = codes_of({"ke", "neng"}) + utf8_to_gbk_strict("可能").value_or("");
  const std::string zhongguo = codes_of({"zhong", "guo"}) + utf8_to_gbk_strict("中国").value_or("");
  bool has_keneng = false, has_zhongguo = false;
  for (std::size_t i = 0; i < count; ++i) {
    const std::size_t e = entries + i * fmt::kEntrySize;
    const std::size_t off = u32(file, e), n = static_cast<unsigned char>(file[e + 4]);
    // Testing off first keeps the subtraction from wrapping below zero. With a text area of 100
    // bytes and two syllables, offset 92 just fits and 93 does not.
    if (n == 0 || n > fmt::kMaxSyllables || off > text_size || 4 * n > text_size - off) {
      ++bad;
      continue;
    }
    const std::string_view codes = area.substr(off, 2 * n);
    // Equal codes are in order, since words that sound alike share them.
    if (codes < previous) ++disorder;
    previous = codes;
    // The table's size as slot means that the word belongs to no slot, as with three or more
    // syllables.
    std::size_t slot = initials.size();
    if (n == 1 && is_initial(codes[0])) slot = static_cast<std::size_t>(codes[0] - 'a');
    // codes[2] is the first code byte of the second syllable. Taking kInitials as 26, codes
    // beginning with 'k' and 'n' give slot 26 + 10 * 26 + 13 = 299.
    if (n == 2 && is_initial(codes[0]) && is_initial(codes[2]))
      slot = fmt::kInitials + static_cast<std::size_t>(codes[0] - 'a') * fmt::kInitials +
             static_cast<std::size_t>(codes[2] - 'a');
    // kNoWord is tested first because it is no entry to look up a cost for. The strict comparison
    // lets the earlier entry keep the slot when costs are equal.
    if (slot < initials.size() && (initials[slot] == fmt::kNoWord || cost_of(i) < cost_of(initials[slot])))
      initials[slot] = static_cast<std::uint32_t>(i);
    const std::string_view whole = area.substr(off, 4 * n);
    has_keneng = has_keneng || whole == keneng;
    has_zhongguo = has_zhongguo || whole == zhongguo;
  }
  ctx.expect(bad == 0, std::to_string(bad) + " entries outside the text area");
  std::size_t initial_faults = 0;
  // A slot that no word reached must hold kNoWord in the file as well.
  for (std::size_t slot = 0; slot < initials.size(); ++slot)
    if (u32(file, fmt::kHeaderSize + 4 * slot) != initials[slot]) ++initial_faults;
  ctx.expect(initial_faults == 0, std::to_string(initial_faults) + " words of the initials table not the cheapest");
  ctx.expect(disorder == 0, std::to_string(disorder) + " entries out of code order");
  ctx.expect(has_keneng && has_zhongguo, "可能 (ke neng) or 中国 (zhong guo) missing");
  ctx.expect(count > 50000, "fewer than 50000 words");
  ctx.note(std::string(fmt::kFileName) + " " + std::to_string(file.size()) + " bytes, " + std::to_string(count) +
           " words");
}
