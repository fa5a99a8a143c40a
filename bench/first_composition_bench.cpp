// The first composition after a start: each run is a fresh process (the
// data loaded as the input-method process loads it, the key service
// started), which then types a six-syllable Pinyin string back to back
// through the socket, every key's round trip timed on its own. A letter is
// answered before its search, which runs before the next request is read,
// so each key's time also holds what the key before it left; a last ping
// shows what the last key left. Whatever a start leaves to the first keys
// (files read, indexes made, pages touched for the first time) shows here
// and not in the warm per-key figures. Reported per key as the median over
// the runs, and the start itself (data loaded until the service answers).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "common/common.h"
#include "common/snapshots.h"
#include "ime/engine/pinyin/sentence_model.h"
#include "ime/engine/wubi/index_preparation.h"
#include "ime/service/key_service.h"
#include "ime/service/startup.h"
#include "service_exchange.h"

namespace {

// jin tian tian qi hen hao
constexpr char kKeys[] = "jintiantianqihenhao";
constexpr std::size_t kKeyCount = sizeof kKeys - 1;
// Times a child reports: the start, each key, the last ping, and of the
// start the indexes prepared for the first keys.
constexpr std::size_t kTimes = 1 + kKeyCount + 1 + 1;
constexpr int kStartInWubiByte = 94;

double micros_since(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
}

// One exchange; false unless a whole reply came. A request without a magic
// is sent as a request.
bool round_trip(const std::string& path, SRFXX request) {
  if (request.magic == 0) request.magic = kRequestMagic;
  request.display_kind = 2;
  request.scale = 100;
  SRFXX reply{};
  return exchange_with_service(path, request, reply);
}

// The shipped settings, starting in Pinyin, as the user's own.
bool prepare_home(const std::string& home) {
  std::ifstream in(std::string(BENCH_INSTALL_DIR) + "/lmszsj43.zvd", std::ios::binary);
  std::string settings(std::istreambuf_iterator<char>(in), {});
  if (settings.size() <= kStartInWubiByte) return false;
  settings[kStartInWubiByte] = 0;
  const std::filesystem::path dir = std::filesystem::path(home) / ".vozerev";
  std::filesystem::create_directories(dir);
  std::ofstream(dir / "lmszsj43.zvd", std::ios::binary) << settings;
  return true;
}

// The child: a fresh start, then the keys. Writes kTimes doubles to `out`
// (all zero when something failed).
void fresh_process(int out) {
  std::vector<double> times(kTimes, 0.0);
  char pattern[] = "/tmp/divovazedu-first-keys-XXXXXX";
  const char* home = ::mkdtemp(pattern);
  bool ok = home && prepare_home(home);
  if (ok) {
    ::setenv("HOME", home, 1);
    ::setenv(kInstallDirEnv, BENCH_INSTALL_DIR, 1);
    ::unsetenv("DISPLAY");
    const auto start = std::chrono::steady_clock::now();
    // The start-up's own order, less the display and its windows.
    getlmwbdir();
    ok = rururCreate() == 1 && data_usable();
    initczwj();
    const auto prepared = std::chrono::steady_clock::now();
    prepare_key_indexes_after_load();
    times[kTimes - 1] = micros_since(prepared);
    set_data_ready();
    const std::string path = key_service_socket_path();
    const int lock = lock_key_service(path);
    std::thread server([path] { sevkeyxx0(path); });
    SRFXX ping{};
    ping.command = kCmdPing;
    while (ok && !round_trip(path, ping)) std::this_thread::sleep_for(std::chrono::microseconds(200));
    times[0] = micros_since(start);
    for (std::size_t i = 0; ok && i < kKeyCount; ++i) {
      SRFXX key{};
      key.command = kCmdKey;
      set_srfxx_key(key, static_cast<unsigned char>(kKeys[i]));
      const auto sent = std::chrono::steady_clock::now();
      ok = round_trip(path, key);
      times[1 + i] = micros_since(sent);
    }
    const auto sent = std::chrono::steady_clock::now();
    ok = ok && round_trip(path, ping);
    times[kTimes - 2] = micros_since(sent);
    SRFXX stop{};
    stop.magic = kStopMagic;
    round_trip(path, stop);
    server.join();
    if (lock >= 0) ::close(lock);
  }
  if (home) {
    std::error_code ignored;
    std::filesystem::remove_all(home, ignored);
  }
  if (!ok) std::fill(times.begin(), times.end(), 0.0);
  const auto* bytes = reinterpret_cast<const char*>(times.data());
  std::size_t written = 0;
  while (written < times.size() * sizeof(double)) {
    const ssize_t n = ::write(out, bytes + written, times.size() * sizeof(double) - written);
    if (n <= 0) break;
    written += static_cast<std::size_t>(n);
  }
}

// One fresh process's times; empty when it failed.
std::vector<double> run_fresh_process() {
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0) return {};
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::close(fds[0]);
    fresh_process(fds[1]);
    ::_exit(0);
  }
  ::close(fds[1]);
  std::vector<double> times(kTimes, 0.0);
  auto* bytes = reinterpret_cast<char*>(times.data());
  std::size_t got = 0;
  while (pid > 0 && got < times.size() * sizeof(double)) {
    const ssize_t n = ::read(fds[0], bytes + got, times.size() * sizeof(double) - got);
    if (n <= 0) break;
    got += static_cast<std::size_t>(n);
  }
  ::close(fds[0]);
  if (pid > 0) ::waitpid(pid, nullptr, 0);
  if (got != times.size() * sizeof(double) || times[0] == 0.0) return {};
  return times;
}

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

void BM_PinyinFirstCompositionAfterStart(benchmark::State& state) {
  std::vector<std::vector<double>> runs;
  for (auto _ : state) {
    std::vector<double> times = run_fresh_process();
    if (times.empty()) {
      state.SkipWithError("a fresh process failed; build the data first");
      return;
    }
    double keys = 0;
    for (std::size_t i = 1; i < kTimes - 1; ++i) keys += times[i];
    state.SetIterationTime(keys / 1e6);
    runs.push_back(std::move(times));
  }
  const auto column = [&](std::size_t i) {
    std::vector<double> values;
    for (const auto& run : runs) values.push_back(run[i]);
    return median(values);
  };
  state.counters["start_ms"] = column(0) / 1000;
  for (std::size_t i = 0; i < kKeyCount; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "k%02zu_%c_us", i + 1, kKeys[i]);
    state.counters[name] = column(1 + i);
  }
  state.counters["last_ping_us"] = column(kTimes - 2);
  state.counters["prepare_ms"] = column(kTimes - 1) / 1000;
}
BENCHMARK(BM_PinyinFirstCompositionAfterStart)->UseManualTime()->Iterations(7)->Unit(benchmark::kMillisecond);

// The sentence model mapped and checked as a start does, the file in the
// kernel's page cache; the CPU time (cpu_ms) apart from the time waited for
// the processor on a loaded machine.
void BM_SentenceModelOpen(benchmark::State& state) {
  const std::string path = std::string(BENCH_INSTALL_DIR) + "/pyjzmx.dat";
  std::size_t words = 0;
  for (auto _ : state) words += SentenceModel::open(path)->size();
  if (words == 0) state.SkipWithError("no sentence model; build the data first");
}
BENCHMARK(BM_SentenceModelOpen)->Iterations(20)->Unit(benchmark::kMillisecond);

}  // namespace
