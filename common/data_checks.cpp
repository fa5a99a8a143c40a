#include "common/data_checks.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "common/block_files.h"
#include "common/datablock_layout.h"
#include "common/dataload.h"
#include "common/scrambler.h"

namespace {

constexpr std::uint32_t kOffsetMask = 0x8FFFFFFF;
constexpr int kLetters = 26;
// "PY", then 26 letter offsets and the end offset.
constexpr std::size_t kPinyinHeaderSize = 2 + (kLetters + 1) * 4;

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
  std::size_t end = bytes.size();
  while (end > 0 && bytes[end - 1] == '\0') --end;
  if (bytes.size() <= static_cast<std::size_t>(kDamagedDictMax) || end == 0) return false;
  const auto first = static_cast<unsigned char>(bytes[0]);
  const auto last = static_cast<unsigned char>(bytes[end - 1]);
  // Entries are GB text (0x40 and above) separated by bytes up to 0x3F.
  return first >= 0x81 && last <= 0x3F;
}

bool pinyin_image_sound(std::string_view scrambled) {
  if (scrambled.size() <= kSmallPinyinDict) return false;
  std::vector<char> plain(scrambled.begin(), scrambled.end());
  lmfilejm1(plain.data(), plain.size());
  return ifpyczwjjg(plain.data(), plain.size()) == 0;
}

bool char_list_sound(std::string_view bytes, std::size_t list_len, std::uint32_t sum) {
  return bytes.size() >= list_len && byte_sum(bytes.data(), list_len) == sum;
}
