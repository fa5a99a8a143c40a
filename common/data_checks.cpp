#include "common/data_checks.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "common/block_files.h"
#include "common/datablock_layout.h"
#include "common/dataload.h"
#include "common/phrase_list.h"
#include "common/scrambler.h"

namespace {

constexpr std::uint32_t kOffsetMask = 0x8FFFFFFF;
constexpr int kLetters = 26;
// "PY", then 26 letter offsets and the end offset.
constexpr std::size_t kPinyinHeaderSize = 2 + (kLetters + 1) * 4;
// A letter block: its letter twice and the offsets of the four length
// sections and of its end.
constexpr int kPinyinSections = 4;
constexpr std::size_t kPinyinBlockHeaderSize = 2 + (kPinyinSections + 1) * 4;
constexpr unsigned char kLastWeightByte = 0x3F;

std::uint32_t read_u32(const char* at) {
  const auto* b = reinterpret_cast<const unsigned char*>(at);
  return b[0] | (b[1] << 8) | (b[2] << 16) | (static_cast<std::uint32_t>(b[3]) << 24);
}

// A header word as an offset; 0 when it points beyond `limit`.
std::uint32_t header_offset(const char* header, int index, std::uint32_t limit) {
  const std::uint32_t value = read_u32(header + 4 * index) & kOffsetMask;
  return value > limit ? 0 : value;
}

}  // namespace

std::uint32_t getpyczlong0(const char* header, int index) {
  return header_offset(header, index, lmmem0.pydict_len);
}

int ifpyczwjjg(const char* dictionary, std::size_t length) {
  if (!dictionary || length < kPinyinHeaderSize || std::memcmp(dictionary, "PY", 2) != 0) return 1;
  const auto limit = static_cast<std::uint32_t>(std::min<std::size_t>(length, 0xFFFFFFFFu));
  const char* header = dictionary + 2;
  std::uint32_t last = 0;
  for (int i = 0; i < kLetters; ++i) {
    last = header_offset(header, i, limit);
    const char letter = static_cast<char>('A' + i);
    if (last + 2 > length || dictionary[last] != letter || dictionary[last + 1] != letter) return 1;
  }
  return header_offset(header, kLetters, limit) < last ? 1 : 0;
}

int ifpyczwjjg(const char* dictionary) {
  // The dictionary area ends at the working area; never look beyond it.
  const std::size_t room =
      lmmem0.work_off > lmmem0.dict_off ? lmmem0.work_off - lmmem0.dict_off : 0;
  return ifpyczwjjg(dictionary, std::min<std::size_t>(lmmem0.pydict_len, room));
}

bool wubi_dictionary_sound(std::string_view bytes) {
  // A dictionary saved straight from the block may carry the two NULs that
  // close the text there; no more.
  std::size_t end = bytes.size();
  for (int k = 0; k < 2 && end > 0 && bytes[end - 1] == '\0'; ++k) --end;
  return end > static_cast<std::size_t>(kDamagedDictMax) && bytes.size() <= kMaxDictionaryFile &&
         phrase_list_sound(bytes.substr(0, end));
}

namespace {

// Phrases of GB characters, each followed by two weight bytes of 0x3F or
// less. The weight bytes end every phrase, so they are the only bytes of
// that range a section may hold.
bool pinyin_entries_sound(std::string_view section) {
  std::size_t i = 0;
  while (i < section.size()) {
    while (i < section.size() && static_cast<unsigned char>(section[i]) > kLastWeightByte) {
      if (i + 1 >= section.size() || static_cast<unsigned char>(section[i]) < 0x81 ||
          static_cast<unsigned char>(section[i + 1]) <= kLastWeightByte)
        return false;
      i += 2;
    }
    if (i + 2 > section.size() || static_cast<unsigned char>(section[i + 1]) > kLastWeightByte)
      return false;
    i += 2;
  }
  return true;
}

// One letter block of `length` bytes: its letter twice, five section
// offsets in order that end at the block's end, then the entries.
bool pinyin_block_sound(std::string_view block, char letter) {
  if (block.size() < kPinyinBlockHeaderSize || block[0] != letter || block[1] != letter) return false;
  std::uint32_t sections[kPinyinSections + 1];
  for (int i = 0; i <= kPinyinSections; ++i)
    sections[i] = read_u32(block.data() + 2 + 4 * i) & kOffsetMask;
  if (sections[0] < kPinyinBlockHeaderSize || sections[kPinyinSections] != block.size()) return false;
  for (int i = 0; i < kPinyinSections; ++i)
    if (sections[i] > sections[i + 1]) return false;
  return pinyin_entries_sound(block.substr(sections[0], sections[kPinyinSections] - sections[0]));
}

}  // namespace

bool pinyin_dictionary_sound(std::string_view plain) {
  if (ifpyczwjjg(plain.data(), plain.size()) != 0) return false;
  const auto limit = static_cast<std::uint32_t>(std::min<std::size_t>(plain.size(), 0xFFFFFFFFu));
  const char* header = plain.data() + 2;
  if (header_offset(header, kLetters, limit) != plain.size()) return false;
  std::uint32_t start = header_offset(header, 0, limit);
  if (start < kPinyinHeaderSize) return false;
  for (int k = 0; k < kLetters; ++k) {
    const std::uint32_t end = header_offset(header, k + 1, limit);
    if (end < start) return false;
    if (!pinyin_block_sound(plain.substr(start, end - start), static_cast<char>('A' + k))) return false;
    start = end;
  }
  return true;
}

bool pinyin_image_sound(std::string_view scrambled) {
  if (scrambled.size() <= kSmallPinyinDict) return false;
  std::vector<char> plain(scrambled.begin(), scrambled.end());
  lmfilejm1(plain.data(), plain.size());
  return pinyin_dictionary_sound(std::string_view(plain.data(), plain.size()));
}

bool char_list_sound(std::string_view bytes, std::size_t list_len, std::uint32_t sum) {
  return bytes.size() == list_len && byte_sum(bytes.data(), list_len) == sum;
}
