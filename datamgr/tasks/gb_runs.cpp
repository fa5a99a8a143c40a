/*
 * Reads a file block by block and cuts its lines into runs of two-byte GB characters, keeping only
 * runs from lines judged to be text. next hands out queued runs and calls read_line when the queue
 * is empty; read_line looks at bytes through peek and consumes them through advance. Memory stays
 * bounded because long lines are judged in pieces and long runs keep only their first characters.
 */
#include "datamgr/tasks/gb_runs.h"

#include <utility>

namespace datamgr {

namespace {

bool is_lead(int b) { return b >= 0x81 && b <= 0xFE; }
bool is_trail(int b) { return b >= 0x40 && b <= 0xFE && b != 0x7F; }
bool is_digit(int b) { return b >= '0' && b <= '9'; }
bool is_line_end(int b) { return b == '\n' || b == '\r'; }
bool is_plain(int b) { return b == '\t' || (b >= 0x20 && b <= 0x7E); }

// How many bytes the character at the front of `at(0..3)` takes when it is
// one of GB text: 1 (ASCII), 2 or 4; 0 when it is none.
template <typename At>
std::size_t text_character(At at) {
  // Past the end `at` gives -1, which fails every test, so a cut-off character counts as none.
  // Digits lie below 0x40, so the two-byte and four-byte forms cannot be confused: 0x81 0x30 0x81
  // 0x30 gives 4.
  const int b = at(0);
  if (is_plain(b)) return 1;
  if (!is_lead(b)) return 0;
  if (is_trail(at(1))) return 2;
  if (is_digit(at(1)) && is_lead(at(2)) && is_digit(at(3))) return 4;
  return 0;
}

}  // namespace

bool is_gb_text_line(const std::string& line) {
  std::size_t i = 0;
  while (i < line.size()) {
    const std::size_t n = text_character([&](std::size_t k) {
      // Without the cast, bytes from 0x80 up could be negative and never pass as lead bytes. An
      // empty line counts as text.
      return i + k < line.size() ? static_cast<unsigned char>(line[i + k]) : -1;
    });
    if (n == 0) return false;
    i += n;
  }
  return true;
}

GbRunReader::GbRunReader(const std::string& path) {
  file_ = std::fopen(path.c_str(), "rb");
  if (!file_) return;
  if (std::fseek(file_, 0, SEEK_END) == 0) size_ = std::ftell(file_);
  if (size_ < 0) size_ = 0;
  std::rewind(file_);
}

GbRunReader::~GbRunReader() {
  if (file_) std::fclose(file_);
}

// May move the buffer and reset pos_, so no pointer into block_ survives a call. Keeping the tail
// lets a character straddle two blocks: with one byte unread, peek(1) moves it to index 0 and
// reads its partner behind it.
int GbRunReader::peek(std::size_t ahead) {
  if (pos_ + ahead >= block_.size() && !eof_ && file_) {
    // Keep the unread tail and read the next block behind it.
    block_.erase(block_.begin(), block_.begin() + static_cast<long>(pos_));
    pos_ = 0;
    const std::size_t kept = block_.size();
    block_.resize(kept + kPhraseFileBlock);
    const std::size_t got = std::fread(block_.data() + kept, 1, kPhraseFileBlock, file_);
    block_.resize(kept + got);
    if (got < kPhraseFileBlock) eof_ = true;
  }
  return pos_ + ahead < block_.size() ? block_[pos_ + ahead] : -1;
}

// Callers must have peeked at the bytes they skip; pos_ may not pass the end of block_, or the
// erase in peek would go out of range.
void GbRunReader::advance(std::size_t count) {
  pos_ += count;
  consumed_ += static_cast<long>(count);
}

// False means no file or no more bytes; true may still leave nothing queued, as for an empty line
// or one that is no text.
bool GbRunReader::read_line() {
  if (!file_ || peek(0) < 0) return false;
  std::vector<GbRun> runs;
  GbRun run;
  std::size_t judged = 0;
  bool text = true;
  const auto end_run = [&] {
    if (run.characters > 0) runs.push_back(std::move(run));
    run = GbRun{};
  };
  for (;;) {
    const int b = peek(0);
    if (b < 0 || is_line_end(b)) {
      if (b >= 0) advance(1);
      break;
    }
    if (!text) {  // the line is no text: skip to its end
      advance(1);
      continue;
    }
    const std::size_t n = text_character([this](std::size_t k) { return peek(k); });
    if (n == 0) {
      // Nothing is consumed here; the next round skips the byte. Runs already found in this piece
      // are dropped with it.
      text = false;
      runs.clear();
      run = GbRun{};
      continue;
    }
    if (n == 2) {
      // Only the stored text is capped; the count goes on, so length checks see the run's real
      // length.
      if (run.characters < kRunKeptCharacters) {
        run.text.push_back(static_cast<char>(b));
        run.text.push_back(static_cast<char>(peek(1)));
      }
      ++run.characters;
    } else {
      end_run();
    }
    advance(n);
    // Stopping only when no run is open keeps a run from being split in two. The rest is then
    // judged as a line of its own.
    judged += n;
    // A very long line is judged piece by piece, between two runs.
    if (judged >= kLineJudged && run.characters == 0) break;
  }
  if (!text || judged == 0) return true;
  end_run();
  saw_text_ = true;
  for (GbRun& r : runs) ready_.push_back(std::move(r));
  return true;
}

bool GbRunReader::next(GbRun& run) {
  // A loop, since read_line can succeed without queuing a run.
  while (ready_.empty())
    if (!read_line()) return false;
  run = std::move(ready_.front());
  ready_.pop_front();
  return true;
}

// Both bounds are inclusive, and reading stops at the first run that fits.
bool file_gives_phrase(const std::string& path, std::size_t least, std::size_t most) {
  GbRunReader reader(path);
  GbRun run;
  while (reader.next(run))
    if (run.characters >= least && run.characters <= most) return true;
  return false;
}

}  // namespace datamgr
