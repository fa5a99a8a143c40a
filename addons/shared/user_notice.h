// Telling the user, where a user looks, what keeps the input method from
// working as it should: a process that cannot start, settings that cannot
// be read or saved. The log alone reaches nobody. Each text is told once
// in the life of the add-on.
#pragma once

#include <functional>
#include <string>

namespace addon {

// Shows one text to the user (the fcitx5 add-on: a desktop notification
// through fcitx5's notifications add-on). Without a sink the text is only
// logged.
using NoticeSink = std::function<void(const std::string& text)>;
void set_notice_sink(NoticeSink sink);

// Logs the text and shows it, unless it was told before.
void tell_user_once(const std::string& text);

// Tells each line of `lines` (ended by '\n') once.
void tell_user_lines(const std::string& lines);

// Forgets what was told (with the rest of the add-on's state).
void forget_told_notices();

}  // namespace addon
