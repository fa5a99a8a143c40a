// The index record of one document, made from its two lists: the pairs
// that were seen at least twice and are no dictionary phrase of the
// document, then every counted phrase, each written as the phrase directly
// followed by its count.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "datamgr/articles/sentence_statistics.h"

namespace datamgr {

// A document whose phrase-count list is shorter than this (as phrases with
// their count fields) gets no record and no text.
inline constexpr std::size_t kFewestPhraseBytes = 30;
// Pairs seen fewer times than this end the pair part.
inline constexpr int kFewestPairCount = 2;

// The record body: pair part, then the phrase part.
std::string record_body(const DocumentLists& lists);
// The whole record "ST=000 CD=<length> FN=<name> <body>"; empty when the
// document has too few phrases for one.
std::string document_record(std::string_view name, const DocumentLists& lists);

}  // namespace datamgr
