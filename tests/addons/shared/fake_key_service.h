// A stand-in for the input-method process's key service: listens on the
// socket, records every request and answers as the test tells it (a good
// reply with text and state bytes, a short reply, a wrong magic, or none).
#pragma once

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "ime/service/key_service_record.h"

// One thread serves one connection at a time, and each connection carries one request. The test
// thread changes the answer, text and state bytes and reads the requests under mutex_; the flags
// and the ping counter are atomics, so they need no lock.
class FakeKeyService {
 public:
  enum class Answer { Good, Short, WrongMagic, Silent };

  struct Request {
    std::uint32_t command;
    std::uint32_t key;  // the first four text bytes as a little-endian value
    std::string text;
    // Taken from state[0] of the request, where the client marks a key sent together with Shift.
    std::uint8_t shift_key;
    std::int32_t cursor_x, cursor_y, scale;
    std::uint32_t display_kind;
  };

  // Removes an old socket file first, since bind fails on an existing path. The socket already
  // listens when the constructor returns, so a client may connect before the thread reaches its
  // first accept. If the set-up fails no thread is started, and listening() tells the test.
  explicit FakeKeyService(const std::string& path) : path_(path) {
    listener_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address;
    socklen_t length = 0;
    ::unlink(path.c_str());
    if (!make_service_address(path, address, length) ||
        ::bind(listener_, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
        ::listen(listener_, 4) != 0) {
      ::close(listener_);
      listener_ = -1;
      return;
    }
    thread_ = std::thread([this] { serve(); });
  }
  FakeKeyService(const FakeKeyService&) = delete;
  FakeKeyService& operator=(const FakeKeyService&) = delete;
  ~FakeKeyService() {
    // The thread uses listener_, so it is joined before the socket is closed. The loops that poll
    // look at stop_ at least every 20 ms.
    stop_ = true;
    if (thread_.joinable()) thread_.join();
    if (listener_ >= 0) ::close(listener_);
    ::unlink(path_.c_str());
  }

  bool listening() const { return listener_ >= 0; }

  // Holds for requests read from now on, until changed again.
  void answer(Answer how) {
    std::lock_guard<std::mutex> lock(mutex_);
    answer_ = how;
  }
  // The reply text of commands whose reply carries one (raw bytes from 32).
  void reply_text(std::string text) {
    std::lock_guard<std::mutex> lock(mutex_);
    text_ = std::move(text);
  }
  // A process still starting answers pings, but not as ready.
  void ready(bool is_ready) { ready_ = is_ready; }
  // Counts only the pings answered as ready.
  int ready_pings() const { return ready_pings_; }
  // Sets one byte of the state sent with the replies to key and state commands. It stays until
  // overwritten, so tests that run several cases set it again for each. The index must be below
  // kStateByteCount.
  void state(std::size_t index, std::uint8_t value) {
    std::lock_guard<std::mutex> lock(mutex_);
    state_[index] = value;
  }
  // Returns a copy, so the caller can walk through it while the thread adds more.
  std::vector<Request> requests() {
    std::lock_guard<std::mutex> lock(mutex_);
    return requests_;
  }
  void clear_requests() {
    std::lock_guard<std::mutex> lock(mutex_);
    requests_.clear();
  }
  // Requests of one command, in order.
  std::vector<Request> requests_of(std::uint32_t command) {
    std::vector<Request> found;
    // requests() takes the lock itself. Holding mutex_ here as well would deadlock, because
    // std::mutex is not recursive.
    for (const Request& r : requests())
      if (r.command == command) found.push_back(r);
    return found;
  }

 private:
  void serve() {
    while (!stop_) {
      pollfd pfd{listener_, POLLIN, 0};
      // The short timeout lets the loop notice stop_ when no client comes.
      if (::poll(&pfd, 1, 20) <= 0) continue;
      const int peer = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
      if (peer < 0) continue;
      handle(peer);
      ::close(peer);
    }
  }

  void handle(int peer) {
    SRFXX record;
    std::memset(&record, 0, sizeof record);
    std::size_t got = 0;
    // A stream socket may deliver the record in pieces. A client that closes before the record is
    // complete leaves no request behind.
    while (got < sizeof record) {
      const ssize_t n = ::recv(peer, record.bytes() + got, sizeof record - got, 0);
      if (n <= 0) return;
      got += static_cast<std::size_t>(n);
    }
    Answer how;
    std::string text;
    std::array<std::uint8_t, kStateByteCount> state_bytes;
    {
      // The request is stored before any reply goes out, so a client that has its reply can rely
      // on finding it in the list. The settings are copied so that the lock is not held while
      // sending or waiting.
      std::lock_guard<std::mutex> lock(mutex_);
      requests_.push_back({record.command, srfxx_key(record), std::string(srfxx_request_text(record)),
                           record.state[0], record.cursor_x, record.cursor_y, record.scale,
                           record.display_kind});
      how = answer_;
      text = text_;
      state_bytes = state_;
    }
    switch (how) {
      case Answer::Silent:
        wait_for_close(peer);
        return;
      case Answer::Short:
        // The magic is right here, so the length is the only thing wrong with this reply.
        record.magic = kReplyMagic;
        ::send(peer, record.bytes(), 100, MSG_NOSIGNAL);
        return;
      case Answer::WrongMagic:
        // Full length, so only the magic can make the client refuse it.
        record.magic = 1234;
        ::send(peer, record.bytes(), sizeof record, MSG_NOSIGNAL);
        return;
      case Answer::Good:
        break;
    }
    if (record.command == kCmdStop) return;  // the process ends without a reply
    record.magic = kReplyMagic;
    // Kept aside because the reply clears the field, while the branches below still depend on it.
    const std::uint32_t command = record.command;
    record.command = 0;
    if (command == kCmdKey || command == kCmdState) {
      std::memcpy(record.state, state_bytes.data(), state_bytes.size());
    }
    if (command == kCmdPing) {
      const bool is_ready = ready_;
      set_srfxx_reply_text(record, is_ready ? kPingReply : "");
      if (is_ready) ++ready_pings_;
    } else if (command != kCmdState && command != kCmdTypeKey) {
      // The reply reuses the request's record, so its text area is cleared first; otherwise the
      // rest of the request's text would follow a shorter reply. Longer text is cut to the room
      // left in the record.
      const std::size_t n = std::min(text.size(), sizeof record - kTextOffset);
      std::memset(record.bytes() + kTextOffset, 0, sizeof record - kTextOffset);
      std::memcpy(record.bytes() + kTextOffset, text.data(), n);
    }
    ::send(peer, record.bytes(), sizeof record, MSG_NOSIGNAL);
  }

  // Holds the connection unanswered until the client gives up.
  void wait_for_close(int peer) {
    char byte;
    while (!stop_) {
      pollfd pfd{peer, POLLIN, 0};
      // Bytes that still arrive are dropped; a result of 0 means the client has closed.
      if (::poll(&pfd, 1, 20) > 0 && ::recv(peer, &byte, 1, 0) <= 0) return;
    }
  }

  std::string path_;
  int listener_ = -1;
  std::thread thread_;
  std::atomic<bool> stop_{false};
  std::atomic<bool> ready_{true};
  std::atomic<int> ready_pings_{0};
  std::mutex mutex_;
  Answer answer_ = Answer::Good;
  std::string text_;
  std::array<std::uint8_t, kStateByteCount> state_{};
  std::vector<Request> requests_;
};
