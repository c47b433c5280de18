#pragma once
// Finding the next message a sysop has not read, across the board: a message numbered above its
// conference's pointer as it now stands. The conferences are taken in the order the caller gives
// (from the one it stands in, round the board); each one's header file is read in large blocks
// for its message numbers only, so a board of large conferences costs one straight read of its
// header files. The files are only read.
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "msgbase/board_directory.h"
#include "msgbase/work_progress.h"

struct UnreadMessage {
    int conferenceNumber = 0;
    int recordIndex = 0;
    bool operator==(const UnreadMessage&) const = default;
};

// The last-read pointer of a conference as it now stands.
using PointerOf = std::function<std::int32_t(int conferenceNumber)>;

// The first record, in record order, of the first conference of `conferences` that holds a
// message numbered above its pointer. Nothing inside when no conference does. `progress` hears
// of every block in records of all the conferences' header files; the outer nothing is its stop.
std::optional<std::optional<UnreadMessage>> findUnread(const BoardDirectory& board,
                                                       const std::vector<int>& conferences,
                                                       const PointerOf& pointerOf,
                                                       const WorkProgressFn& progress);

// The first record after `afterIndex` (from 0: all of them) whose number is above `pointer`, in
// numbers already read; 0 when none is.
int firstUnreadAfter(const std::vector<std::int32_t>& numbers, int afterIndex,
                     std::int32_t pointer);
