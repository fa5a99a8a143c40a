// How many bytes each picture's reader takes from the file, and how large
// its loaded 32-bit form may grow in the place it is loaded into.
#pragma once

namespace pictures {

// Status skins "lmbmp%d_%d.bmp": read up to this many bytes, refused below
// the minimum; the scaled skin lives between two fixed offsets of the skin
// region.
inline constexpr long kStatusSkinReadLimit = 90112;
inline constexpr long kStatusSkinMinBytes = 2000;
inline constexpr long kStatusSkinArea = 284776 - 39272;
// Largest zoom factor (tenths) the status bar is scaled with: styles 0 and 1
// keep the width and scale the height by up to 5.9, the compact styles scale
// both by at most 5.5.
inline constexpr int kLongBarMaxZoom = 59;
inline constexpr int kCompactBarMaxZoom = 55;
inline constexpr int kSkinWidth = 100;

// Soft-keyboard picture, composition box and candidate frame.
inline constexpr long kSoftkeyPictureReadLimit = 28672;
inline constexpr long kSoftkeyPictureArea = 28672;
inline constexpr long kCompositionBoxReadLimit = 8448;
inline constexpr long kCompositionBoxArea = 10880;
inline constexpr long kCandidateFrameReadLimit = 27648;
inline constexpr long kCandidateFrameArea = 36096;

// "zhtb.bmp" between its offset and the soft-keyboard picture.
inline constexpr long kSwitchPictureReadLimit = 2000;
inline constexpr long kSwitchPictureArea = 5000;

// Key faces "skey0_%d.bmp", "skey1_%d.bmp".
inline constexpr long kKeyFaceReadLimit = 5100;
inline constexpr long kKeyFaceArea = 6800;

// Status icons "%s%d.bmp": slots of 6480 bytes holding at most 40 x 40.
inline constexpr long kIconReadLimit = 40192;
inline constexpr long kIconSlot = 6480;
inline constexpr int kIconSizes[] = {20, 30, 40};

// Big-key block: "zhtb1.bmp" read up to 4096 bytes, the nine others up to
// 32768; pictures follow each other 10 bytes apart from offset 80 of the
// table, a picture is drawn only while its offset stays within 0x5D000, and
// the block must end before the key faces.
inline constexpr long kBigKeyFirstReadLimit = 4096;
inline constexpr long kBigKeyReadLimit = 32768;
inline constexpr long kBigKeyFirstOffset = 80;
inline constexpr long kBigKeyGap = 10;
inline constexpr long kBigKeyMaxOffset = 0x5D000;
inline constexpr long kBigKeyBlockArea = 462824 - 10600 - 200;

// The loaded form gets the 100 bytes behind the file's rows appended.
inline constexpr long kConvertedTrailer = 100;

}  // namespace pictures
