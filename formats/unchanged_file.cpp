#include "formats/unchanged_file.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

#include "io/system_io.h"

namespace {

// The most of the earlier file read back at once: a page of several mebibytes is compared in
// pieces of this, so comparing costs no more memory than this.
constexpr std::size_t comparePiece = 256 << 10;

void closeEarlier(UnchangedFile& file) {
    if (file.earlier >= 0) ::close(std::exchange(file.earlier, -1));
}

// The earlier file, when a regular one stands at the name: opened without following a link, and
// checked once open, so what is compared is what was looked at.
int openEarlier(UnchangedFile& file, bool& regular) {
    regular = false;
    struct stat status;
    if (::fstatat(file.directory, file.name.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0)
        return errno == ENOENT ? 0 : errno;
    if (S_ISLNK(status.st_mode)) return ELOOP;
    if (!S_ISREG(status.st_mode)) return 0; // the replacing writer knows what to do with it
    int descriptor =
        ::openat(file.directory, file.name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (descriptor < 0) return errno == ELOOP ? ELOOP : errno;
    struct stat opened;
    if (::fstat(descriptor, &opened) != 0 || !S_ISREG(opened.st_mode)) {
        ::close(descriptor);
        return 0;
    }
    file.earlier = descriptor;
    file.earlierSize = opened.st_size;
    regular = true;
    return 0;
}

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
    for (std::int64_t at = 0; at < file.matched;) {
        auto wanted = static_cast<std::size_t>(
            std::min<std::int64_t>(static_cast<std::int64_t>(comparePiece), file.matched - at));
        file.readBack.resize(wanted);
        std::int64_t got = readFully(file.earlier, file.readBack.data(), wanted, at);
        if (got != static_cast<std::int64_t>(wanted)) return fail(file, got < 0 ? errno : EIO);
        error = appendReplacing(file.replacing, file.readBack);
        if (error != 0) return fail(file, error);
        at += got;
    }
    closeEarlier(file);
    file.readBack = std::string();
    return 0;
}

// Whether the earlier file goes on with `bytes` from where the comparing has got to.
bool earlierGoesOnWith(UnchangedFile& file, std::string_view bytes, int& error) {
    error = 0;
    if (file.matched + static_cast<std::int64_t>(bytes.size()) > file.earlierSize) return false;
    for (std::size_t done = 0; done < bytes.size();) {
        std::size_t wanted = std::min(comparePiece, bytes.size() - done);
        file.readBack.resize(wanted);
        std::int64_t got = readFully(file.earlier, file.readBack.data(), wanted,
                                     file.matched + static_cast<std::int64_t>(done));
        if (got < 0) {
            error = errno;
            return false;
        }
        if (got != static_cast<std::int64_t>(wanted) ||
            std::memcmp(file.readBack.data(), bytes.data() + done, wanted) != 0)
            return false;
        done += wanted;
    }
    return true;
}

} // namespace

UnchangedFile::~UnchangedFile() {
    abandonUnchanged(*this);
}

int beginUnchangedIn(int directory, const std::string& name, UnchangedFile& file) {
    abandonUnchanged(file);
    file.directory = directory;
    file.name = name;
    file.matched = 0;
    bool regular = false;
    int error = openEarlier(file, regular);
    if (error != 0) return fail(file, error);
    return regular ? 0 : startReplacing(file);
}

int appendUnchanged(UnchangedFile& file, std::string_view bytes) {
    if (file.replacingBegun) {
        int error = appendReplacing(file.replacing, bytes);
        return error == 0 ? 0 : fail(file, error);
    }
    if (file.earlier < 0) return EBADF;
    int error = 0;
    if (earlierGoesOnWith(file, bytes, error)) {
        file.matched += static_cast<std::int64_t>(bytes.size());
        return 0;
    }
    if (error != 0) return fail(file, error);
    error = startReplacing(file);
    if (error != 0) return error;
    error = appendReplacing(file.replacing, bytes);
    return error == 0 ? 0 : fail(file, error);
}

int commitUnchanged(UnchangedFile& file, bool& written) {
    written = false;
    if (!file.replacingBegun) {
        if (file.earlier < 0) return EBADF;
        if (file.matched == file.earlierSize) {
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
    closeEarlier(file);
    abandonReplacing(file.replacing);
    file.replacingBegun = false;
    file.matched = 0;
    file.earlierSize = 0;
    file.readBack.clear();
}
