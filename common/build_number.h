// Build numbers: the digit 0 to 4 that ends the installed names of the
// input-method process and the data manager ("qvsrfz%d", "qvsrfsjgl%d"), and
// the record "qvrunbz.txt" that keeps a build choice.
//
// One encoding serves every reader and writer of the record: its "QVRK="
// value n from 1 to 5 stands for build n - 1, and 0 for "no choice". The
// add-on's starter writes and reads it that way, and the data manager
// decodes the same value into its own build number.
#pragma once

#include <string>
#include <string_view>

inline constexpr char kRunFileName[] = "qvrunbz.txt";
// Format marker of the record ("QVVER="); another value makes it invalid.
inline constexpr char kRunRecordFormat[] = "2312";
// Builds 0 .. kBuildCount - 1 are installed.
inline constexpr int kBuildCount = 5;
// build_for_qvrk of a value that names no build.
inline constexpr int kNoBuildChoice = -1;

// The "QVRK=" value that stands for `build`; 0 (no choice) for a number that
// names no installed build.
int qvrk_for_build(int build);
// The build a "QVRK=" value stands for; kNoBuildChoice for 0 and for values
// outside 1 .. kBuildCount.
int build_for_qvrk(int qvrk);

// The "QVRK=" value of a record: only a record of more than 5 bytes that
// begins with "QVRK=" has one; else 0.
int record_qvrk(std::string_view record);
// The record "QVRK=%d&FCITX=%d&QVVER=2312".
std::string run_record(int qvrk, int fcitx_generation);

// Build digit of an executable path: '1' .. '5' as the last character give
// 1 .. 5, anything else 0.
int build_digit_of(std::string_view exe_path);

// Major version of the running kernel from the output of "uname -r": the
// leading decimal number when more than 5 bytes came back, else 0.
int kernel_major(std::string_view uname_output);

// The decimal number at the start of a text; 0 when there is none. Capped so
// that a long run of digits cannot overflow.
int leading_number(std::string_view text);
