#pragma once
#include <optional>
#include <string>

// The reader runs on VEYOMR.CFG, or on a message-base directory named by --base; --version,
// --help and the usage for a wrong argument are the only other answers.
struct CommandLine {
    bool run = true;
    int exitStatus = 0;
    std::string output; // printed before exiting when run is false
    bool toStandardError = false;
    std::optional<std::string> baseDirectory; // --base DIR: read it in place of VEYOMR.CFG's
};

CommandLine parseCommandLine(int argc, const char* const* argv);
