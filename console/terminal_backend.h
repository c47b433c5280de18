#pragma once
// The real terminal, through ncursesw. This is the only part of the program that includes
// <curses.h>.
#include <memory>

#include "console/backend.h"

// Takes over the terminal (raw keys, colours, signal handling); the terminal is given back by
// finish(), fail(), or a signal that ends the program.
std::unique_ptr<ConsoleBackend> startTerminalBackend();
