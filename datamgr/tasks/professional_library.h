// The professional phrase library: phrases the Pinyin dictionary lacks,
// filed by the Pinyin initials of their first two characters in one file
// per initial letter, "lumoq<L>cz.zvd" in the data dir. The import takes
// another input method's phrase library (".scel", ".qcel", ".bcd": UTF-16LE
// phrases among binary data) or a GB or UTF-16LE text file.
//
// A file: a 120-byte header (L "CKZ", 26 section offsets, the end of the
// last section, the file length, L "CKZ"), then 26 sections, one per
// initial of the second character, each the section letter, a blank and
// blank-separated phrases, stored scrambled section by section.
#pragma once

#include <cstddef>
#include <string>

#include "datamgr/task_worker.h"
#include "datamgr/tasks/pinyin_lookup.h"

namespace datamgr {

inline constexpr std::size_t kLibraryHeaderSize = 120;
inline constexpr std::size_t kLibraryRoom = 0x1FFFB0;
inline constexpr std::size_t kLibrarySectionRoom = 0x50000;
// Input files larger than this are refused rather than read.
inline constexpr std::size_t kLibraryInputMax = 256u << 20;

std::string library_file_name(char letter);

// init 0: 1 when the header is valid for the letter; init 1: makes a new
// header (120 bytes) in `header`.
int iszykzpyt(char* header, char letter, int init);

// A letter file as loaded: its content with the sections restored.
struct LoadedLibrary {
  std::string content;  // the valid content (empty when there is none)
  bool valid = false;   // a header that is valid and whose offsets lie inside the file
  bool damaged = false; // a file was there but could not be used
};
LoadedLibrary LoadYWZFCFile(char letter);

// Converts the UTF-16LE content of a phrase-library file into GB phrases
// separated by blanks.
std::string bdqqckwj(const std::string& content, TaskContext& context);

// 1 when the phrase is missing from the loaded file (the sections of both
// initials of its second character), 0 when present.
int soYWZFC(const std::string& phrase, const LoadedLibrary& file, char first, char second);
// 1 when the phrase is missing from a blank-separated list, 0 when present.
int soYWZFC1(const std::string& phrase, const std::string& list);

// Writes the letter's file anew: the loaded content with the new phrases
// (blank-separated GB) filed into their sections. False when nothing was
// written (no new phrases) or the write failed.
bool wYWZFCwj(const PinyinWork& pinyin, const LoadedLibrary& loaded, const std::string& new_phrases, char letter);

// The import of the file at `path`; `error` says why nothing was done.
Counters addYWZFC(const PinyinWork& pinyin, const std::string& path, TaskContext& context, std::string& error);

// The worker task of the page "专业词组".
TaskResult drpyzycj(const TaskParams& params, TaskContext& context);

}  // namespace datamgr
