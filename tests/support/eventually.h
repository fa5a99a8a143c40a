// Waiting in a test for what another thread or process brings about.
#pragma once

#include <chrono>
#include <functional>
#include <thread>

// Polls `done` until it holds; false once `limit` has passed. The limit is
// generous so that a broken test fails instead of hanging, and a slow
// machine does not fail a sound one.
inline bool eventually(const std::function<bool()>& done,
                       std::chrono::milliseconds limit = std::chrono::seconds(5)) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return true;
}
