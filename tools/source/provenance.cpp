/*
 * Collects (kind, name) pairs from any thread in one locked set, so repeated notes collapse into
 * one line and the record comes out sorted: input, then output, then source.
 */
#include "tools/source/provenance.h"

#include <mutex>
#include <set>
#include <utility>

namespace {

// A generator may read on several threads.
std::mutex g_mutex;
std::set<std::pair<std::string, std::string>> g_lines;  // (kind, name)

void note(const char* kind, const std::string& name) {
  const std::lock_guard<std::mutex> lock(g_mutex);
  g_lines.emplace(kind, name);
}

}  // namespace

void note_source(const std::string& path) { note("source", path); }
void note_input(const std::string& name) { note("input", name); }
void note_output(const std::string& name) { note("output", name); }

std::string provenance_record() {
  // Held for the whole loop: an insert from another thread would race with the iteration.
  const std::lock_guard<std::mutex> lock(g_mutex);
  std::string out;
  for (const auto& [kind, name] : g_lines) out += kind + " " + name + "\n";
  return out;
}
