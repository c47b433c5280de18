#pragma once
// Signals are noted, not handled, in the handler: each caught signal's number goes into a pipe
// that the key wait polls beside the terminal, so resizing, suspending and ending happen in
// ordinary code, where curses may be called.
#include <csignal>
#include <optional>

// A terminal that hangs up, or whose input closes without a hang-up signal, ends the program
// with the shell's 128 + signal status for SIGHUP.
inline constexpr int exitOnHangup = 128 + SIGHUP;

// Makes the pipe and answers its reading end, which never blocks. Throws std::runtime_error
// when there is no pipe to be had.
int openSignalPipe();

// Catches every signal whose default would end the program (it then ends the ordinary way,
// with the terminal given back), Ctrl-Z, resizes, continues and a child's end, and ignores
// SIGPIPE and SIGXFSZ, so a failed write is reported instead of ending the program. Done before
// curses starts, so ncurses sees handlers in place and installs none of its own.
void catchProgramSignals();

// In a child about to run another program: every signal caught or ignored above goes back to
// its default, so the child gets the signals as the user had them.
void uncatchProgramSignals();

// Stops the program as Ctrl-Z stops a job, and returns once it is continued. A stop refused
// (an orphaned process group) returns at once.
void stopUntilContinued();

// What the handler noted since the last look.
struct NotedSignals {
    bool any = false;
    bool resized = false;
    bool suspendRequested = false;
    bool continued = false;
    int endStatus = 0; // the status of a signal that ends the program, or 0
};

NotedSignals takeNotedSignals(int signalPipeRead);

// The first status that ends the program stands: a later signal does not change how it ends.
void noteEnd(std::optional<int>& endStatus, int status);
