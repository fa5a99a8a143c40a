// gen_wubi --out <folder>: writes the Wubi code tables, character order
// lists, one-letter and hard-to-code lists, the phrase dictionary and the
// standard-character table from the open Wubi 86 dictionary.
#include <algorithm>
#include <cstdio>

#include "tools/source/output.h"
#include "tools/source/wubi_source.h"
#include "tools/wubi/char_lists.h"
#include "tools/wubi/code_tables.h"
#include "tools/wubi/standard_chars.h"
#include "tools/wubi/text_files.h"
#include "tools/wubi/usage.h"
#include "tools/wubi/wubi_data.h"

namespace {

void generate(const OutputDir& out) {
  const WubiSource& source = load_wubi_source();
  const wubi::Usage usage = wubi::load_usage();
  // Throws when a code letter lacks its one-key character. This check and the size check in
  // read_standard_list both run before the first out.write call, so either failure leaves generate
  // with no table written.
  const wubi::WubiData data = wubi::build_wubi_data(source, usage);
  // The codes are sorted because build_standard_table looks them up with std::binary_search; in
  // another order it could miss a code and list a second candidate for it.
  std::vector<std::string> unique = unique_four_key_codes(source);
  std::sort(unique.begin(), unique.end());

  // Has to come before the Extension-A table, which takes standard.extension_a so that a character
  // listed here is not offered again there.
  const wubi::StandardTable standard = wubi::build_standard_table(source, wubi::read_standard_list(), unique);
  out.write("wbgfhzb.txt", standard.text);

  wubi::CodeTableCounts table_counts;
  out.write("cwb.ov1", wubi::build_code_table(data, table_counts));
  std::size_t extension_a = 0;
  out.write("uwb.zvd", wubi::build_extension_a_table(data, standard.extension_a, extension_a));

  const std::vector<GbChar> pool = wubi::filler_pool();
  std::size_t gb2312_fillers = 0, gbk_fillers = 0;
  out.write("lumodhz.zvd", wubi::build_order_list(data.gb2312_order, wubi::kGb2312List, pool, gb2312_fillers));
  out.write("lmgbkhz.zvd", wubi::build_order_list(data.gbk_order, wubi::kGbkList, pool, gbk_fillers));

  out.write("lmwbjm.txt", wubi::build_one_letter_list(data));
  std::size_t hard = 0;
  out.write("lumoynhz.txt", wubi::build_hard_to_code_list(data, hard));

  wubi::PhraseCounts phrases;
  // Built once and written under two names, so both files get the same bytes.
  const std::string dictionary = wubi::build_phrase_dictionary(source, data, usage, phrases);
  out.write("lumocyzk.zvd", dictionary);
  out.write("lumocyzk.dat", dictionary);

  // printf takes the fifteen counts by position and each placeholder is %zu, so a new figure needs
  // a std::size_t argument at the matching place.
  std::printf(
      "gen_wubi: %zu coded GBK characters (%zu GB2312, %zu other; %zu additional records, "
      "%zu extra codes outside GB2312 left out), %zu Extension-A, %zu phrases, "
      "%zu standard characters outside GBK in %zu lines (%zu of Extension A; %zu codes left out, %zu uncoded), "
      "%zu hard-to-code characters, fillers %zu + %zu\n",
      table_counts.coded, data.gb2312_order.size(), data.gbk_order.size(), table_counts.records,
      table_counts.dropped_extra, extension_a, phrases.total, standard.chars, standard.lines,
      standard.extension_a.size(), standard.codes_left_out, standard.uncoded, hard, gb2312_fillers, gbk_fillers);
}

}  // namespace

int main(int argc, char** argv) { return run_generator("gen_wubi", argc, argv, &generate); }
