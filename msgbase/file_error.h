#pragma once
// A file operation that failed. Nothing in the program recovers from one: it travels up to the
// program's top, which restores the terminal and reports it on one line.
#include <string>

struct FileError {
    std::string path;
    std::string reason;
};

[[noreturn]] void throwFileError(const std::string& path, int errorNumber);
std::string describeFileError(const FileError& error);
