/*
 * Combines the last-read pointers stored on disk with the highest numbers noted in memory during
 * this run; neither function that reads a pointer changes either.
 */
#include "screens/shown_this_run.h"

#include <algorithm>

#include "msgbase/conference_file.h"
#include "msgbase/last_read.h"

void noteShown(ShownThisRun& shown, int conferenceNumber, std::int32_t highestRead) {
    auto [at, added] = shown.highest.emplace(conferenceNumber, highestRead);
    // emplace leaves an existing entry alone, so it is raised here: with 120 noted, a later 95
    // keeps 120.
    if (!added) at->second = std::max(at->second, highestRead);
}

std::int32_t storedPointer(const BoardDirectory& board, int conferenceNumber) {
    ConferenceFile conferences = openConferenceFile(board);
    return readLastRead(board, conferenceNumber, readConferenceCount(conferences));
}

std::int32_t pointerNow(const BoardDirectory& board, int conferenceCount, const ShownThisRun& shown,
                        int conferenceNumber) {
    std::int32_t stored = readLastRead(board, conferenceNumber, conferenceCount);
    auto noted = shown.highest.find(conferenceNumber);
    return noted == shown.highest.end() ? stored : std::max(stored, noted->second);
}
