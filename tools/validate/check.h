// The validator's checks: each checks one group of generated files against
// what their readers rely on.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

class CheckContext {
 public:
  explicit CheckContext(std::string dir) : dir_(std::move(dir)) {}
  // The whole file; records a failure (and returns "") when it is missing.
  std::string read(std::string_view name);
  bool exists(std::string_view name) const;
  long size(std::string_view name) const;
  // Records a failure of the current check.
  void fail(const std::string& message);
  // Records a failure unless `condition` holds; returns condition.
  bool expect(bool condition, const std::string& message);
  // A line for the report (counts and sizes).
  void note(const std::string& message);

  const std::string& dir() const { return dir_; }
  int failures() const { return failures_; }
  void set_check(std::string name) { check_ = std::move(name); }

 private:
  std::string dir_;
  std::string check_;
  int failures_ = 0;
};

using CheckFunction = void (*)(CheckContext&);

struct CheckRegistration {
  CheckRegistration(const char* name, CheckFunction fn);
};

struct RegisteredCheck {
  const char* name;
  CheckFunction fn;
};
std::vector<RegisteredCheck>& registered_checks();

// DIVOVAZEDU_CHECK(wubi_code_table) { ctx.expect(...); }
#define DIVOVAZEDU_CHECK(name)                                 \
  static void check_##name(CheckContext& ctx);                 \
  static CheckRegistration register_##name(#name, &check_##name); \
  static void check_##name(CheckContext& ctx)
