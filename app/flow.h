#pragma once
#include "board/config.h"
#include "console/page.h"

// Start-up, the screens in turn, and the closing box. Returns the program's exit status; a file
// failure anywhere ends it with status 1, and a ProgramEnding with its own status, after the
// backend has restored the terminal.
int runProgram(Console& console, const ReaderConfig& config);
