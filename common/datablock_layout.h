// Layout of the process's data block: the LMMEM record that describes where
// every dictionary, table and working buffer lives, and the computation that
// fills it from the fixed region table and the sizes of a few data files.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// Offsets and lengths (bytes from the block base) of the block's regions.
// 56 unsigned 32-bit words; the engines receive it with the block's base.
struct LMMEM {
  std::uint32_t valid_mark;  // 55 once the start-up load has finished
  std::uint32_t softkey_off;
  std::uint32_t softkey_len;
  std::uint32_t dwhz_off;
  std::uint32_t dwhz_len;
  std::uint32_t symtab_off;
  std::uint32_t symtab_len;
  std::uint32_t jianfan_off;
  std::uint32_t jianfan_len;
  std::uint32_t gbchars_off;
  std::uint32_t gbchars_len;
  std::uint32_t gbkchars_off;
  std::uint32_t gbkchars_len;
  std::uint32_t wbcode_off;
  std::uint32_t wbcode_len;
  std::uint32_t gbkbh_off;
  std::uint32_t gbkbh_len;
  std::uint32_t pinyin_off;
  std::uint32_t pinyin_len;
  std::uint32_t zdym_off;
  std::uint32_t zdym_len;
  std::uint32_t zdfh_off;
  std::uint32_t zdfh_len;
  std::uint32_t memo_off;
  std::uint32_t memo_len;
  std::uint32_t hzbs_off;
  std::uint32_t hzbs_len;
  std::uint32_t pyinbuf_off;
  std::uint32_t pyinbuf_len;
  std::uint32_t sentmem_off;
  std::uint32_t sentmem_len;
  std::uint32_t autocz_off;
  std::uint32_t autocz_len;
  std::uint32_t dwdw_off;
  std::uint32_t dwdw_len;
  std::uint32_t posrec_off;
  std::uint32_t posrec_len;
  std::uint32_t dict_off;
  std::uint32_t dict_len;     // Wubi phrase dictionary; the loader and editors update it
  std::uint32_t skin_off;
  std::uint32_t article_len;  // article index at autocz_off + 0x10000
  std::uint32_t uwb_off;
  std::uint32_t uwb_len;
  std::uint32_t dzk_off;
  std::uint32_t dzk_len;
  std::uint32_t pyscratch_off;
  std::uint32_t pyscratch_len;
  std::uint32_t pydict_len;   // Pinyin phrase dictionary; rewritten when it is saved
  std::uint32_t valid_mark2;  // 13721 once the start-up load has finished
  std::uint32_t kzck_off;
  std::uint32_t work_off;
  // Areas of their own for two tables that do not fit the places the older
  // layout shared out to them: the two-letter character codes "lmhzbs.zvd"
  // (48132 bytes: two bytes for every GBK code position, more than the
  // character attribute region holds) and the free-form Wubi single-character
  // table "fywbdhz.zvd" (up to 0xC000 bytes, which at gbchars_off would run
  // over the GBK order list and into the attribute region).
  std::uint32_t twocode_off;
  std::uint32_t twocode_len;
  std::uint32_t ffchars_off;
  std::uint32_t ffchars_len;
  std::uint32_t unused;
};

static_assert(sizeof(LMMEM) == 224, "LMMEM is a fixed 224-byte record");
#define DIVOVAZEDU_LMMEM_AT(field, byte) \
  static_assert(offsetof(LMMEM, field) == (byte), "LMMEM field " #field " moved")
DIVOVAZEDU_LMMEM_AT(valid_mark, 0);
DIVOVAZEDU_LMMEM_AT(softkey_off, 4);
DIVOVAZEDU_LMMEM_AT(softkey_len, 8);
DIVOVAZEDU_LMMEM_AT(dwhz_off, 12);
DIVOVAZEDU_LMMEM_AT(dwhz_len, 16);
DIVOVAZEDU_LMMEM_AT(symtab_off, 20);
DIVOVAZEDU_LMMEM_AT(symtab_len, 24);
DIVOVAZEDU_LMMEM_AT(jianfan_off, 28);
DIVOVAZEDU_LMMEM_AT(jianfan_len, 32);
DIVOVAZEDU_LMMEM_AT(gbchars_off, 36);
DIVOVAZEDU_LMMEM_AT(gbchars_len, 40);
DIVOVAZEDU_LMMEM_AT(gbkchars_off, 44);
DIVOVAZEDU_LMMEM_AT(gbkchars_len, 48);
DIVOVAZEDU_LMMEM_AT(wbcode_off, 52);
DIVOVAZEDU_LMMEM_AT(wbcode_len, 56);
DIVOVAZEDU_LMMEM_AT(gbkbh_off, 60);
DIVOVAZEDU_LMMEM_AT(gbkbh_len, 64);
DIVOVAZEDU_LMMEM_AT(pinyin_off, 68);
DIVOVAZEDU_LMMEM_AT(pinyin_len, 72);
DIVOVAZEDU_LMMEM_AT(zdym_off, 76);
DIVOVAZEDU_LMMEM_AT(zdym_len, 80);
DIVOVAZEDU_LMMEM_AT(zdfh_off, 84);
DIVOVAZEDU_LMMEM_AT(zdfh_len, 88);
DIVOVAZEDU_LMMEM_AT(memo_off, 92);
DIVOVAZEDU_LMMEM_AT(memo_len, 96);
DIVOVAZEDU_LMMEM_AT(hzbs_off, 100);
DIVOVAZEDU_LMMEM_AT(hzbs_len, 104);
DIVOVAZEDU_LMMEM_AT(pyinbuf_off, 108);
DIVOVAZEDU_LMMEM_AT(pyinbuf_len, 112);
DIVOVAZEDU_LMMEM_AT(sentmem_off, 116);
DIVOVAZEDU_LMMEM_AT(sentmem_len, 120);
DIVOVAZEDU_LMMEM_AT(autocz_off, 124);
DIVOVAZEDU_LMMEM_AT(autocz_len, 128);
DIVOVAZEDU_LMMEM_AT(dwdw_off, 132);
DIVOVAZEDU_LMMEM_AT(dwdw_len, 136);
DIVOVAZEDU_LMMEM_AT(posrec_off, 140);
DIVOVAZEDU_LMMEM_AT(posrec_len, 144);
DIVOVAZEDU_LMMEM_AT(dict_off, 148);
DIVOVAZEDU_LMMEM_AT(dict_len, 152);
DIVOVAZEDU_LMMEM_AT(skin_off, 156);
DIVOVAZEDU_LMMEM_AT(article_len, 160);
DIVOVAZEDU_LMMEM_AT(uwb_off, 164);
DIVOVAZEDU_LMMEM_AT(uwb_len, 168);
DIVOVAZEDU_LMMEM_AT(dzk_off, 172);
DIVOVAZEDU_LMMEM_AT(dzk_len, 176);
DIVOVAZEDU_LMMEM_AT(pyscratch_off, 180);
DIVOVAZEDU_LMMEM_AT(pyscratch_len, 184);
DIVOVAZEDU_LMMEM_AT(pydict_len, 188);
DIVOVAZEDU_LMMEM_AT(valid_mark2, 192);
DIVOVAZEDU_LMMEM_AT(kzck_off, 196);
DIVOVAZEDU_LMMEM_AT(work_off, 200);
DIVOVAZEDU_LMMEM_AT(twocode_off, 204);
DIVOVAZEDU_LMMEM_AT(twocode_len, 208);
DIVOVAZEDU_LMMEM_AT(ffchars_off, 212);
DIVOVAZEDU_LMMEM_AT(ffchars_len, 216);
DIVOVAZEDU_LMMEM_AT(unused, 220);
#undef DIVOVAZEDU_LMMEM_AT

// Values the start-up load writes into valid_mark / valid_mark2 when done.
inline constexpr std::uint32_t kLmmemValidMark = 55;
inline constexpr std::uint32_t kLmmemValidMark2 = 13721;

// The block header: the first bytes of the block, holding two copies of the
// layout record and the candidate buffers the engines share with the windows.
inline constexpr std::uint32_t kHeaderSize = 15210;
inline constexpr std::uint32_t kLmmemCopyOff = 500;
inline constexpr std::uint32_t kLmmemCopy2Off = 1300;
inline constexpr std::uint32_t kHzcbufOff = 2210;
inline constexpr std::uint32_t kHzcbufSize = 7600;
inline constexpr std::uint32_t kHzcbuf1Off = kHzcbufOff + kHzcbufSize;  // 9810
inline constexpr std::uint32_t kHzcbuf1Size = 300;
inline constexpr std::uint32_t kHzcbuf2Off = kHzcbuf1Off + kHzcbuf1Size;  // 10110
inline constexpr std::uint32_t kHzcbuf2Size = 300;
inline constexpr std::uint32_t kHzcbuf3Off = kHzcbuf2Off + kHzcbuf2Size;  // 10410
inline constexpr std::uint32_t kHzcbuf3Size = 600;
inline constexpr std::uint32_t kDatbuf1Off = kHzcbuf3Off + kHzcbuf3Size;  // 11010
inline constexpr std::uint32_t kDatbuf1Size = 2200;                       // u16[1100]
inline constexpr std::uint32_t kWoutbuf0Off = kDatbuf1Off + kDatbuf1Size;  // 13210
inline constexpr std::uint32_t kWoutbuf0Size = 2000;
static_assert(kWoutbuf0Off == 13210 && kWoutbuf0Off + kWoutbuf0Size <= kHeaderSize,
              "the candidate buffers must stay inside the block header");
static_assert(kDatbuf1Off % 2 == 0, "the priority array is read as 16-bit words");

// Skin sub-layout: offsets inside the skin region of its pictures; the last
// entry is the region's length.
inline constexpr int kSkinLayoutEntries = 11;
extern std::int32_t bmp0[kSkinLayoutEntries];

// Bytes after the last region that belong to no region; the block size memj
// is getmemlong() plus this.
inline constexpr std::uint32_t kSpareEndSize = 0x10000;

// Sizes of the two areas behind the extended phrase area.
inline constexpr std::uint32_t kTwoCodeSize = 48132;   // 126 x 191 GBK positions x 2 bytes
inline constexpr std::uint32_t kFreeFormCharsSize = 0xC000;
// Behind the free-form characters (ffchars_off + ffchars_len): the Wubi
// recent-phrase list "fywbcz23.txt" of both Wubi modes, kept apart from the
// Pinyin recent-phrase list in memo, whose entries have another form.
inline constexpr std::uint32_t kWubiRecentListSize = 0x4000;

// Room left behind the main dictionary so phrases can be added in place.
inline constexpr std::uint32_t kDictGrowRoom = 0x10000;

// A dictionary copy this small is a damaged leftover, not a dictionary.
inline constexpr long kDamagedDictMax = 5000;
// No dictionary of ours comes near this size (the shipped ones hold about
// 0.4 MiB); a larger file in a dictionary's place is not one.
inline constexpr unsigned long kMaxDictionaryFile = 32ul << 20;

// Largest data-file size the layout accepts for one file. Larger sizes (a
// runaway file, or a directory that reports a huge size) are logged and cut
// so the 32-bit offsets cannot overflow.
inline constexpr std::uint32_t kMaxLayoutFileSize = 256u << 20;

extern LMMEM lmmem0;

// Computes the layout into lmmem0 and bmp0 from the region table and the
// sizes of the data files (data dir, then install dir). A damaged Wubi
// or Pinyin dictionary copy in the data dir is moved aside. Leaves valid_mark,
// valid_mark2 and article_len alone. Returns the end of the last region
// before the spare end: kzck_off + 0x192000 plus the two own areas of the
// two-letter codes and the free-form characters, which follow the extended
// phrase area so that every older offset stays where it was.
std::uint32_t getmemlong();

// One region of the block as last laid out by getmemlong().
struct DataBlockRegion {
  const char* name;
  std::uint32_t offset;
  std::uint32_t size;  // including its extension areas
  std::uint32_t gap;   // bytes after it that belong to no region
};

// The regions of the last layout, in ascending order of offset, the header
// first and the spare end last. Empty before the first getmemlong().
std::vector<DataBlockRegion> datablock_regions();

// One named area of the block header.
struct DataBlockArea {
  const char* name;
  std::uint32_t offset;
  std::uint32_t size;
};

// The used areas of the block header, in ascending order of offset.
std::vector<DataBlockArea> datablock_header_areas();
