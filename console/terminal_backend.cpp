#include "console/terminal_backend.h"

// Placeholder until the ncursesw backend lands.
std::unique_ptr<ConsoleBackend> startTerminalBackend() { return nullptr; }
