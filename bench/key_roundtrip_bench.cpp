// A key's round trip through the key-service socket: the client connects,
// sends a key request (command 3) and reads the whole reply, with the real
// server and engine on the generated data of the build tree. Reports the
// median and the 99th percentile per key, back to back and with the caches
// swept between keys (as when a person types every 100 ms or so).
// BM_KeyPress times a whole key press as the add-on makes it: the state
// request, then the key, through the add-on's own client.
#include <benchmark/benchmark.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "addons/shared/service_socket.h"
#include "common/common.h"
#include "ime/service/key_service.h"
#include "ime/service/startup.h"
#include "service_exchange.h"

namespace {

// Wubi codes of common characters, each committed with Space.
constexpr const char* kCodes[] = {"wqiy", "vbg", "r", "j", "k", "l", "e", "i", "o", "p",
                                  "q", "w", "trnt", "ggll", "a", "s", "d", "f", "h", "m"};
constexpr std::size_t kSweepBytes = 128u << 20;

struct Server {
  std::string home;
  std::string path;
  std::thread thread;
  int lock = -1;

  Server() {
    char pattern[] = "/tmp/divovazedu-bench-XXXXXX";
    home = ::mkdtemp(pattern);
    ::setenv("HOME", home.c_str(), 1);
    ::setenv(kInstallDirEnv, BENCH_INSTALL_DIR, 1);
    ::unsetenv("DISPLAY");
    getlmwbdir();
    rururCreate();
    szsj1.english_mode = 0;
    szsj1.pinyin_mode = 0;
    {
      DataBlockLock block(kCallerKeyEntry);
      if (block) readbmpczwj(block.get());
    }
    set_data_ready();
    path = key_service_socket_path();
    lock = lock_key_service(path);
    thread = std::thread([p = path] { sevkeyxx0(p); });
    while (::access(path.c_str(), F_OK) != 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ~Server() {
    SRFXX stop{};
    stop.magic = kStopMagic;
    round_trip(stop);
    thread.join();
    if (lock >= 0) ::close(lock);
    std::error_code ignored;
    std::filesystem::remove_all(home, ignored);
  }

  // One exchange as the add-on makes it; false when the reply was not whole.
  bool round_trip(const SRFXX& sent) const {
    SRFXX reply{};
    const bool whole = exchange_with_service(path, sent, reply);
    benchmark::DoNotOptimize(reply);
    return whole;
  }
};

Server& server() {
  static Server s;
  return s;
}

// Pinyin (1) or Wubi (0), with the mode's dictionary loaded.
void set_mode(std::uint8_t pinyin) {
  DataBlockLock block(kCallerKeyEntry);
  if (!block) return;
  szsj1.pinyin_mode = pinyin;
  readbmpczwj(block.get());
}

std::vector<std::uint16_t> typing_keys(std::size_t count) {
  std::vector<std::uint16_t> keys;
  for (std::size_t i = 0; keys.size() < count; ++i) {
    for (const char* c = kCodes[i % std::size(kCodes)]; *c; ++c) keys.push_back(static_cast<unsigned char>(*c));
    keys.push_back(' ');
  }
  return keys;
}

void sweep_caches(std::vector<char>& memory) {
  for (std::size_t i = 0; i < memory.size(); i += 64) memory[i] = static_cast<char>(memory[i] + 1);
  benchmark::ClobberMemory();
}

double percentile(std::vector<double> values, double fraction) {
  std::sort(values.begin(), values.end());
  const std::size_t index = std::min(values.size() - 1, static_cast<std::size_t>(fraction * values.size()));
  return values[index];
}

// range(0): 1 sweeps 128 MiB between keys.
void BM_KeyRoundTrip(benchmark::State& state) {
  const bool cold = state.range(0) == 1;
  const Server& s = server();
  const std::vector<std::uint16_t> keys = typing_keys(cold ? 600 : 3000);
  std::vector<char> sweep(cold ? kSweepBytes : 0);
  std::vector<double> micros;
  std::size_t failures = 0;
  for (auto _ : state) {
    for (std::uint16_t key : keys) {
      if (cold) sweep_caches(sweep);
      SRFXX request{};
      request.magic = kRequestMagic;
      request.command = kCmdKey;
      set_srfxx_key(request, key);
      request.display_kind = 2;
      request.scale = 100;
      const auto start = std::chrono::steady_clock::now();
      if (!s.round_trip(request)) ++failures;
      const auto end = std::chrono::steady_clock::now();
      micros.push_back(std::chrono::duration<double, std::micro>(end - start).count());
    }
  }
  state.counters["keys"] = static_cast<double>(micros.size());
  state.counters["median_us"] = percentile(micros, 0.5);
  state.counters["p99_us"] = percentile(micros, 0.99);
  state.counters["failures"] = static_cast<double>(failures);
}
BENCHMARK(BM_KeyRoundTrip)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond);

// One exchange through the add-on's client; false unless a whole reply came.
bool addon_exchange(const std::string& path, SRFXX& record) {
  const addon::ExchangeResult result = addon::exchange_record(path, record.bytes(), kSrfxxSize);
  benchmark::DoNotOptimize(record);
  return result.status == addon::ExchangeStatus::Answered && result.received == kSrfxxSize &&
         record.magic == kReplyMagic;
}

SRFXX press_request(std::uint32_t command, std::uint16_t key) {
  SRFXX request{};
  request.magic = kRequestMagic;
  request.command = command;
  if (command == kCmdKey) {
    set_srfxx_key(request, key);
  } else {
    request.text[0] = '1';  // a state request that leaves Caps Lock alone
  }
  request.display_kind = 2;
  request.scale = 100;
  return request;
}

double micros_between(std::chrono::steady_clock::time_point a, std::chrono::steady_clock::time_point b) {
  return std::chrono::duration<double, std::micro>(b - a).count();
}

// Presses the keys as the add-on does (the state, then the key); range(0):
// 1 sweeps 128 MiB before each press. range(1): a pause in microseconds
// before each press, so the server's thread is asleep when the press comes,
// as between a person's keys, and the work a key leaves after its reply is
// done.
void time_presses(benchmark::State& state, const std::vector<std::uint16_t>& keys) {
  const bool cold = state.range(0) == 1;
  const auto pause = std::chrono::microseconds(state.range(1));
  const Server& s = server();
  std::vector<char> sweep(cold ? kSweepBytes : 0);
  std::vector<double> press, state_exchange, key_exchange;
  std::size_t failures = 0;
  for (auto _ : state) {
    for (std::uint16_t key : keys) {
      if (cold) sweep_caches(sweep);
      if (pause.count() > 0) std::this_thread::sleep_for(pause);
      SRFXX state_request = press_request(kCmdState, key);
      SRFXX key_request = press_request(kCmdKey, key);
      const auto start = std::chrono::steady_clock::now();
      if (!addon_exchange(s.path, state_request)) ++failures;
      const auto between = std::chrono::steady_clock::now();
      if (!addon_exchange(s.path, key_request)) ++failures;
      const auto end = std::chrono::steady_clock::now();
      press.push_back(micros_between(start, end));
      state_exchange.push_back(micros_between(start, between));
      key_exchange.push_back(micros_between(between, end));
    }
  }
  state.counters["presses"] = static_cast<double>(press.size());
  state.counters["median_us"] = percentile(press, 0.5);
  state.counters["p99_us"] = percentile(press, 0.99);
  state.counters["state_median_us"] = percentile(state_exchange, 0.5);
  state.counters["key_median_us"] = percentile(key_exchange, 0.5);
  state.counters["failures"] = static_cast<double>(failures);
}

void BM_KeyPress(benchmark::State& state) { time_presses(state, typing_keys(state.range(0) == 1 ? 600 : 2000)); }
BENCHMARK(BM_KeyPress)
    ->Args({0, 0})
    ->Args({0, 2000})
    ->Args({1, 0})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

// Pinyin words committed by Space: the letters are answered before their
// search, which the pause lets finish.
void BM_PinyinKeyPress(benchmark::State& state) {
  server();
  set_mode(1);
  std::vector<std::uint16_t> keys;
  for (int round = 0; round < 8; ++round) {
    for (const char* word : {"nihao", "zhongguo", "women", "jintian", "woaizhongguo", "jintiantianqihenhao", "xiexie",
                             "wozaibeijinggongzuo", "shurufa", "zhegewentihenzhongyao"}) {
      for (const char* c = word; *c; ++c) keys.push_back(static_cast<unsigned char>(*c));
      keys.push_back(' ');
    }
  }
  time_presses(state, keys);
  set_mode(0);
}
BENCHMARK(BM_PinyinKeyPress)->Args({0, 5000})->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
