// Command line and output of a generator: `<generator> --out <folder>
// [--sources <file>]`; with --sources, a record of the outside files it read
// and the files it read back and wrote (tools/source/provenance.h).
#pragma once

#include <string>
#include <string_view>

class OutputDir {
 public:
  // Parses --out (required); exits with a usage line when it is missing.
  OutputDir(int argc, char** argv);
  explicit OutputDir(std::string dir) : dir_(std::move(dir)) {}

  const std::string& dir() const { return dir_; }
  std::string path(std::string_view name) const;
  // Writes the whole file; throws std::runtime_error on failure.
  void write(std::string_view name, std::string_view bytes) const;
  // Reads a file written earlier by this or another generator.
  std::string read(std::string_view name) const;

 private:
  std::string dir_;
};

// Runs a generator body, reporting an exception as one line and status 1.
int run_generator(const char* name, int argc, char** argv, void (*body)(const OutputDir&));

// Little-endian appends for binary records.
void put_u16(std::string& out, unsigned value);
void put_u24(std::string& out, unsigned long value);
void put_u32(std::string& out, unsigned long value);
