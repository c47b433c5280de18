/*
 * Unlinks files on one background thread fed by a queue, or on the calling thread when the queue
 * is full, the thread cannot start or the directory descriptor cannot be duplicated. Writers and
 * the remover share the queue, the closing flag and the first failure under one mutex, which is
 * released around each unlink.
 */
#include "formats/old_copies.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <pthread.h>
#include <system_error>
#include <unistd.h>
#include <utility>

namespace {

// The failure is kept for the first copy only: one line names it.
void noteFailure(OldCopies& copies, const std::string& name, int error) {
    std::lock_guard<std::mutex> guard(copies.lock);
    if (copies.failure != 0) return;
    copies.failure = error;
    copies.failedName = name;
}

void removeNow(OldCopies& copies, const OldCopy& copy) {
    if (::unlinkat(copy.directory, copy.name.c_str(), 0) != 0)
        noteFailure(copies, copy.name, errno);
}

void removeQueued(OldCopies& copies) {
    std::unique_lock<std::mutex> guard(copies.lock);
    for (;;) {
        copies.waiting.wait(guard, [&] { return copies.closing || !copies.queued.empty(); });
        // Closing alone does not end the loop: with three copies still queued, all three are
        // removed before the thread returns.
        if (copies.queued.empty()) return;
        OldCopy copy = std::move(copies.queued.front());
        copies.queued.pop_front();
        guard.unlock();
        removeNow(copies, copy);
        ::close(copy.directory);
        guard.lock();
    }
}

// Whether the thread runs, started now if need be: a system that cannot start one more thread
// leaves the copies to their writers. The thread takes no signal: the writers hear them.
bool startRemover(OldCopies& copies) {
    if (copies.remover.joinable()) return true;
    // A new thread inherits its creator's signal mask, so the block must come before the start;
    // the writer's own mask is put back even when the start fails.
    sigset_t all, before;
    sigfillset(&all);
    ::pthread_sigmask(SIG_BLOCK, &all, &before);
    bool started = true;
    try {
        copies.remover = std::thread(removeQueued, std::ref(copies));
    } catch (const std::system_error&) {
        started = false;
    }
    ::pthread_sigmask(SIG_SETMASK, &before, nullptr);
    return started;
}

void endRemover(OldCopies& copies) {
    {
        std::lock_guard<std::mutex> guard(copies.lock);
        copies.closing = true;
    }
    copies.waiting.notify_all();
    if (copies.remover.joinable()) copies.remover.join();
}

} // namespace

OldCopies::~OldCopies() {
    endRemover(*this);
}

void removeOldCopyLater(OldCopies& copies, int directory, const std::string& name) {
    {
        std::lock_guard<std::mutex> guard(copies.lock);
        if (copies.queued.size() < oldCopiesQueuedMost && startRemover(copies)) {
            OldCopy copy{::fcntl(directory, F_DUPFD_CLOEXEC, 0), name};
            if (copy.directory >= 0) {
                copies.queued.push_back(std::move(copy));
                copies.waiting.notify_one();
                return;
            }
        }
    }
    // The lock's scope has ended here, as it must: noteFailure takes the same non-recursive mutex.
    removeNow(copies, {directory, name});
}

int finishOldCopies(OldCopies& copies, std::string& failedName) {
    endRemover(copies);
    std::lock_guard<std::mutex> guard(copies.lock);
    // The joined thread is no longer joinable, so with this reset a later copy can start another;
    // the recorded failure stays.
    copies.closing = false;
    failedName = copies.failedName;
    return copies.failure;
}
