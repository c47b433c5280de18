#pragma once
// Where an export may go. Never into the message-base directory, where the board would meet files
// it does not know (and a name it does know might be replaced): the two are compared as real
// paths, links resolved, as far as the destination exists yet.
#include <optional>
#include <string>

// The directory that holds the board's files, for a `messageBaseDir` prefix ("" is the current
// directory; "base/board-" names files in "base/").
std::string messageBaseDirectory(const std::string& messageBaseDir);

// Why `destination` may not be written, or nothing when it may.
std::optional<std::string> destinationRefusal(const std::string& messageBaseDir,
                                              const std::string& destination);

// Makes the directory and any missing above it; a FileError when that fails or a file is there.
void prepareDirectory(const std::string& path);

std::string destinationPath(const std::string& directory, const std::string& name);
