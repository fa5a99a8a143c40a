#include "ime/engine/prompt_sound.h"

#include <alsa/asoundlib.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <memory>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "common/debuglog.h"
#include "common/dirs.h"
#include "common/settings.h"

namespace {

// ---- ALSA playback -------------------------------------------------------

constexpr unsigned kSampleRate = 16000;
constexpr snd_pcm_uframes_t kBufferFrames = 32;
constexpr int kWriteRetries = 4;
constexpr std::chrono::milliseconds kRetryPause{2};

struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};
struct PcmCloser {
  void operator()(snd_pcm_t* pcm) const { snd_pcm_close(pcm); }
};
struct HwParamsFree {
  void operator()(snd_pcm_hw_params_t* p) const { snd_pcm_hw_params_free(p); }
};
using PcmHandle = std::unique_ptr<snd_pcm_t, PcmCloser>;
using HwParams = std::unique_ptr<snd_pcm_hw_params_t, HwParamsFree>;

void report(const char* call, int err) { std::fprintf(stderr, "%s: %s\n", call, snd_strerror(err)); }
bool failed(const char* call, int err) {
  report(call, err);
  return false;
}

// ALSA's library prints its own complaints (no card, no server) on every
// open; on a machine without sound that would be a few lines per key. Our
// own report of the failing call is enough.
void quiet_alsa_library(const char*, int, const char*, int, const char*, ...) {}

void silence_alsa_library() {
  static std::once_flag once;
  std::call_once(once, [] { snd_lib_error_set_handler(quiet_alsa_library); });
}

// Sets up the device for the prompt sounds; false (reported) when a
// required step fails. Returns the granted period in `period`.
bool set_up_device(snd_pcm_t* pcm, snd_pcm_uframes_t& period) {
  snd_pcm_hw_params_t* raw = nullptr;
  int err = snd_pcm_hw_params_malloc(&raw);
  if (err < 0) return failed("snd_pcm_hw_params_malloc", err);
  HwParams params(raw);
  if ((err = snd_pcm_hw_params_any(pcm, raw)) < 0) return failed("snd_pcm_hw_params_any", err);
  if ((err = snd_pcm_hw_params_set_access(pcm, raw, SND_PCM_ACCESS_RW_INTERLEAVED)) < 0)
    return failed("snd_pcm_hw_params_set_access", err);
  if ((err = snd_pcm_hw_params_set_format(pcm, raw, SND_PCM_FORMAT_S16_LE)) < 0)
    return failed("snd_pcm_hw_params_set_format", err);
  unsigned rate = kSampleRate;
  if ((err = snd_pcm_hw_params_set_rate_near(pcm, raw, &rate, nullptr)) < 0)
    return failed("snd_pcm_hw_params_set_rate_near", err);
  if ((err = snd_pcm_hw_params_set_channels(pcm, raw, 1)) < 0)
    return failed("snd_pcm_hw_params_set_channels", err);

  snd_pcm_uframes_t buffer_frames = kBufferFrames;
  if ((err = snd_pcm_hw_params_set_buffer_size_near(pcm, raw, &buffer_frames)) < 0)
    std::fprintf(stderr, "Unable to set buffer size %li : %s\n", static_cast<long>(buffer_frames), snd_strerror(err));
  period = buffer_frames / 2;
  int dir = 0;
  if ((err = snd_pcm_hw_params_set_period_size_near(pcm, raw, &period, &dir)) < 0)
    std::fprintf(stderr, "Unable to set period size %li : %s\n", static_cast<long>(period), snd_strerror(err));
  if ((err = snd_pcm_hw_params(pcm, raw)) < 0) return failed("snd_pcm_hw_params", err);
  if (snd_pcm_hw_params_get_period_size(raw, &period, &dir) < 0 || period == 0) period = kBufferFrames / 2;
  return true;
}

// Writes frames whole; a write that keeps failing ends the playing (false).
bool write_frames(snd_pcm_t* pcm, const char* data, snd_pcm_uframes_t frames) {
  int failures = 0;
  while (frames > 0) {
    const snd_pcm_sframes_t written = snd_pcm_writei(pcm, data, frames);
    if (written > 0) {
      data += written * 2;
      frames -= static_cast<snd_pcm_uframes_t>(written);
      continue;
    }
    if (++failures > kWriteRetries) return false;
    std::this_thread::sleep_for(kRetryPause);
    if (written == -EPIPE) {
      std::fputs("underrun occurred\n", stderr);
      snd_pcm_prepare(pcm);
    } else if (written < 0) {
      std::fprintf(stderr, "error from writei: %s\n", snd_strerror(static_cast<int>(written)));
    }
  }
  return true;
}

// ---- The sound worker ----------------------------------------------------

void play_through_alsa(const std::string& path) {
  static thread_local std::vector<char> buffer(kPlayBufferSize);
  playwav(path.c_str(), buffer.data());
}

struct SoundRequest {
  std::string path;
  int count;
};

// One thread that plays the requested sounds one after another. At most one
// request waits while another plays; more are dropped, since a prompt sound
// that comes long after its key helps nobody.
class SoundWorker {
 public:
  static SoundWorker& get() {
    static SoundWorker worker;
    return worker;
  }

  ~SoundWorker() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      stop_ = true;
      pending_.reset();
    }
    wake_.notify_all();
    if (thread_.joinable()) thread_.join();
  }

  void post(SoundRequest request) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (stop_ || pending_) return;
    if (!thread_.joinable()) {
      try {
        thread_ = std::thread([this] { run(); });
      } catch (const std::system_error& e) {
        log_error(std::string("prompt sound: no worker thread: ") + e.what());
        return;
      }
    }
    pending_ = std::move(request);
    wake_.notify_all();
  }

  void wait_idle() {
    std::unique_lock<std::mutex> lock(mutex_);
    idle_.wait(lock, [this] { return !pending_ && !playing_; });
  }

  PromptSoundPlayer set_player(PromptSoundPlayer player) {
    return player_.exchange(player ? player : &play_through_alsa);
  }

 private:
  SoundWorker() = default;

  void run() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
      wake_.wait(lock, [this] { return stop_ || pending_; });
      if (stop_) return;
      SoundRequest request = std::move(*pending_);
      pending_.reset();
      playing_ = true;
      lock.unlock();
      for (int i = 0; i < request.count; ++i) {
        player_.load()(request.path);
        // An exit in the middle of three sounds need not wait for the rest.
        std::lock_guard<std::mutex> check(mutex_);
        if (stop_) break;
      }
      lock.lock();
      playing_ = false;
      idle_.notify_all();
    }
  }

  std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable idle_;
  std::optional<SoundRequest> pending_;
  bool playing_ = false;
  bool stop_ = false;
  std::atomic<PromptSoundPlayer> player_{&play_through_alsa};
  std::thread thread_;
};

}  // namespace

PlayResult playwav(const char* path, char* buffer) {
  if (!path || !buffer) return PlayResult::kNoSound;
  std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path, "rb"));
  if (!file) return PlayResult::kNoSound;
  // A file that ends inside its header has nothing to play.
  if (std::fseek(file.get(), 0, SEEK_END) != 0 || std::ftell(file.get()) < kSoundDataOffset + 2 ||
      std::fseek(file.get(), kSoundDataOffset, SEEK_SET) != 0) {
    return PlayResult::kNoSound;
  }

  silence_alsa_library();
  // Opened without blocking, so a device held by another program fails at
  // once instead of holding the worker; the writes then block as usual.
  snd_pcm_t* raw = nullptr;
  int err = snd_pcm_open(&raw, "default", SND_PCM_STREAM_PLAYBACK, SND_PCM_NONBLOCK);
  if (err < 0) {
    report("snd_pcm_open", err);
    return PlayResult::kNoDevice;
  }
  PcmHandle pcm(raw);
  snd_pcm_nonblock(raw, 0);

  snd_pcm_uframes_t period = 0;
  if (!set_up_device(raw, period)) return PlayResult::kNoDevice;
  const std::size_t chunk = std::min<std::size_t>(period * 2, kPlayBufferSize);
  for (;;) {
    const std::size_t got = std::fread(buffer, 1, chunk, file.get());
    if (got < 2) break;
    if (!write_frames(raw, buffer, got / 2)) return PlayResult::kDeviceError;
  }
  snd_pcm_drain(raw);
  return PlayResult::kPlayed;
}

void lmbeep(int count, char* /*block*/) {
  const char* name = nullptr;
  if (szsj1.prompt_sound == 1) name = kPromptSound1;
  else if (szsj1.prompt_sound == 2) name = kPromptSound2;
  else return;
  if (count < 1 || count > 3) count = 1;
  std::string path = install_path(name);
  if (path.empty()) return;
  SoundWorker::get().post({std::move(path), count});
}

PromptSoundPlayer set_prompt_sound_player(PromptSoundPlayer player) {
  return SoundWorker::get().set_player(player);
}

void wait_for_prompt_sounds() { SoundWorker::get().wait_idle(); }
