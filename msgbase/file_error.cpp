#include "msgbase/file_error.h"

#include <cstring>

void throwFileError(const std::string& path, int errorNumber) {
    throw FileError{path, std::strerror(errorNumber)};
}

std::string describeFileError(const FileError& error) {
    return "veyomr: " + error.path + ": " + error.reason;
}
