// Documents that gave no article text (unreadable, too short, a ".docx"
// whose part is refused), remembered with their size and modification time
// in "wzsbwj.txt" of the data dir, so that the import, which the
// input-method process starts at every typing pause, does not unpack and
// scan them again and again. A document is tried again once it changes.
#pragma once

#include <cstddef>
#include <string>

namespace datamgr {

inline constexpr char kFailedDocumentsFile[] = "wzsbwj.txt";
// The newest this many failures are kept.
inline constexpr std::size_t kFailedDocumentsMax = 256;

// Whether the document failed before and has not changed since.
bool failed_before(const std::string& path);
// Remembers that the document, as it is now, gave no text.
void remember_failure(const std::string& path);

}  // namespace datamgr
