#include "ime/drawing/glyph_preload.h"

#include <atomic>
#include <chrono>
#include <mutex>
#include <string>
#include <thread>

#include "ime/drawing/text_draw.h"

namespace {

// GB2312's characters: the first level (rows B0–D7, by pronunciation and
// the ones typed most) before the second (D8–F7), then the punctuation and
// full-width rows a candidate line also shows.
struct Rows {
  unsigned char first;
  unsigned char last;
};
constexpr Rows kRows[] = {{0xB0, 0xD7}, {0xD8, 0xF7}, {0xA1, 0xA3}};
constexpr unsigned char kFirstColumn = 0xA1;
constexpr unsigned char kLastColumn = 0xFE;

// Characters measured under one hold of the font lock: a handful of new
// glyphs take a few tens of microseconds.
constexpr int kBatch = 8;
constexpr auto kPause = std::chrono::microseconds(500);

std::once_flag g_started;
// The thread is detached (the process may end at any moment without
// waiting for it); this says when it is done.
std::atomic<bool> g_running{false};

void measure_batch(const std::string& gb) {
  SIZE size{0, 0};
  GetTextExtentExPointA(gb.data(), static_cast<int>(gb.size()), &size);
}

void preload() {
  std::string batch;
  for (const Rows& rows : kRows) {
    for (unsigned row = rows.first; row <= rows.last; ++row) {
      for (unsigned column = kFirstColumn; column <= kLastColumn; ++column) {
        batch += static_cast<char>(row);
        batch += static_cast<char>(column);
        if (batch.size() < 2 * kBatch) continue;
        measure_batch(batch);
        batch.clear();
        std::this_thread::sleep_for(kPause);
      }
    }
  }
  if (!batch.empty()) measure_batch(batch);
  g_running = false;
}

}  // namespace

void start_glyph_preload() {
  std::call_once(g_started, [] {
    g_running = true;
    std::thread(preload).detach();
  });
}

void wait_for_glyph_preload() {
  while (g_running) std::this_thread::sleep_for(std::chrono::milliseconds(5));
}
