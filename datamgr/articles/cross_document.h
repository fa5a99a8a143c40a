// The pass over all imported documents that runs at the end of every
// import: in how many documents each phrase occurs ("cfilecz0.zvd"), the
// filtered and ranked index the input-method process reads
// ("cfilesy1.zvd"), and the most widespread two- and three-character
// phrases added to the Pinyin engine's recent-phrase list ("pycz23.bak").
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace datamgr {

inline constexpr char kCountFile[] = "cfilecz0.zvd";
inline constexpr char kRecentPhrases[] = "pycz23.txt";
inline constexpr char kRecentPhrasesUpdate[] = "pycz23.bak";
// Phrases of this many characters are counted across documents.
inline constexpr std::size_t kCountedCharsMin = 2;
inline constexpr std::size_t kCountedCharsMax = 6;
// With more documents than this the ranked index holds filtered records.
inline constexpr int kUnfilteredDocuments = 9;
// A filtered record this short or shorter is dropped.
inline constexpr std::size_t kShortestFilteredRecord = 40;
// Records of the previous ranked index that pass on a rank.
inline constexpr int kRankedRecords = 99;
// The recent-phrase list takes no more once it is longer than this (so the
// list and its zero byte always fit the area the input-method process
// keeps it in).
inline constexpr std::size_t kRecentPhrasesFull = 8176;
// The recent-phrase lists read, at most.
inline constexpr std::size_t kRecentPhrasesRead = 65536;

// The phrases of the index's record bodies (2 to 6 characters) with the
// number of records they occur in, in ascending order of that number;
// among equal numbers the phrase found later in the index comes first.
struct FrequencyList {
  std::vector<std::pair<std::string, int>> entries;
  std::unordered_map<std::string, int> documents;
  int of(const std::string& phrase) const;
};
FrequencyList document_frequencies(std::string_view index);
// "FZS=<documents>" followed by the entries as phrase and number.
std::string count_file_text(int documents, const FrequencyList& frequencies);

// The record with its body cut to the phrases that tell documents apart,
// each followed by a blank; empty when the record is dropped.
std::string filter_record(std::string_view record, const FrequencyList& frequencies, int documents);

// Gives the records of `index` the ranks of their names in the previous
// ranked index (99 for its first record, counting down) and moves the
// ranked ones to the front, highest first.
std::string rank_records(std::string_view index, std::string_view previous);

// Appends the 2- and 3-character phrases of the list, the most widespread
// first, that `recent` does not hold yet; the number added.
int merge_recent_phrases(const FrequencyList& frequencies, std::string& recent);

// tzczswjsc: the whole pass over "cfilesy0.zvd"; nothing when it is
// missing or empty.
void tzczswjsc();

}  // namespace datamgr
