// The soft keyboard painted on a real X server (its own Xvfb) from the build
// tree's generated pictures and tables, read back with XGetImage: the small
// keyboard's pages in the four skins, the big keyboard in its three sizes,
// its settings page and collapsed bar, pressed keys and the key colour.
// PNGs are saved to <build>/tests/screenshots/softkey_*.png.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <thread>

#include "ime/softkey/softkey_faces.h"
#include "ime/drawing/images.h"
#include "ime/engine/softkey_pages.h"
#include "ime/windows/skins.h"
#include "softkey_x11_fixture.h"
#include "support/eventually.h"

namespace {

const Rgb kFrame{0x11, 0x11, 0x11};

class SoftKeyPaint : public SoftKeyX11 {
 protected:
  // The key face's top-left pixel: the key colour (the face is tinted there).
  static Rgb key_colour_pixel(XImage* image, int slot) { return pixel_at(image, rckey[slot].left, rckey[slot].top); }
};

TEST_F(SoftKeyPaint, SmallSymbolPageInEverySkin) {
  Image previous;
  for (int skin = 0; skin <= 3; ++skin) {
    szsj1.softkey_skin = static_cast<std::uint8_t>(skin);
    readlmbmpbz = 0;
    {
      DataBlockLock block(kCallerDispatchLast);
      readlmbmp(block.get());
    }
    skwzy = 0;
    paint();
    Image image = grab();
    ASSERT_TRUE(image) << "skin " << skin;
    save(image.get(), "small_symbols_skin" + std::to_string(skin));
    EXPECT_EQ(image->width, 384);
    EXPECT_EQ(image->height, 216);
    EXPECT_TRUE(near(pixel_at(image.get(), 0, 0), kFrame, 4)) << "the frame";
    EXPECT_TRUE(near(key_colour_pixel(image.get(), 6), pixel_rgb(kcolor0), 8)) << "skin " << skin;
    const SkinColours& colours = skin_colours(false);
    // Every symbol key carries its symbol and its key character.
    for (int slot : {6, 15, 26, 45}) {
      EXPECT_GT(ink_in(image.get(), rckey[slot], from_bgr(colours.symbol), 40), 3) << "symbol, slot " << slot;
      EXPECT_GT(ink_in(image.get(), rckey[slot], from_bgr(colours.corner), 40), 2) << "key character, slot " << slot;
    }
    if (skin == 2) {
      EXPECT_GT(ink_in(image.get(), rckey[6], Rgb{255, 255, 255}, 16), 3) << "the dark skin draws white symbols";
    }
    EXPECT_GT(ink_in(image.get(), rckey[3], from_bgr(colours.current_tab), 40), 10) << "the tab 符号 is marked";
    EXPECT_GT(ink_in(image.get(), rckey[2], from_bgr(colours.other_tab), 30), 10);
    if (previous) {
      int differing = 0;
      for (int y = 44; y < 216; y += 3) {
        for (int x = 2; x < 380; x += 3) {
          if (!near(pixel_at(image.get(), x, y), pixel_at(previous.get(), x, y), 4)) ++differing;
        }
      }
      EXPECT_GT(differing, 100) << "skin " << skin << " looks like the one before";
    }
    previous = std::move(image);
  }
}

TEST_F(SoftKeyPaint, SymbolPagesTurnAndAreKeptInRange) {
  szsj1.softkey_symbol_page = 13;  // beyond the twelve symbol pages
  paint();
  EXPECT_EQ(szsj1.softkey_symbol_page, 1);
  Image first = grab();
  ASSERT_TRUE(first);
  szsj1.softkey_symbol_page = 11;  // UTF-16 symbols, drawn in the symbol font
  skwzy = 0;
  paint();
  Image unicode = grab();
  ASSERT_TRUE(unicode);
  save(unicode.get(), "small_symbols_page11");
  EXPECT_GT(ink_in(unicode.get(), rckey[6], from_bgr(skin_colours(false).symbol), 40), 3);
  int differing = 0;
  for (int y = rckey[6].top; y < rckey[45].bottom; ++y)
    for (int x = 2; x < 380; ++x)
      if (!near(pixel_at(first.get(), x, y), pixel_at(unicode.get(), x, y), 4)) ++differing;
  EXPECT_GT(differing, 200) << "page 11 shows other symbols";
}

TEST_F(SoftKeyPaint, SmallEmojiPage) {
  skna = kPageEmoji;
  szsj1.softkey_symbol_page = 40;  // kept, but page 1 is shown
  paint();
  EXPECT_EQ(szsj1.softkey_symbol_page, 40);
  Image image = grab();
  ASSERT_TRUE(image);
  save(image.get(), "small_emoji");
  int keys_with_colour = 0;
  for (int slot = 6; slot <= 45; ++slot) keys_with_colour += coloured_pixels(image.get(), rckey[slot]) > 20 ? 1 : 0;
  EXPECT_GE(keys_with_colour, 30) << "colour emoji on the keys";
}

TEST_F(SoftKeyPaint, SmallShortTextPage) {
  skna = kPageShortTexts;
  szsj1.softkey_symbol_page = 250;  // paging back from the first: the last entry
  paint();
  Image image = grab();
  ASSERT_TRUE(image);
  save(image.get(), "small_short_text");
  EXPECT_GT(szsj1.softkey_symbol_page, 1);
  EXPECT_LT(szsj1.softkey_symbol_page, 250) << "the number of the last entry is kept";
  EXPECT_TRUE(near(pixel_at(image.get(), 370, 205), Rgb{0xEE, 0xEE, 0xEE}, 4)) << "the pale text area";
  EXPECT_GT(ink_in(image.get(), RECT{4, 48, 380, 210}, Rgb{0x33, 0x33, 0x33}, 40), 50) << "the text";
  EXPECT_GT(std::strlen(hzcbuf + kShortTextSlotAt), 0u);
}

TEST_F(SoftKeyPaint, DoublePinyinLetterKeysWithTheirHints) {
  szsj1.pinyin_mode = 1;
  szsj1.double_pinyin = 1;
  szsj1.double_pinyin_keyboard = 1;
  skbz = 0;
  skna = kPageLetters;
  paint();
  Image image = grab();
  ASSERT_TRUE(image) << "the layout keyboard is shown in double Pinyin";
  save(image.get(), "small_letters");
  const SkinColours& colours = skin_colours(false);
  int keys_with_finals = 0;
  int keys_with_initials = 0;
  for (int slot = 6; slot <= 34; ++slot) {
    if (slot == 16 || slot == 27) continue;
    EXPECT_GT(ink_in(image.get(), rckey[slot], from_bgr(colours.letter), 40), 3) << "letter, slot " << slot;
    keys_with_finals += ink_in(image.get(), rckey[slot], from_bgr(colours.finals), 60) > 3 ? 1 : 0;
    keys_with_initials += ink_in(image.get(), rckey[slot], from_bgr(colours.initial), 60) > 3 ? 1 : 0;
  }
  EXPECT_GE(keys_with_finals, 15);
  EXPECT_EQ(keys_with_initials, 3) << "ch, sh and zh";
  // In Wubi the letters page is never shown, not even for the radical keyboard.
  szsj1.pinyin_mode = 0;
  szsj1.radical_keyboard = 1;
  paint();
  EXPECT_FALSE(grab());
}

TEST_F(SoftKeyPaint, PlacedAtTheBottomRightCorner) {
  paint();
  const POINT at = on_screen(window5);
  EXPECT_EQ(at.x, screen_w + 1 - 384 - 10);
  EXPECT_EQ(at.y, screen_h + 1 - 216 - 40);
}

// Pixels of `r` that differ between two pictures of the window.
int differing_in(XImage* a, XImage* b, const RECT& r) {
  int count = 0;
  for (int y = r.top; y < r.bottom; ++y)
    for (int x = r.left; x < r.right; ++x) count += near(pixel_at(a, x, y), pixel_at(b, x, y), 4) ? 0 : 1;
  return count;
}

TEST_F(SoftKeyPaint, APressedKeyIsRedrawnAloneAndReleased) {
  paint();
  skbz0 = 1;  // the generic repaint has painted it
  const RECT key = rckey[6];
  const RECT window{0, 0, 384, 216};
  // Each picture is taken once the window shows the paint, however long the
  // server takes to get there.
  Image before;
  ASSERT_TRUE(eventually([&] {
    before = grab();
    return before && near(pixel_at(before.get(), key.left, key.top), pixel_rgb(kcolor0), 8);
  })) << "the keyboard is painted";
  skdown = 7;
  skdown1 = skdown2 = 6;
  bsoftbz = 1;
  paint();
  Image pressed;
  ASSERT_TRUE(eventually([&] {
    pressed = grab();
    return pressed && differing_in(before.get(), pressed.get(), key) > 50;
  })) << "the pressed face";
  save(pressed.get(), "small_pressed");
  EXPECT_EQ(differing_in(before.get(), pressed.get(), window) - differing_in(before.get(), pressed.get(), key), 0)
      << "nothing but the key changed";
  skdown = 0;
  skdown1 = kReleasedKey;
  paint();
  Image released;
  EXPECT_TRUE(eventually([&] {
    released = grab();
    return released && differing_in(before.get(), released.get(), window) == 0;
  })) << "released, the key looks as before";
}

TEST_F(SoftKeyPaint, AKeyThroughTheEngineKeepsTheImageUnlessThePageTurned) {
  paint();
  skbz0 = 1;
  Image before = grab();
  ASSERT_TRUE(before);
  inkeybz = 1;
  paint();
  Image same = grab();
  EXPECT_TRUE(near(pixel_at(same.get(), 19, 75), pixel_at(before.get(), 19, 75), 0));
  // The key path turned the page ('='): the new page must show.
  inkeybz = 1;
  adddelfuhym(1);
  paint();
  Image turned = grab();
  int differing = 0;
  for (int y = rckey[6].top; y < rckey[45].bottom; ++y)
    for (int x = 2; x < 380; ++x)
      if (!near(pixel_at(before.get(), x, y), pixel_at(turned.get(), x, y), 4)) ++differing;
  EXPECT_GT(differing, 100);
}

struct BigCase {
  int size;
  int w, h;
};

TEST_F(SoftKeyPaint, BigKeyboardInItsThreeSizes) {
  szsj1.big_keyboard = 1;
  const BigCase cases[] = {{0, 504, 312}, {1, 600, 336}, {2, 672, 348}};
  for (const BigCase& c : cases) {
    szsj1.big_keyboard_size = static_cast<std::uint8_t>(c.size);
    readlmbmpbz = 0;
    {
      DataBlockLock block(kCallerDispatchLast);
      readlmbmp(block.get());
    }
    bigkeybz = kBigKeyboard;
    skna = kPageLetters;
    skbz = 0;
    skk2 = 0;
    skwzy = 0;
    paint();
    Image image = grab();
    ASSERT_TRUE(image) << "size " << c.size;
    save(image.get(), "big_size" + std::to_string(c.size));
    EXPECT_EQ(image->width, c.w);
    EXPECT_EQ(image->height, c.h);
    const SkinColours& colours = skin_colours(true);
    for (int slot : {kBigEsc, kBigTab, kBigEnter, 13, 25, 37}) {
      EXPECT_GT(ink_in(image.get(), rckey[slot], from_bgr(colours.big_label), 40), 3) << "label, slot " << slot;
    }
    EXPECT_GT(ink_in(image.get(), rckey[kBigTopLane], Rgb{0xEE, 0xEE, 0xEE}, 4), 500) << "the symbol lane";
    EXPECT_GT(ink_in(image.get(), rckey[kBigTopLane], Rgb{0x22, 0x22, 0x22}, 40), 20) << "its symbols";
    EXPECT_GT(ink_in(image.get(), rckey[7], from_bgr(colours.current_tab), 40), 10) << "the mode tab is current";
    const POINT at = on_screen(window5);
    EXPECT_EQ(at.x, screen_w + 1 - c.w - 10);
    EXPECT_EQ(at.y, screen_h + 1 - c.h - 40);
  }
}

// The dark skin (乌金黑) on the big keyboard's pages, against the colours
// the keyboard is drawn in: a 0x111111 frame around the key colour, the
// pale symbol lane, pale key labels, white symbols with a pink key
// character, the tab of the page in 0xFF8022 (text colours are 0x00BBGGRR)
// and the others in 0x666666.
TEST_F(SoftKeyPaint, BigKeyboardPagesAndTheDarkSkin) {
  szsj1.big_keyboard = 1;
  szsj1.softkey_skin = 2;
  readlmbmpbz = 0;
  {
    DataBlockLock block(kCallerDispatchLast);
    readlmbmp(block.get());
  }
  bigkeybz = kBigKeyboard;
  const Rgb frame{0x11, 0x11, 0x11};
  const Rgb key_colour{0x88, 0x88, 0x88};
  const Rgb pale{0xEE, 0xEE, 0xEE};
  const Rgb white{0xFF, 0xFF, 0xFF};
  const Rgb current_tab = from_bgr(0xFF8022);
  const Rgb other_tab{0x66, 0x66, 0x66};
  struct Case {
    int page;
    const char* name;
  } cases[] = {{kPageLetters, "big_letters_skin2"}, {kPageSymbols, "big_symbols_skin2"},
               {kPageEmoji, "big_emoji_skin2"},     {kPageShortTexts, "big_short_text_skin2"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    skna = c.page;
    skbz = c.page > 1 ? 1 : 0;
    skwzy = 0;
    paint();
    Image image = grab();
    ASSERT_TRUE(image);
    save(image.get(), c.name);
    XImage* im = image.get();
    EXPECT_TRUE(near(pixel_at(im, 0, 0), frame, 4)) << "the frame";
    EXPECT_TRUE(near(pixel_at(im, 1, image->height / 2), frame, 4)) << "the frame, left";
    EXPECT_TRUE(near(pixel_at(im, image->width - 3, image->height - 3), key_colour, 4)) << "the key colour inside it";
    EXPECT_GT(ink_in(im, rckey[kBigTopLane], pale, 4), 500) << "the symbol lane";
    const int tab = kBigFirstTab + c.page - 1;
    const int another = c.page == kPageLetters ? kBigFirstTab + 2 : kBigFirstTab;
    EXPECT_GT(ink_in(im, rckey[tab], current_tab, 40), 10) << "the tab of the page";
    EXPECT_GT(ink_in(im, rckey[another], other_tab, 30), 10) << "another tab";
    EXPECT_EQ(ink_in(im, rckey[another], current_tab, 40), 0) << "another tab is not marked";
    if (c.page == kPageLetters) {
      for (int slot : {kBigEsc, kBigTab, kBigOpenBracket}) {
        EXPECT_GT(ink_in(im, rckey[slot], pale, 30), 3) << "pale label, slot " << slot;
      }
    } else if (c.page == kPageSymbols) {
      for (int slot : {13, kBigSymbolRowFour}) {
        EXPECT_GT(ink_in(im, rckey[slot], white, 20), 3) << "white symbol, slot " << slot;
        EXPECT_GT(ink_in(im, rckey[slot], from_bgr(0xFF9999), 40), 2) << "key character, slot " << slot;
      }
    } else if (c.page == kPageEmoji) {
      EXPECT_GT(coloured_pixels(im, rckey[13]), 20);
    } else {
      const RECT& area = rckey[kBigPage];
      EXPECT_TRUE(near(pixel_at(im, area.right - 3, area.bottom - 3), pale, 4)) << "the pale page";
      EXPECT_GT(ink_in(im, area, Rgb{0x33, 0x33, 0x33}, 40), 50) << "the short text";
    }
  }
}

TEST_F(SoftKeyPaint, SettingsPage) {
  szsj1.big_keyboard = 1;
  szsj1.big_keyboard_size = 2;
  szsj1.big_keyboard_font_px = 35;  // out of range: shown and kept as 16
  kcolor0 = 0x336699;
  readlmbmpbz = 0;
  {
    DataBlockLock block(kCallerDispatchLast);
    readlmbmp(block.get());
  }
  bigkeybz = kBigKeyboard;
  skna = kPageLetters;
  paint();  // the size before the page
  skna = kPageSettings;
  skbz = 0;
  skwzy = 0;
  paint();
  Image image = grab();
  ASSERT_TRUE(image);
  save(image.get(), "big_settings");
  EXPECT_EQ(szsj1.big_keyboard_font_px, 16);
  const RECT page = RECT{2, rckey[7].bottom, 667, 344};
  EXPECT_GT(ink_in(image.get(), page, Rgb{0x11, 0x11, 0x11}, 30), 200) << "the captions and labels";
  // The widgets took their slots.
  EXPECT_EQ(rckey[12].left, 2 + 30);
  EXPECT_EQ(rckey[15].right - rckey[15].left, 140);
  EXPECT_EQ(rckey[16].left, 380);
  EXPECT_EQ(rckey[21].left, 2 + 270);
  // The colour sample in the key colour, the note box for size 2.
  EXPECT_GT(ink_in(image.get(), rckey[22], Rgb{0x33, 0x66, 0x99}, 16), 30);
  EXPECT_GT(ink_in(image.get(), RECT{497, rckey[7].bottom + 40, 660, rckey[7].bottom + 140}, Rgb{0x11, 0x11, 0x11}, 30),
            50)
      << "the note on the emoji font";
}

TEST_F(SoftKeyPaint, CollapsedBar) {
  szsj1.big_keyboard = 1;
  readlmbmpbz = 0;
  {
    DataBlockLock block(kCallerDispatchLast);
    readlmbmp(block.get());
  }
  bigkeybz = kCollapsedBar;
  skna = kPageLetters;
  paint();
  Image image = grab();
  ASSERT_TRUE(image);
  save(image.get(), "bar");
  EXPECT_EQ(image->width, 84);
  EXPECT_EQ(image->height, 42);
  const POINT at = on_screen(window5);
  EXPECT_EQ(at.x, screen_w - 84 - 10);
  EXPECT_EQ(at.y, screen_h - 42 - 40 + 4);
}

// The colour chooser's answer arrives on the mailbox thread: the colour is
// read there, but the pictures, which the painter draws from, are loaded
// again on the main thread only.
TEST_F(SoftKeyPaint, ANewKeyColourFromAnotherThreadIsAppliedByTheMainThread) {
  paint();
  const char* face = nullptr;
  {
    DataBlockLock block(kCallerDispatchLast);
    face = block.get() + lmmem0.skin_off + skin_area::kKeyFace0 + kImageHeaderBytes;
  }
  const Rgb old_face{static_cast<unsigned char>(face[2]), static_cast<unsigned char>(face[1]),
                     static_cast<unsigned char>(face[0])};
  ASSERT_TRUE(near(old_face, pixel_rgb(kDefaultKeyColour), 0));
  // A fourth byte in the file is no part of the colour.
  write(data_file("keycolor.zvd"), std::string("\x11\x33\xCC\xFF", 4));
  std::thread mailbox([] { getpmjpcolor(1); });
  mailbox.join();
  EXPECT_EQ(kcolor0, 0xCC3311u);
  const Rgb untouched{static_cast<unsigned char>(face[2]), static_cast<unsigned char>(face[1]),
                      static_cast<unsigned char>(face[0])};
  EXPECT_TRUE(near(untouched, old_face, 0)) << "the other thread left the pictures alone";
  skwzy = 0;
  paint();
  Image image = grab();
  ASSERT_TRUE(image);
  save(image.get(), "key_colour");
  EXPECT_TRUE(near(pixel_at(image.get(), rckey[6].left, rckey[6].top), Rgb{0xCC, 0x33, 0x11}, 8));
  EXPECT_TRUE(near(pixel_at(image.get(), 2, 2), Rgb{0xCC, 0x33, 0x11}, 8));
  EXPECT_FALSE(take_picture_reload_request()) << "the paint took the request";
}

}  // namespace
