// gen_freeform: the data of the free-form Wubi mode, in which phrases and
// sentences are typed with the first Wubi letter of each character:
// "fywbdhz.zvd" (single characters by letter), "fywbck.zvd" (the phrase
// library) and "fywbc<L>cz.zvd" (the phrases beyond the library, by the
// letters of their first two characters).
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <stdexcept>
#include <system_error>

#include "tools/freeform/freeform_format.h"
#include "tools/freeform/freeform_select.h"
#include "tools/freeform/freeform_sources.h"
#include "tools/source/output.h"

namespace {

using namespace freeform;

// Every key scans the first key's library bucket several times over, so
// the library keeps to the most used phrases, within this size, and the
// extended files take the rest.
constexpr std::size_t kLibraryTarget = 512 * 1024;

// The engine also reads the library for at most the Pinyin dictionary's
// length, and that is the length of the user's own copy once one is saved:
// keep a sixteenth of it in hand so that phrases the user deletes from the
// Pinyin dictionary do not cut the library's last letters off.
std::size_t library_budget(const OutputDir& out) {
  std::error_code ec;
  const auto pinyin_size = std::filesystem::file_size(out.path("lumopyck.zvd"), ec);
  if (ec) {
    std::printf("gen_freeform: no lumopyck.zvd yet, library kept to %zu bytes\n", kLibraryTarget);
    return kLibraryTarget;
  }
  const auto size = static_cast<std::size_t>(pinyin_size);
  return std::min(kLibraryTarget, size - size / 16);
}

void write_char_table(const OutputDir& out, const std::array<std::string, kLetters>& buckets) {
  const std::string table = build_letter_frame(buckets);
  if (table.size() > kCharTableReadLimit) throw std::length_error("fywbdhz.zvd exceeds what the engine reads");
  out.write("fywbdhz.zvd", table);
  std::size_t chars = 0;
  for (const std::string& b : buckets) chars += b.size() / 2;
  std::printf("gen_freeform: fywbdhz.zvd %zu characters, %zu bytes\n", chars, table.size());
}

void write_library(const OutputDir& out, const LibrarySplit& split, std::size_t budget) {
  std::array<std::string, kLetters> entries;
  std::size_t phrases = 0;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    entries[i] = phrase_entries(split.library[i]);
    phrases += split.library[i].size();
  }
  const std::string library = build_letter_frame(entries);
  if (library.size() > budget) throw std::length_error("fywbck.zvd exceeds its budget");
  out.write("fywbck.zvd", library);
  std::printf("gen_freeform: fywbck.zvd %zu phrases, %zu bytes (budget %zu)\n", phrases, library.size(), budget);
}

void write_extended(const OutputDir& out, const ExtendedSet& set) {
  // Only 'a'..'y' start a search of their own; 'z' is the universal key.
  for (char letter = 'a'; letter <= 'y'; ++letter)
    out.write(extended_file_name(letter), build_extended_file(letter, set.files[bucket_of(letter)]));
  std::printf("gen_freeform: fywbc?cz.zvd %zu phrases in 25 files, %zu left out\n", set.placed, set.dropped);
}

void generate(const OutputDir& out) {
  const WubiSource& wubi = load_wubi_source();
  const Usage usage = load_usage();
  const LetterTable letters = build_letter_table(wubi);

  write_char_table(out, char_table_buckets(wubi, letters, usage));

  const std::size_t budget = library_budget(out);
  if (budget < phrase_frame_size({})) throw std::length_error("no room for the phrase library");
  const LibrarySplit split = split_library(ranked_phrase_pool(wubi, letters, usage), budget);
  write_library(out, split, budget);
  write_extended(out, distribute_extended(split.rest));
}

}  // namespace

int main(int argc, char** argv) { return run_generator("gen_freeform", argc, argv, &generate); }
