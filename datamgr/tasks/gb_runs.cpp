#include "datamgr/tasks/gb_runs.h"

#include <cstring>

namespace datamgr {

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

void GbRunReader::advance(std::size_t count) {
  pos_ += count;
  consumed_ += static_cast<long>(count);
}

bool GbRunReader::next(GbRun& run) {
  run.text.clear();
  run.characters = 0;
  if (!file_) return false;
  for (int b = peek(0); b >= 0 && b < 0x81; b = peek(0)) advance(1);
  if (peek(0) < 0) return false;
  for (;;) {
    const int lead = peek(0);
    const int trail = peek(1);
    if (lead < 0x81 || trail <= 0x3F) break;
    if (run.characters < kRunKeptCharacters) {
      run.text.push_back(static_cast<char>(lead));
      run.text.push_back(static_cast<char>(trail));
    }
    ++run.characters;
    advance(2);
  }
  for (int b = peek(0); b > 0x80; b = peek(0)) advance(1);
  return true;
}

}  // namespace datamgr
