// Saving the user's learned data from the data block (wlmyjwj).
//
// What is written follows the dictionary that is loaded, as its tags say,
// not the mode the settings are in by now: a save made just before a mode
// reload still finds the old mode's learning in the block and keeps it.
// Every file is replaced atomically; a failed write is logged, the others
// still run, and lmstrat3 stays set so the next save tries again.

#include <atomic>
#include <cstring>

#include "common/block_files.h"
#include "common/data_freeform.h"
#include "common/data_places.h"
#include "common/dataload.h"
#include "common/debuglog.h"
#include "common/settings.h"

namespace {

// Letter blocks begin "aa" and the first character of the mode's list.
constexpr char kPinyinLetterBlocks[] = "aa\xB0\xA1";
constexpr char kWubiLetterBlocks[] = "aa\xB9\xA4";
constexpr std::uint32_t kWubiDictMin = 2000;

bool starts_with(const char* at, const char* prefix) {
  return std::strncmp(at, prefix, std::strlen(prefix)) == 0;
}

char* memo(char* base) { return base + lmmem0.memo_off; }
char* attributes(char* base) { return base + lmmem0.hzbs_off; }

// Collects the outcome of the writes of one save.
class SaveRun {
 public:
  void write(std::string_view name, const char* data, std::size_t length,
             Stored how = Stored::kPlain) {
    ok_ = save_block_bytes(name, data, length, how) && ok_;
  }
  void require(bool ok) { ok_ = ok && ok_; }
  bool ok() const { return ok_; }

 private:
  bool ok_ = true;
};

void write_letter_blocks(SaveRun& run, char* base, const char* name, const char* first) {
  const char* blocks = memo(base) + kLetterBlocksAt;
  if (starts_with(blocks, first)) run.write(name, blocks, kLetterBlocksBytes);
}

void write_sentences(SaveRun& run, char* base) {
  run.write("cwbzlcz1.zvd", base + lmmem0.sentmem_off, kSentenceBytes);
}

// The automatic-phrase list as far as it reaches now; the length word is
// brought up to date first, so entries made since the load are written.
void write_auto_phrases(SaveRun& run, char* base) {
  if (!guards_hold(base, lmmem0.autocz_off, kGuardFar)) return;
  const std::uint32_t length = auto_phrase_extent(base);
  set_auto_phrase_length(base, length);
  run.write("aotowbcz.zvd", base + lmmem0.autocz_off, length, Stored::kScrambled0);
}

// The files both dictionary modes share.
void write_common(SaveRun& run, char* base) {
  if (guards_hold(base, lmmem0.gbchars_off, lmmem0.gbchars_len + 2))
    run.write("lumodhz.zvd", base + lmmem0.gbchars_off, lmmem0.gbchars_len);
  if (guards_hold(base, lmmem0.gbkchars_off, lmmem0.gbkchars_len + 2))
    run.write("lmgbkhz.zvd", base + lmmem0.gbkchars_off, lmmem0.gbkchars_len);
  write_sentences(run, base);
  write_auto_phrases(run, base);
  run.write("lmwbcmxz.zvd", memo(base), lmmem0.memo_len);
  run.write("lmdhzcm.zvd", memo(base) + kDoubleCharMemoOff, kDoubleCharMemoSize);
  if (run.ok()) lmstrat3 = 0;
}

// The Pinyin files and the common ones; false when the dictionary is
// damaged, in which case nothing of the mode is written.
bool save_pinyin(SaveRun& run, char* base) {
  char* dict = base + lmmem0.dict_off;
  if (ifpyczwjjg(dict) != 0) {
    wlmdbg("ifpyczwjjg-000000wParam=0 ");
    log_error(
        "save: the Pinyin dictionary in memory is damaged; it and the user tables are not written");
    xzwberrbz0 = 2;
    run.require(false);
    return false;
  }
  lmmem0.pydict_len = getpyczlong0(dict + 2, 26);
  run.write("lumopyck.zvd", dict, lmmem0.pydict_len, Stored::kScrambled0);
  run.write("cyoutdhz.zvd", attributes(base) + kSyllableMruOff, kSyllableMruSaved,
            Stored::kScrambled1);
  write_letter_blocks(run, base, "lmpyjm2.txt", kPinyinLetterBlocks);
  run.write("pycz23.txt", memo(base) + kRecentListOff, kRecentPinyinSaved);
  write_common(run, base);
  return true;
}

// The Wubi recent-phrase list, when normal Wubi has one (it begins with a
// blank): the list the free-form mode loads too.
void write_wubi_recent_list(SaveRun& run, char* base) {
  const char* list = wubi_recent_list(base);
  if (list && list[0] == ' ') run.write(kWubiRecentFile, list, kWubiRecentListSize);
}

void save_wubi(SaveRun& run, char* base) {
  write_wubi_recent_list(run, base);
  SaveRun dictionary;
  dictionary.write("lumocyzk.zvd", base + lmmem0.dict_off, lmmem0.dict_len);
  if (dictionary.ok()) addcd = subcd = 0;
  run.require(dictionary.ok());
  write_common(run, base);
}

// Free-form Wubi keeps its recent phrases and letter blocks in memo; its
// library is read-only here.
void save_free_form(SaveRun& run, char* base) {
  if (const char* list = wubi_recent_list(base)) run.write(kWubiRecentFile, list, kWubiRecentListSize);
  write_letter_blocks(run, base, "lmwbjm2.txt", kWubiLetterBlocks);
  write_sentences(run, base);
}

// Privacy mode: the counts and the settings, nothing learned.
int save_counts_only() {
  const bool ok = Wlumotj() && writeszsj();
  if (ok) tjstrat = 0;
  return ok ? 1 : 0;
}

std::atomic<void (*)()> outside_load{nullptr};
std::atomic<bool (*)()> outside_save{nullptr};

bool save_outside_learning() {
  const auto save = outside_save.load();
  return !save || save();
}

}  // namespace

void set_outside_learning(OutsideLearning learning) {
  outside_load = learning.load;
  outside_save = learning.save;
}

void load_outside_learning() {
  if (const auto load = outside_load.load()) load();
}

int wlmyjwj(char* base) {
  if (lmstrat3 == 0) return tjstrat != 0 ? save_counts_only() : 1;
  if (lmmem0.kzck_off < 10 || !base) return 1;
  SaveRun run;
  run.require(Wlumotj());
  run.require(writeszsj());
  if (run.ok()) tjstrat = 0;
  // Before the mode's files: a completed save of those clears lmstrat3.
  run.require(save_outside_learning());

  const char* dict = base + lmmem0.dict_off;
  bool sentences_written = false;
  if (szsj1.english_mode != 1) {
    if (starts_with(dict, kTagPinyin)) {
      if (dict_tags_are(base, kTagPinyin)) sentences_written = save_pinyin(run, base);
    } else if (lmmem0.dict_len >= kWubiDictMin && dict_tags_are(base, kTagWubi)) {
      save_wubi(run, base);
      sentences_written = true;
    }
  }
  if (starts_with(dict, kTagFreeForm)) {
    if (dict_tags_are(base, kTagFreeForm)) save_free_form(run, base);
  } else if (!sentences_written) {
    write_sentences(run, base);
  }
  if (!run.ok()) log_error("save: some user data could not be written; it stays pending");
  return run.ok() ? 1 : 0;
}
