// gen_notices --out <data folder> --record <file>...: the notices file
// "NOTICES.txt" of the install dir, from the records of what each generator
// read and wrote (tools/source/provenance.h) and the copyright files of the
// Debian packages that own what they read.
//
// One section per package whose data was read: what it is (the package's
// own summary), the files read, its copyright lines, licence and comment as
// Debian's copyright file states them for those files, and the generated
// files that carry its data (written by a generator that read it, or that
// read back a file carrying it). Then the licence texts that those terms
// ask to go with every copy. Made anew on every build from the installed
// packages, so it follows them; a licence that is not known here, a file
// no package owns or a copyright file that is missing stops the build.
#include <chrono>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "common/spawn.h"
#include "tools/notices/copyright_file.h"
#include "tools/source/output.h"

namespace {

using namespace notices;

constexpr char kNoticesFile[] = "NOTICES.txt";
constexpr char kDocFolder[] = "/usr/share/doc/";
constexpr char kCommonLicences[] = "/usr/share/common-licenses/";

// A licence as copyright files name it, and the texts its terms ask to go
// with every copy: files of /usr/share/common-licenses, or the text the
// copyright file's own License paragraph gives.
struct LicenceRule {
  const char* name;
  std::vector<const char*> common_texts;
  bool own_text;
};
const LicenceRule kLicences[] = {
    // "You must give any other recipients ... a copy of this License" (4a).
    {"Apache-2.0", {"Apache-2.0"}, false},
    // The LGPL 3 is a set of permissions added to the GPL 3, whose text
    // goes with every copy (GPL 3, section 4), and asks for both.
    {"LGPL-3", {"LGPL-3", "GPL-3"}, false},
    {"LGPL-3.0", {"LGPL-3", "GPL-3"}, false},
    {"LGPL-3+", {"LGPL-3", "GPL-3"}, false},
    // "give any other recipients of the Library a copy of this License" (1).
    {"LGPL-2.1", {"LGPL-2.1"}, false},
    {"LGPL-2.1+", {"LGPL-2.1"}, false},
    // "each copy contains the above copyright notice and this license" (2).
    {"SIL-1.1", {}, true},
    {"OFL-1.1", {}, true},
    // Asks nothing of copies.
    {"CC0-1.0", {}, false},
};

const LicenceRule& licence_rule(const std::string& name, const std::string& package) {
  for (const LicenceRule& rule : kLicences)
    if (name == rule.name) return rule;
  throw std::runtime_error("the licence \"" + name + "\" of " + package +
                           " is not known to gen_notices: add it to kLicences with the texts its terms ask to "
                           "go with copies");
}

// Licences that a copyright file's Comment names for the works a package's
// data was refined from ("opencc (Apache License version 2)", "moedict.tw
// (CC0 1.0)"): their terms reach the copies too.
const std::pair<const char*, const char*> kCommentLicences[] = {
    {"Apache License version 2", "Apache-2.0"},
    {"CC0 1.0", "CC0-1.0"},
};

// Installed files built from upstream files of another name: the Files
// pattern of the copyright file that covers what they were built from.
const std::map<std::string, std::string> kBuiltFrom = {
    {"zh_CN.lm", "data/lm*.xz"},   // libime's language model
    {"sc.dict", "data/dict*.xz"},  // libime's Pinyin dictionary
};

// What one generator read and wrote.
struct Record {
  std::set<std::string> sources;  // outside files
  std::set<std::string> inputs;   // files of the data folder read back
  std::set<std::string> outputs;
};

Record read_record(const std::string& path) {
  std::ifstream in(path);
  if (!in) throw std::runtime_error("cannot read the generator record " + path);
  Record record;
  std::string line;
  while (std::getline(in, line)) {
    const std::size_t space = line.find(' ');
    if (space == std::string::npos) continue;
    const std::string kind = line.substr(0, space), name = line.substr(space + 1);
    if (kind == "source") record.sources.insert(name);
    else if (kind == "input") record.inputs.insert(name);
    else if (kind == "output") record.outputs.insert(name);
  }
  return record;
}

// Generated file -> the outside files whose data it carries: its
// generator's own, and those of the generated files that generator read.
std::map<std::string, std::set<std::string>> carried_sources(const std::vector<Record>& records) {
  std::map<std::string, std::set<std::string>> carried;
  for (bool changed = true; changed;) {
    changed = false;
    for (const Record& r : records) {
      std::set<std::string> sources = r.sources;
      for (const std::string& input : r.inputs) sources.insert(carried[input].begin(), carried[input].end());
      for (const std::string& output : r.outputs) {
        std::set<std::string>& mine = carried[output];
        const std::size_t before = mine.size();
        mine.insert(sources.begin(), sources.end());
        changed = changed || mine.size() != before;
      }
    }
  }
  return carried;
}

std::string command_output(const ArgVector& argv) {
  std::string out;
  const ProcessResult result = spawn_capture(argv, out, 1 << 20, std::chrono::seconds(60));
  if (!result.exited_with(0)) return {};
  return out;
}

// The package of a line of `dpkg-query -S` ("pkg1:arch, pkg2: path" ->
// "pkg1", the path into `path`); empty for a diversion's line.
std::string owner_line(const std::string& line, std::string& path) {
  if (line.rfind("diversion by ", 0) == 0) return {};
  const std::size_t colon = line.find(": ");
  if (colon == std::string::npos) return {};
  path = line.substr(colon + 2);
  return line.substr(0, line.find_first_of(",:"));
}

// The package that installed `path` ("pkg:arch: path" -> "pkg").
std::string package_of(const std::string& path) {
  std::istringstream lines(command_output({"dpkg-query", "-S", "--", path}));
  std::string line, owned;
  while (std::getline(lines, line)) {
    const std::string package = owner_line(line, owned);
    if (!package.empty()) return package;
  }
  throw std::runtime_error("no installed package owns " + path + ", so its terms are unknown");
}

// The package of each of `paths`. Every dpkg-query -S reads dpkg's whole
// file lists (a second or more on a loaded machine), so all the paths go
// to one call, whose lines name the paths they answer; one that call does
// not answer by its own name (none owns it, or dpkg records it under
// another spelling) is asked alone, as package_of has always asked.
std::map<std::string, std::string> packages_of(const std::set<std::string>& paths) {
  std::map<std::string, std::string> owners;
  if (paths.empty()) return owners;
  ArgVector argv{"dpkg-query", "-S", "--"};
  argv.insert(argv.end(), paths.begin(), paths.end());
  // The call ends with status 1 when any path has no owner; the lines of
  // the others still count.
  std::string out;
  spawn_capture(argv, out, 1 << 20, std::chrono::seconds(60));
  std::istringstream lines(out);
  std::string line, owned;
  while (std::getline(lines, line)) {
    const std::string package = owner_line(line, owned);
    if (!package.empty() && paths.count(owned)) owners.emplace(owned, package);
  }
  for (const std::string& path : paths)
    if (!owners.count(path)) owners.emplace(path, package_of(path));
  return owners;
}

std::string read_text(const std::string& path, const std::string& what) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + what + " " + path);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

std::string indented(const std::string& text, const std::string& indent = "  ") {
  std::string out;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) out += (line.empty() ? std::string() : indent + line) + "\n";
  return out;
}

std::string joined(const std::set<std::string>& items, const std::string& separator) {
  std::string out;
  for (const std::string& item : items) out += (out.empty() ? "" : separator) + item;
  return out;
}

// The words of a value, one blank apart.
std::string words(const std::string& value) {
  std::istringstream in(value);
  std::string word, out;
  while (in >> word) out += (out.empty() ? "" : " ") + word;
  return out;
}

std::string base_name(const std::string& path) { return path.substr(path.rfind('/') + 1); }

// One licence text of the closing part: where it comes from, whom it is for.
struct LicenceText {
  std::string title;
  std::string text;
  std::set<std::string> packages;
};

class Notices {
 public:
  explicit Notices(const std::vector<Record>& records) : carried_(carried_sources(records)) {
    for (const Record& r : records) all_outputs_.insert(r.outputs.begin(), r.outputs.end());
    std::set<std::string> read;
    for (const auto& [output, sources] : carried_) read.insert(sources.begin(), sources.end());
    for (const auto& [source, package] : packages_of(read)) by_package_[package].files_read.insert(source);
    for (auto& [package, source] : by_package_)
      for (const auto& [output, sources] : carried_)
        for (const std::string& read : source.files_read)
          if (sources.count(read)) source.carriers.insert(output);
  }

  std::string text() {
    std::string sections;
    int number = 0;
    for (const auto& [package, source] : by_package_) sections += section(++number, package, source);
    std::string out =
        "Notices for the data of divovazedu\n"
        "==================================\n\n"
        "The dictionaries, tables and models in this folder were generated when the\n"
        "program was built, from the data of the Debian packages below: selected,\n"
        "converted, reordered and combined with other data, so each is a modified copy\n"
        "of the data it was made from. Each section names a source, its copyright and\n"
        "licence as Debian's copyright file of the package states them, and the files\n"
        "of this folder that carry its data (every file made by a generator that read\n"
        "it, so a list may name more files than hold its data, never fewer). The\n"
        "licence texts those terms ask to go with every copy follow the sections.\n\n";
    out += sections;
    std::set<std::string> own;
    for (const std::string& output : all_outputs_)
      if (carried_[output].empty()) own.insert(output);
    out += "Made from no outside data (the project's own work): " + joined(own, ", ") + ".\n\n";
    out += "Licence texts\n=============\n";
    for (const auto& [key, licence] : texts_) {
      out += "\n--- " + licence.title + ", for the data of " + joined(licence.packages, ", ") + " ---\n\n";
      out += licence.text;
      if (!licence.text.empty() && licence.text.back() != '\n') out += '\n';
    }
    return out;
  }

 private:
  struct Source {
    std::set<std::string> files_read;
    std::set<std::string> carriers;
  };

  std::string section(int number, const std::string& package, const Source& source) {
    const std::string about = command_output({"dpkg-query", "-W", "-f", "${Version}\t${binary:Summary}", package});
    const std::size_t tab = about.find('\t');
    if (tab == std::string::npos) throw std::runtime_error("dpkg-query knows no package " + package);
    const std::string heading =
        std::to_string(number) + ". " + about.substr(tab + 1) + " (Debian package " + package + " " +
        about.substr(0, tab) + ")";
    std::string out = heading + "\n" + std::string(heading.size(), '-') + "\n";
    out += "Read at build time: " + joined(source.files_read, ", ") + "\n";
    out += "Carried by: " + joined(source.carriers, ", ") + "\n";
    const std::string copyright_path = kDocFolder + package + "/copyright";
    const CopyrightFile file = parse_copyright(read_text(copyright_path, "the copyright file"));
    out += "Terms, from " + copyright_path + ":\n";
    if (!file.machine_readable) {
      // Free text: its copyright lines here, the whole file below.
      for (const std::string& line : copyright_lines(file.text)) out += "  " + line + "\n";
      add_text("the copyright file of " + package + " (" + copyright_path + ")", file.text, package);
      out += "  (the whole file, with its licence, is under Licence texts)\n\n";
      return out;
    }
    const CopyrightParagraph& header = file.paragraphs.front();
    if (!header.field("Upstream-Name").empty() || !header.field("Source").empty())
      out += "  Upstream: " + header.field("Upstream-Name") + " " + first_line(header.field("Source")) + "\n";
    std::set<const CopyrightParagraph*> shown;
    for (const std::string& read : source.files_read) {
      const CopyrightParagraph* p = covering(file, read, package);
      if (!shown.insert(p).second) continue;
      out += "  Files: " + words(p->field("Files")) + "\n";
      out += "  Copyright:\n" + indented(p->field("Copyright"), "    ");
      const std::string licence = p->field("License");
      out += "  License: " + first_line(licence) + "\n";
      if (!later_lines(licence).empty()) out += indented(later_lines(licence), "    ");
      if (!p->field("Comment").empty()) out += "  Comment:\n" + indented(p->field("Comment"), "    ");
      for (const std::string& name : licence_names(licence)) add_licence(file, name, package);
      for (const auto& [phrase, name] : kCommentLicences)
        if (p->field("Comment").find(phrase) != std::string::npos) add_licence(file, name, package);
    }
    return out + "\n";
  }

  const CopyrightParagraph* covering(const CopyrightFile& file, const std::string& read, const std::string& package) {
    const auto built = kBuiltFrom.find(base_name(read));
    if (built == kBuiltFrom.end()) {
      const CopyrightParagraph* p = paragraph_covering(file, read);
      if (!p) throw std::runtime_error("the copyright file of " + package + " covers no file " + read);
      return p;
    }
    for (const CopyrightParagraph& p : file.paragraphs) {
      std::istringstream patterns(p.field("Files"));
      std::string pattern;
      while (patterns >> pattern)
        if (pattern == built->second) return &p;
    }
    throw std::runtime_error("the copyright file of " + package + " no longer names " + built->second + ", which " +
                             read + " is built from");
  }

  void add_licence(const CopyrightFile& file, const std::string& name, const std::string& package) {
    const LicenceRule& rule = licence_rule(name, package);
    for (const char* common : rule.common_texts) {
      const std::string path = std::string(kCommonLicences) + common;
      add_text(std::string(common) + " (" + path + ")", read_text(path, "the licence text"), package);
    }
    if (rule.own_text) {
      const std::string text = standalone_licence_text(file, name);
      if (text.empty()) throw std::runtime_error("the copyright file of " + package + " gives no text of " + name);
      add_text(name + ", as the copyright file of " + package + " gives it", text, package);
    }
  }

  void add_text(const std::string& title, const std::string& text, const std::string& package) {
    LicenceText& licence = texts_[title];
    licence.title = title;
    licence.text = text;
    licence.packages.insert(package);
  }

  std::map<std::string, std::set<std::string>> carried_;
  std::set<std::string> all_outputs_;
  std::map<std::string, Source> by_package_;
  std::map<std::string, LicenceText> texts_;  // by title: each text once
};

std::vector<std::string> g_records;

void generate(const OutputDir& out) {
  if (g_records.empty()) throw std::runtime_error("no generator record given (--record <file>)");
  std::vector<Record> records;
  for (const std::string& path : g_records) records.push_back(read_record(path));
  Notices notices(records);
  const std::string text = notices.text();
  out.write(kNoticesFile, text);
  std::printf("%s: %zu bytes\n", kNoticesFile, text.size());
}

}  // namespace

int main(int argc, char** argv) {
  for (int i = 1; i + 1 < argc; ++i)
    if (std::string(argv[i]) == "--record") g_records.push_back(argv[i + 1]);
  return run_generator("gen_notices", argc, argv, &generate);
}
