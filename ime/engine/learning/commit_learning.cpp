/*
 * Runs the learning steps on lumo.out_text, then keeps the text in endbuf and its last character
 * in endword, which duplicate_order.cpp reads as context. A null block only clears pyxgkey2 and
 * the prediction tail.
 */
#include "ime/engine/learning/commit_learning.h"

#include <cstring>

#include "common/datablock_layout.h"
#include "common/encoding.h"
#include "common/settings.h"
#include "ime/engine/composition.h"
#include "ime/engine/shared_state.h"
#include "ime/engine/learning/gb_chars.h"
#include "ime/engine/learning/sentence_memory.h"
#include "ime/engine/order_learning.h"

void qvyjadd(char* block) {
  pyxgkey2 = 0;
  lumo.pred_tail[0] = '\0';
  if (!block) return;
  if (szsj1.english_mode != 1) {
    lmcxtz3(lumo.out_text, block + lmmem0.dict_off, lmmem0.dict_len, block + lmmem0.gbchars_off,
            lmmem0.gbchars_len / 2);
  }
  yjtj(lumo.out_text, lumo.pred_tail, szsj1.sentence_prompt, block);
  lmcxtz1(block);
  bounded_copy(endbuf, sizeof endbuf, lumo.out_text);
  yjdhbz = 0;
  gbkbz = 0;
  fhbz = 0;
  const std::size_t n = strnlen(endbuf, sizeof endbuf);
  endword = n >= 2 ? learning::pair_at(endbuf, n - 2) : 0;
  // An empty commit leaves aazcbz1 as it was.
  if (n > 0) aazcbz1 = 0;
}
