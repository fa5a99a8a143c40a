/*
 * Imports documents into the article library: each accepted file becomes a cleaned, stamped text
 * file plus one record in the article index. addwzyjk first repairs the index with initfiler, then
 * feeds paths from the recent documents and the home document folders, or from one given folder,
 * through wzkwjcl to addyjk1, which does the work for one document. An ImportRun travels through
 * all these calls and carries the phrase dictionary, the counters, the quiet flag and the stop
 * request. article_import_task prepares that run, and wzyjkst starts a quiet one and prints its
 * counts.
 */
#include "datamgr/articles/article_import.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <optional>
#include <unordered_set>

#include "common/articles.h"
#include "common/debuglog.h"
#include "common/dirs.h"
#include "common/fileio.h"
#include "datamgr/articles/article_index.h"
#include "datamgr/articles/article_sentences.h"
#include "datamgr/articles/cross_document.h"
#include "datamgr/articles/document_record.h"
#include "datamgr/articles/document_stamp.h"
#include "datamgr/articles/document_text.h"
#include "datamgr/articles/failed_documents.h"
#include "datamgr/articles/recent_documents.h"
#include "datamgr/articles/sentence_statistics.h"
#include "datamgr/page_state.h"
#include "datamgr/pending_copy.h"
#include "datamgr/page_tasks.h"
#include "datamgr/state.h"
#include "datamgr/tasks/wubi_batch.h"
#include "datamgr/utilities.h"

namespace datamgr {
namespace {

constexpr char kZipFolder[] = "ziptimp";

std::string folder_of(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

std::string base_name(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool fs_exists(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0;
}

bool ends_with(const std::string& text, const char* ending) { return isbottomtext(text, ending) == 1; }

// The document's bytes as the kind wants them; none when it cannot be read.
std::optional<std::string> read_document(const std::string& path, DocumentKind kind) {
  if (kind == DocumentKind::Docx) return docxzip(path, kDocumentSizeMax);
  // The size is looked at before the read, so a file over kDocumentSizeMax is turned away without
  // being loaded. A Docx has the same limit passed to docxzip instead.
  const long size = get_file_size(path);
  if (size < 0) return std::nullopt;
  if (static_cast<std::size_t>(size) > kDocumentSizeMax) {
    log_error("article import: \"" + path + "\" is too large to import");
    return std::nullopt;
  }
  return read_whole_file(path);
}

// The cleaned GB text of a document; empty when it is too short or is not
// GB text after all.
std::string document_text(const std::string& path, DocumentKind kind) {
  std::optional<std::string> bytes = read_document(path, kind);
  if (!bytes || bytes->size() < kDocumentBytesMin) return {};
  // The file ending is only a first guess: a Text or Docx document whose encoding is not
  // recognised is handled as Binary from here on, so its bytes pass through extract_binary_text
  // before the cleaning.
  if (kind != DocumentKind::Binary && ishzbm0(*bytes) == kEncodingUnknown) kind = DocumentKind::Binary;
  if (kind == DocumentKind::Binary) *bytes = extract_binary_text(*bytes);
  std::string text = clean_article_text(*bytes);
  // The minimum is tested again because cleaning drops bytes: a file long enough on disk may hold
  // hardly any prose.
  if (text.size() < kDocumentBytesMin || !is_gbk(text)) return {};
  return text;
}

// Counts the document's sentences; a stop ends the loop, and what was
// counted so far still makes the record.
void count_sentences(ImportRun& run, const std::string& text, DocumentLists& lists) {
  int shown = 0;
  for (const Sentence& sentence : article_sentences(text)) {
    if (run.stopped()) return;
    if (yjtjfx(sentence.text)) yjtj1(run.dictionary, sentence.text, lists);
    if (!run.quiet && !text.empty()) {
      // Progress follows the byte position of the sentence's end, so sentences that yjtjfx turns
      // down move the bar too. A sentence ending at byte 5000 of 10000 gives half of kBarBlocks,
      // rounded down; the context is called only when that number grows.
      const int blocks = static_cast<int>(sentence.end * kBarBlocks / text.size());
      if (blocks > shown) run.context.progress(shown = blocks);
    }
  }
}

// The index with the document's record at its end (an older record of the
// same name removed); none when the index would grow too large.
std::optional<std::string> index_with(const std::string& name, const std::string& record) {
  const std::string index = readsywj(kIndexMax, 0);
  std::string updated;
  for (const IndexRecord& r : index_records(index))
    if (r.name != name) updated.append(index, r.offset, r.length);
  updated += record;
  // Measured after the older record is taken out, so a document can still be replaced in a nearly
  // full index. Nothing is written here; the caller stores the result.
  if (updated.size() > kIndexMax) {
    log_error("article import: the article index is full; \"" + name + "\" is not added");
    return std::nullopt;
  }
  return updated;
}

void import_folder(ImportRun& run, const std::string& folder) {
  for (const std::string& path : list_files(folder)) {
    if (run.stopped()) return;
    wzkwjcl(run, path);
  }
}

}  // namespace

// The endings exclude one another, so the order of the tests does not matter. Any other ending
// leaves None, which makes addyjk1 skip the file without remembering it as failed.
DocumentKind document_kind(const std::string& path) {
  DocumentKind kind = DocumentKind::None;
  if (ends_with(path, ".doc")) kind = DocumentKind::Binary;
  if (path.find('.') == std::string::npos) kind = DocumentKind::Text;
  if (ends_with(path, ".docx")) kind = DocumentKind::Docx;
  if (ends_with(path, ".txt")) kind = DocumentKind::Text;
  if (ends_with(path, ".wps")) kind = DocumentKind::Binary;
  return kind;
}

std::string article_name_of(const std::string& path) {
  std::string name = base_name(path);
  // Cuts at the first dot, so "report.v2.txt" becomes "report"; without a dot, find gives npos and
  // min keeps the whole name. "report.doc" and "report.txt" therefore share one article name, one
  // text file and one index record.
  name.resize(std::min(name.size(), name.find('.')));
  // "a b&c" becomes "a_b_c". The cast to unsigned keeps bytes of 0x80 and above, which a signed
  // char would place below the blank and so turn into underscores.
  for (char& c : name)
    if (static_cast<unsigned char>(c) <= ' ' || c == '&' || c == 0x7F) c = '_';
  return is_safe_article_name(name) ? name : std::string();
}

std::vector<std::string> list_files(const std::string& folder) {
  std::vector<std::string> files;
  std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(folder.c_str()), ::closedir);
  if (!dir) {
    log_error("opendir error: " + folder);
    return files;
  }
  while (const dirent* entry = ::readdir(dir.get())) {
    const std::string name = entry->d_name;
    if (name == "." || name == "..") continue;
    const std::string path = join_path(folder, name);
    if (path.empty()) continue;
    struct stat st {};
    // lstat examines a link itself, so a link to a folder does not count as a folder and stays in
    // the list. Real subfolders are left out, not descended into.
    if (::lstat(path.c_str(), &st) != 0) {
      log_error("lstat error: " + path);
      continue;
    }
    if (S_ISDIR(st.st_mode)) continue;
    files.push_back(path);
  }
  // readdir promises no order. Sorting makes runs repeatable, which matters where a quiet run ends
  // after a number of documents or two files share an article name.
  std::sort(files.begin(), files.end());
  return files;
}

void initfiler() {
  const std::string index = readsywj(kIndexMax, 0);
  std::size_t sound = 0;
  // Unless sound reaches the end of the index, the index counts as damaged and is rewritten, even
  // if every record that was read is kept.
  const std::vector<IndexRecord> records = index_records(index, &sound);
  bool changed = sound != index.size();
  if (changed) {
    // A damaged index is kept aside for a look; the sound records go on.
    const std::string path = data_path(article_index_file(0));
    if (rename_aside(path).empty()) log_error("article import: cannot keep the damaged " + path + " aside");
  }
  std::string kept;
  std::unordered_set<std::string> names;
  for (const IndexRecord& r : records) {
    // A record without a usable name, or whose text is gone, is dropped
    // alone: the records behind it stay.
    if (r.name.empty() || !is_safe_article_name(r.name) || !file_exist(article_text_path(r.name))) {
      changed = true;
      continue;
    }
    kept.append(index, r.offset, r.length);
    names.insert(r.name);
  }
  if (changed && !writesywj(kept, 0)) log_error("article import: cannot write the cleaned article index");

  // Texts no record names are left over from documents that went.
  const std::string texts = data_path(kArticleTextFolder);
  // Without the folder there is nothing to tidy, and list_files would log an error for it.
  if (!fs_exists(texts)) return;
  for (const std::string& path : list_files(texts)) {
    const std::string file = base_name(path);
    // Four bytes are the length of ".txt": "abc.txt" is looked up as "abc". Files with another
    // ending stay untouched.
    if (!ends_with(file, ".txt") || names.count(file.substr(0, file.size() - 4)) != 0) continue;
    if (::unlink(path.c_str()) != 0) log_error("article import: cannot delete " + path);
  }
}

void jqfielcl(ImportRun& run) {
  for (const std::string& path : recent_documents()) {
    if (run.stopped()) return;
    if (names_file(path)) wzkwjcl(run, path);
  }
}

void wzkwjcl(ImportRun& run, const std::string& path) {
  // The quiet limit counts saved documents, not examined ones. The path after the last permitted
  // save sets the stop, which holds for the rest of the run.
  if (run.quiet && run.counters.addczs >= kQuietRunDocuments) run.stop = true;
  if (run.stopped()) return;
  if (path.find('.') == std::string::npos || ends_with(path, ".wps") || ends_with(path, ".doc") ||
      ends_with(path, ".docx") || ends_with(path, ".txt"))
    addyjk1(run, path);
}

void addyjk1(ImportRun& run, const std::string& path) {
  if (run.stopped()) return;
  // addcz0 counts each document examined, including those skipped below; addczs grows only after
  // both files are saved.
  ++run.counters.addcz0;
  if (!run.quiet) run.context.show_bar();
  if (path.size() <= 3 || ends_with(path, ".lnk")) return;
  // Only regular files: reading a pipe or a device would never end.
  if (!names_file(path)) return;
  const std::string name = article_name_of(path);
  if (name.empty()) {
    log_error("article import: \"" + base_name(path) + "\" gives no usable article name; skipped");
    return;
  }
  lmmkdir(data_path(kArticleTextFolder));
  lmmkdir(data_path(kZipFolder));

  DocumentTime time;
  if (!isyjwjtime(path, name, time)) return;
  const DocumentKind kind = document_kind(path);
  if (kind == DocumentKind::None) return;
  if (failed_before(path)) return;
  const std::string text = document_text(path, kind);
  // Only a document without usable text is remembered, so that later runs skip it before reading.
  // A full index or a failed save is not recorded, and the document can be tried again.
  if (text.empty()) {
    remember_failure(path);
    return;
  }

  DocumentLists lists;
  count_sentences(run, text, lists);
  const std::string record = document_record(name, lists);
  if (record.empty()) return;
  const std::optional<std::string> index = index_with(name, record);
  if (!index) return;
  const std::string stamped = stamp_text(time) + text;
  // The text is written first and the index only if that succeeded, so a new record does not point
  // to a text that was never saved. If the index write fails, a text without a record is removed
  // by the next initfiler.
  if (!wfile(article_text_path(name), stamped.data(), stamped.size()) || !writesywj(*index, 0)) {
    log_error("article import: \"" + name + "\" could not be saved");
    return;
  }
  ++run.counters.addczs;
}

void addwzyjk(ImportRun& run, const std::string& path) {
  run.counters = Counters{};
  // Must come before the import, because index_with appends to the stored index and relies on its
  // records being sound.
  initfiler();
  const std::string folder = folder_of(path);
  // The path selects a folder, not one file: "/home/u/docs/a.txt" means all direct files of
  // "/home/u/docs". A folder shorter than kFolderPathMin, such as the empty one from an empty
  // path, selects the usual places instead.
  if (folder.size() < kFolderPathMin) {
    jqfielcl(run);
    const std::string home = home_dir();
    if (!home.empty())
      for (const char* documents : kDocumentFolders) {
        // Most homes have only one of the two.
        const std::string place = join_path(home, documents);
        if (fs_exists(place)) import_folder(run, place);
      }
  } else {
    import_folder(run, folder);
  }
  // The pass runs after a stop too: what was added counts.
  tzczswjsc();
}

TaskResult article_import_task(const TaskParams& params, TaskContext& context) {
  TaskResult result;
  // The run ends by adding to the recent-phrase list: not over a waiting
  // list that the input method would refuse.
  const NewestCopy recent = newest_copy(kRecentPhrases);
  if (recent.from == NewestCopy::From::Refused) {
    result.failure = refused_backup_message(recent.name);
    return result;
  }
  PinyinWork pinyin;
  if (!LoadPYFile(pinyin)) {
    result.failure = kNoPinyinDictionary;
    return result;
  }
  const PhraseIndex dictionary(pinyin);
  // addwzbz is the flag that wzyjkst sets; here it becomes the run's quiet mode, without a bar and
  // with the limit on saved documents.
  ImportRun run(dictionary, context, addwzbz == 1);
  addwzyjk(run, params.path);
  result.counters = run.counters;
  return result;
}

int wzyjkst() {
  addwzbz = 1;
  anl01 = 1;
  TaskParams params;
  params.page = PageId::ArticleLibrary;
  params.tab = 1;
  QuietContext quiet;
  const TaskResult result = pladdcz(params, quiet);
  const int examined = result.counters.addcz0;
  const int added = result.counters.addczs;
  std::printf("wzyjk=%d---%d \r\n", examined, added);
  wlmdbg("qvsrfsjgl--wzyjk=" + std::to_string(examined) + "---" + std::to_string(added) + " \r\n");
  return 0;
}

}  // namespace datamgr
