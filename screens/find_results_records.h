#pragma once
// Which messages found the board still holds. The search noted each message by its record; a
// header file cut short (or removed) since no longer has the records past its new end, and such
// a message is not opened: there is nothing left of it to read.
#include <vector>

#include "find/message_search.h"
#include "msgbase/board_directory.h"

// Whether the conference's header file holds the message's record now.
bool stillOnBoard(const BoardDirectory& board, const FoundMessage& found);

// The nearest of `found` after `at` (forward) or before it (backward), counted from 0, that the
// board still holds; -1 when none does. Each conference's header file is looked at once a call.
int nearestStillOnBoard(const BoardDirectory& board, const std::vector<FoundMessage>& found, int at,
                        SearchDirection order);
