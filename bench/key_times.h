// Per-key times of the typing benchmarks: each key timed on its own, with
// the caches made cold before it when asked; reported as median, 99th
// percentile and maximum.
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <vector>

// Touches 128 MiB so the next key starts with cold caches, as after the
// pause between a person's keystrokes.
inline void sweep_caches() {
  static std::vector<char> area(128u << 20);
  static char value = 0;
  ++value;
  for (std::size_t i = 0; i < area.size(); i += 64) area[i] = value;
  benchmark::ClobberMemory();
}

class KeyTimes {
 public:
  explicit KeyTimes(bool cold) : cold_(cold) {}

  // Times one key; the cache sweep before it is not timed.
  template <typename Key>
  void time(Key&& key) {
    if (cold_) sweep_caches();
    const auto t0 = std::chrono::steady_clock::now();
    key();
    const auto t1 = std::chrono::steady_clock::now();
    const double us = std::chrono::duration<double, std::micro>(t1 - t0).count();
    micros_.push_back(us);
    iteration_ += us;
  }

  // Ends an iteration: its time is the sum of its keys' times.
  void end_iteration(benchmark::State& state) {
    state.SetIterationTime(iteration_ / 1e6);
    iteration_ = 0;
  }

  // Every key timed so far.
  std::size_t count() const { return micros_.size(); }

  // Median, 99th percentile and maximum over every key timed, and `keys`.
  void report(benchmark::State& state, std::size_t keys) {
    if (micros_.empty()) return;
    std::sort(micros_.begin(), micros_.end());
    const auto at = [&](double q) { return micros_[static_cast<std::size_t>(q * (micros_.size() - 1))]; };
    state.counters["keys"] = static_cast<double>(keys);
    state.counters["median_us"] = at(0.5);
    state.counters["p99_us"] = at(0.99);
    state.counters["max_us"] = micros_.back();
  }

 private:
  bool cold_;
  std::vector<double> micros_;
  double iteration_ = 0;
};

// Types each word one key at a time through `press`, timing every key, and
// ends each word with `end_key` (Escape, say), not timed.
template <typename Words, typename Press>
void time_words(KeyTimes& times, const Words& words, Press&& press, unsigned end_key) {
  for (const char* word : words) {
    for (const char* k = word; *k; ++k) times.time([&] { press(static_cast<unsigned char>(*k)); });
    press(end_key);
  }
}
