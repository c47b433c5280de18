#include "formats/unchanged_file.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>

namespace {

int fail(UnchangedFile& file, int error) {
    abandonUnchanged(file);
    return error;
}

// The bytes differ from the earlier file's: the file is written anew, starting with the part of
// the earlier one that matched.
int startReplacing(UnchangedFile& file) {
    int error = beginReplacingIn(file.directory, file.name, file.replacing);
    if (error != 0) return fail(file, error);
    file.replacingBegun = true;
    if (file.comparing) {
        error = 0;
        bool read = forMatchedBytes(file.earlier, [&](std::string_view piece) {
            if (error == 0) error = appendReplacing(file.replacing, piece);
        });
        if (!read && error == 0) error = errno != 0 ? errno : EIO;
        if (error != 0) return fail(file, error);
    }
    file.comparing = false;
    stopSameBytesCheck(file.earlier);
    return 0;
}

// What stands at the name decides how the file is written: a regular file is compared with, a
// link refused, anything else (nothing, a device, a FIFO) left to the replacing writer.
int beginComparing(UnchangedFile& file) {
    struct stat status;
    if (::fstatat(file.directory, file.name.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0)
        return errno == ENOENT ? 0 : errno;
    if (S_ISLNK(status.st_mode)) return ELOOP;
    if (S_ISREG(status.st_mode))
        file.comparing = beginSameBytesCheck(file.directory, file.name, file.earlier);
    return 0;
}

} // namespace

UnchangedFile::~UnchangedFile() {
    abandonUnchanged(*this);
}

int beginUnchangedIn(int directory, const std::string& name, UnchangedFile& file) {
    abandonUnchanged(file);
    file.directory = directory;
    file.name = name;
    int error = beginComparing(file);
    if (error != 0) return fail(file, error);
    return file.comparing ? 0 : startReplacing(file);
}

int appendUnchanged(UnchangedFile& file, std::string_view bytes) {
    if (!file.replacingBegun) {
        if (!file.comparing) return EBADF;
        std::int64_t matchedBefore = file.earlier.matched;
        if (compareSameBytes(file.earlier, bytes)) return 0;
        // The blocks of `bytes` that matched are the earlier file's now, copied with it.
        bytes.remove_prefix(static_cast<std::size_t>(file.earlier.matched - matchedBefore));
        int error = startReplacing(file);
        if (error != 0) return error;
    }
    int error = appendReplacing(file.replacing, bytes);
    return error == 0 ? 0 : fail(file, error);
}

int commitUnchanged(UnchangedFile& file, bool& written) {
    written = false;
    if (!file.replacingBegun) {
        if (!file.comparing) return EBADF;
        if (endSameBytesCheck(file.earlier)) {
            abandonUnchanged(file);
            return 0;
        }
        // The earlier file goes on past the new bytes.
        int error = startReplacing(file);
        if (error != 0) return error;
    }
    int error = commitReplacing(file.replacing);
    file.replacingBegun = false;
    if (error != 0) return fail(file, error);
    written = true;
    return 0;
}

void abandonUnchanged(UnchangedFile& file) {
    abandonReplacing(file.replacing);
    file.replacingBegun = false;
    file.comparing = false;
    stopSameBytesCheck(file.earlier);
}
