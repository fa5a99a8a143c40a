// Debian's copyright file of a package (/usr/share/doc/<package>/copyright):
// in the machine-readable format (paragraphs of "Field: value" lines, with
// continuation lines that start with a blank, " ." for an empty line), or
// free text, which is then taken whole.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace notices {

struct CopyrightParagraph {
  // Field name -> value: the first line's text, then one line per
  // continuation line (its first blank taken off, " ." read as empty; the
  // lines of Files and Copyright trimmed). An empty first line is left out.
  std::map<std::string, std::string> fields;
  std::string field(const std::string& name) const;
};

struct CopyrightFile {
  std::string text;              // the file as read
  bool machine_readable = false;  // it starts with a "Format:" line
  std::vector<CopyrightParagraph> paragraphs;  // in file order; the first is the header
};

CopyrightFile parse_copyright(const std::string& text);

// Whether a Files pattern ("*", "fonts/*", "data/lm*.xz") matches a path or
// any tail of it after a '/': an installed path keeps only the end of the
// source tree's path. '*' matches any characters, '/' included, and '?' one.
bool pattern_matches(const std::string& pattern, const std::string& path);

// The Files paragraph that covers `path`: of those with a pattern that
// matches it, the last, as the format says. Null when none does.
const CopyrightParagraph* paragraph_covering(const CopyrightFile& file, const std::string& path);

// The licence names of a License field's first line: "Expat and
// BSD-3-Clause", "public-domain or Expat" -> each name.
std::vector<std::string> licence_names(const std::string& license_field);

// The first line of a field's value, and the lines after it.
std::string first_line(const std::string& value);
std::string later_lines(const std::string& value);

// The text a standalone License paragraph gives for `name` ("" when the
// file has none): the lines after its first.
std::string standalone_licence_text(const CopyrightFile& file, const std::string& name);

// Lines of free text that state a copyright ("Copyright © 1991-2005 ...").
std::vector<std::string> copyright_lines(const std::string& text);

}  // namespace notices
