#pragma once
// The earlier files that an export's replaced files took the place of, removed on a thread of
// their own. Removing a file of a few kilobytes costs the file system more than writing a page
// anew (its blocks are freed and journalled), and an update that rewrites the pages around a few
// new messages spends most of its time there; a thread beside the writers takes that cost off
// their way, and the writers' threads go on with the next page.
//
// A replacing file that knows of an OldCopies exchanges itself with the earlier file instead of
// being renamed over it (formats/replacing_file.h): the earlier file is then under the
// temporary's name, a name of the program's own, until it is removed here. The directory it lies
// in is held open for the removal, so its writer may close its own meanwhile.
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <mutex>
#include <string>
#include <thread>

struct OldCopy {
    int directory = -1; // a descriptor of the copies' own, closed once the copy is removed
    std::string name;
};

struct OldCopies {
    std::mutex lock;
    std::condition_variable waiting;
    std::deque<OldCopy> queued;
    bool closing = false;
    // The first removal that failed: its name and errno.
    std::string failedName;
    int failure = 0;
    std::thread remover; // started with the first copy

    OldCopies() = default;
    OldCopies(const OldCopies&) = delete;
    OldCopies& operator=(const OldCopies&) = delete;
    // Removes what is still queued, and ends the thread.
    ~OldCopies();
};

// The most copies waiting for the thread. Each holds its directory open, and writers that make
// copies faster than one thread removes them (an export written again over a whole site) would
// otherwise run the program out of descriptors: past this, a writer removes its own at once.
inline constexpr std::size_t oldCopiesQueuedMost = 256;

// The file `name` in `directory`, to be removed: later on the thread, or at once when the
// thread has enough waiting or the directory cannot be held open for it.
void removeOldCopyLater(OldCopies& copies, int directory, const std::string& name);
// Waits until every copy queued is removed. Gives 0, or the errno of the first removal that
// failed, with the copy's name in `failedName`.
int finishOldCopies(OldCopies& copies, std::string& failedName);
