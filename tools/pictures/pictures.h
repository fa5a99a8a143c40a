// The picture groups the generator writes into the install dir.
#pragma once

#include "tools/source/output.h"

namespace pictures {

// Status skins "lmbmp%d_%d.bmp", the soft-keyboard picture "lmbmpsx4.bmp",
// the composition box "lmbmpsx7.bmp" and the candidate frame "lmbmpsx6.bmp".
void write_skin_pictures(const OutputDir& out);
// Status icons "%s%d.bmp" at 20, 30 and 40 pixels.
void write_icons(const OutputDir& out);
// Key faces, "zhtb.bmp" and the big-keyboard pictures of the four skins.
void write_keyboard_pictures(const OutputDir& out);
// Panel check boxes and radio buttons, "stop.png", "xzwb.png" and the data
// manager's backgrounds.
void write_panel_pictures(const OutputDir& out);

}  // namespace pictures
