// The "FT=<date>-<time> " stamp at the start of every article text: the
// modification date (year * 10000 + month * 100 + day) and time (hour *
// 10000 + minute * 100 + second, local time) of the document it was made
// from. A document is imported again only once it is newer than its stamp.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace datamgr {

struct DocumentTime {
  int date = 0;
  int time = 0;
};

// The document's modification date and time; none when it cannot be
// examined.
std::optional<DocumentTime> document_time(const std::string& path);

// "FT=<date>-<time> ".
std::string stamp_text(const DocumentTime& time);
// The stamp at the start of an article text; none without "FT=".
std::optional<DocumentTime> read_stamp(std::string_view text);

// The article text of a document name: "<data dir>/filer/<name>.txt".
std::string article_text_path(const std::string& name);

// isyjwjtime: 1 when the document is to be imported (its text is missing,
// has no stamp or an older one; an older text is deleted), 0 when it is
// skipped (its stamp is as new or newer, or the document cannot be
// examined). `time` receives the document's date and time.
int isyjwjtime(const std::string& path, const std::string& name, DocumentTime& time);

}  // namespace datamgr
