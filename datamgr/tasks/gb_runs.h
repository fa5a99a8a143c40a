// Runs of GB characters read from a text file of any size in bounded steps:
// the file is read block by block and a run that crosses a block boundary
// is carried over whole.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>
#include <vector>

namespace datamgr {

// A block of the input file is at most this many bytes.
inline constexpr std::size_t kPhraseFileBlock = 0x20000;
// Only this many characters of a run are kept; a longer run is counted whole.
inline constexpr std::size_t kRunKeptCharacters = 11;

struct GbRun {
  std::string text;          // the first kRunKeptCharacters characters
  std::size_t characters = 0;
};

// Reads the runs of a file: bytes below 0x81 are skipped; a character is a
// lead byte of 0x81 or more followed by a trail byte above 0x3F; the bytes
// above 0x80 that end a run without forming a character are skipped.
class GbRunReader {
 public:
  explicit GbRunReader(const std::string& path);
  ~GbRunReader();
  GbRunReader(const GbRunReader&) = delete;
  GbRunReader& operator=(const GbRunReader&) = delete;

  bool ok() const { return file_ != nullptr; }
  long size() const { return size_; }
  // Bytes consumed so far.
  long offset() const { return consumed_; }
  // The next run; false at the end of the file.
  bool next(GbRun& run);

 private:
  // The byte `ahead` bytes from the read position, -1 past the end.
  int peek(std::size_t ahead);
  void advance(std::size_t count);

  std::FILE* file_ = nullptr;
  long size_ = 0;
  long consumed_ = 0;
  std::vector<unsigned char> block_;
  std::size_t pos_ = 0;
  bool eof_ = false;
};

}  // namespace datamgr
