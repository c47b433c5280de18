#pragma once
// A file operation that failed. Nothing in the program recovers from one: it travels up to the
// program's top, which restores the terminal and reports it on one line (board/fatal_error.h).
#include <string>

struct FileError {
    std::string path;
    std::string reason;
};

// The reason given for a FIFO, a socket or a device where a file's bytes were expected.
inline constexpr const char* notARegularFile = "not a regular file";

[[noreturn]] void throwFileError(const std::string& path, int errorNumber);
// For an open that failed: a socket, which cannot be opened at all, is told as what it is
// rather than by the system's reason ("No such device or address").
[[noreturn]] void throwOpenError(const std::string& path, int errorNumber);
