// Colours of the picture sets: three status-bar skins (status skin 0 "粉色瓷面",
// 1 "冷色瓷面" and a neutral third), one icon set that reads on all three, and
// four soft-keyboard skins ("象牙白", "极简白", "乌金黑", "银光灰").
#pragma once

#include "tools/pictures/canvas.h"

namespace pictures {

struct StatusTheme {
  Colour background;
  Colour border;
  Colour accent;
  Colour divider;
};

inline const StatusTheme kStatusThemes[3] = {
    {{0xFBF1F3}, {0xE3C3CC}, {0xD46A8A}, {0xEFDCE1}},
    {{0xEEF4FA}, {0xC3D3E5}, {0x4A82C4}, {0xDAE5F1}},
    {{0xF4F4F1}, {0xD0D0C8}, {0x6B7C8B}, {0xE3E3DD}},
};

// Icons: drawn on white, which the loader swaps for the bar's background, so
// no ink may come near white or black.
namespace icon_ink {
inline constexpr Colour slate{0x44566B};
inline constexpr Colour blue{0x2F7FE0};
inline constexpr Colour light_blue{0xBFD6F6};
inline constexpr Colour green{0x2E9E5B};
inline constexpr Colour amber{0xE0962A};
inline constexpr Colour red{0xD24F4A};
inline constexpr Colour brand{0x1297A5};
inline constexpr Colour paper{0xFFFFFF};
}  // namespace icon_ink

// The key faces' margin: their top-left pixel, replaced with the user's key
// colour when the skins load (the default key colour, so edges blend).
inline constexpr Colour kKeyMargin{0x888888};

struct KeySkin {
  Colour face;
  Colour edge;
  Colour shadow;
  Colour pressed_face;
  Colour pressed_edge;
  Colour ink;
  Colour accent;
};

inline const KeySkin kKeySkins[4] = {
    {{0xFBF7EC}, {0xDCD3BD}, {0xB8AE96}, {0xF0E3C4}, {0xC8B485}, {0x5A4E3C}, {0xC0862A}},
    {{0xFFFFFF}, {0xE1E4E8}, {0xC6CBD3}, {0xE6EFFD}, {0x8AB2F4}, {0x3C4043}, {0x1A73E8}},
    {{0x2B2B2F}, {0x4C4539}, {0x131315}, {0x3B3323}, {0xC9A45C}, {0xE9D8AE}, {0xD4AF37}},
    {{0xE9ECF0}, {0xB7BEC8}, {0x9AA2AD}, {0xD3D9E1}, {0x7F8B9A}, {0x3E4854}, {0x557BA6}},
};

}  // namespace pictures
