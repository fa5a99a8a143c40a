// gen_strokes: the stroke code table "lmgbkbh.zvd" (first five strokes of
// every GBK character the stroke dictionary knows) and the two-letter code
// table "lmhzbs.zvd" (the first two letters of each character's Wubi code,
// typed in the semicolon state of Pinyin mode).
#include <cstdio>
#include <map>

#include "tools/source/output.h"
#include "tools/source/rime_dict.h"
#include "tools/source/wubi_source.h"
#include "tools/strokes/stroke_tables.h"

namespace {

using namespace strokes;

std::size_t gb2312_hanzi_in(const std::map<GbChar, std::uint16_t>& entries) {
  std::size_t n = 0;
  for (const auto& entry : entries) n += is_gb2312_hanzi(entry.first) ? 1 : 0;
  return n;
}

void write_strokes(const OutputDir& out) {
  std::map<GbChar, std::uint16_t> entries;
  for (const auto& [text, letters] : choose_stroke_orders(read_rime_dict(rime_path("stroke.dict.yaml"))))
    if (const auto gb = gb_char_of(text)) entries[*gb] = *pack_strokes(letters);
  out.write("lmgbkbh.zvd", grid_table(entries));
  std::printf("gen_strokes: lmgbkbh.zvd %zu characters (%zu GB2312), %zu bytes\n", entries.size(),
              gb2312_hanzi_in(entries), kGridBytes);
}

void write_two_letter_codes(const OutputDir& out) {
  std::map<GbChar, std::uint16_t> entries;
  for (const auto& [gb, codes] : load_wubi_source().char_codes)
    if (const std::uint16_t code = pack_two_letter_code(full_code(codes))) entries[gb] = code;
  out.write("lmhzbs.zvd", grid_table(entries));
  std::printf("gen_strokes: lmhzbs.zvd %zu characters (%zu GB2312), %zu bytes\n", entries.size(),
              gb2312_hanzi_in(entries), kGridBytes);
}

void generate(const OutputDir& out) {
  write_strokes(out);
  write_two_letter_codes(out);
}

}  // namespace

int main(int argc, char** argv) { return run_generator("gen_strokes", argc, argv, &generate); }
