#pragma once
// The shell escape's job control: $SHELL (or /bin/sh) run in the foreground of the terminal, and
// the terminal taken back once it ends, whatever the shell did with it meanwhile.
#include <optional>

#include "console/backend.h"

// Runs the shell and waits for it to end; the terminal is the shell's meanwhile, in whatever
// modes the caller left it. The signals noted meanwhile are read from `signalPipeRead`: one that
// ends the program is passed on to the shell as a hang-up and noted in `endStatus`, for the
// program to end with once the shell has; the rest (Ctrl-Z, resizes) were the shell's.
ShellResult runShellJob(int signalPipeRead, std::optional<int>& endStatus);
