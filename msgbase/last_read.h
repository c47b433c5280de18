#pragma once
// USERS.SPM, the board's last-read pointers. Its first block holds the sysop's 13-byte entry per
// conference, in conference order; the first 4 bytes of entry n, at (n - 1) * 13, are a LONG, the
// number of the last message read in conference n. The rest of the file, and the other 9 bytes
// of each entry, belong to the board and are never touched.
//
// Limits and broken files: a missing file, an entry the file is too short to hold whole, or a
// conference outside 1 to the conference count, reads as pointer 0. The only write puts exactly
// the 4 bytes of one pointer into the file.
#include <cstdint>
#include <string>

#include "msgbase/board_directory.h"

std::int32_t readLastRead(const BoardDirectory& board, int conferenceNumber, int conferenceCount);

// Stores `highestRead` as the conference's last-read pointer, and is on disk when it returns.
// Does nothing at all (the file is not even opened) when `updateLastRead` is off or highestRead
// is not above 0. The pointer never moves back: a value already in the slot that is as large or
// larger (the board may have written one meanwhile) is left as it is. A file too short for the
// entry is first extended with zero bytes; a missing file is created.
void writeLastRead(const BoardDirectory& board, int conferenceNumber, std::int32_t highestRead,
                   bool updateLastRead);
