/*
 * Picks the copy of a user file that an edit should start from, and writes the edited bytes back
 * to the file and its backup. Reading and saving both ask pending_backup_name for the backup, and
 * an empty name means there is none to consider. Results come back as values, which the two
 * message functions help turn into text for the user.
 */
#include "datamgr/pending_copy.h"

#include "common/dataload.h"
#include "common/debuglog.h"
#include "common/fileio.h"
#include "datamgr/user_file.h"

namespace datamgr {

NewestCopy newest_copy(std::string_view file) {
  NewestCopy copy;
  copy.name = std::string(file);
  const std::string_view backup = pending_backup_name(file);
  // The defaults already answer this case: from is File and name is the file itself.
  if (backup.empty()) return copy;
  switch (pending_backup_verdict(backup, file)) {
    case kBackupFolded:
      copy.from = NewestCopy::From::Pending;
      copy.name = std::string(backup);
      break;
    case kBackupDamaged:
    case kBackupSetAside:
      // Building on the file would overwrite the backup that the next
      // load keeps aside for the user; building on the backup would spread
      // what the load refuses.
      log_error("data manager: " + std::string(backup) + " waits for the input method but fails its check");
      copy.from = NewestCopy::From::Refused;
      copy.name = std::string(backup);
      break;
    // Any other verdict also keeps those defaults, even though a backup name exists.
    default:
      break;
  }
  return copy;
}

std::string refused_backup_message(std::string_view backup) {
  return "待载入的" + std::string(backup) + "未通过检查，请重启输入法后再操作！";
}

SaveOutcome save_with_pending_copy(std::string_view file, std::string_view bytes) {
  if (!lmwsjwj(file, bytes.data(), bytes.size())) {
    log_error("data manager: " + std::string(file) + " could not be saved; nothing was changed");
    return SaveOutcome::NotSaved;
  }
  const std::string_view backup = pending_backup_name(file);
  // With an empty name the || skips the second write, so Saved can mean one write or two.
  if (backup.empty() || lmwsjwj(backup, bytes.data(), bytes.size())) return SaveOutcome::Saved;
  log_error("data manager: " + std::string(file) + " was saved, but its backup " + std::string(backup) +
            " could not be written");
  return SaveOutcome::SavedWithoutBackup;
}

std::string save_outcome_message(SaveOutcome outcome) {
  switch (outcome) {
    case SaveOutcome::Saved:
      return {};
    case SaveOutcome::NotSaved:
      return kWriteFailed;
    case SaveOutcome::SavedWithoutBackup:
      return kSavedWithoutBackup;
  }
  // Reached only by a value outside the enumerators, which then reads like Saved.
  return {};
}

}  // namespace datamgr
