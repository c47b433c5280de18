/*
 * Turns a directory path into a reader configuration with last-read updating off, after checking
 * that the path names an existing directory.
 */
#include "board/base_directory.h"

#include <cerrno>
#include <sys/stat.h>

#include "msgbase/file_error.h"

std::string baseDirectoryPrefix(const std::string& directory) {
    struct stat status;
    // back() below needs a non-empty string.
    if (directory.empty()) throwFileError(directory, ENOENT);
    if (::stat(directory.c_str(), &status) != 0) throwFileError(directory, errno);
    if (!S_ISDIR(status.st_mode)) throwFileError(directory, ENOTDIR);
    // "base" becomes "base/", while "base/" stays as it is.
    return directory.back() == '/' ? directory : directory + "/";
}

ReaderConfig configForBaseDirectory(const std::string& directory) {
    ReaderConfig config;
    config.messageBaseDir = baseDirectoryPrefix(directory);
    config.updateLastRead = false;
    return config;
}
