#pragma once
// A file operation that failed. Nothing in the program recovers from one: it travels up to the
// program's top, which restores the terminal and reports it on one line.
#include <string>
#include <string_view>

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

// One line for standard error: the program's name ("veyomr: ") and the text. A file name comes from
// the configuration and may hold any byte, and the line is printed on the user's terminal, so
// control characters (C0, DEL, C1) and bytes that are not UTF-8 are shown as \xNN and never sent
// raw.
std::string errorLine(std::string_view text, std::string_view program = "veyomr");
std::string describeFileError(const FileError& error, std::string_view program = "veyomr");
