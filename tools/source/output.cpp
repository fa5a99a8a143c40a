/*
 * Gives a generator its output folder, its exit status and the byte order of its binary fields.
 * run_generator parses the command line, hands the folder to the body and, once that returns,
 * saves the provenance record if one was asked for. Reads and writes made through the folder
 * object are noted on the way, so the record has to come after the body.
 */
#include "tools/source/output.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "tools/source/provenance.h"

OutputDir::OutputDir(int argc, char** argv) {
  // A trailing --out has no value after it and is not looked at; when the option is repeated, the
  // last one wins.
  for (int i = 1; i + 1 < argc; ++i)
    if (std::strcmp(argv[i], "--out") == 0) dir_ = argv[i + 1];
  if (dir_.empty()) {
    std::fprintf(stderr, "usage: %s --out <folder>\n", argc > 0 ? argv[0] : "generator");
    std::exit(2);
  }
  std::filesystem::create_directories(dir_);
}

std::string OutputDir::path(std::string_view name) const { return dir_ + "/" + std::string(name); }

namespace {

// Writes a temporary file beside the target and renames it over the target.
void write_whole_file(const std::string& target, std::string_view bytes) {
  const std::string tmp = target + ".tmp";
  {
    std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) throw std::runtime_error("cannot write " + tmp);
  }
  // The block above has closed the stream before the rename, and a throw there leaves the earlier
  // target untouched.
  std::filesystem::rename(tmp, target);
}

}  // namespace

void OutputDir::write(std::string_view name, std::string_view bytes) const {
  write_whole_file(path(name), bytes);
  note_output(std::string(name));
}

std::string OutputDir::read(std::string_view name) const {
  std::ifstream in(path(name), std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path(name));
  note_input(std::string(name));
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

namespace {

// The value of `--sources`, or "" when it is not given.
std::string sources_record_path(int argc, char** argv) {
  for (int i = 1; i + 1 < argc; ++i)
    if (std::strcmp(argv[i], "--sources") == 0) return argv[i + 1];
  return {};
}

}  // namespace

int run_generator(const char* name, int argc, char** argv, void (*body)(const OutputDir&)) {
  try {
    const OutputDir out(argc, argv);
    body(out);
    const std::string record = sources_record_path(argc, argv);
    if (!record.empty()) {
      const std::filesystem::path parent = std::filesystem::path(record).parent_path();
      if (!parent.empty()) std::filesystem::create_directories(parent);
      // Written directly rather than through OutputDir::write, so the record does not list itself.
      write_whole_file(record, provenance_record());
    }
    return 0;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s: %s\n", name, e.what());
    return 1;
  }
}

void put_u16(std::string& out, unsigned value) {
  out += static_cast<char>(value & 0xFF);
  out += static_cast<char>((value >> 8) & 0xFF);
}

void put_u24(std::string& out, unsigned long value) {
  // Lowest byte first: 0x123456 is appended as 56 34 12, and bits above the 24th are dropped.
  for (int i = 0; i < 3; ++i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
}

void put_u32(std::string& out, unsigned long value) {
  for (int i = 0; i < 4; ++i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
}
