// The article library: the document-frequency step of the pass over all
// documents (it should grow with the size of the index, not its square),
// and the statistics of one document on the real Pinyin dictionary.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

#include "common/dirs.h"
#include "common/encoding.h"
#include "datamgr/articles/article_index.h"
#include "datamgr/articles/article_sentences.h"
#include "datamgr/articles/cross_document.h"
#include "datamgr/articles/phrase_index.h"
#include "datamgr/articles/sentence_statistics.h"
#include "datamgr/state.h"

namespace {

// An index of `documents` records of 400 phrases each, half of them shared
// between neighbouring documents.
std::string synthetic_index(int documents) {
  std::string index;
  for (int d = 0; d < documents; ++d) {
    std::string body;
    for (int p = 0; p < 400; ++p) {
      const int id = p < 200 ? p + (d / 2) * 7 : 100000 + d * 400 + p;
      body += static_cast<char>(0xB0 + id % 39);
      body += static_cast<char>(0xA1 + id / 39 % 94);
      body += static_cast<char>(0xB0 + id / 3666 % 39);
      body += static_cast<char>(0xA1 + id % 94);
      body += std::to_string(1 + p % 7);
    }
    index += datamgr::make_record("doc" + std::to_string(d), body);
  }
  return index;
}

void BM_DocumentFrequencies(benchmark::State& state) {
  const std::string index = synthetic_index(static_cast<int>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(datamgr::document_frequencies(index));
  state.SetBytesProcessed(static_cast<long long>(state.iterations() * index.size()));
  state.counters["index_bytes"] = static_cast<double>(index.size());
}
BENCHMARK(BM_DocumentFrequencies)->Arg(10)->Arg(40)->Arg(160)->Unit(benchmark::kMillisecond);

// One document of about 6,000 characters through the sentence split and
// the statistics.
void BM_DocumentStatistics(benchmark::State& state) {
  ::setenv(kInstallDirEnv, BENCH_INSTALL_DIR, 1);
  getlmwbdir();
  datamgr::czsize0 = 4 * 1048576;
  datamgr::PinyinWork work;
  if (!datamgr::LoadPYFile(work)) {
    state.SkipWithError("no generated Pinyin dictionary");
    return;
  }
  const datamgr::PhraseIndex dictionary(work);
  const std::string paragraph = utf8_to_gb(
      "今天我们在中国人民银行学习社会主义经济发展的经验，共产党员要为人民服务。"
      "我们的国家正在建设美丽的城市和乡村，人民的生活越来越好。");
  std::string text;
  while (text.size() < 12000) text += paragraph;
  for (auto _ : state) {
    datamgr::DocumentLists lists;
    for (const datamgr::Sentence& s : datamgr::article_sentences(text))
      if (datamgr::yjtjfx(s.text)) datamgr::yjtj1(dictionary, s.text, lists);
    benchmark::DoNotOptimize(lists.phrases.bytes());
  }
}
BENCHMARK(BM_DocumentStatistics)->Unit(benchmark::kMillisecond);

}  // namespace
