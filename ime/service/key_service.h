// The key service: the socket server through which the engine add-ons send
// keys and window commands to the input-method process. One thread accepts
// one connection per request and answers it with one SRFXX record.
#pragma once

#include <pthread.h>

#include <atomic>
#include <string>

#include "ime/service/key_service_record.h"

// Busy flag shared with the repaint: 0 idle, 1 a key is on its way (the
// key-service thread set it before it waits for the data block and clears it
// when the key is done), 2 a repaint runs (main thread). Nobody waits on it:
// the key entry waits for the data block itself, and a repaint that finds a
// key on its way gives up at once and is retried.
extern std::atomic<int> lumokeyflush;

// The request being served. The caret resolution (getckwz) reads the caret
// fields of the current request from here; only the key-service thread
// writes it.
extern SRFXX recv_buf;

// Handle of the key-service thread, set by creatqvxckey.
extern pthread_t qvtidp;

// Set by the start-up once the process can serve a key in full: the data
// load (rururCreate) has finished, successfully or not, and the windows are
// up (or there is no display). Until then requests that need the engines or
// the settings wait for it (at most kDataWaitMillis, then they are dropped
// unanswered); a ping is answered at once, with "R" only when ready. Tests
// clear it with false.
void set_data_ready(bool ready = true);
bool data_ready();
inline constexpr int kDataWaitMillis = 900;

// Enables Xlib's thread support and starts the key-service thread
// (sevkeyxx). Returns the thread handle (also kept in qvtidp).
pthread_t creatqvxckey();

// The key-service thread: single-instance check, then the server, then the
// end of the process with status 0 (through _exit: static destructors must
// not run under the main thread's feet). Never returns.
void* sevkeyxx(void* arg);

// How the server loop ended.
enum class ServerEnd {
  kStopSaved,    // command 6 "6": the user data was saved
  kStopNow,      // magic 9999: ended without saving
  kFailed,       // the socket could not be set up
};
// The server loop on the socket at `path`: creates, binds (mode 0600) and
// listens, serves requests until told to stop, then closes the socket and
// removes its file.
ServerEnd sevkeyxx0(const std::string& path);

// The start probe: 0 when a server at `path` answered a probe request, 1 when
// no connection could be made.
int post(const std::string& path);

// "<data dir>/RURUR_SERVICE_XZWB", or the private runtime folder's socket
// when the data dir is not writable (key_service_place); empty when neither
// can be used.
std::string key_service_socket_path();

// The single-instance lock: an exclusive flock on "<path>.lock", held for the
// life of the process.
struct KeyServiceLock {
  int fd = -1;         // the lock's descriptor, -1 when not held
  bool taken = false;  // another process holds it
  std::string problem; // otherwise, why it could not be made (already logged)
};
KeyServiceLock take_key_service_lock(const std::string& path);
// The same, only the descriptor: -1 when not held.
int lock_key_service(const std::string& path);

// Exit status of a process whose key service cannot be set up at all: it
// cannot serve a single key, and the add-on must not take it for a second
// process that gave way to the first.
inline constexpr int kExitNoKeyService = 4;
