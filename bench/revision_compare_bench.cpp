// The revision marks of two texts at the size limit (128 KiB each): one
// long paragraph with a few clauses changed, many short paragraphs with a
// few changed, one run without any clause end, and two texts that share
// nothing but their characters (the comparison's budget decides).
#include <benchmark/benchmark.h>

#include <cstddef>
#include <random>
#include <string>
#include <vector>

#include "common/encoding.h"
#include "datamgr/revision/revision_compare.h"

namespace {

using datamgr::kRevisionTextMax;

const std::vector<std::string>& characters() {
  static const std::vector<std::string> pool = [] {
    const std::string gb = utf8_to_gb(
        "的一是在不了有和人这中大为上个国我以要他时来用们生到作地于出就分对成会可主发年动同工也能下过子说产种面而"
        "方后多定行学法所民得经十三之进着等部度家电力里如水化高自二理起小物现实加量都两体制机当使点从业本去把性好"
        "应开它合还因由其些然前外天政四日那社义事平形相全表间样与关各重新线内数正心反你明看原又么利比或但质气第向"
        "道命此变条只没结解问意建月公无系军很情者最立代想已通并提直题党程展五果料象员革位入常文总次品式活设及管特");
    std::vector<std::string> out;
    for (std::size_t i = 0; i + 1 < gb.size(); i += 2) out.push_back(gb.substr(i, 2));
    return out;
  }();
  return pool;
}

// Clauses of 6 to 30 characters, each ending in "，" or "。"; a paragraph
// break after every `clauses_per_paragraph` clauses (0: never).
std::vector<std::string> clause_list(std::mt19937& random, std::size_t bytes) {
  static const std::string comma = utf8_to_gb("，");
  static const std::string stop = utf8_to_gb("。");
  std::vector<std::string> clauses;
  std::size_t total = 0;
  while (total < bytes) {
    std::string clause;
    const int length = 6 + static_cast<int>(random() % 25);
    for (int i = 0; i < length; ++i) clause += characters()[random() % characters().size()];
    clause += random() % 3 == 0 ? stop : comma;
    total += clause.size();
    clauses.push_back(clause);
  }
  return clauses;
}

// The revision: about one clause in twenty changed by a character, one in
// fifty dropped and one in fifty new.
std::vector<std::string> revised(std::mt19937& random, std::vector<std::string> clauses) {
  std::vector<std::string> out;
  for (std::string& clause : clauses) {
    const unsigned roll = random() % 100;
    if (roll < 2) continue;
    if (roll < 4) out.push_back(clause_list(random, 40).front());
    if (roll >= 95) clause.replace((random() % (clause.size() / 2 - 1)) * 2, 2, characters()[random() % 50]);
    out.push_back(clause);
  }
  return out;
}

std::string joined(const std::vector<std::string>& clauses, int clauses_per_paragraph) {
  std::string text;
  for (std::size_t i = 0; i < clauses.size(); ++i) {
    if (clauses_per_paragraph > 0 && i > 0 && i % clauses_per_paragraph == 0) text += "\r\n";
    text += clauses[i];
  }
  text.resize(cut_on_char_boundary(text, kRevisionTextMax));
  return text;
}

void compare(benchmark::State& state, const std::string& revision, const std::string& old) {
  for (auto _ : state) {
    datamgr::CompareLimit limit;
    benchmark::DoNotOptimize(datamgr::httpwgxgqv(revision, old, limit));
    state.counters["budget_spent"] = limit.exhausted() ? 1 : 0;
  }
  state.counters["revision_bytes"] = static_cast<double>(revision.size());
  state.counters["old_bytes"] = static_cast<double>(old.size());
}

void BM_OneParagraphFewChanges(benchmark::State& state) {
  std::mt19937 random(7);
  const std::vector<std::string> old = clause_list(random, kRevisionTextMax);
  compare(state, joined(revised(random, old), 0), joined(old, 0));
}
BENCHMARK(BM_OneParagraphFewChanges)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ManyParagraphsFewChanges(benchmark::State& state) {
  std::mt19937 random(8);
  const std::vector<std::string> old = clause_list(random, kRevisionTextMax);
  compare(state, joined(revised(random, old), 3), joined(old, 3));
}
BENCHMARK(BM_ManyParagraphsFewChanges)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_OneRunWithoutClauseEnds(benchmark::State& state) {
  std::mt19937 random(9);
  std::string old;
  while (old.size() < kRevisionTextMax) old += characters()[random() % characters().size()];
  std::string revision = old;
  for (int i = 0; i < 40; ++i) revision.replace((random() % (revision.size() / 2)) * 2, 2, characters()[i]);
  compare(state, revision, old);
}
BENCHMARK(BM_OneRunWithoutClauseEnds)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_TwoUnrelatedTexts(benchmark::State& state) {
  std::mt19937 random(10);
  const std::string old = joined(clause_list(random, kRevisionTextMax), 0);
  const std::string revision = joined(clause_list(random, kRevisionTextMax), 0);
  compare(state, revision, old);
}
BENCHMARK(BM_TwoUnrelatedTexts)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
