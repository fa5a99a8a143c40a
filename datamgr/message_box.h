// The message box of "xxts": shows a text; posts nothing.
#pragma once

#include <string>

namespace datamgr {

// Runs the message box with `message` until Exit or Escape ends it.
// Returns 0.
int xxtsmain(const std::string& message);

}  // namespace datamgr
