#pragma once
#include "console/page.h"
#include "screens/run_state.h"

// Start-up, the screens in turn, and the closing box. Returns the program's exit status; a file
// failure anywhere ends it with status 1 after the backend has restored the terminal.
int runProgram(Console& console, const ReaderConfig& config);
