#pragma once
// What the user chose in this run that every screen after goes on with.
#include <string>

struct RunPreferences {
    // The text last searched for, in code page 437, offered again by the next "Find:" box.
    std::string lastFind;
    // Whether the reader wraps lines wider than the screen, for every message until the end.
    bool wrapLongLines = false;
};
