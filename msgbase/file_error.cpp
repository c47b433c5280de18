#include "msgbase/file_error.h"

#include <cerrno>
#include <cstring>
#include <sys/stat.h>

void throwFileError(const std::string& path, int errorNumber) {
    throw FileError{path, std::strerror(errorNumber)};
}

void throwOpenError(const std::string& path, int errorNumber) {
    struct stat status;
    if (errorNumber != ENOENT && ::stat(path.c_str(), &status) == 0 && !S_ISREG(status.st_mode) &&
        !S_ISDIR(status.st_mode))
        throw FileError{path, notARegularFile};
    throwFileError(path, errorNumber);
}
