#include "export/database_file.h"

#include <sys/stat.h>

#include "msgbase/file_error.h"

void beginDatabaseFile(const std::string& destination, ReplacingFile& file) {
    // Looked at through any link, as the file the user meant: a link to /dev/null is a device.
    // A directory there, or a link that leads nowhere, is left to the replacing file's refusal.
    struct stat status;
    if (::stat(destination.c_str(), &status) == 0 && !S_ISREG(status.st_mode) &&
        !S_ISDIR(status.st_mode))
        throw FileError{destination, cannotHoldDatabase};
    // Not synced, as no export's files are: the file takes its name only once complete either way.
    file.durable = false;
    int error = beginReplacing(destination, file);
    if (error != 0) throwFileError(destination, error);
    // A device or a FIFO put at the name since the look above would be written into as it is.
    if (file.inPlace) {
        abandonReplacing(file);
        throw FileError{destination, cannotHoldDatabase};
    }
}

void commitDatabaseFile(const std::string& destination, ReplacingFile& file) {
    int error = commitReplacing(file);
    if (error != 0) throwFileError(destination, error);
}
