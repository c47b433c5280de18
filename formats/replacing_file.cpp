#include "formats/replacing_file.h"

#include <atomic>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

#include "io/system_io.h"

namespace {

constexpr std::size_t flushSize = 1 << 20;

// The names of the temporaries being written, where a signal handler can reach them: a handler
// may not touch the files' strings, which the program may be changing at that very moment. A
// slot's name is complete before it is marked live, and it is cleared only after the temporary
// is gone or renamed, so the handler at worst unlinks a name that no longer exists. Slots are
// claimed atomically: several threads may write files at once.
constexpr int liveSlotCount = 64;
enum SlotState : int { slotFree, slotFilling, slotLive };
struct LiveTemporary {
    std::atomic<int> state{slotFree};
    int directory = AT_FDCWD;
    char name[PATH_MAX] = {};
};
LiveTemporary liveTemporaries[liveSlotCount];

int registerTemporary(int directory, const std::string& temporary) {
    if (temporary.size() >= PATH_MAX) return -1;
    for (int slot = 0; slot < liveSlotCount; ++slot) {
        int expected = slotFree;
        if (!liveTemporaries[slot].state.compare_exchange_strong(expected, slotFilling)) continue;
        liveTemporaries[slot].directory = directory;
        std::memcpy(liveTemporaries[slot].name, temporary.c_str(), temporary.size() + 1);
        liveTemporaries[slot].state.store(slotLive);
        return slot;
    }
    return -1; // not reachable from a handler; the file's own ways out still remove it
}

void unregisterTemporary(int& slot) {
    if (slot < 0) return;
    liveTemporaries[slot].state.store(slotFree);
    slot = -1;
}

// A name of our own beside the target, so the rename stays within one directory. O_EXCL also
// means a link planted under that name is never followed.
int createTemporary(const ReplacingFile& file, std::string& temporary) {
    for (int attempt = 0;; ++attempt) {
        temporary = file.path + ".tmp" + std::to_string(::getpid()) + "-" + std::to_string(attempt);
        int descriptor = ::openat(file.directory, temporary.c_str(),
                                  O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (descriptor >= 0 || errno != EEXIST) return descriptor;
    }
}

// Saving again over a file keeps the permissions it was given, but never the set-id and sticky
// bits, which would make a file of the user's an executable of someone else's. A new file gets
// the default mode.
void keepEarlierMode(const struct stat* earlier, int descriptor) {
    if (earlier != nullptr) ::fchmod(descriptor, earlier->st_mode & 0777);
}

// The temporary beside `file.path`; `earlier` is the regular file it replaces, if any.
int beginTemporary(ReplacingFile& file, const struct stat* earlier) {
    // A signal that ends the program between the temporary's creation and its noting would
    // leave it behind, so the signals that do wait meanwhile.
    sigset_t ending, before;
    sigemptyset(&ending);
    for (int signalNumber : {SIGINT, SIGTERM, SIGHUP, SIGQUIT})
        sigaddset(&ending, signalNumber);
    ::pthread_sigmask(SIG_BLOCK, &ending, &before);
    int descriptor = createTemporary(file, file.temporary);
    int error = errno;
    if (descriptor >= 0) file.liveSlot = registerTemporary(file.directory, file.temporary);
    ::pthread_sigmask(SIG_SETMASK, &before, nullptr);
    if (descriptor < 0) {
        file.temporary.clear();
        return error;
    }
    file.descriptor = descriptor;
    keepEarlierMode(earlier, descriptor);
    file.replacesEarlier = earlier != nullptr;
    if (earlier != nullptr) {
        file.earlierDevice = earlier->st_dev;
        file.earlierInode = earlier->st_ino;
    }
    return 0;
}

// Whether the files this process holds open can be named through /proc, the one way an
// unprivileged program gives an unnamed file its name.
bool canLinkUnnamed() {
    static const bool can = ::access("/proc/self/fd", X_OK) == 0;
    return can;
}

// A file with no name in the held directory, where the file system knows of such files.
bool beginUnnamed(ReplacingFile& file) {
    if (!canLinkUnnamed()) return false;
    int descriptor = ::openat(file.directory, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
    if (descriptor < 0) return false;
    file.descriptor = descriptor;
    file.unnamed = true;
    return true;
}

// The unnamed file takes its name; a name something else took meanwhile is left to it.
int linkUnnamed(ReplacingFile& file) {
    std::string self = "/proc/self/fd/" + std::to_string(file.descriptor);
    if (::linkat(AT_FDCWD, self.c_str(), file.directory, file.path.c_str(), AT_SYMLINK_FOLLOW) != 0)
        return errno;
    return 0;
}

// A device or a FIFO takes the bytes where it is. O_NONBLOCK: a FIFO that nobody reads is
// refused at once (ENXIO) instead of being waited on for ever; the writes then wait for the
// reader as writes to a pipe do. O_NOCTTY: a terminal written to does not become ours.
int beginInPlace(ReplacingFile& file, int followFlag) {
    int descriptor = ::openat(file.directory, file.path.c_str(),
                              O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC | followFlag);
    if (descriptor < 0) return errno;
    int flags = ::fcntl(descriptor, F_GETFL);
    if (flags < 0 || ::fcntl(descriptor, F_SETFL, flags & ~O_NONBLOCK) != 0) {
        int error = errno;
        ::close(descriptor);
        return error;
    }
    file.descriptor = descriptor;
    file.inPlace = true;
    return 0;
}

// What to do with a name, from what it leads to now (`status`): replace a regular file, write
// into anything else but a directory. `followFlag` is O_NOFOLLOW unless the user's link is to
// be opened through.
int beginOver(ReplacingFile& file, const struct stat& status, int followFlag) {
    if (S_ISDIR(status.st_mode)) return EISDIR;
    if (!S_ISREG(status.st_mode)) return beginInPlace(file, followFlag);
    return beginTemporary(file, &status);
}

// The file a link leads to, by a path with every link on the way resolved.
int followLink(ReplacingFile& file) {
    char* real = ::realpath(file.path.c_str(), nullptr);
    if (real == nullptr) return errno;
    file.path = real;
    std::free(real);
    return 0;
}

int flushPending(ReplacingFile& file) {
    if (!writeFully(file.descriptor, file.pending)) return errno;
    file.pending.clear();
    return 0;
}

// Whether `name` in the file's directory is the earlier file the one written replaces.
bool isEarlierFile(const ReplacingFile& file, const std::string& name) {
    struct stat status;
    return ::fstatat(file.directory, name.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0 &&
           S_ISREG(status.st_mode) && status.st_dev == file.earlierDevice &&
           status.st_ino == file.earlierInode;
}

// Puts the file written in place of the earlier one by an exchange, when it may: the earlier file
// is then under the temporary's name, and goes to be removed later. Only the earlier file itself
// goes: anything else put at the name meanwhile (a directory, a FIFO) is exchanged back, and the
// rename that follows meets it as a rename does. False when nothing was exchanged (the file
// system may not know the exchange): the rename is left to do.
bool exchangeWithEarlier(ReplacingFile& file) {
    if (file.oldCopies == nullptr || !file.replacesEarlier || file.durable) return false;
    const char* temporary = file.temporary.c_str();
    const char* path = file.path.c_str();
    if (::renameat2(file.directory, temporary, file.directory, path, RENAME_EXCHANGE) != 0)
        return false;
    if (isEarlierFile(file, file.temporary)) {
        removeOldCopyLater(*file.oldCopies, file.directory, file.temporary);
        return true;
    }
    // Should even the exchange back fail, what came to the name stays, under the temporary's.
    return ::renameat2(file.directory, temporary, file.directory, path, RENAME_EXCHANGE) != 0;
}

int failReplacing(ReplacingFile& file, int error) {
    abandonReplacing(file);
    return error;
}

} // namespace

ReplacingFile::ReplacingFile(ReplacingFile&& other) noexcept
    : directory(other.directory), path(std::move(other.path)),
      temporary(std::move(other.temporary)), descriptor(std::exchange(other.descriptor, -1)),
      inPlace(std::exchange(other.inPlace, false)), pending(std::move(other.pending)),
      durable(other.durable), liveSlot(std::exchange(other.liveSlot, -1)),
      oldCopies(other.oldCopies), unnamed(std::exchange(other.unnamed, false)),
      replacesEarlier(std::exchange(other.replacesEarlier, false)),
      earlierDevice(other.earlierDevice), earlierInode(other.earlierInode) {
    other.temporary.clear();
}

ReplacingFile& ReplacingFile::operator=(ReplacingFile&& other) noexcept {
    if (this != &other) {
        abandonReplacing(*this);
        directory = other.directory;
        path = std::move(other.path);
        temporary = std::exchange(other.temporary, {});
        descriptor = std::exchange(other.descriptor, -1);
        inPlace = std::exchange(other.inPlace, false);
        pending = std::move(other.pending);
        durable = other.durable;
        liveSlot = std::exchange(other.liveSlot, -1);
        oldCopies = other.oldCopies;
        unnamed = std::exchange(other.unnamed, false);
        replacesEarlier = std::exchange(other.replacesEarlier, false);
        earlierDevice = other.earlierDevice;
        earlierInode = other.earlierInode;
    }
    return *this;
}

ReplacingFile::~ReplacingFile() {
    abandonReplacing(*this);
}

int beginReplacing(const std::string& path, ReplacingFile& file) {
    abandonReplacing(file);
    file.directory = AT_FDCWD;
    file.path = path;
    struct stat named;
    if (::lstat(path.c_str(), &named) != 0) {
        if (errno != ENOENT) return errno;
        return beginTemporary(file, nullptr);
    }
    if (!S_ISLNK(named.st_mode)) return beginOver(file, named, O_NOFOLLOW);
    struct stat status;
    if (::stat(path.c_str(), &status) != 0) return errno; // a link that leads nowhere
    // A device or a FIFO is opened through the link; a regular file is replaced where it lies,
    // and the link goes on leading to it.
    if (!S_ISREG(status.st_mode)) return beginOver(file, status, 0);
    int error = followLink(file);
    return error != 0 ? error : beginOver(file, status, O_NOFOLLOW);
}

int beginReplacingIn(int directory, const std::string& name, ReplacingFile& file) {
    abandonReplacing(file);
    file.directory = directory;
    file.path = name;
    struct stat status;
    if (::fstatat(directory, name.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0) {
        if (errno != ENOENT) return errno;
        return beginUnnamed(file) ? 0 : beginTemporary(file, nullptr);
    }
    if (S_ISLNK(status.st_mode)) return ELOOP;
    return beginOver(file, status, O_NOFOLLOW);
}

int appendReplacing(ReplacingFile& file, std::string_view bytes) {
    if (file.descriptor < 0) return EBADF;
    // A large piece goes out as it is rather than through another copy.
    if (file.pending.empty() && bytes.size() >= flushSize) {
        if (writeFully(file.descriptor, bytes)) return 0;
        return failReplacing(file, errno);
    }
    file.pending.append(bytes);
    if (file.pending.size() < flushSize) return 0;
    int error = flushPending(file);
    return error == 0 ? 0 : failReplacing(file, error);
}

int commitReplacing(ReplacingFile& file) {
    if (file.descriptor < 0) return EBADF;
    int error = flushPending(file);
    // A device or a FIFO has taken the bytes as they came: nothing to sync or put in place.
    bool replacing = !file.inPlace;
    if (error == 0 && replacing && file.durable && !syncFully(file.descriptor)) error = errno;
    if (error == 0 && file.unnamed) error = linkUnnamed(file);
    file.unnamed = false;
    if (::close(std::exchange(file.descriptor, -1)) != 0 && error == 0) error = errno;
    if (error == 0 && replacing && !file.temporary.empty() && !exchangeWithEarlier(file) &&
        ::renameat(file.directory, file.temporary.c_str(), file.directory, file.path.c_str()) != 0)
        error = errno;
    if (error != 0) return failReplacing(file, error);
    file.temporary.clear();
    unregisterTemporary(file.liveSlot);
    return 0;
}

void abandonReplacing(ReplacingFile& file) {
    if (file.descriptor >= 0) ::close(std::exchange(file.descriptor, -1));
    if (!file.temporary.empty()) ::unlinkat(file.directory, file.temporary.c_str(), 0);
    unregisterTemporary(file.liveSlot);
    file.temporary.clear();
    file.pending.clear();
    file.inPlace = false;
    file.unnamed = false;
    file.replacesEarlier = false;
}

void removeTemporariesNow() noexcept {
    for (LiveTemporary& live : liveTemporaries)
        if (live.state.load() == slotLive) ::unlinkat(live.directory, live.name, 0);
}

std::optional<std::string> replaceFile(const std::string& path, const std::string& bytes) {
    ReplacingFile file;
    int error = beginReplacing(path, file);
    if (error == 0) error = appendReplacing(file, bytes);
    if (error == 0) error = commitReplacing(file);
    if (error == 0) return std::nullopt;
    return std::string(std::strerror(error));
}
