// Pinyin typing compared with recorded results: a large, fixed set of key
// strings typed through the real key entry on the real generated data, in
// full Pinyin (fuzzy syllables off and on), double Pinyin, initials only,
// with separators and BackSpace, and after the user's choices have taught
// the dictionaries. After every key the candidate buffer (texts and their
// priorities) and the composition are compared with the golden files in
// golden/. Any change of a candidate, its place or the composition fails.
//
// The golden files are written by the same test with
//   PINYIN_GOLDEN_WRITE=1 <test binary>
// after a change that is meant to alter the results.
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "common/clock.h"
#include "ime/engine/pinyin/pinyin_driver_fixture.h"
#include "support/fixed_sequence.h"
#include "support/reply_facts.h"

namespace {

// ---- The key strings -----------------------------------------------------------

// Everyday words and phrases of one to six syllables.
const char* const kWords[] = {
    "wo", "ni", "ta", "de", "shi", "bu", "zai", "you", "le", "he", "ren", "zhe", "zhong", "da", "wei", "shang",
    "guo", "ge", "dao", "shuo", "men", "ye", "xian", "chang", "jiang", "xiang", "quan", "zhuang", "er", "ai",
    "an", "ou", "e", "a", "o", "lv", "nv", "lue", "jue", "women", "nihao", "zhongguo", "shenghuo", "gongzuo",
    "xuexi", "pengyou", "shijian", "wenti", "jintian", "tianqi", "gongyuan", "duanlian", "shenti", "lishi",
    "wenhua", "chuantong", "ziran", "fengguang", "jingji", "fazhan", "zhongguoren", "kexuejishu", "jiaoyu",
    "guojia", "rencai", "ziyuan", "beijing", "huiyi", "xiwang", "nenggou", "laopengyou", "renzhenduidai",
    "xuyaorenzhen", "shijianguode", "manyidejieguo", "jintiantianqi", "wohepengyou", "yiqiqugongyuan",
    "woshizhongguoren", "jintiantianqihenhao", "jingjifazhanhenkuai", "shehuijinbulibukai", "xian", "xi'an",
    "fangan", "fang'an", "tian'anmen", "pi'ao", "dianhua", "diannao", "shouji", "wangluo", "ruanjian",
    "shurufa", "pinyin", "shuangpin", "hanzi", "zhongwen", "yingyu", "shuxue", "wuli", "huaxue", "shengwu",
    "lvyou", "nvhai", "nanhai", "xiaohai", "laoshi", "xuesheng", "yisheng", "gongren", "nongmin", "shichang",
    "qiye", "gongsi", "yinhang", "jiankang", "kuaile", "xingfu", "aiqing", "youyi", "qinqing", "jiating",
    "fumu", "erzi", "nver", "gege", "jiejie", "didi", "meimei", "yeye", "nainai", "shushu", "ayi",
    "chifan", "shuijiao", "kanshu", "xiezi", "paobu", "youyong", "dalanqiu", "tizuqiu", "changge", "tiaowu",
    "zhunbei", "kaishi", "jieshu", "jixu", "tingzhi", "bangzhu", "xiexie", "duibuqi", "meiguanxi", "zaijian",
    "zaoshanghao", "wanshanghao", "xinniankuaile", "shengrikuaile", "gongxifacai", "wanshiruyi",
    "yifanfengshun", "shenxinjiankang", "zhuniyiqieshunli", "zhonghuarenmingongheguo", "renminribao",
    "xinhuashe", "zhongyangdianshitai", "beijingdaxue", "qinghuadaxue", "shanghaishi", "guangdongsheng",
    "changjiang", "huanghe", "taishan", "huangshan", "xihu", "changcheng", "gugong", "yiheyuan",
    "zhangsan", "lisi", "wangwu", "zhaoliu", "chuang", "shuang", "zhuan", "chuan", "shuan", "zhuo", "chuo",
    "shuo", "zhua", "chua", "shua", "nue", "lve", "nve", "jv", "qv", "xv", "yv", "ng", "hm", "ei", "en",
    "eng", "ang", "ao", "ong",
};

// Initials only, and mixes of initials and syllables.
const char* const kInitials[] = {
    "zg", "zgr", "bj", "sh", "zh", "ch", "wm", "nh", "xx", "gz", "shh", "zhg", "jttq", "jjfz", "kxjs",
    "zhrmghg", "wszgr", "rmrb", "yqqgy", "bjdx", "qhdx", "xnkl", "srkl", "gxfc", "wsry", "yffs", "sxjk",
    "zgrm", "dnh", "sjgd", "xyrz", "rzdd", "lpy", "whpy", "jtjt", "zhongg", "zhongguor", "zgren", "bjing",
    "beij", "xues", "xsheng", "wmen", "nhao", "shenghu", "gzuo", "pyou", "sjian", "wti", "jtian", "tqi",
    "gyuan", "dlian", "sti", "lshi", "whua", "ctong", "zran", "fguang", "jji", "fzhan", "jyu", "gjia",
    "rcai", "zyuan", "hyi", "xwang", "ngou", "qwer", "asdf", "zxcv", "bpmf", "dtnl", "gkh", "jqx", "zcs",
    "yw", "ywy", "hhh", "xxxx",
};

// Double Pinyin of the first layout: real words and pairs of keys.
const char* const kDoubleWords[] = {
    "vygo", "nihd", "wo", "ni", "ta", "de", "ui", "bu", "zd", "yb", "le", "he", "rf", "ve", "vs", "da",
    "wz", "uh", "go", "ge", "dk", "uo", "mf", "ye", "xm", "ih", "jl", "xl", "qr", "vx", "er", "ai", "an",
    "ou", "wfmf", "vsgo", "uguo", "gsvo", "xExi", "pgyb", "uijm", "wfti", "jntm", "tmqi", "gsyr", "drlm",
    "ufti", "liui", "wfhw", "irts", "ziri", "fggx", "jnji", "fdvj", "vsgorf", "kexrjiuu", "jcyu", "gojw",
    "rfcd", "ziyr", "bzjn", "hvyi", "xiwh", "ngg", "lkpgyb", "rfvfdvdd", "jntmtmqihfhk", "wouivsgorf",
    "aa", "ee", "oo", "ab", "ba", "zz", "vv", "ii", "uu", "qq", "xyz", "abcdef", "vyvy", "ihih",
};

// Keys typed after a string: BackSpace twice reaches the shorter strings
// again by deletion, which searches them differently.
const char kAfterEach[] = "{BS}{BS}";

// More strings of real syllables, drawn from this list by a fixed sequence
// of numbers, so that the set is large and the same on every run.
const char* const kSyllables[] = {
    "a", "ai", "an", "ang", "ao", "ba", "bai", "ban", "bang", "bao", "bei", "ben", "beng", "bi", "bian",
    "biao", "bie", "bin", "bing", "bo", "bu", "ca", "cai", "can", "cang", "cao", "ce", "ceng", "cha", "chai",
    "chan", "chang", "chao", "che", "chen", "cheng", "chi", "chong", "chou", "chu", "chuan", "chuang",
    "chui", "chun", "ci", "cong", "cu", "cuan", "cui", "cun", "cuo", "da", "dai", "dan", "dang", "dao",
    "de", "deng", "di", "dian", "diao", "die", "ding", "diu", "dong", "dou", "du", "duan", "dui", "dun",
    "duo", "e", "en", "er", "fa", "fan", "fang", "fei", "fen", "feng", "fo", "fou", "fu", "ga", "gai",
    "gan", "gang", "gao", "ge", "gei", "gen", "geng", "gong", "gou", "gu", "gua", "guai", "guan", "guang",
    "gui", "gun", "guo", "ha", "hai", "han", "hang", "hao", "he", "hei", "hen", "heng", "hong", "hou",
    "hu", "hua", "huai", "huan", "huang", "hui", "hun", "huo", "ji", "jia", "jian", "jiang", "jiao",
    "jie", "jin", "jing", "jiong", "jiu", "ju", "juan", "jue", "jun", "ka", "kai", "kan", "kang", "kao",
    "ke", "ken", "keng", "kong", "kou", "ku", "kua", "kuai", "kuan", "kuang", "kui", "kun", "kuo", "la",
    "lai", "lan", "lang", "lao", "le", "lei", "leng", "li", "lia", "lian", "liang", "liao", "lie", "lin",
    "ling", "liu", "long", "lou", "lu", "luan", "lun", "luo", "lv", "ma", "mai", "man", "mang", "mao",
    "me", "mei", "men", "meng", "mi", "mian", "miao", "mie", "min", "ming", "miu", "mo", "mou", "mu",
    "na", "nai", "nan", "nang", "nao", "ne", "nei", "nen", "neng", "ni", "nian", "niang", "niao", "nie",
    "nin", "ning", "niu", "nong", "nu", "nuan", "nuo", "nv", "ou", "pa", "pai", "pan", "pang", "pao",
    "pei", "pen", "peng", "pi", "pian", "piao", "pie", "pin", "ping", "po", "pou", "pu", "qi", "qia",
    "qian", "qiang", "qiao", "qie", "qin", "qing", "qiong", "qiu", "qu", "quan", "que", "qun", "ran",
    "rang", "rao", "re", "ren", "reng", "ri", "rong", "rou", "ru", "ruan", "rui", "run", "ruo", "sa",
    "sai", "san", "sang", "sao", "se", "sen", "seng", "sha", "shai", "shan", "shang", "shao", "she",
    "shen", "sheng", "shi", "shou", "shu", "shua", "shuai", "shuan", "shuang", "shui", "shun", "shuo",
    "si", "song", "sou", "su", "suan", "sui", "sun", "suo", "ta", "tai", "tan", "tang", "tao", "te",
    "teng", "ti", "tian", "tiao", "tie", "ting", "tong", "tou", "tu", "tuan", "tui", "tun", "tuo", "wa",
    "wai", "wan", "wang", "wei", "wen", "weng", "wo", "wu", "xi", "xia", "xian", "xiang", "xiao", "xie",
    "xin", "xing", "xiong", "xiu", "xu", "xuan", "xue", "xun", "ya", "yan", "yang", "yao", "ye", "yi",
    "yin", "ying", "yo", "yong", "you", "yu", "yuan", "yue", "yun", "za", "zai", "zan", "zang", "zao",
    "ze", "zei", "zen", "zeng", "zha", "zhai", "zhan", "zhang", "zhao", "zhe", "zhen", "zheng", "zhi",
    "zhong", "zhou", "zhu", "zhua", "zhuai", "zhuan", "zhuang", "zhui", "zhun", "zhuo", "zi", "zong",
    "zou", "zu", "zuan", "zui", "zun", "zuo",
};

// Numbers are drawn in a fixed order: the string's length, then for each syllable after the first
// a number for the separator, then the syllable's index. Adding, removing or moving a draw, or
// editing kSyllables, changes the strings that follow and so the case names in the golden files. A
// larger count only appends strings; the earlier ones stay as they were.
std::vector<std::string> drawn_syllable_strings(std::uint32_t seed, int count) {
  Sequence numbers(seed);
  constexpr std::uint32_t kSyllableCount = sizeof kSyllables / sizeof *kSyllables;
  std::vector<std::string> out;
  for (int i = 0; i < count; ++i) {
    // One to six syllables: a draw of 0 gives one, a draw of 5 gives six.
    const std::uint32_t syllables = 1 + numbers.next(6);
    std::string keys;
    for (std::uint32_t s = 0; s < syllables; ++s) {
      // The test of s comes first, so the first syllable uses up no number and no string begins
      // with a separator. Since a syllable follows each separator, no string ends with one either.
      if (s > 0 && numbers.next(8) == 0) keys += ';';  // the separator key of full Pinyin
      keys += kSyllables[numbers.next(kSyllableCount)];
    }
    out.push_back(keys);
  }
  return out;
}

// Strings of two to ten keys, an even number each time, typed without regard to whether a pair is
// a real syllable. Keys that fit no syllable are therefore covered as well as good ones.
std::vector<std::string> drawn_key_pairs(std::uint32_t seed, int count) {
  // The 26 letters, each once. Their order has no meaning for the keys, but reordering them
  // changes which strings a seed gives.
  static const char kFirst[] = "bpmfdtnlgkhjqxrzcsywviuaeo";
  Sequence numbers(seed);
  std::vector<std::string> out;
  for (int i = 0; i < count; ++i) {
    const std::uint32_t pairs = 1 + numbers.next(5);
    std::string keys;
    for (std::uint32_t s = 0; s < pairs; ++s) {
      // The array's size counts the closing NUL; taking one off keeps a NUL from being drawn as a
      // key.
      keys += kFirst[numbers.next(sizeof kFirst - 1)];
      keys += static_cast<char>('a' + numbers.next(26));
    }
    out.push_back(keys);
  }
  return out;
}

// N is deduced from the array, so a list can grow without a count to keep in step. Order and
// repeats are kept, and both matter: the position becomes part of the case name.
template <std::size_t N>
std::vector<std::string> listed(const char* const (&strings)[N]) {
  return std::vector<std::string>(strings, strings + N);
}

// ---- What is recorded after each key ---------------------------------------------

std::uint64_t fnv1a(std::uint64_t h, std::string_view bytes) {
  // Bytes are taken as unsigned: a GB byte such as 0xB0 held in a signed char would be extended to
  // a negative number and change the upper bits of the hash too. The multiplication wraps modulo 2
  // to the 64th, which is well defined for an unsigned type. The hash so far comes in as h, so
  // calls can be chained over several pieces.
  for (unsigned char c : bytes) {
    h ^= c;
    h *= 1099511628211ull;
  }
  return h;
}
constexpr std::uint64_t kFnvStart = 1469598103934665603ull;

// Reads up to the first NUL, or size bytes if there is none, so a buffer filled to its end is not
// read past it. What lies behind the NUL is not recorded, and leftovers of an earlier, longer text
// make no difference.
std::string field(const char* text, std::size_t size) { return std::string(text, strnlen(text, size)); }

// Lower-case digits without a prefix or leading zeros: 10 gives "a", not "0a". The hashes are
// compared as text with those in the files, so the form must stay the same.
std::string hex(std::uint64_t value) {
  std::ostringstream out;
  out << std::hex << value;
  return out.str();
}

// One key's results: a hash of the candidate buffer with its priorities,
// a hash of the composition and the reply, and the first candidates in
// readable form for the messages.
struct Step {
  std::string list_hash;
  std::string state_hash;
  std::string first;  // the first candidates, UTF-8, blank-separated
  // Kept for the messages only (not in the golden files): every candidate
  // and the composition line, UTF-8.
  std::string all;
  std::string composition;

  // The readable fields are left out on purpose. A step read from a golden file has all and
  // composition empty, so comparing them would make every key differ.
  bool operator==(const Step& o) const { return list_hash == o.list_hash && state_hash == o.state_hash; }
};

// Changing this alters the last column of newly written files, not the outcome of a comparison,
// since that column is not compared.
constexpr int kReadableCandidates = 8;

// Reads the engine's global state as the last key left it, so it has to be called before the next
// key is sent. The candidates passed in serve the readable texts; the list hash is taken from the
// raw candidate text instead.
Step record_step(const std::vector<std::string>& candidates) {
  Step s;
  std::uint64_t list = fnv1a(kFnvStart, candidate_text());
  // The first entry is used as the number of entries behind it. It is limited to the last valid
  // index, so that a count larger than the table does not lead the loop past its end.
  const int ranked = datbuf1 ? std::min<int>(datbuf1[0], static_cast<int>(kPriorityEntries) - 1) : 0;
  // The upper bound is included because entry 0, the count itself, is hashed too: a count of 3
  // hashes entries 0 to 3.
  for (int k = 0; k <= ranked; ++k) {
    // Each priority is split low byte first, so the hash does not depend on the byte order of the
    // machine: 0x0102 goes in as 02 01. The view made from the pair has an explicit length, so
    // zero bytes are hashed as well.
    const char pair[2] = {static_cast<char>(datbuf1[k] & 0xFF), static_cast<char>(datbuf1[k] >> 8)};
    list = fnv1a(list, std::string_view(pair, 2));
  }
  list = fnv1a(list, std::to_string(hzcs));
  std::uint64_t state = fnv1a(kFnvStart, std::to_string(lumo.key_count));
  // The count is limited to 0 to 270 before the cast; a negative one would otherwise turn into a
  // huge size.
  state = fnv1a(state, field(lumo.keys, static_cast<std::size_t>(std::clamp<std::int64_t>(lumo.key_count, 0, 270))));
  // From here on a bar goes in front of each part. Without it, text that moved from the end of one
  // buffer to the start of the next would leave the hash unchanged: "ab" and "c" would hash like
  // "a" and "bc".
  state = fnv1a(state, "|" + field(lumo.page_texts, sizeof lumo.page_texts));
  state = fnv1a(state, "|" + field(lumo.cand_line, sizeof lumo.cand_line));
  state = fnv1a(state, "|" + field(outstrbuf0, sizeof outstrbuf0));
  state = fnv1a(state, "|" + std::to_string(lumo.page_count));
  s.list_hash = hex(list);
  s.state_hash = hex(state);
  for (std::size_t i = 0; i < candidates.size(); ++i) {
    if (i > 0) s.all += ' ';
    s.all += candidates[i];
    // At the eighth candidate the text gathered so far is copied, so a list of ten gives eight in
    // first and ten in all.
    if (static_cast<int>(i) + 1 == kReadableCandidates) s.first = s.all;
  }
  // A shorter list never reaches the copy in the loop: with three candidates first takes all
  // three, and with none it stays empty.
  if (candidates.size() < static_cast<std::size_t>(kReadableCandidates)) s.first = s.all;
  // The texts shown are converted from GB for the message, while the hashes above use the engine's
  // own bytes. The keys are cut by the same limits as in the hash.
  s.composition = gb_to_utf8(field(lumo.cand_line, sizeof lumo.cand_line)) + " | keys " +
                  field(lumo.keys, static_cast<std::size_t>(std::clamp<std::int64_t>(lumo.key_count, 0, 270))) +
                  " | page " + gb_to_utf8(field(lumo.page_texts, sizeof lumo.page_texts)) + " | reply " +
                  field(outstrbuf0, sizeof outstrbuf0);
  return s;
}

// A golden file: one line per key, "case<TAB>keys so far<TAB>list hash<TAB>
// state hash<TAB>first candidates".
using Golden = std::map<std::string, Step>;

// The name given to run becomes the file name, "initials" giving initials.txt. Each test needs a
// name of its own, or one would overwrite the other's results when writing.
std::string golden_path(const std::string& name) { return std::string(PINYIN_GOLDEN_DIR) + "/" + name + ".txt"; }

// Unset, empty and exactly "0" mean comparing; any other value, "no" included, means writing.
bool writing_golden() {
  const char* v = std::getenv("PINYIN_GOLDEN_WRITE");
  return v && *v && std::string(v) != "0";
}

// How a key is sent: in one call, or with the reply first and the remaining work after it. Both
// ways are compared with the same golden files, so splitting the work must not change a result.
enum class KeyPath { kWhole, kReplyFirst };

class PinyinGolden : public PinyinTyping, public ::testing::WithParamInterface<KeyPath> {
 protected:
  void SetUp() override {
    PinyinTyping::SetUp();
    TestClock clock;
    // A fixed day and time keep results that depend on the clock the same on every run. The
    // seconds below are 20802 days of 86400 seconds, midnight UTC of this same day counted from
    // the Unix epoch, so the two have to be changed together.
    clock.date = LocalDate{2026, 12, 15};
    clock.seconds = 1797292800;
    set_clock_for_tests(clock);
  }
  void TearDown() override {
    // Undone in the reverse order of SetUp, so that the fixed time does not reach tests that run
    // later.
    reset_clock();
    PinyinTyping::TearDown();
  }

  // Types every string key by key (then kAfterEach and Escape) and checks
  // or records each key's results under `name`.
  void run(const std::string& name, const std::vector<std::string>& strings) {
    // A vector keeps the order of typing, which is the order of the lines written and of the
    // failures reported.
    std::vector<std::pair<std::string, Step>> steps;
    for (std::size_t n = 0; n < strings.size(); ++n) {
      const std::string& s = strings[n];
      // The position keeps repeated strings apart: "xian" is in kWords twice and first appears as
      // "22:xian". Inserting a string in the middle of a list renames the cases behind it, and
      // their golden lines are then no longer found.
      const std::string id = std::to_string(n) + ":" + s;
      std::string typed;
      for (std::uint16_t key : keysyms(s + kAfterEach)) {
        press(key, id);
        // A log of the keys pressed, not of what is left of them: "wo" gives "w", "wo", "wo<BS>"
        // and "wo<BS><BS>". The state reached by deleting thus has a line apart from the same keys
        // reached by typing. Any key from 0x80 up is logged as BackSpace, which holds as long as
        // the strings use no other special key.
        typed += key < 0x80 ? std::string(1, static_cast<char>(key)) : std::string("<BS>");
        steps.emplace_back(id + "\t" + typed, record_step(candidates()));
      }
      // Two deletions empty only short strings; "women" still leaves "wom". Escape drops the rest,
      // so that the next string does not continue it.
      lumokey(0xFF1B);
    }
    const std::string path = golden_path(name);
    if (writing_golden()) {
      // Binary mode keeps line ends as a single newline on every platform, the form in which
      // read_golden reads them.
      std::ofstream out(path, std::ios::binary | std::ios::trunc);
      for (const auto& [key, step] : steps)
        out << key << '\t' << step.list_hash << '\t' << step.state_hash << '\t' << step.first << '\n';
      ASSERT_TRUE(out.good()) << "cannot write " << path;
      // Leaves run here, so fresh results are not compared with themselves, and the test shows as
      // skipped instead of passed.
      GTEST_SKIP() << "wrote " << steps.size() << " keys to " << path;
    }
    const Golden golden = read_golden(path);
    // A missing file reads as an empty map. Stopping here gives one message in place of one for
    // each key.
    ASSERT_FALSE(golden.empty()) << "no golden results in " << path;
    // The loop below looks up typed keys in the file but not the reverse. The sizes show golden
    // lines whose case is no longer typed, and lines that read_golden dropped.
    EXPECT_EQ(golden.size(), steps.size()) << "keys recorded in " << path;
    int differing = 0;
    for (const auto& [key, step] : steps) {
      const auto it = golden.find(key);
      if (it == golden.end()) {
        ADD_FAILURE() << "not in the golden file: " << key;
      } else if (!(it->second == step)) {
        // The count goes up before the limit is tested, so it goes on past the last message: 35
        // differences print 20 messages and the final check reports 35. Keys absent from the file
        // are reported above and not counted here.
        if (++differing > 20) continue;  // the first differences say enough
        ADD_FAILURE() << "case " << key << ":\n"
                      << (it->second.list_hash != step.list_hash ? "  candidates or priorities differ\n" : "")
                      << (it->second.state_hash != step.state_hash ? "  composition or reply differs\n" : "")
                      << "  golden first: " << it->second.first << "\n"
                      << "  now first:    " << step.first << "\n"
                      << "  now all:      " << step.all << "\n"
                      << "  now composed: " << step.composition;
      }
    }
    EXPECT_EQ(differing, 0) << "keys whose results differ from " << path;
  }

  void press(std::uint16_t key, const std::string& id) {
    if (GetParam() == KeyPath::kWhole) {
      lumokey(key);
      return;
    }
    const std::string sent = press_reply_first(key);
    // The reply as it was sent is compared with the reply after the remaining work is done. A
    // mismatch is reported without ending the string, so the golden comparison still runs for its
    // later keys.
    EXPECT_EQ(sent, reply_facts()) << "case " << id << ": the work after the reply changed the reply";
  }

  // Takes the first four tabs as the ends of the case, the keys and the two hashes; whatever
  // follows is the readable list, which may be empty. A file that cannot be opened gives an empty
  // map.
  static Golden read_golden(const std::string& path) {
    Golden golden;
    std::ifstream in(path, std::ios::binary);
    std::string line;
    while (std::getline(in, line)) {
      std::vector<std::string> parts;
      std::size_t from = 0;
      for (int i = 0; i < 4; ++i) {
        const std::size_t tab = line.find('\t', from);
        if (tab == std::string::npos) break;
        parts.push_back(line.substr(from, tab - from));
        from = tab + 1;
      }
      // Lines with fewer than four tabs, such as a blank one, are passed over and show up as a
      // difference in size in run.
      if (parts.size() != 4) continue;
      // The key is joined with a tab just as run builds it, for instance "0:wo", a tab and "w";
      // both places must change together. The values follow the order of Step's members, the last
      // two being the message texts that no file holds.
      golden[parts[0] + "\t" + parts[1]] = Step{parts[2], parts[3], line.substr(from), {}, {}};
    }
    return golden;
  }

  // Sets the twelve fuzzy switches through their addresses. It has to come before run, so that the
  // first key already meets the new setting.
  static void all_fuzzy(std::uint8_t value) {
    for (std::uint8_t* f : {&szsj1.fuzzy_c_ch, &szsj1.fuzzy_s_sh, &szsj1.fuzzy_z_zh, &szsj1.fuzzy_h_f,
                            &szsj1.fuzzy_l_n, &szsj1.fuzzy_in_ing, &szsj1.fuzzy_en_eng, &szsj1.fuzzy_an_ang,
                            &szsj1.fuzzy_l_r, &szsj1.fuzzy_f_hu, &szsj1.fuzzy_wang_huang, &szsj1.fuzzy_k_g})
      *f = value;
  }

  // Choices that teach the dictionaries: phrases chosen from further down,
  // single characters in a row, sentences committed by Space.
  static void learn() {
    // A digit takes the candidate at that place in the list as it then stands, so a changed order
    // can teach something else and shift the results of the whole learned set. Order and repeats
    // count as well, because each choice works on what the earlier ones have taught.
    for (const char* keys : {"nihao{Space}", "zhongguoren{Space}", "shi3", "xian2", "women{Space}", "xuexi2",
                             "jintian{Space}tianqi{Space}", "hen{Space}hao{Space}", "hen{Space}hao{Space}",
                             "hen{Space}hao{Space}", "lishi3", "gongzuo{Space}", "zg2", "bj{Space}",
                             "shenghuo{Space}", "wenti4", "kaixin{Space}", "jiayou{Space}", "zhongguo2"}) {
      type(keys);
      // Drops any keys a choice has left over, so that they do not join the next string.
      lumokey(0xFF1B);
    }
  }
};

TEST_P(PinyinGolden, FullPinyinWords) {
  run("full_words", listed(kWords));
}

TEST_P(PinyinGolden, FullPinyinDrawnSyllables) {
  run("full_drawn", drawn_syllable_strings(20261215, 160));
}

TEST_P(PinyinGolden, InitialsOnly) {
  run("initials", listed(kInitials));
}

TEST_P(PinyinGolden, FuzzySyllablesOn) {
  all_fuzzy(1);
  std::vector<std::string> strings = listed(kWords);
  // Keeps the first 120 words. The list must hold at least that many, since resize would fill up a
  // shorter one with empty strings.
  strings.resize(120);
  const std::vector<std::string> drawn = drawn_syllable_strings(7, 60);
  strings.insert(strings.end(), drawn.begin(), drawn.end());
  const std::vector<std::string> initials = listed(kInitials);
  // The cases are now 0 to 119 words, 120 to 179 drawn strings and 180 to 209 initials.
  strings.insert(strings.end(), initials.begin(), initials.begin() + 30);
  run("fuzzy", strings);
}

TEST_P(PinyinGolden, DoublePinyinFirstLayout) {
  use_double_pinyin(1);
  std::vector<std::string> strings = listed(kDoubleWords);
  const std::vector<std::string> drawn = drawn_key_pairs(31, 100);
  // The drawn pairs come after the words, so a word added to kDoubleWords renumbers every one of
  // them.
  strings.insert(strings.end(), drawn.begin(), drawn.end());
  run("double_1", strings);
}

TEST_P(PinyinGolden, DoublePinyinThirdLayoutFuzzyWithoutZeroInitialKeys) {
  use_double_pinyin(3);
  all_fuzzy(1);
  szsj1.zero_initial_off = 1;  // the vowel keys stand for themselves
  // Drawn pairs alone are used, because the words in kDoubleWords are spelled for the first
  // layout.
  run("double_3_fuzzy", drawn_key_pairs(57, 80));
}

TEST_P(PinyinGolden, AfterLearning) {
  // The learning has to come before run. The first 150 cases carry the same names as in
  // full_words, so the two golden files can be set side by side to see what learning changed.
  learn();
  std::vector<std::string> strings = listed(kWords);
  strings.resize(150);
  const std::vector<std::string> initials = listed(kInitials);
  strings.insert(strings.end(), initials.begin(), initials.begin() + 40);
  run("learned", strings);
}

INSTANTIATE_TEST_SUITE_P(Keys, PinyinGolden, ::testing::Values(KeyPath::kWhole, KeyPath::kReplyFirst),
                         [](const ::testing::TestParamInfo<KeyPath>& info) {
                           // The name ends the test's full name, as in
                           // Keys/PinyinGolden.InitialsOnly/WholeKey, and can be used in a filter.
                           // GoogleTest accepts letters, digits and underscores here.
                           return info.param == KeyPath::kWhole ? "WholeKey" : "ReplyFirst";
                         });

}  // namespace
