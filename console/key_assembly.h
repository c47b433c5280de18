#pragma once
// Puts what the terminal sends together into keys over time. The bytes of one escape sequence or
// one UTF-8 character may arrive in several reads; while what has come so far may be the start
// of something longer, the rest is waited for up to the escape delay, counted from the last
// input, and once the terminal has stayed quiet that long what came is read as it stands (a
// lone Esc is then the Esc key). The backend feeds in each input it reads and each wait that
// ended with nothing; no clock and no terminal are touched here.
#include <optional>
#include <vector>

#include "console/keys.h"

struct KeyAssembly {
    int escDelayMs = 25;
    std::vector<int> pending;    // inputs read and not yet part of a key, as wgetch returns them
    int quietMs = 0;             // how long the terminal has been quiet since the last input
    bool quietPastLimit = false; // what is pending is all there is
};

void feedInput(KeyAssembly& assembly, int input);
// The terminal sent nothing for `milliseconds`.
void feedQuiet(KeyAssembly& assembly, int milliseconds);

// The next key complete in what was fed, if any; inputs that mean nothing to the program are
// dropped on the way.
std::optional<Key> takeKey(KeyAssembly& assembly);

// How much longer to wait for the rest of an unfinished sequence before feeding the quiet;
// nothing when no input waits for more (none pending, or a key to take).
std::optional<int> quietLimitMs(const KeyAssembly& assembly);
