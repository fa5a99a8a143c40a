/*
 * Turns a document's pair and phrase lists into its index record, or nothing when the phrases are
 * too few.
 */
#include "datamgr/articles/document_record.h"

#include "datamgr/articles/article_index.h"

namespace datamgr {

std::string record_body(const DocumentLists& lists) {
  std::string body;
  for (const CountEntry& pair : lists.pairs.entries()) {
    if (lists.phrases.contains(pair.phrase)) continue;
    // Ends the loop instead of skipping, so pairs must come in falling order of count or later
    // ones are lost.
    if (pair.count < kFewestPairCount) break;
    body += pair.phrase;
    body += std::to_string(pair.count);
  }
  for (const CountEntry& phrase : lists.phrases.entries()) {
    body += phrase.phrase;
    body += std::to_string(phrase.count);
  }
  return body;
}

std::string document_record(std::string_view name, const DocumentLists& lists) {
  if (lists.phrases.bytes() < kFewestPhraseBytes) return {};
  return make_record(name, record_body(lists));
}

}  // namespace datamgr
