// The data manager's side of the article index files: "cfilesy0.zvd" holds
// one record per imported document, "cfilesy1.zvd" the filtered and ranked
// records the input-method process reads (common/articles.h has the record
// layout and the scrambling both programs share).
//
// A record: "ST=" rank(3) " CD=" length(8) " FN=" name " " body. The walks
// here only ever drop a damaged tail; a record that is sound is never cut.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace datamgr {

// The largest index the importer reads and writes: a document whose record
// would make "cfilesy0.zvd" longer is not added (so no later read cuts it).
inline constexpr std::size_t kIndexMax = 385024;
// The previous ranked index is read up to this size.
inline constexpr std::size_t kRankedIndexMax = 327680;
// A record this short or shorter holds no name and cuts the index.
inline constexpr std::size_t kShortestRecord = 19;
// The "FN=" value is read up to its blank, at most this many bytes.
inline constexpr std::size_t kRecordNameMax = 200;
// Where a record's body starts at the earliest ("ST=000 CD=00000000 FN=").
inline constexpr std::size_t kRecordNameAt = 22;

// A sound record of an index text.
struct IndexRecord {
  std::size_t offset = 0;
  std::size_t length = 0;
  std::string name;  // the "FN=" value, empty when missing
};

// The records from the start of `index` up to the first damaged one: a
// position without the three markers, or a length of 19 or less or one
// that runs past the end. A sound record is kept even when what follows it
// is damaged. `sound_length` receives where the sound records end.
std::vector<IndexRecord> index_records(std::string_view index, std::size_t* sound_length = nullptr);

// The "FN=" value of a record, up to its blank (at most 200 bytes).
std::string record_name(std::string_view record);

// A new record "ST=000 CD=<length> FN=<name> <body>" with its length set.
std::string make_record(std::string_view name, std::string_view body);
// Writes the string length of the record into bytes 10-17.
void set_record_length(std::string& record);
// The rank (hit counter) of bytes 3-5, 0 when it is not a number.
int record_rank(std::string_view record);
void set_record_rank(std::string& record, int rank);

// Reads "cfilesy<n>.zvd" of the data dir (at most `max` bytes) with its
// records restored; empty when missing.
std::string readsywj(std::size_t max, int n);
// Replaces "cfilesy<n>.zvd" atomically with the records scrambled; an empty
// index removes the file. False, after logging, on failure.
bool writesywj(const std::string& index, int n);

}  // namespace datamgr
