/*
 * Picks the letter from the single key held and reads that letter's file straight into the data
 * block, over whatever was there. A letter of 0 leaves the area as it is.
 */
#include "ime/engine/learning/extended_phrases.h"

#include <string>

#include "common/fileio.h"
#include "common/settings.h"
#include "ime/engine/composition.h"

void readpykzsj(char* block, LMMEM* layout, char letter, int mode) {
  if (!block || !layout || letter < 'a' || letter > 'z') return;
  std::string name = mode == 0 ? "lumoqscz.zvd" : "fywbcscz.zvd";
  // Index 5 is the letter's place in both names: 'b' gives "lumoqbcz.zvd".
  name[5] = letter;
  char* area = block + layout->kzck_off + kExtendedPhrasesAt;
  const std::size_t got = lmreadwj(name, area, kExtendedPhrasesMax, kDataThenInstall);
  // Ends the text behind the bytes just read, so the rest of a longer earlier file is cut off.
  area[got] = '\0';
  area[got + 1] = '\0';
}

char extended_phrase_letter() {
  if (szsj1.pinyin_mode != 1 || lumo.key_count != 1) return 0;
  char letter = lumo.keys[0];
  if (letter == 'u') letter = 's';
  if (letter == 'i') letter = 'c';
  if (letter == 'v') letter = 'z';
  return letter >= 'a' && letter <= 'z' ? letter : 0;
}

void lmpysj(char* block) {
  if (const char letter = extended_phrase_letter(); block && letter != 0) readpykzsj(block, &lmmem0, letter, 0);
}
