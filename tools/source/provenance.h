// What a generator read and wrote, so that the notices file can say which
// shipped file carries which package's data: every reader of outside data
// notes the file it opens, and OutputDir notes the generated files read and
// written. run_generator writes the record when it is asked for one
// (`--sources <file>`): lines "source <path>", "input <name>" (a file of the
// data folder read back) and "output <name>", sorted.
#pragma once

#include <string>

void note_source(const std::string& path);
void note_input(const std::string& name);
void note_output(const std::string& name);

// The record of this run so far, in the format above.
std::string provenance_record();
