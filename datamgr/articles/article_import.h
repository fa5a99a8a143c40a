// The article import: every document of a folder (or, for the "wzyjk"
// sub-command, the recently used documents and the user's two document
// folders) becomes a cleaned GB text "filer/<name>.txt" and one record of
// "cfilesy0.zvd"; then the pass over all documents writes what the
// input-method process reads. A document is imported again only when it
// changed since its text was made.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "datamgr/articles/phrase_index.h"
#include "datamgr/task_worker.h"

namespace datamgr {

// Shorter documents and cleaned texts are skipped.
inline constexpr std::size_t kDocumentBytesMin = 200;
// The sub-command adds at most this many documents per run.
inline constexpr int kQuietRunDocuments = 6;
// Folder paths shorter than this mean "no folder": the default places.
inline constexpr std::size_t kFolderPathMin = 6;
// The document folders of the home folder the sub-command walks.
inline constexpr const char* kDocumentFolders[] = {"文档", "Documents"};

enum class DocumentKind { None, Text, Docx, Binary };
// By the path's ending, later rules winning: ".doc" binary, no "." at all
// text, ".docx" docx, ".txt" text, ".wps" binary; anything else none.
DocumentKind document_kind(const std::string& path);

// The article name of a document: its file name cut at the first ".", with
// blanks, '&' and control bytes made '_' (every reader of a record's name
// stops at them). Empty when the name is empty (a name that starts with
// ".") or unfit for a file name.
std::string article_name_of(const std::string& path);

// One import run.
struct ImportRun {
  ImportRun(const PhraseIndex& dictionary, TaskContext& context, bool quiet)
      : dictionary(dictionary), context(context), quiet(quiet) {}
  bool stopped() const { return stop || context.stop_requested(); }

  const PhraseIndex& dictionary;
  TaskContext& context;
  bool quiet;         // addwzbz: the sub-command (no progress, six documents)
  bool stop = false;  // runzt0 of the run: the sub-command's limit
  Counters counters;  // addcz0 documents examined, addczs documents added
};

// The regular files directly in a folder, sorted by name ("lstat error"
// and "opendir error" are logged).
std::vector<std::string> list_files(const std::string& folder);

// initfiler: drops the damaged tail of "cfilesy0.zvd", records without a
// usable name or whose text is gone, then deletes the texts no record
// names.
void initfiler();
// jqfielcl: the recently used documents.
void jqfielcl(ImportRun& run);
// wzkwjcl: the run's limits and the name filter, then addyjk1.
void wzkwjcl(ImportRun& run, const std::string& path);
// addyjk1: imports one document.
void addyjk1(ImportRun& run, const std::string& path);
// addwzyjk: one whole run for the chosen path ("" for the default places).
void addwzyjk(ImportRun& run, const std::string& path);

// What the page says when there is no Pinyin dictionary to count with.
inline constexpr char kNoPinyinDictionary[] = "没有找到拼音词库，没有增加任何文稿！";
// The task of the page "增加文稿" (and of the sub-command): loads the Pinyin
// dictionary and runs the import; nothing without a dictionary.
TaskResult article_import_task(const TaskParams& params, TaskContext& context);

// The "wzyjk" sub-command: the import without a window; returns 0.
int wzyjkst();

}  // namespace datamgr
