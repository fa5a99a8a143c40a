// Batch add and delete of the Wubi tab: every phrase of a GB text file is
// added to, or removed from, the Wubi phrase dictionary "lumocyzk.zvd".
// The dictionary is GB phrases, each followed by ";" and a blank, read in
// two-byte units; the phrase codes are the engine's own rule (wbcode1).
#pragma once

#include <cstddef>
#include <string>

#include "datamgr/task_worker.h"

namespace datamgr {

inline constexpr std::size_t kCodeTableRoom = 0x20000;
inline constexpr std::size_t kCharacterListRoom = 0x10000;
// A data-dir dictionary shorter than this is replaced by the install dir's.
inline constexpr std::size_t kShortDictionary = 1000;
// A phrase has at least two characters. Batch add takes phrases of at most
// kMaxAddCharacters; batch delete one fewer.
inline constexpr std::size_t kMinPhraseCharacters = 2;
inline constexpr std::size_t kMaxAddCharacters = 10;
inline constexpr std::size_t kMaxDeleteCharacters = 9;
// Batch add stops once this little room or less is left.
inline constexpr std::size_t kFullMargin = 19;

// What a batch run works on.
struct WubiWork {
  std::string code_table;   // "cwb.ov1"
  std::string characters;   // "lumodhz.zvd" followed by "lmgbkhz.zvd"
  std::string dictionary;   // czsize bytes, without the terminator
  std::size_t capacity = 0; // czsize0: the dictionary never grows beyond it
  bool too_large = false;   // the dictionary file is larger than its area
  std::string refusal;      // why a waiting backup of it stops the run ("" none)
};

// What a batch page's finished view says when the run could not work.
inline constexpr char kNoWubiDictionary[] = "没有找到五笔词库，没有处理任何词组！";
// The phrase file cannot be read (gone or unreadable since it was chosen):
// the page's own request for a file, as its OK gives it for a missing one.
inline constexpr char kChooseWubiAddFile[] = "请选择要批量增加的词组文件！";
inline constexpr char kChooseWubiDeleteFile[] = "请选择要批量删除的词组文件！";
inline constexpr char kWubiDictionaryTooLarge[] = "五笔词库太大，无法处理，没有处理任何词组！";

// Loads the code table and character lists (install dir) and the
// dictionary: the data dir's backup that waits for the input method's next
// load, else the data dir's own, else the install dir's. False when there
// is no dictionary, or when a waiting backup fails the input method's check
// (`refusal` then says so).
bool LoadwbCZFile(WubiWork& work);

// The four code bytes of a GB phrase; empty for one character or less.
std::string wubi_phrase_code(const std::string& table, const std::string& phrase);

// 0 when the phrase is an entry of the dictionary, else 1.
int addsocz(const std::string& phrase, const std::string& dictionary);
// Removes the phrase's first entry with its separator; 1 when one went.
int delsocz(const std::string& phrase, std::string& dictionary);

// The add and delete loops over the file at `path`. Counters as the pages
// show them. With `refuse_duplicate_codes` a phrase whose code another
// phrase or a character already has is not added.
Counters addcz(WubiWork& work, const std::string& path, bool refuse_duplicate_codes, TaskContext& context);
Counters delcz(WubiWork& work, const std::string& path, TaskContext& context);

// The worker tasks of the two pages: the result's save writes the
// dictionary to "lumocyzk.zvd" and "lumocyzk.bak" in the data dir. On the
// Pinyin tab's page "增加文稿" pladdcz runs the article import instead.
TaskResult pladdcz(const TaskParams& params, TaskContext& context);
TaskResult pldelcz(const TaskParams& params, TaskContext& context);

// The dictionary file's bytes: the text and its terminating NUL.
std::string dictionary_file_bytes(const std::string& dictionary);

}  // namespace datamgr
