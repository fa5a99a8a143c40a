// Turning a large document into article text: the scan of a binary
// document, the encoding detection of a UTF-16LE text without a mark (the
// slowest route, through the guess), and the cleaning.
#include <benchmark/benchmark.h>

#include <cstddef>
#include <string>

#include "datamgr/articles/document_text.h"

namespace {

// About 4 MiB of UTF-16LE prose, with formatting data between the
// paragraphs for a binary document, without for a text file.
std::string utf16_document(bool formatting) {
  const std::u16string paragraph = u"今天天气很好，我们一起去公园散步，看见许多人在湖边钓鱼。\r\n";
  std::string bytes;
  while (bytes.size() < (4u << 20)) {
    for (const char16_t u : paragraph) bytes += {static_cast<char>(u & 0xFF), static_cast<char>(u >> 8)};
    if (formatting) bytes += std::string("\x00\x00\x01\x00\xFF\xFF\x07\x00", 8);
  }
  return bytes;
}
std::string binary_document() { return utf16_document(true); }

void BM_BinaryScan(benchmark::State& state) {
  const std::string bytes = binary_document();
  for (auto _ : state) benchmark::DoNotOptimize(datamgr::extract_binary_text(bytes));
  state.SetBytesProcessed(static_cast<long long>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_BinaryScan)->Unit(benchmark::kMillisecond);

void BM_DetectUtf16WithoutMark(benchmark::State& state) {
  const std::string bytes = utf16_document(false);
  for (auto _ : state) {
    std::string text = bytes;
    benchmark::DoNotOptimize(datamgr::ishzbm0(text));
  }
  state.SetBytesProcessed(static_cast<long long>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_DetectUtf16WithoutMark)->Unit(benchmark::kMillisecond);

void BM_Cleaning(benchmark::State& state) {
  const std::string text = datamgr::extract_binary_text(binary_document());
  for (auto _ : state) benchmark::DoNotOptimize(datamgr::clean_article_text(text));
  state.SetBytesProcessed(static_cast<long long>(state.iterations() * text.size()));
}
BENCHMARK(BM_Cleaning)->Unit(benchmark::kMillisecond);

}  // namespace
