#pragma once
// What may stand where the programs write a file, other than a file: a FIFO with its reader, a
// null device the test makes itself (never /dev/null itself: a writer that replaced what it
// found there would leave a regular file in its place for every program on the machine), and
// how to tell afterwards what a name is.
#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

// The reading end of a FIFO, open before anything writes to it.
struct FifoReader {
    int descriptor = -1;
    explicit FifoReader(const std::filesystem::path& fifo)
        : descriptor(::open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC)) {}
    ~FifoReader() {
        if (descriptor >= 0) ::close(descriptor);
    }
    FifoReader(const FifoReader&) = delete;
    FifoReader& operator=(const FifoReader&) = delete;

    // Everything written, up to the last writer's close; call it once a writer has opened the
    // FIFO, or after it is done: with no writer at all the FIFO reads as ended at once.
    std::string drain() const {
        ::fcntl(descriptor, F_SETFL, ::fcntl(descriptor, F_GETFL) & ~O_NONBLOCK);
        std::string bytes;
        char buffer[65536];
        for (ssize_t got; (got = ::read(descriptor, buffer, sizeof buffer)) != 0;) {
            if (got < 0 && errno == EINTR) continue;
            if (got < 0) break;
            bytes.append(buffer, static_cast<std::size_t>(got));
        }
        return bytes;
    }
};

// A null device at `path`, as /dev/null is one; false where only root may make a device node.
inline bool makeNullDevice(const std::filesystem::path& path) {
    return ::mknod(path.c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0;
}

// The kind of what `path` names, links not followed: S_IFREG, S_IFIFO, S_IFLNK...; 0 for nothing.
inline mode_t kindOf(const std::filesystem::path& path) {
    struct stat status;
    return ::lstat(path.c_str(), &status) == 0 ? status.st_mode & S_IFMT : 0;
}
