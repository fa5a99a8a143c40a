#include "ime/engine/wubi/index_preparation.h"

#include "common/common.h"
#include "ime/engine/learning/phrase_hint.h"
#include "ime/engine/pinyin/sentence_model.h"
#include "ime/engine/wubi/wubi_index.h"

void prepare_key_indexes(char* block) {
  if (!block || lmmem0.dict_len == 0) return;
  // Only Wubi proper searches the dictionary through these; in Pinyin the
  // dictionary area holds the Pinyin dictionary, in free-form Wubi the
  // library is elsewhere.
  if (szsj1.pinyin_mode != 0 || szsj1.free_form_wubi == 1 || szsj1.english_mode == 1) return;
  char* dictionary = block + lmmem0.dict_off;
  wubi_prepare_phrase_index(block + lmmem0.wbcode_off, dictionary, static_cast<int>(lmmem0.dict_len));
  prepare_dictionary_phrases(dictionary, lmmem0.dict_len / 2);
}

void prepare_key_indexes_after_load() {
  {
    DataBlockLock lock(kCallerStartupLoad);
    if (lock) prepare_key_indexes(lock.get());
  }
  // The first Pinyin composition scores its sentence with the model: it is
  // mapped and checked here, before keys are served, not between the first
  // keys. Outside Pinyin it waits for the first Pinyin key.
  if (szsj1.pinyin_mode == 1 && szsj1.english_mode != 1) SentenceModel::shared();
}
