#include "tools/source/output.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

OutputDir::OutputDir(int argc, char** argv) {
  for (int i = 1; i + 1 < argc; ++i)
    if (std::strcmp(argv[i], "--out") == 0) dir_ = argv[i + 1];
  if (dir_.empty()) {
    std::fprintf(stderr, "usage: %s --out <folder>\n", argc > 0 ? argv[0] : "generator");
    std::exit(2);
  }
  std::filesystem::create_directories(dir_);
}

std::string OutputDir::path(std::string_view name) const { return dir_ + "/" + std::string(name); }

void OutputDir::write(std::string_view name, std::string_view bytes) const {
  const std::string target = path(name);
  const std::string tmp = target + ".tmp";
  {
    std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) throw std::runtime_error("cannot write " + tmp);
  }
  std::filesystem::rename(tmp, target);
}

std::string OutputDir::read(std::string_view name) const {
  std::ifstream in(path(name), std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path(name));
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

int run_generator(const char* name, int argc, char** argv, void (*body)(const OutputDir&)) {
  try {
    const OutputDir out(argc, argv);
    body(out);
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
  for (int i = 0; i < 3; ++i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
}

void put_u32(std::string& out, unsigned long value) {
  for (int i = 0; i < 4; ++i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
}
