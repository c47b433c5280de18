#pragma once
#include <string>

// The reader takes no arguments; --version, --help and the usage for a wrong argument are the only
// other answers.
struct CommandLine {
    bool run = true;
    int exitStatus = 0;
    std::string output; // printed before exiting when run is false
    bool toStandardError = false;
};

CommandLine parseCommandLine(int argc, const char* const* argv);
