// Runs of GB characters read from a phrase file of any size in bounded
// steps: the file is read block by block, a line at a time. Only lines of
// GB text give runs: a line that holds a NUL byte, a control character or
// bytes that form no GB character is no list of phrases but a piece of a
// binary file, and is skipped whole.
#pragma once

#include <cstddef>
#include <cstdio>
#include <deque>
#include <string>
#include <vector>

namespace datamgr {

// A block of the input file is at most this many bytes.
inline constexpr std::size_t kPhraseFileBlock = 0x20000;
// Only this many characters of a run are kept; a longer run is counted whole.
inline constexpr std::size_t kRunKeptCharacters = 11;
// A line is judged whole up to this length; a longer one (a text without
// line breaks) is judged in pieces of about this length that end between
// two runs, so that the runs held back stay bounded.
inline constexpr std::size_t kLineJudged = 0x20000;

struct GbRun {
  std::string text;          // the first kRunKeptCharacters characters
  std::size_t characters = 0;
};

// Whether a line (without its line end) is GB text: printable ASCII, tabs,
// and GB characters, two bytes (lead 0x81-0xFE, trail 0x40-0xFE but 0x7F)
// or four (GB18030: lead, digit, lead, digit).
bool is_gb_text_line(const std::string& line);

// Reads the runs of a file's text lines. Within a line, a run is a sequence
// of two-byte GB characters; any other character ends it.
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
  // Reads the rest of the current line (or a piece of a long one) and
  // queues its runs when it is text; false at the end of the file.
  bool read_line();
  // Whether a line of text (not empty) was met so far.
  bool saw_text() const { return saw_text_; }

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
  bool saw_text_ = false;
  std::deque<GbRun> ready_;
};

// Whether a line of text in the file gives a run of `least` to `most`
// characters: a phrase for the batch pages. False when it cannot be read.
bool file_gives_phrase(const std::string& path, std::size_t least, std::size_t most);

}  // namespace datamgr
