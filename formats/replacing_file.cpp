#include "formats/replacing_file.h"

#include <atomic>
#include <cerrno>
#include <climits>
#include <csignal>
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
    char name[PATH_MAX] = {};
};
LiveTemporary liveTemporaries[liveSlotCount];

int registerTemporary(const std::string& temporary) {
    if (temporary.size() >= PATH_MAX) return -1;
    for (int slot = 0; slot < liveSlotCount; ++slot) {
        int expected = slotFree;
        if (!liveTemporaries[slot].state.compare_exchange_strong(expected, slotFilling)) continue;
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

// A name of our own beside the target, so the rename stays within one directory.
int createTemporary(const std::string& path, std::string& temporary) {
    for (int attempt = 0;; ++attempt) {
        temporary = path + ".tmp" + std::to_string(::getpid()) + "-" + std::to_string(attempt);
        int descriptor = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (descriptor >= 0 || errno != EEXIST) return descriptor;
    }
}

// Saving again over a file keeps the permissions it was given, but never the set-id and sticky
// bits, which would make a file of the user's an executable of someone else's. A link, or
// anything else that is not a plain file, is replaced by a file of the default mode: the target
// of a link is not the file being replaced, so its mode says nothing about the new one.
void keepEarlierMode(const std::string& path, int descriptor) {
    struct stat earlier;
    if (::lstat(path.c_str(), &earlier) == 0 && S_ISREG(earlier.st_mode))
        ::fchmod(descriptor, earlier.st_mode & 0777);
}

int flushPending(ReplacingFile& file) {
    if (!writeFully(file.descriptor, file.pending)) return errno;
    file.pending.clear();
    return 0;
}

int failReplacing(ReplacingFile& file, int error) {
    abandonReplacing(file);
    return error;
}

} // namespace

ReplacingFile::ReplacingFile(ReplacingFile&& other) noexcept
    : path(std::move(other.path)), temporary(std::move(other.temporary)),
      descriptor(std::exchange(other.descriptor, -1)), pending(std::move(other.pending)),
      durable(other.durable), liveSlot(std::exchange(other.liveSlot, -1)) {
    other.temporary.clear();
}

ReplacingFile& ReplacingFile::operator=(ReplacingFile&& other) noexcept {
    if (this != &other) {
        abandonReplacing(*this);
        path = std::move(other.path);
        temporary = std::exchange(other.temporary, {});
        descriptor = std::exchange(other.descriptor, -1);
        pending = std::move(other.pending);
        durable = other.durable;
        liveSlot = std::exchange(other.liveSlot, -1);
    }
    return *this;
}

ReplacingFile::~ReplacingFile() {
    abandonReplacing(*this);
}

int beginReplacing(const std::string& path, ReplacingFile& file) {
    abandonReplacing(file);
    file.path = path;
    // A signal that ends the program between the temporary's creation and its noting would
    // leave it behind, so the signals that do wait meanwhile.
    sigset_t ending, earlier;
    sigemptyset(&ending);
    for (int signalNumber : {SIGINT, SIGTERM, SIGHUP, SIGQUIT})
        sigaddset(&ending, signalNumber);
    ::pthread_sigmask(SIG_BLOCK, &ending, &earlier);
    int descriptor = createTemporary(path, file.temporary);
    int error = errno;
    if (descriptor >= 0) file.liveSlot = registerTemporary(file.temporary);
    ::pthread_sigmask(SIG_SETMASK, &earlier, nullptr);
    if (descriptor < 0) {
        file.temporary.clear();
        return error;
    }
    file.descriptor = descriptor;
    keepEarlierMode(path, descriptor);
    return 0;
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
    if (error == 0 && file.durable && !syncFully(file.descriptor)) error = errno;
    if (::close(std::exchange(file.descriptor, -1)) != 0 && error == 0) error = errno;
    if (error == 0 && ::rename(file.temporary.c_str(), file.path.c_str()) != 0) error = errno;
    if (error != 0) return failReplacing(file, error);
    file.temporary.clear();
    unregisterTemporary(file.liveSlot);
    return 0;
}

void abandonReplacing(ReplacingFile& file) {
    if (file.descriptor >= 0) ::close(std::exchange(file.descriptor, -1));
    if (!file.temporary.empty()) ::unlink(file.temporary.c_str());
    unregisterTemporary(file.liveSlot);
    file.temporary.clear();
    file.pending.clear();
}

void removeTemporariesNow() noexcept {
    for (LiveTemporary& live : liveTemporaries)
        if (live.state.load() == slotLive) ::unlink(live.name);
}

std::optional<std::string> replaceFile(const std::string& path, const std::string& bytes) {
    ReplacingFile file;
    int error = beginReplacing(path, file);
    if (error == 0) error = appendReplacing(file, bytes);
    if (error == 0) error = commitReplacing(file);
    if (error == 0) return std::nullopt;
    return std::string(std::strerror(error));
}
