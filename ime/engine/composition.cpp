/*
 * Defines the state the engines share, nearly all of it starting at zero, and counts compositions.
 * After a key, note_composition compares the key count from before it with what lumo holds now.
 */
#include "ime/engine/composition.h"

LUMO lumo{};
char outstrbuf0[kOutstrbufSize] = {};

std::int64_t kkey2 = 0;
std::uint8_t sokey = 0;
char help1 = 'z';
char zlkey = ';';
std::uint8_t fhbz = 0;
std::uint8_t gbkbz = 0;
std::uint8_t sfhbz = 0;
std::int64_t sfh1 = 0;
std::uint8_t lmdel = 0;
std::uint8_t back1 = 0;
std::uint8_t escbz = 0;
std::uint8_t xsd1 = 0;
std::int32_t fys = 0;
std::int32_t hzcs = 0;
char endbuf[300] = {};
std::uint16_t endword = 0;
std::int64_t yjdhbz = 0;
std::int32_t dw1 = 0;
std::int64_t dww1 = 0;
std::int64_t szbz10 = 0;
std::uint8_t aazcbz1 = 0;
std::int32_t skeyout = 0;
std::int32_t skoutbz = 0;
std::uint8_t wParam9 = 0;
std::uint8_t szsj22 = 0;
std::int32_t lmstrat1 = 0;
std::int32_t qvsrfstbz1 = 0;
std::atomic<int> inkeybz{0};
std::atomic<std::uint32_t> composition_serial{0};

std::int64_t kkey3 = 0;

std::uint8_t skbz = 0;
std::int32_t skna = 1;
std::atomic<std::uint8_t> skbz0{0};
std::int32_t skdown = 0;
std::int32_t bigkeysh = 0;
std::int32_t keyskeybz = 0;
std::int32_t keymousczbz = 0;

void note_composition(std::int64_t keys_before) {
  // Call it while out_text still holds this key's commit. With 3 keys before, a commit and 1 key
  // left, the serial advances; going from 1 key to 2 without a commit leaves it alone.
  if (lumo.key_count > 0 && (keys_before == 0 || lumo.out_text[0] != '\0')) composition_serial.fetch_add(1);
}
