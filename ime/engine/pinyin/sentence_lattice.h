// The composed sentence: the likeliest whole reading of the typed keys.
//
// Every way the keys can be cut into syllables (full Pinyin: any run of up
// to six letters that spells a syllable, a letter alone as an initial;
// double Pinyin: two keys that the layout reads as a syllable, a key alone
// as an initial) makes a lattice; every word of the sentence model over a
// run of those syllables is an edge, and the sentence is the cheapest path
// from the first key to the last. What the user taught weighs in: a word
// that the sentence memory holds costs much less. The last word of the
// composed sentence committed just before, while nothing else followed it,
// is the word before the first (那家 饭馆吧).
#pragma once

#include <string>
#include <string_view>

class SentenceModel;

struct LatticeInput {
  std::string_view keys;           // as typed ('\'' separates syllables)
  bool double_pinyin = false;
  const char* syllable_table = nullptr;  // full Pinyin spellings
  const char* scheme = nullptr;          // double-Pinyin layout
  char* block = nullptr;                 // for the layout's zero-initial keys
  bool zero_initial_keys = false;
  std::string_view memory;               // GB text the user wrote before
  std::size_t context = static_cast<std::size_t>(-1);  // model entry of the word before, if known
};

struct ComposedSentence {
  std::string gb;             // empty when the keys have no reading
  int whole_syllables = 0;    // syllables read with their final typed
  std::size_t last_word = static_cast<std::size_t>(-1);  // model entry of its last word
  std::size_t keys = 0;       // keys it reads: all of them, unless cut to fit
};

// The most characters a composed sentence holds: what a candidate and a
// commit can hold.
inline constexpr std::size_t kComposedSentenceBytes = 52;

// The GB sentence, empty when the keys have no reading. A sentence longer
// than a composed text may be is cut after its last whole word that fits:
// those words are offered for the keys they read, and the rest of the keys
// stay to be composed after them.
ComposedSentence best_sentence(const SentenceModel& model, const LatticeInput& input);

// The same for the engine's current keys and settings, against the shipped
// model; empty when the model is missing.
ComposedSentence compose_best_sentence(char* data);

// Whether text is the sentence composed last for the keys now held.
bool is_composed_sentence(std::string_view gb_text);
// How many of the keys held the sentence composed last for them reads, when
// text is that sentence (all of them unless it was cut to fit), whichever
// syllable split it took (the parse alternatives, by which a choice's keys
// are otherwise counted, may not hold that split); 0 when text is not it.
std::size_t composed_sentence_keys(std::string_view gb_text);

// The GB text of the word before, when the sentence composed last for the
// keys now held is one word that a listed word pair makes clearly likelier
// after it (别的 吧); empty otherwise.
std::string composed_word_before();

// A commit: whether it was the composed sentence, whose last word is then
// the word before the next sentence.
void note_pinyin_commit(bool composed_sentence);
