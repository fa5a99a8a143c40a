#include "datamgr/tasks/wubi_batch.h"

#include "datamgr/articles/article_import.h"

#include <cstring>
#include <unordered_set>
#include <vector>

#include "common/debuglog.h"
#include "common/fileio.h"
#include "common/gbindex.h"
#include "datamgr/pending_copy.h"
#include "datamgr/state.h"
#include "datamgr/tasks/gb_runs.h"
#include "ime/engine/wubi/wubi_phrases.h"
#include "ime/engine/wubi/wubi_table.h"

namespace datamgr {
namespace {

constexpr char kDictionaryFile[] = "lumocyzk.zvd";
constexpr char kRunCopyFile[] = "lumocyzk.txt";

bool is_separator_unit(const std::string& d, std::size_t unit) {
  return d[unit * 2] == ';' && d[unit * 2 + 1] == ' ';
}

// Reads at most `max` bytes of `name` by the lookup rule.
std::string read_limited(const char* name, std::size_t max, int where) {
  std::string out(max, '\0');
  out.resize(lmreadwj(name, out.data(), max, where));
  return out;
}

// The offset of the phrase's first entry, npos when it has none. The
// dictionary is walked in two-byte units; an entry matches when every unit
// equals the phrase's and the separator follows.
std::size_t find_entry(const std::string& phrase, const std::string& dictionary) {
  const std::size_t units = dictionary.size() / 2;
  const std::size_t wanted = phrase.size() / 2;
  if (wanted == 0) return std::string::npos;
  std::size_t u = 0;
  while (u < units) {
    if (is_separator_unit(dictionary, u)) {
      ++u;
      continue;
    }
    if (u + wanted < units && dictionary.compare(u * 2, wanted * 2, phrase, 0, wanted * 2) == 0 &&
        is_separator_unit(dictionary, u + wanted))
      return u * 2;
    while (u < units && !is_separator_unit(dictionary, u)) ++u;
  }
  return std::string::npos;
}

std::string code_of(const std::string& table, const char* phrase, int characters) {
  char code[4];
  if (!wbcode1(table.data(), phrase, characters, code)) return {};
  return std::string(code, 4);
}

// The four-letter codes that block a phrase when duplicate codes are
// refused: those of the dictionary's entries of two or more characters and
// the full codes of the listed characters. Built once per run and kept up
// to date as phrases are added.
class CodeIndex {
 public:
  CodeIndex(const WubiWork& work) : table_(work.code_table) {
    const std::string& d = work.dictionary;
    const std::size_t units = d.size() / 2;
    std::size_t u = 0;
    while (u < units) {
      if (is_separator_unit(d, u)) {
        ++u;
        continue;
      }
      const std::size_t start = u;
      while (u < units && !is_separator_unit(d, u)) ++u;
      const std::size_t n = u - start;
      if (n >= 2) phrase_codes_.insert(code_of(table_, d.data() + start * 2, static_cast<int>(n)));
    }
    const std::string& list = work.characters;
    for (std::size_t i = 0; i + 1 < list.size(); i += 2) {
      const auto lead = static_cast<unsigned char>(list[i]);
      const auto trail = static_cast<unsigned char>(list[i + 1]);
      if (lead == 0 && trail == 0) break;
      const std::uint16_t ch = gb_code(lead, trail);
      // A code shorter than four letters never equals a phrase's.
      if (Lmhzcode(ch, 0, table_.data()) == 4) character_codes_.insert(std::string(hzjm, 4));
    }
  }
  // 1 when no phrase has this code (addsocz1), likewise for the characters (addsohz).
  bool phrase_free(const std::string& code) const { return !phrase_codes_.count(code); }
  bool character_free(const std::string& code) const { return !character_codes_.count(code); }
  void add(const std::string& code) { phrase_codes_.insert(code); }

 private:
  const std::string& table_;
  std::unordered_set<std::string> phrase_codes_;
  std::unordered_set<std::string> character_codes_;
};

void count_added(Counters& c, std::size_t bytes) {
  ++c.addczs;
  if (bytes == 4) ++c.addcz2;
  else if (bytes == 6) ++c.addcz3;
  else if (bytes == 8) ++c.addcz4;
  else ++c.addcz5;
}

// Shows the progress of a loop over a file: 1..24 blocks.
class Progress {
 public:
  Progress(TaskContext& context, long size) : context_(context), size_(size) {}
  void at(long offset) {
    if (size_ <= 0) return;
    const int step = static_cast<int>(offset * 25 / size_);
    if (step > 0 && step < 25 && step != shown_) {
      shown_ = step;
      context_.progress(step);
    }
  }

 private:
  TaskContext& context_;
  long size_;
  int shown_ = 0;
};

void write_run_copy(const WubiWork& work) {
  if (!lmwsjwj0(kRunCopyFile, work.dictionary.data(), work.dictionary.size(), 1))
    log_error("batch phrases: the run's copy \"lumocyzk.txt\" could not be written");
}

TaskResult batch_task(const TaskParams& params, TaskContext& context, bool add) {
  TaskResult result;
  auto work = std::make_shared<WubiWork>();
  if (!LoadwbCZFile(*work)) {
    log_error("batch phrases: no Wubi phrase dictionary to work on");
    if (!work->refusal.empty())
      result.failure = work->refusal;
    else
      result.failure = work->too_large ? kWubiDictionaryTooLarge : kNoWubiDictionary;
    return result;
  }
  context.show_bar();  // the bar's white background, as every task draws it first
  // A file that gives no phrase (empty, a program, a picture, text without
  // a run of Chinese characters) is one the page cannot use, like a file it
  // cannot read: a finished run's counts ("共处理词组0个") and " 保  存 "
  // would not say so. The page goes back to its request for a file.
  if (!file_gives_phrase(params.path, kMinPhraseCharacters, add ? kMaxAddCharacters : kMaxDeleteCharacters)) {
    log_error("batch phrases: \"" + params.path + "\" cannot be read or gives no phrase");
    result.failure = add ? kChooseWubiAddFile : kChooseWubiDeleteFile;
    result.state_after = 0;
    result.control_after = 0;
    result.message = result.failure;
    return result;
  }
  result.counters = add ? addcz(*work, params.path, params.skip_duplicate_codes, context)
                        : delcz(*work, params.path, context);
  write_run_copy(*work);
  // The input-method process takes the ".bak" over at its next load.
  result.save = [work] { return save_with_pending_copy(kDictionaryFile, dictionary_file_bytes(work->dictionary)); };
  return result;
}

}  // namespace

std::string dictionary_file_bytes(const std::string& dictionary) {
  std::string bytes = dictionary;
  bytes.push_back('\0');
  return bytes;
}

bool LoadwbCZFile(WubiWork& work) {
  work.code_table = read_limited("cwb.ov1", kCodeTableRoom, kInstallOnly);
  // The engine's coder may look at any entry of the table: keep it whole.
  work.code_table.resize(kCodeTableRoom, '\0');
  const std::size_t list_room = dhzsize > 0 ? static_cast<std::size_t>(dhzsize) : kCharacterListRoom;
  work.characters = read_limited("lumodhz.zvd", list_room, kInstallOnly);
  if (work.characters.size() < list_room)
    work.characters += read_limited("lmgbkhz.zvd", list_room - work.characters.size(), kInstallOnly);
  work.capacity = czsize0 > 0 ? static_cast<std::size_t>(czsize0) : 2 * 1048576;
  // A restored or earlier saved dictionary that the input-method process
  // has not taken over yet is the newest: starting from the live file would
  // throw it away at the next load.
  const NewestCopy newest = newest_copy(kDictionaryFile);
  if (newest.from == NewestCopy::From::Refused) {
    work.refusal = refused_backup_message(newest.name);
    return false;
  }
  int where = kDataOnly;
  work.dictionary = read_limited(newest.name.c_str(), work.capacity, where);
  if (newest.from == NewestCopy::From::File && work.dictionary.size() < kShortDictionary) {
    where = kInstallOnly;
    work.dictionary = read_limited(kDictionaryFile, work.capacity, where);
  }
  // A dictionary larger than its area would be saved back cut.
  const long size = lookup_file_size(where == kDataOnly ? newest.name : kDictionaryFile, where);
  if (size > 0 && static_cast<std::size_t>(size) > work.dictionary.size()) {
    log_error("batch phrases: \"" + newest.name + "\" is larger than its work area; nothing is changed");
    work.dictionary.clear();
    work.too_large = true;
    return false;
  }
  // The text ends at its terminator.
  while (!work.dictionary.empty() && work.dictionary.back() == '\0') work.dictionary.pop_back();
  return !work.dictionary.empty();
}

std::string wubi_phrase_code(const std::string& table, const std::string& phrase) {
  return code_of(table, phrase.c_str(), static_cast<int>(phrase.size() / 2));
}

int addsocz(const std::string& phrase, const std::string& dictionary) {
  return find_entry(phrase, dictionary) == std::string::npos ? 1 : 0;
}

int delsocz(const std::string& phrase, std::string& dictionary) {
  const std::size_t at = find_entry(phrase, dictionary);
  if (at == std::string::npos) return 0;
  dictionary.erase(at, phrase.size() + 2);
  return 1;
}

Counters addcz(WubiWork& work, const std::string& path, bool refuse_duplicate_codes, TaskContext& context) {
  Counters counters;
  GbRunReader reader(path);
  if (!reader.ok() || reader.size() == 0) {
    log_error("batch add: the phrase file \"" + path + "\" cannot be read or is empty");
    return counters;
  }
  std::unique_ptr<CodeIndex> codes;
  if (refuse_duplicate_codes) codes = std::make_unique<CodeIndex>(work);
  Progress progress(context, reader.size());
  GbRun run;
  while (!context.stop_requested() && reader.next(run)) {
    progress.at(reader.offset());
    if (run.characters < 2 || run.characters > kMaxAddCharacters) continue;
    ++counters.addcz0;
    if (!addsocz(run.text, work.dictionary)) continue;
    std::string code;
    if (codes) {
      code = wubi_phrase_code(work.code_table, run.text);
      if (!codes->phrase_free(code) || !codes->character_free(code)) continue;
    }
    // The phrase, its separator and the terminator must fit in the area.
    if (work.dictionary.size() + run.text.size() + 3 > work.capacity) break;
    work.dictionary += run.text;
    work.dictionary += "; ";
    if (codes) codes->add(code);
    count_added(counters, run.text.size());
    if (work.dictionary.size() + kFullMargin >= work.capacity) break;
  }
  return counters;
}

Counters delcz(WubiWork& work, const std::string& path, TaskContext& context) {
  Counters counters;
  GbRunReader reader(path);
  if (!reader.ok() || reader.size() == 0) {
    log_error("batch delete: the phrase file \"" + path + "\" cannot be read or is empty");
    return counters;
  }
  Progress progress(context, reader.size());
  GbRun run;
  while (!context.stop_requested() && reader.next(run)) {
    progress.at(reader.offset());
    if (run.characters < 2 || run.characters > kMaxDeleteCharacters) continue;
    counters.addczs += delsocz(run.text, work.dictionary);
  }
  return counters;
}

TaskResult pladdcz(const TaskParams& params, TaskContext& context) {
  // The Pinyin tab's batch add is the article import.
  if (params.page == PageId::ArticleLibrary) return article_import_task(params, context);
  return batch_task(params, context, true);
}
TaskResult pldelcz(const TaskParams& params, TaskContext& context) { return batch_task(params, context, false); }

}  // namespace datamgr
