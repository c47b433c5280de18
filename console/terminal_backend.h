#pragma once
// The real terminal, through ncursesw. This is the only part of the program that includes
// <curses.h>.
#include <memory>
#include <optional>
#include <string>

#include "console/backend.h"

// Why the program cannot run on its standard input and output, or nothing when it can: both must
// be a terminal, and $TERM one whose cursor can be put anywhere. Touches nothing, so a refusal
// leaves the terminal exactly as it was. The reason may hold $TERM as it is.
std::optional<std::string> checkTerminal();

// Takes over the terminal (raw keys, colours, signal handling); the terminal is given back by
// finish(), fail(), or a signal that ends the program.
std::unique_ptr<ConsoleBackend> startTerminalBackend();
