// validate_data <folder> [check-name...]: runs every check (or the named
// ones) against a generated data folder; exit status 1 when any fails.
#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>

#include "tools/validate/check.h"

// Collects check functions, runs them against one data folder and turns recorded failures into
// output and an exit status. CheckRegistration adds a name and function to the list, and main
// walks that list with a single CheckContext, which reads the files and counts failures. The list
// is a static inside the function, so it is built on first use and a registration made before main
// finds it ready.
std::vector<RegisteredCheck>& registered_checks() {
  static std::vector<RegisteredCheck> checks;
  return checks;
}

CheckRegistration::CheckRegistration(const char* name, CheckFunction fn) {
  registered_checks().push_back({name, fn});
}

std::string CheckContext::read(std::string_view name) {
  std::ifstream in(dir_ + "/" + std::string(name), std::ios::binary);
  if (!in) {
    fail("missing file " + std::string(name));
    // Callers take the empty string as their sign to stop; the failure is already counted.
    return {};
  }
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

bool CheckContext::exists(std::string_view name) const { return size(name) >= 0; }

long CheckContext::size(std::string_view name) const {
  struct stat st {};
  if (::stat((dir_ + "/" + std::string(name)).c_str(), &st) != 0) return -1;
  return static_cast<long>(st.st_size);
}

void CheckContext::fail(const std::string& message) {
  ++failures_;
  std::printf("FAIL %s: %s\n", check_.c_str(), message.c_str());
}

bool CheckContext::expect(bool condition, const std::string& message) {
  if (!condition) fail(message);
  return condition;
}

void CheckContext::note(const std::string& message) {
  std::printf("     %s: %s\n", check_.c_str(), message.c_str());
}

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s <data folder> [check...]\n", argv[0]);
    return 2;
  }
  CheckContext ctx(argv[1]);
  int run = 0, failed = 0;
  for (const RegisteredCheck& check : registered_checks()) {
    bool wanted = argc == 2;
    for (int i = 2; i < argc; ++i) wanted = wanted || std::strcmp(argv[i], check.name) == 0;
    if (!wanted) continue;
    // The context's count runs on across checks, so only the difference shows whether this one
    // failed.
    const int before = ctx.failures();
    ctx.set_check(check.name);
    check.fn(ctx);
    ++run;
    if (ctx.failures() != before) ++failed;
    else std::printf("ok   %s\n", check.name);
  }
  std::printf("validate: %d checks passed, %d failed\n", run - failed, failed);
  // Requiring at least one run makes a call whose names match no check end with status 1.
  return failed == 0 && run > 0 ? 0 : 1;
}
