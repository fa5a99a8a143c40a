#include "datamgr/articles/cross_document.h"

#include <algorithm>

#include "common/data_places.h"
#include "common/debuglog.h"
#include "common/fileio.h"
#include "datamgr/articles/article_index.h"
#include "datamgr/articles/sentence_statistics.h"
#include "datamgr/pending_copy.h"

namespace datamgr {
namespace {

bool gb_character_at(std::string_view text, std::size_t i) {
  return i + 1 < text.size() && static_cast<unsigned char>(text[i]) >= 0x81 &&
         static_cast<unsigned char>(text[i + 1]) >= 0x40;
}

// The maximal run of GB characters at i (empty when none starts there).
std::size_t run_end(std::string_view text, std::size_t i) {
  while (gb_character_at(text, i)) i += 2;
  return i;
}

bool counted_length(std::size_t bytes) {
  return bytes >= 2 * kCountedCharsMin && bytes <= 2 * kCountedCharsMax;
}

// The name of a record ends at the first blank behind "FN=".
std::size_t name_end(std::string_view record) {
  const std::size_t blank = record.find(' ', kRecordNameAt);
  return blank == std::string_view::npos ? record.size() : blank;
}

}  // namespace

int FrequencyList::of(const std::string& phrase) const {
  const auto found = documents.find(phrase);
  return found == documents.end() ? 0 : found->second;
}

FrequencyList document_frequencies(std::string_view index) {
  // Each distinct phrase once, with the number of its runs; then ordered
  // by that number, and among equal numbers the one found later first.
  struct Seen {
    int count = 0;
    std::size_t first = 0;
  };
  std::unordered_map<std::string, Seen> seen;
  std::vector<std::string> order;
  for (const IndexRecord& r : index_records(index)) {
    // Only the bodies: a name is a file name, whose UTF-8 bytes would pass
    // for GB characters and end up as nonsense phrases.
    const std::string_view record = index.substr(r.offset, r.length);
    const std::string_view body = record.substr(std::min(record.size(), name_end(record) + 1));
    std::size_t i = 0;
    while (i < body.size()) {
      const std::size_t end = run_end(body, i);
      if (end == i) {
        ++i;
        continue;
      }
      if (counted_length(end - i)) {
        std::string phrase(body.substr(i, end - i));
        auto [it, added] = seen.try_emplace(phrase, Seen{0, order.size()});
        if (added) order.push_back(std::move(phrase));
        ++it->second.count;
      }
      i = end;
    }
  }
  FrequencyList list;
  list.entries.reserve(order.size());
  for (auto it = order.rbegin(); it != order.rend(); ++it) list.entries.emplace_back(*it, seen[*it].count);
  std::stable_sort(list.entries.begin(), list.entries.end(),
                   [](const auto& a, const auto& b) { return a.second < b.second; });
  for (const auto& [phrase, count] : list.entries) list.documents.emplace(phrase, count);
  return list;
}

std::string count_file_text(int documents, const FrequencyList& frequencies) {
  std::string text = "FZS=" + std::to_string(documents);
  for (const auto& [phrase, count] : frequencies.entries) {
    text += phrase;
    text += std::to_string(count);
  }
  return text;
}

std::string filter_record(std::string_view record, const FrequencyList& frequencies, int documents) {
  if (record.size() <= kShortestRecord) return {};
  const std::size_t body_at = name_end(record);
  if (body_at >= record.size()) return {};
  std::string filtered(record.substr(0, body_at + 1));
  const int widespread = documents / 2;
  std::size_t i = body_at + 1;
  while (i < record.size()) {
    const std::size_t end = run_end(record, i);
    std::size_t digits = end;
    long count = 0;
    while (digits < record.size() && record[digits] >= '0' && record[digits] <= '9') {
      if (count <= kCountMax) count = count * 10 + (record[digits] - '0');
      ++digits;
    }
    if (count <= 0) break;
    const std::string phrase(record.substr(i, end - i));
    const int d = frequencies.of(phrase);
    // Phrases found in only a few documents tell them apart; one seen once
    // here and in more than three documents is chance.
    if (counted_length(phrase.size()) && d >= 1 && d <= widespread && !(count == 1 && d > 3)) {
      filtered += phrase;
      filtered += ' ';
    }
    i = digits;
  }
  set_record_length(filtered);
  return filtered.size() > kShortestFilteredRecord ? filtered : std::string();
}

std::string rank_records(std::string_view index, std::string_view previous) {
  std::vector<std::string> records;
  for (const IndexRecord& r : index_records(index)) records.emplace_back(index.substr(r.offset, r.length));
  bool ranked = false;
  int rank = kRankedRecords;
  for (const IndexRecord& old : index_records(previous)) {
    if (rank == 0) break;
    for (std::string& record : records) {
      if (record_name(record) != old.name) continue;
      set_record_rank(record, rank);
      ranked = true;
      break;
    }
    --rank;
  }
  if (ranked) {
    for (std::size_t position = 0; position < records.size(); ++position) {
      std::size_t best = position;
      int best_rank = 0;
      for (std::size_t r = position; r < records.size(); ++r) {
        const int value = record_rank(records[r]);
        if (value > best_rank) {
          best = r;
          best_rank = value;
        }
      }
      if (best_rank == 0 || best == position) break;
      std::rotate(records.begin() + static_cast<std::ptrdiff_t>(position),
                  records.begin() + static_cast<std::ptrdiff_t>(best),
                  records.begin() + static_cast<std::ptrdiff_t>(best) + 1);
    }
  }
  std::string out;
  for (const std::string& record : records) out += record;
  return out;
}

int merge_recent_phrases(const FrequencyList& frequencies, std::string& recent) {
  // The phrases of the list, each followed by ";" and a blank.
  auto holds = [&recent](const std::string& phrase) {
    for (std::size_t at = recent.find(phrase); at != std::string::npos; at = recent.find(phrase, at + 1)) {
      const bool starts = at == 0 || static_cast<unsigned char>(recent[at - 1]) <= 0x3F;
      const std::size_t after = at + phrase.size();
      const bool ends = after >= recent.size() || static_cast<unsigned char>(recent[after]) <= 0x3F;
      if (starts && ends) return true;
    }
    return false;
  };
  int added = 0;
  for (auto it = frequencies.entries.rbegin(); it != frequencies.entries.rend(); ++it) {
    if (recent.size() > kRecentPhrasesFull) break;
    const std::string& phrase = it->first;
    if ((phrase.size() != 4 && phrase.size() != 6) || holds(phrase)) continue;
    recent += phrase;
    recent += "; ";
    ++added;
  }
  return added;
}

void tzczswjsc() {
  const std::string index = readsywj(kIndexMax, 0);
  if (index.empty()) return;
  const std::vector<IndexRecord> records = index_records(index);
  const int documents = static_cast<int>(records.size());
  const FrequencyList frequencies = document_frequencies(index);
  const std::string counts = count_file_text(documents, frequencies);
  if (!lmwsjwj(kCountFile, counts.data(), counts.size())) log_error("article pass: cannot write " + std::string(kCountFile));

  std::string kept;
  for (const IndexRecord& r : records) {
    const std::string_view record = std::string_view(index).substr(r.offset, r.length);
    kept += documents > kUnfilteredDocuments ? filter_record(record, frequencies, documents) : std::string(record);
  }
  const std::string previous = readsywj(kRankedIndexMax, 1);
  if (!writesywj(rank_records(kept, previous), 1)) log_error("article pass: cannot write the ranked index");

  // A list the input-method process has not taken over yet is the newer
  // one, when it would take it over at all.
  const NewestCopy newest = newest_copy(kRecentPhrases);
  if (newest.from == NewestCopy::From::Refused) return;
  std::string recent(kRecentPhrasesRead, '\0');
  recent.resize(lmreadwj(newest.name, recent.data(), recent.size(), kDataOnly));
  recent.resize(std::min(recent.size(), recent.find('\0')));
  if (merge_recent_phrases(frequencies, recent) == 0) return;
  // The input-method process folds in only a whole list area, as it saves
  // its own: the list, then zero bytes.
  recent.resize(std::max<std::size_t>(recent.size(), kRecentPinyinSaved), '\0');
  if (!lmwsjwj(kRecentPhrasesUpdate, recent.data(), recent.size()))
    log_error("article pass: cannot write " + std::string(kRecentPhrasesUpdate));
}

}  // namespace datamgr
