// The walk of the sentence region by the position records (the phrases of
// three and four characters found in remembered sentences and article
// texts) on a region that is full, sparse, or holds characters at its very
// edges. Typed through the real key entry in Pinyin and in free-form Wubi;
// after every key the position records, the candidates with their
// priorities and the composition line are folded into one hash per case,
// recorded from the plain walk. A walk that skips a character, stops early
// or misreads one at an edge changes the hash.
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "common/block_writes.h"
#include "ime/engine/pinyin/pinyin_driver_fixture.h"
#include "support/fixed_sequence.h"

namespace {

// Everyday sentences; their characters answer the typed keys below.
const char* const kSentences[] = {
    "我们是中国人", "今天天气很好", "经济发展很快", "学习经验", "中华人民共和国", "人民日报",
    "社会进步离不开", "北京大学", "我和朋友一起去公园", "认真对待", "需要认真", "时间过得",
    "满意的结果", "科学技术", "教育工作", "国家人才", "自然资源", "历史文化", "传统节日",
    "我们一起学习", "中国人民", "工作经验", "发展经济", "学习中国历史", "今天我们去北京",
};
const char* const kMarks[] = {"，", "。", "；", "？", "！", "　", "、", "“", "”", "《", "》"};

// GB text of drawn sentences and marks, now and then a bit of ASCII, at
// least `bytes` long.
std::string drawn_text(std::uint32_t seed, std::size_t bytes) {
  Sequence numbers(seed);
  std::string text;
  while (text.size() < bytes) {
    text += utf8_to_gb(kSentences[numbers.next(sizeof kSentences / sizeof *kSentences)]);
    const std::uint32_t after = numbers.next(16);
    if (after < 11) text += utf8_to_gb(kMarks[after]);
    else if (after == 11) text += " ok 12 ";
  }
  return text;
}

enum class Fill {
  kAsLoaded,    // the region as the load left it
  kFullMemory,  // remembered sentences fill the memory, no texts behind it
  kSparse,      // a few sentences, texts after the memory, a word at the far end
  kEdges,       // characters across the memory's end and in the region's last bytes
};

void put(char* region, std::size_t at, std::string_view bytes) { std::memcpy(region + at, bytes.data(), bytes.size()); }

void fill_region(Fill fill) {
  DataBlockLock lock(kCallerKeyEntry);
  ASSERT_TRUE(lock);
  char* region = lock.get() + lmmem0.sentmem_off;
  const std::size_t length = lmmem0.sentmem_len;
  constexpr std::size_t kMemory = 0x10000;
  ASSERT_GT(length, kMemory + 0x1000);
  if (fill == Fill::kAsLoaded) return;
  std::memset(region, 0, length);
  const std::string word = utf8_to_gb("中国人民");
  switch (fill) {
    case Fill::kAsLoaded:
      break;
    case Fill::kFullMemory:
      put(region, 0, drawn_text(11, kMemory).substr(0, kMemory));
      break;
    case Fill::kSparse:
      put(region, 0, drawn_text(12, 600));
      put(region, 9001, drawn_text(13, 300));  // an odd offset
      put(region, kMemory, drawn_text(14, 5000));
      put(region, length - 40, word);
      break;
    case Fill::kEdges:
      put(region, 100, drawn_text(15, 200));
      put(region, kMemory - 5, word);  // its third character straddles the memory's end
      put(region, length - word.size(), word);
      break;
  }
  note_block_written();  // written straight into the block
}

std::uint64_t fnv1a(std::uint64_t h, std::string_view bytes) {
  for (unsigned char c : bytes) {
    h ^= c;
    h *= 1099511628211ull;
  }
  return h;
}

// The position records, the candidates with their priorities and the
// composition line after a key.
std::uint64_t fold_key(std::uint64_t h) {
  {
    DataBlockLock lock(kCallerKeyEntry);
    h = fnv1a(h, std::string_view(lock.get() + lmmem0.posrec_off, lmmem0.posrec_len));
  }
  h = fnv1a(h, candidate_text());
  const int ranked = datbuf1 ? std::min<int>(datbuf1[0], static_cast<int>(kPriorityEntries) - 1) : 0;
  for (int k = 0; k <= ranked; ++k) h = fnv1a(h, std::to_string(datbuf1[k]));
  return fnv1a(h, std::string_view(lumo.cand_line, strnlen(lumo.cand_line, sizeof lumo.cand_line)));
}

struct WalkCase {
  const char* name;
  bool free_form;
  Fill fill;
  const char* keys;  // strings typed one after another, each ended by Escape
  std::uint64_t expected;
};

const char kPinyinKeys[] =
    "zgr{Esc}jttqhh{Esc}wszgr{Esc}jjfzhk{Esc}xxjy{Esc}zhongguoren{Esc}rmrb{Esc}shjbl{Esc}zhrmghg{Esc}"
    "jintiantianqi{Esc}nihao{Space}zgrm{Esc}xxzgls{Esc}bjdx{Esc}";
const char kFreeFormKeys[] =
    "inxc{Esc}khlg{Esc}wqkl{Esc}ghjs{Esc}jgwg{Esc}tgtnk{Esc}zzzz{Esc}ixvkl{Esc}kwxtnc{Esc}inxc{Space}"
    "lnwfw{Esc}";

const WalkCase kCases[] = {
    {"Pinyin, region as loaded", false, Fill::kAsLoaded, kPinyinKeys, 9191287587415006009ull},
    {"Pinyin, full memory", false, Fill::kFullMemory, kPinyinKeys, 8322507924785709570ull},
    {"Pinyin, sparse region", false, Fill::kSparse, kPinyinKeys, 7285301478597673258ull},
    {"Pinyin, characters at the edges", false, Fill::kEdges, kPinyinKeys, 16883269635099763098ull},
    {"free form, region as loaded", true, Fill::kAsLoaded, kFreeFormKeys, 15517645554018931701ull},
    {"free form, full memory", true, Fill::kFullMemory, kFreeFormKeys, 13628121762114149167ull},
    {"free form, sparse region", true, Fill::kSparse, kFreeFormKeys, 11589284634185366986ull},
    {"free form, characters at the edges", true, Fill::kEdges, kFreeFormKeys, 13088738479308768174ull},
};

class MemoryWalk : public PinyinTyping {};

TEST_F(MemoryWalk, ResultsAfterEveryKeyEqualTheRecordedOnes) {
  for (const WalkCase& c : kCases) {
    SCOPED_TRACE(c.name);
    std::memset(&szsj1, 0, sizeof szsj1);
    loadszsjFile();
    use_pinyin_settings();
    if (c.free_form) {
      szsj1.pinyin_mode = 0;
      szsj1.free_form_wubi = 1;
    }
    ASSERT_EQ(lmloadwj(), 1);
    start_typing();
    fill_region(c.fill);
    std::uint64_t h = 1469598103934665603ull;
    for (std::uint16_t key : keysyms(c.keys)) {
      lumokey(key);
      h = fold_key(h);
    }
    EXPECT_EQ(h, c.expected) << c.name;
  }
}

}  // namespace
