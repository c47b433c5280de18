#pragma once
// What the reader has shown in this run, by conference: the highest message number of each, as
// its pointer was written (or would have been, with the write-back off). A conference's pointer
// as it now stands is the stored one raised by this, so "u" never takes a message read in this
// run for an unread one, whatever the write-back does.
#include <cstdint>
#include <map>

#include "msgbase/board_directory.h"

struct ShownThisRun {
    std::map<int, std::int32_t> highest;
};

// Raises the conference's highest number shown to `highestRead`.
void noteShown(ShownThisRun& shown, int conferenceNumber, std::int32_t highestRead);

// The stored last-read pointer of the conference, MCONF.DAT counted now.
std::int32_t storedPointer(const BoardDirectory& board, int conferenceNumber);

// The stored last-read pointer of the conference (conferenceCount is MCONF.DAT's), raised by
// what this run has shown of it.
std::int32_t pointerNow(const BoardDirectory& board, int conferenceCount, const ShownThisRun& shown,
                        int conferenceNumber);
