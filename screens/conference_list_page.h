#pragma once
// What the conference list draws on page 1: its window and column heads, one page of conference
// rows, and the bar.
#include <cstdint>
#include <string>
#include <vector>

#include "console/page.h"
#include "msgbase/conference_file.h"
#include "screens/list_position.h"

// Row k of a page stands on screen row conferenceListTopRow + k; the bar spans columns
// conferenceBarFirstColumn to conferenceBarLastColumn.
inline constexpr int conferenceListTopRow = 5;
inline constexpr int conferenceBarFirstColumn = 6;
inline constexpr int conferenceBarLastColumn = 75;

// One row of a page as read from the board's files: what it shows, and what Enter acts on.
struct ConferenceRow {
    int number = 0;
    ConferenceRecord record;
    int messageCount = 0;
    std::int32_t lastRead = 0;
};

// The rows of one page, as many as the page has conferences.
struct ConferencePage {
    std::vector<ConferenceRow> rows;
};

// The window, the status line and the column heads.
void drawConferenceListFrame(Console& console, const std::string& dateText);

// The page of `position` from the board's files as they are now: every row's conference record,
// its header file's count and its last-read pointer.
ConferencePage readConferencePage(const ConferenceFile& conferences, const BoardDirectory& board,
                                  const ListPosition& position);

// Blanks the window's rows and draws the page's rows, then the bar on the position's row.
void drawConferencePage(Console& console, const ConferencePage& page, const ListPosition& position);

// Moves the bar from one row of the page to another; nothing else on the page changes.
void moveConferenceBar(Console& console, int oldRow, int newRow);
