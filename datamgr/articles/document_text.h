// Turning one document into cleaned GB text for the article library:
// ".docx" extraction, encoding detection and conversion of text files, the
// UTF-16LE scan of binary ".doc"/".wps" files, and the final cleaning.
//
// The importer picks the steps by the document's kind and calls them in
// order: read (".docx": docxzip), ishzbm0 (text kinds), the binary scan
// (binary kinds and texts whose encoding is not recognised), cleaning.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace datamgr {

// Largest document file the importer reads (larger ones are skipped).
inline constexpr std::size_t kDocumentSizeMax = 64u << 20;

// The text of a ".docx" file: its "word/document.xml" part, unpacked by
// "unzip" into a pipe (never to disk), read whole (at most `max` bytes; the
// part may well be larger than the compressed ".docx") and stripped of its
// tags. Empty when the part cannot be had or unpacks to more than
// kDocumentSizeMax bytes, whatever the archive declares. The text is the part's own encoding (UTF-8);
// ishzbm0 turns it into GB.
std::string docxzip(const std::string& path, std::size_t max);
// Keeps only the bytes after a '>' and before the next '<'.
std::string xmlcl(std::string_view xml);

// Encoding results of ishzbm0.
enum : int {
  kEncodingGb = 0,
  kEncodingUtf32Be = 1,
  kEncodingUtf32Le = 2,
  kEncodingUtf16Be = 3,
  kEncodingUtf16Le = 4,
  kEncodingUtf8 = 5,
  kEncodingUnknown = 6,
};
// Detects the encoding of `text` and converts it to GB in place; returns
// one of the values above. With kEncodingUnknown `text` holds the
// unconverted bytes again.
int ishzbm0(std::string& text);
bool is_utf8(std::string_view text);
bool is_gbk(std::string_view text);
// The byte-order guess for text without a byte-order mark: 1 UTF-16BE,
// 2 UTF-16LE, 0 none.
int isuncodebm(std::string_view text);

// One UTF-16 code unit of a binary document as a GB code (lead byte in the
// low 8 bits), or 0 when it is not taken as text.
std::uint16_t docgb(std::uint16_t unit);
// The text runs of a binary document read as UTF-16LE units, as GB; short
// runs are replaced by "#*" markers.
std::string extract_binary_text(std::string_view bytes);

// The cleaning every kind goes through: GB characters, at most two ASCII
// bytes after each, markers dropped.
std::string clean_article_text(std::string_view text);

}  // namespace datamgr
