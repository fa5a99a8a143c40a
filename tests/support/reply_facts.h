// What a key's reply carries of the engine: the committed text and the
// engine's part of the state bytes. A key served reply first (the work it
// leaves running after the reply) must have sent exactly these.
#pragma once

#include <cstring>
#include <sstream>
#include <string>

#include "ime/engine/candidate_list.h"
#include "ime/engine/composition.h"
#include "ime/engine/key_entry.h"
#include "ime/engine/work_after_reply.h"

inline std::string reply_facts() {
  std::ostringstream out;
  out << std::string(outstrbuf0, strnlen(outstrbuf0, sizeof outstrbuf0)) << '|' << lumo.key_count << ' '
      << +szsj1.english_mode << ' ' << +szsj1.smart_decimal_point << ' ' << +szsj1.pinyin_mode << ' ' << +xsd1
      << ' ' << skna << ' ' << +skbz << ' ' << +sfhbz << ' ' << szbz10 << ' ' << bigkeysh << ' ' << bigkeybz << ' '
      << skoutbz;
  return out.str();
}

// One key as the key service runs it: the reply is taken while the key's
// left work still waits, then the work runs. Returns the reply as sent.
inline std::string press_reply_first(std::uint16_t key) {
  WorkAfterReply later;
  lumokey(key);
  return reply_facts();
}
