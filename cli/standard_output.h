#pragma once
// What the command-line programs share about their answers on standard output.
#include <string_view>

// Writes `text` to standard output and flushes it, so a write that fails (a full disk, a closed
// descriptor) is seen here rather than lost at exit: it is reported as one line,
// "PROGRAM: standard output: REASON", on standard error. Returns 0, or 1 after such a failure.
int printToStandardOutput(const char* program, std::string_view text);
