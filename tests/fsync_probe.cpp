#include "fsync_probe.h"

#include <cerrno>
#include <climits>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

FsyncProbe* watching = nullptr;

std::string pathOfDescriptor(int descriptor) {
    char target[PATH_MAX];
    std::string link = "/proc/self/fd/" + std::to_string(descriptor);
    ssize_t length = ::readlink(link.c_str(), target, sizeof target);
    return length > 0 ? std::string(target, static_cast<std::size_t>(length)) : std::string();
}

} // namespace

FsyncWatch::FsyncWatch() {
    watching = &probe;
}

FsyncWatch::~FsyncWatch() {
    watching = nullptr;
}

// Defined in the executable, so every fsync of the code under test comes here first.
extern "C" int fsync(int descriptor) {
    if (watching != nullptr) {
        std::string path = pathOfDescriptor(descriptor);
        watching->syncedPaths.push_back(path);
        if (!watching->failingPath.empty() && path == watching->failingPath) {
            errno = EIO;
            return -1;
        }
    }
    return static_cast<int>(::syscall(SYS_fsync, descriptor));
}
