#pragma once
// The board-wide search with its notice: past half a second, a window over the screen shows the
// conference being searched, the share done of the work the board's records name and what was
// found so far, and Esc stops the search there.
#include "console/page.h"
#include "find/message_search.h"

BoardSearch searchBoardUnderNotice(Console& console, const BoardDirectory& board,
                                   int conferenceCount, const FindText& find);
