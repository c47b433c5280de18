#pragma once
// A crash (SIGABRT, SIGSEGV and the like) leaves no state of the program to be trusted: no
// last-read pointer is written and nothing of curses is touched. The terminal is given back from
// what was set aside for it at the start, and the signal then ends the program as it would have,
// with its status and core dump.
#include <termios.h>

#include <string_view>

// Catches the crash signals that nothing else has taken: the sanitizers install handlers of
// their own for some of them to report the fault, and a signal the user had ignored stays
// ignored. `foundModes` are the terminal's modes as the program found it.
void catchCrashSignals(const termios& foundModes);

// The bytes that take the terminal out of the program's screen (attributes, insert mode, keypad,
// cursor, alternate screen), made from terminfo while that could still be trusted. Bytes beyond
// what is kept for them are dropped.
void setAsideLeaveScreen(std::string_view bytes);

// Whether the terminal is in the program's modes: not while the shell has it, nor once the
// program has given it back. A crash restores only a terminal the program holds.
void noteProgramHasTerminal(bool has);

// The shell must not run the program's crash handler between its fork and its exec.
void uncatchCrashSignals();
