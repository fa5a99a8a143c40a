// gen_tables --out <folder>: the symbol table, the soft-keyboard tables, the
// emoji pages (from the colour-emoji font) and the shipped short texts.
//
// Four files that the fixed-table loader reads have no content of their
// own in this system and are not shipped: "lmdwhz0.zvd", "lumodzk0.zvd",
// "lmwbpy.txt" and "lmpyzdfy.txt". A missing file reads as zero bytes, the
// same as an empty one, and leaves its area clear ("lmpyzdfy.txt" would even
// be read over the character codes of "lmhzbs.zvd").
#include <cstdio>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "tools/source/gbk_map.h"
#include "tools/source/output.h"
#include "tools/tables/emoji_font.h"
#include "tools/tables/emoji_select.h"
#include "tools/tables/short_text_content.h"
#include "tools/tables/short_texts.h"
#include "tools/tables/softkey_layout.h"
#include "tools/tables/softkey_pages.h"
#include "tools/tables/symbol_table.h"

namespace {

void write_symbol_table(const OutputDir& out, const GbkMap& map) {
  const std::vector<GbChar> symbols = special_symbols(map);
  out.write("lumoszsj.zvd", pack_symbol_table(symbols));
  std::printf("gen_tables: lumoszsj.zvd %zu symbols\n", symbols.size());
}

void write_softkey_tables(const OutputDir& out, const GbkMap& map) {
  const std::string table = pack_softkey_table(build_symbol_pages(map));
  out.write("lumoskfh.zvd", table);
  out.write("softkey.txt", softkey_text_part(table));
  out.write("pmjpfh.txt", std::string(kSymbolLane));
}

void write_emoji_pages(const OutputDir& out) {
  const std::set<std::uint32_t> in_font = font_code_points(DIVOVAZEDU_EMOJI_FONT);
  const std::vector<std::uint32_t> emoji =
      choose_emoji([&](std::uint32_t cp) { return in_font.count(cp) != 0; }, kEmojiSlots);
  // A page with holes shows empty keys; the font has far more than enough.
  if (emoji.size() < kEmojiSlots)
    throw std::runtime_error("the emoji font offers only " + std::to_string(emoji.size()) + " emoji");
  out.write("qvbgfh0.zvd", pack_emoji_pages(emoji));
  std::printf("gen_tables: qvbgfh0.zvd %zu emoji of %zu in the font\n", emoji.size(), in_font.size());
}

void write_short_texts(const OutputDir& out) {
  std::vector<ShortText> records;
  for (const ShortTextSource& source : kShortTextSources) {
    const auto gb = utf8_to_gbk_strict(source.text);
    if (!gb) throw std::logic_error("short text " + std::string(source.code) + " is not GB text");
    ShortText r{std::string(source.code), *gb};
    const std::string problem = short_text_problem(r);
    if (!problem.empty()) throw std::logic_error("short text: " + problem);
    records.push_back(std::move(r));
  }
  out.write("lumodwdw.txt", pack_short_texts(records));
  std::printf("gen_tables: lumodwdw.txt %zu short texts\n", records.size());
}

void generate(const OutputDir& out) {
  const GbkMap& map = GbkMap::get();
  write_symbol_table(out, map);
  write_softkey_tables(out, map);
  write_emoji_pages(out);
  write_short_texts(out);
}

}  // namespace

int main(int argc, char** argv) { return run_generator("gen_tables", argc, argv, generate); }
