// The add-on's side of the key service: one synchronous request record per
// exchange, the accounting of failed exchanges that restarts the input-method
// process, and the small senders the rest of the add-on uses.
#pragma once

#include <cstdint>
#include <string>

namespace addon {

// Socket path: "RURUR_SERVICE_XZWB" in the data dir, or in the private
// runtime folder when the data dir is not writable (set by rururCreate and
// before each start, from the lookup the process uses too).
extern std::string SERVICE_XZWB;

// Results of one exchange.
inline constexpr int kGoodReply = 0;
inline constexpr int kNoConnection = 1;  // also a time-out: the process did not answer in time
inline constexpr int kMalformedReply = 2;

// Sends `command` with the argument `text` (for commands 3, 4 and 5 its first
// four bytes are the key) and leaves the reply text in `text`: empty after any
// failure. Good replies to commands 3 and 4 refresh the state globals.
int postsrfxxurl(std::string& text, int command);

// postsrfxxurl and the failure accounting: a failed exchange, or the fourth
// malformed reply in a row, restarts the input-method process (unless it is
// still loading). A failure never leaves text to commit.
int postsrfxx(std::string& text, int command);

// Copies the reply's state bytes (bytes 12..27 of the record) into the state
// globals.
void getszsjcs(const unsigned char* reply);

// Senders; each writes its argument into outstrbuf0 and leaves the reply text
// there.
void krset();        // focus in: command 2 "3" (gated by qvstart0)
void caret_reset();  // caret update or input reset: command 2 "4"
void closewindow();  // focus out: command 2 "2"
// Focus out while fcitx shuts down: the same command outside the failure
// accounting, since nothing may be started while the add-on goes away.
void closewindow_at_exit();
void lumokey(std::uint16_t key);        // the key: command 3
void state_request(bool caps_lock);     // command 4: "3" toggles Caps Lock, else "1"
void simulate_key0(std::uint16_t key);  // type the key through the process: command 5
bool iscapslock();                      // the process reports Caps Lock on

// Plain exchanges outside the accounting, for starting and stopping the
// process: true when a server answered a ping as ready to serve keys, and true when
// the stop command was taken (the server closed without a reply).
bool ping_service();
bool closeqvsrf();

// What a ping found: a process that answers and can serve keys, one that
// answers but is still starting (loading its data, opening its windows),
// none at all, or one that took the request and did not answer in time
// (hung: it will not take the stop command either).
enum class Liveness { Answers, Starting, Absent, Hung };
Liveness probe_service();

// What the process asked to tell the user, from its last ready ping (lines
// ended by '\n'; empty when all is well).
std::string last_process_notices();

}  // namespace addon
