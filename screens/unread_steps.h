#pragma once
// "u": the next message not yet read, across the board. From a conference open on screen it is
// the next record of that conference above its pointer, else the first such record of the next
// conference round the board that has one, else one before the record stood on; from the
// conference list, the first of the conference under the bar or the next one round the board.
// Searching conferences that takes longer than half a second shows a notice; Esc stops it there.
#include <optional>

#include "console/page.h"
#include "find/unread_search.h"
#include "screens/open_conference.h"
#include "screens/shown_this_run.h"

// The next unread message after record `afterIndex` of the open conference `current`, whose
// index and highestRead say what it holds and what was read of it. Nothing inside when the board
// holds none; the outer nothing when the user stopped the search.
std::optional<std::optional<UnreadMessage>>
nextUnreadFrom(Console& console, const BoardDirectory& board, const ShownThisRun& shown,
               const OpenConference& current, int afterIndex);

// The first unread message of conference `fromConference` or of the next one round the board.
std::optional<std::optional<UnreadMessage>> firstUnreadFrom(Console& console,
                                                            const BoardDirectory& board,
                                                            const ShownThisRun& shown,
                                                            int fromConference);
