/*
 * Holds the mode bytes and search globals that the parts of the Pinyin engine share, with their
 * starting values, derives the mode bytes from the settings record, and finds the Pinyin tables
 * through the offset kept in lmmem0.
 */
#include "ime/engine/pinyin/pinyin_state.h"

#include "common/settings.h"

std::uint8_t pyszsj[5] = {3, 1, 2, 0, 0};
char pyhelp = kWildcard;

std::int32_t spczcd = 0;
std::int32_t yjjsbz = 0;
std::int32_t dzbz2 = 0;
std::int32_t oxgb = 0;
std::uint16_t qpyczdj0 = 0;
char pywbbuf[kBestPhraseSize] = {};
std::int32_t returnhzcs = 0;
std::int32_t pydzczout = 0;
char pyczout[kWorkPhraseSize] = {};
std::int32_t soyjs = 0;
std::int32_t soyjs0 = 0;
std::int32_t yjsoms = 0;
std::uint8_t qsphhbz = 1;
std::uint8_t xghbh = 0;
std::uint16_t zcdjjb = 0;

bool in_double_pinyin() { return pyszsj[2] == 1; }
bool zero_initial_keys_on() { return pyszsj[1] == 1; }

void set_iuv_shortcut() { qsphhbz = szsj1.iuv_shortcut_off == 1 ? 0 : 1; }

// Only a setting of exactly 1 departs from the defaults: any other value leaves zero-initial keys
// on and full Pinyin (2).
void setpyszsj() {
  pyszsj[0] = 3;
  pyszsj[1] = szsj1.zero_initial_off != 1 ? 1 : 0;
  pyszsj[2] = szsj1.double_pinyin == 1 ? 1 : 2;
}

char* pinyin_region(char* block) {
  // An offset that falls inside the header counts as no layout.
  if (!block || lmmem0.pinyin_off < kHeaderSize) return nullptr;
  return block + lmmem0.pinyin_off;
}

const char* reading_table(const char* block) {
  if (!block || lmmem0.pinyin_off < kHeaderSize) return nullptr;
  return block + lmmem0.pinyin_off + kPyReadingOff;
}
