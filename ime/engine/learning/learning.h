// What the key dispatcher and the candidate keys call of the learning
// steps: hints and statistics, duplicate-code ordering, user and automatic
// phrases (of the Wubi and the Pinyin dictionary), sentence memory,
// prediction and the semicolon prompt, letter blocks, English words and the
// extended phrase files.
#pragma once

#include "ime/engine/learning/auto_phrases.h"
#include "ime/engine/learning/commit_learning.h"
#include "ime/engine/learning/duplicate_order.h"
#include "ime/engine/learning/english_words.h"
#include "ime/engine/learning/extended_phrases.h"
#include "ime/engine/learning/hint_line.h"
#include "ime/engine/learning/learning_state.h"
#include "ime/engine/learning/letter_blocks.h"
#include "ime/engine/learning/pinyin_user_phrases.h"
#include "ime/engine/learning/prediction.h"
#include "ime/engine/learning/recent_phrases.h"
#include "ime/engine/learning/semicolon_prompt.h"
#include "ime/engine/learning/sentence_memory.h"
#include "ime/engine/learning/typing_stats.h"
#include "ime/engine/learning/user_phrases.h"
