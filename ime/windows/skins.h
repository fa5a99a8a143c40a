// The pictures of the process's windows in the skin region of the data
// block: the status-bar skin and its button icons, the composition and
// candidate window pictures, the soft-keyboard pictures and key faces, and
// in big-keyboard mode the big-key pictures. readlmbmp loads them all (and
// with them the traditional-character tables and the selection memory),
// converted to the in-memory picture form and scaled to the window size.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// Places in the skin region (bytes from lmmem0.skin_off).
namespace skin_area {
inline constexpr std::size_t kPointTable = 0;
inline constexpr std::size_t kSoftKeyPictureSmall = 5600;  // "zhtb.bmp"
inline constexpr std::size_t kSoftKeyPicture = 10600;      // "lmbmpsx4.bmp", or the big-key block
inline constexpr std::size_t kStatusSkin = 39272;
inline constexpr std::size_t kCompPicture = 284776;  // "lmbmpsx7.bmp"
inline constexpr std::size_t kCandPicture = 295656;  // "lmbmpsx6.bmp"
inline constexpr std::size_t kIcons = 331752;
inline constexpr std::size_t kIconSlot = 6480;
inline constexpr std::size_t kIconWork = kIcons + 65280;    // tpxsbuf
inline constexpr std::size_t kKeyFace0 = 462824;            // "skey0_%d.bmp"
inline constexpr std::size_t kKeyFace1 = kKeyFace0 + 6800;  // "skey1_%d.bmp"
inline constexpr std::size_t kRegionSize = 476424;

// Big-keyboard mode: the block at kSoftKeyPicture.
inline constexpr std::size_t kBigKeyNameBytes = 50;  // "pmjpfh.txt"
inline constexpr std::size_t kBigKeyTable = 200;     // i32 [0] 3599, [1]..[10] picture offsets
inline constexpr std::int32_t kBigKeyTableMark = 3599;
inline constexpr std::int32_t kBigKeyFirstPicture = 80;  // from kBigKeyTable
inline constexpr int kBigKeyPictures = 10;
}  // namespace skin_area

// Icon slots of the status bar (images of at most 40 x 40 pixels).
enum StatusIcon : int {
  kIconLogo = 0,            // "lumo"
  kIconFullWidthOff = 1,    // "bjzt1"
  kIconFullWidthOn = 2,     // "bjzt0"
  kIconSoftKeyOff = 3,      // "jptb0"
  kIconSoftKeyOn = 4,       // "jptb1"
  kIconAddPhrase = 5,       // "zjcztb"
  kIconDataManager = 6,     // "sjgl"
  kIconScreenKeyboard = 7,  // "zhtb"
  kIconPrivacyOn = 8,       // "bmjbx"
  kIconPrivacyOff = 9,      // "bmjb"
};
inline constexpr int kLargestIcon = 40;

// The work area inside the skin region for painters that scale a picture
// (set by the icon loader).
extern char* tpxsbuf;

// Loads every picture into the data block at `block` (its layout in lmmem0)
// and then the traditional tables and the selection memory. 0 without a
// block or layout; 1 without doing anything while readlmbmpbz is 1; else the
// byte count of "lmwbcmxz.zvd" read.
long readlmbmp(char* block);

// The status skin file of the current settings, "lmbmp<s>_<t>.bmp": s is
// status_skin + 1 for skins 0..2, else 1; t is window_style + 1, at most 3.
// Empty when window_style + 1 wraps to 0 (no status skin).
std::string status_skin_file_name();

// Builds the status skin at `area` (capacity bytes): the file's first 85
// and last 15 pixel columns make a picture 100 pixels wide, converted, with
// the file's layout trailer behind the pixels. 1 when built; 0 (and the area
// without "BM") when the file is missing, shorter than 2000 bytes, not a
// 24-bit picture at least 100 pixels wide with its trailer, or too big.
int readstbmptbzh(char* area, std::size_t capacity);

// Scales the built status skin for the window size (width only for window
// styles above 1), shrinking it when the scaled picture would not fit.
void scale_status_skin(char* image, std::size_t capacity);

// The file-size digit of the icons for an icon size: 40 from 45 pixels, 30
// from 35, else 20.
int icon_size_digit(int icon_size);

// Loads the status icons into their slots of the skin region `skin`;
// `status_image` is the loaded status skin. Clears skin_valid (and loads
// nothing) when the status skin or the soft-keyboard picture is missing.
void wtbBMPfile(char* skin, const char* status_image);
// Loads one icon "<name><digit>.bmp" into `slot` (kIconSlot bytes): scaled
// to the icon size, with its black or white pixels given the status skin's
// background. A missing or unusable file leaves the slot as it was.
void readtbwj(char* slot, const char* name, const char* status_image);
// Gives the icon's black (all below 10) and white (all above 250) pixels the
// colour of the status skin just left of its 15-pixel right end.
void bmp4bj0(const char* status_image, char* icon);
