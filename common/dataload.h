// Loading the data files into the data block, folding pending ".bak"
// replacements into their main files, and saving the user's learning.
//
// Every function that takes a block base expects the caller to hold the
// block's lock (getlmmem / DataBlockLock), except lmloadwj, which takes it
// itself for the whole start-up load: a key that arrives meanwhile waits for
// the lock and is dropped when the load outlasts the wait, so no key ever
// runs on a half-filled block.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "common/kept_copies.h"

// ---- State of the loader and saver ----------------------------------------

// 0 until the first complete dictionary load: pending dictionary backups are
// promoted by that load only.
extern int czfistdq;
// 1 while learned data in the block is not saved yet (set by the key entry).
extern std::atomic<int> lmstrat3;
// 1 while only the typing counts changed (privacy mode learns nothing
// else): the save then writes the statistics and the settings alone.
extern std::atomic<int> tjstrat;
// 2 after the Pinyin dictionary failed its check at saving.
extern int xzwberrbz0;
// Offsets in the zdym region: the end of the user codes, and where the
// Pinyin symbol-name table starts in Wubi mode.
extern int gfhzbcd;
extern int pygfhz0;
// Counters of the Wubi phrase editors, cleared once the dictionary is saved.
extern int addcd;
extern int subcd;
// 1 while the pictures are loaded; cleared to make the next load redo them.
extern std::atomic<int> readlmbmpbz;
// 2 once the start-up load had the block, 0 when it could not.
extern std::atomic<int> memzt;

// ---- Dictionary tags and guard bytes ----------------------------------------

// Tags in the two bytes before dict_off saying which dictionary is loaded,
// and the "CZ" mark at kzck_off - 4 that goes with any of them.
inline constexpr char kTagPinyin[] = "PY";
inline constexpr char kTagWubi[] = "WB";
inline constexpr char kTagFreeForm[] = "SW";
inline constexpr char kTagLoaded[] = "CZ";
// Written next to a loaded region; a region is saved only while both of its
// guard bytes still hold it.
inline constexpr char kGuardByte = 'Y';

// Writes `tag` before the dictionary and "CZ" before the extended phrase
// area; a null tag clears both (nothing loaded).
void set_dict_tags(char* base, const char* tag);
// True when the dictionary tag is `tag` and the "CZ" mark is present.
bool dict_tags_are(const char* base, const char* tag);

// ---- Start-up load and reloads ---------------------------------------------

// The start-up load: folds backups, lays the block out, takes the block
// (caller id 1) and fills every region. Prints its failure line and loads
// nothing when the block cannot be had. Returns 1 when the block was loaded.
int lmloadwj();
// True when the start-up load left data a key can be served with: the
// block is attached and marked loaded, and the dictionary of the start mode
// is there (English mode needs none). Takes the block's lock.
bool data_usable();
// Counts the loads and reloads that rewrote the block's tables; each also
// counts as a block write (block_writes.h), which is what indexes derived
// from the block compare.
std::uint64_t data_load_generation();
void note_data_loaded();
// Reload after a change of settings or input mode (caller holds the lock).
// Unsaved learning is saved first, so re-reading the user's files cannot
// throw it away. Returns 0 when that save failed (the reload still runs).
int readbmpczwj(char* base);
// Loads the fixed tables and the user memories; returns 224.
int readsjwj0(char* base);
// Loads the mode-dependent data and the main dictionary. A dictionary file
// is read whole or, when it does not fit the dictionary area, not at all
// (a cut copy would later be saved back cut); dict_len or pydict_len then
// hold the bytes loaded.
void readczwj(char* base);

// The data-table steps of the picture loader: the simplified-to-traditional
// tables into the jianfan region, and the selection memory into memo.
void readjfb(char* base);
// Returns the bytes of "lmwbcmxz.zvd" read.
long readlmcmxz(char* base);

// The picture loader of the process's windows (readlmbmp), which also runs
// readjfb and readlmcmxz. The data store cannot depend on the windows, so
// the process registers it at start-up; programs without windows leave it
// unset.
using PictureLoader = long (*)(char* base);
void set_picture_loader(PictureLoader loader);
// The pictures and the tables loaded with them: the registered loader, or
// readjfb and readlmcmxz alone when there is none. Returns the loader's
// result (readlmcmxz's without one).
long load_pictures(char* base);

// ---- Backups -----------------------------------------------------------------

// What became of one ".bak" of the data dir.
enum BackupFold : int {
  kNoBackup = 0,       // there was none
  kBackupFolded = 1,   // checked and renamed over its main file
  kBackupDamaged = 2,  // failed its check: moved aside, the main file untouched
  kBackupSetAside = 4, // sound but older than its main file, or a dictionary
                       // markedly shorter than the one it would replace:
                       // moved aside, the main file untouched
  kBackupKept = 3,     // sound but not folded (the main file could not be
                       // kept aside, or the rename failed): both files stay
};
// The copies of a main file that folded backups replaced are kept beside
// it ("<main>.replaced", ".replaced1", ..., oldest first; kept_copies.h),
// the newest this many of them: each start that folds a backup would
// otherwise add a whole dictionary to the data dir.
inline constexpr std::size_t kKeptReplacedCopies = 3;
// Folds every pending backup into its main file.
void bakwjcl();
// Folds the data dir's `bak` over `main` once it passes the check of its
// kind (size and structure), keeping the replaced main file as
// "<main>.replaced"; a damaged one is moved aside.
int readbakwj(std::string_view bak, std::string_view main);
// What the next load would do with the data dir's `bak` of `main`, by the
// same checks, without touching either file: kNoBackup, kBackupFolded (it
// would replace `main`), kBackupDamaged or kBackupSetAside (it would be
// moved aside and `main` kept). Another program that is about to rewrite
// `main` starts from the backup when it would be folded.
int pending_backup_verdict(std::string_view bak, std::string_view main);
// The backup that the load folds over the data dir's `main` ("lumocyzk.bak"
// for "lumocyzk.zvd"); empty when there is none.
std::string_view pending_backup_name(std::string_view main);

// Sets aside (as "<name>.damaged") each learning file of the data dir that
// fails the check of its kind, before a loader rebuilds or clears what it
// holds and a save overwrites it. Returns how many were set aside.
int set_aside_damaged_user_files();

// The backups and the saves of this process. A backup that another program
// wrote after this process loaded the data (a data-manager batch, a restore)
// is a pending change: this process neither overwrites it nor saves over
// the main file it will replace. A backup this process wrote itself is
// removed once the main file is saved; any other older one is set aside.
// A dictionary that another program rewrote after this process read it
// (a data-manager batch whose backup could not be written) is not saved
// over either, nor is a backup of this process written over its change.
// Marks the start of a load of the user's files (bakwjcl calls it).
void note_user_data_loading();
// The data dir's dictionary `main` has just been read into the block: what
// this process holds of it is what is on disk.
void note_dictionary_read(std::string_view main);
// False when `main` must not be saved now (a pending backup of another
// program waits to replace it, or another program rewrote it since it was
// read).
bool backup_allows_save(std::string_view main);
// After a successful save of `main`: its now older backup goes.
void settle_backup_after_save(std::string_view main);
// Writes a backup of this process's own (a quick copy of the dictionary
// after a phrase edit); false, without writing, over a pending one of
// another program or over a dictionary another program rewrote.
bool write_own_backup(std::string_view bak, const void* data, std::size_t length);

// ---- Checks ------------------------------------------------------------------

// The index-th little-endian word of the Pinyin dictionary header (`header`
// is the dictionary start + 2) masked with 0x8FFFFFFF; 0 when the value
// exceeds pydict_len.
std::uint32_t getpyczlong0(const char* header, int index);
// Structure check of the Pinyin dictionary in the block (bounded by
// pydict_len): 0 sound, 1 damaged.
int ifpyczwjjg(const char* dictionary);
// The same check of a dictionary image of `length` bytes.
int ifpyczwjjg(const char* dictionary, std::size_t length);

// ---- Statistics and saving ---------------------------------------------------

// Reads "srftjsj0.dat" into the statistics record, cleared when short.
void readtj();
// Writes the statistics record; false (logged) when that failed.
bool Wlumotj();
// Clears `count` bytes; returns count.
int lmseris0(void* buffer, int count);
// Learning an engine keeps outside the block (the Pinyin choices for typed
// keys), loaded at the start-up load and saved with every save of learned
// data. The data store cannot depend on the engines, so the engine
// registers it; programs without the engines leave it unset.
struct OutsideLearning {
  void (*load)();  // replaces what is held with the data dir's copy
  bool (*save)();  // false when a write failed (what changed stays pending)
};
void set_outside_learning(OutsideLearning learning);
// The registered load, when there is one (part of lmloadwj).
void load_outside_learning();
// Saves the user data (caller holds the lock). Returns 1 when everything
// due was written, 0 when a write failed; lmstrat3 then stays set so the
// next save tries again.
int wlmyjwj(char* base);
