/*
 * Walks, builds and patches index records in memory, and loads and stores the index files through
 * the shared global functions. A walk steps from header to header by the stored length, so that
 * field must match the record's real size. make_record fills it in last, and code that changes a
 * record's size must call set_record_length again; a new rank is written in place and needs no
 * such call.
 */
#include "datamgr/articles/article_index.h"

#include <cstring>

#include "common/articles.h"
#include "common/debuglog.h"
#include "common/keyvalue.h"

namespace datamgr {
namespace {

bool is_record_at(std::string_view index, std::size_t at) {
  return at < index.size() && issycz(index.data() + at, index.size() - at);
}

}  // namespace

std::vector<IndexRecord> index_records(std::string_view index, std::size_t* sound_length) {
  std::vector<IndexRecord> records;
  std::size_t at = 0;
  while (at < index.size() && index[at] != '\0') {
    if (!is_record_at(index, at)) {
      log_error("article index: no record at " + std::to_string(at) + "; the index ends there");
      break;
    }
    const std::size_t length = article_record_length(index.data() + at, index.size() - at);
    if (length <= kShortestRecord) {
      log_error("article index: damaged record at " + std::to_string(at) + "; the index ends there");
      break;
    }
    records.push_back({at, length, record_name(index.substr(at, length))});
    at += length;
  }
  // Records of 60 and 40 bytes give 60 + 40 = 100; when the first one is already damaged the
  // result is 0.
  if (sound_length) *sound_length = records.empty() ? 0 : records.back().offset + records.back().length;
  return records;
}

std::string record_name(std::string_view record) {
  char value[kRecordNameMax + 1];
  getlmstr(record.data(), record.size(), "FN=", value, kRecordNameMax, ' ');
  return value;
}

void set_record_length(std::string& record) {
  if (record.size() < kRecordLengthOff + kRecordLengthWidth) return;
  setsyczsj(record.data() + kRecordLengthOff, static_cast<long>(record.size()), kRecordLengthWidth);
}

// The name must hold no blank, since readers end it at the first one. Name "a" with a 76-byte body
// gets the length 22 + 1 + 1 + 76 = 100.
std::string make_record(std::string_view name, std::string_view body) {
  std::string record = "ST=000 CD=00000000 FN=";
  record += name;
  record += ' ';
  record += body;
  set_record_length(record);
  return record;
}

int record_rank(std::string_view record) {
  int rank = 0;
  for (std::size_t i = kRecordCounterOff; i < kRecordCounterOff + kRecordCounterWidth && i < record.size(); ++i) {
    // A non-digit ends the number but keeps what was read: "099" gives 99, "1x2" gives 1.
    if (record[i] < '0' || record[i] > '9') break;
    rank = rank * 10 + (record[i] - '0');
  }
  return rank;
}

void set_record_rank(std::string& record, int rank) {
  if (record.size() < kRecordCounterOff + kRecordCounterWidth) return;
  setsyczsj(record.data() + kRecordCounterOff, rank, kRecordCounterWidth);
}

std::string readsywj(std::size_t max, int n) {
  std::string index(max + 1, '\0');
  // The :: is needed because this function hides the shared one of the same name.
  index.resize(::readsywj(index.data(), max, n));
  return index;
}

bool writesywj(const std::string& index, int n) { return ::writesywj(index.data(), index.size(), n); }

}  // namespace datamgr
