// One exchange of a fixed-size record over the key-service socket, bounded
// in time: the add-on runs on fcitx's own thread, and a hung or stopped
// input-method process must never freeze every application's keyboard.
#pragma once

#include <chrono>
#include <cstddef>
#include <string>

namespace addon {

// Send and receive time-out of one exchange.
inline constexpr std::chrono::milliseconds kExchangeTimeout{1000};

enum class ExchangeStatus {
  Answered,      // the record went out and the peer answered or closed
  NoConnection,  // no socket, the path does not fit, or nobody listens
  TimedOut,      // the peer took longer than the time-out to take or answer
};

struct ExchangeResult {
  ExchangeStatus status = ExchangeStatus::NoConnection;
  std::size_t received = 0;  // reply bytes read into the record
};

// Connects to the socket at `path`, writes the `size` bytes of `record`,
// clears it and reads the reply into it: until `size` bytes arrived, the peer
// closed, or the time-out ran out.
ExchangeResult exchange_record(const std::string& path, unsigned char* record, std::size_t size,
                               std::chrono::milliseconds timeout = kExchangeTimeout);

}  // namespace addon
