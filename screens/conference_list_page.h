#pragma once
// What the conference list draws on page 1: its window and column heads, one page of conference
// rows, and the bar.
#include <array>
#include <cstdint>
#include <string>

#include "console/page.h"
#include "msgbase/conference_file.h"
#include "screens/list_position.h"

// Row k of a page stands on screen row conferenceListTopRow + k; the bar spans columns
// conferenceBarFirstColumn to conferenceBarLastColumn.
inline constexpr int conferenceListTopRow = 5;
inline constexpr int conferenceBarFirstColumn = 6;
inline constexpr int conferenceBarLastColumn = 75;

// What the drawn page showed of each row's conference, which Enter acts on. Rows past the last
// conference on the page hold 0.
struct ConferencePageValues {
    std::array<int, listPageRows> messageCount{};
    std::array<std::int32_t, listPageRows> lastRead{};
};

// The window, the status line and the column heads.
void drawConferenceListFrame(Console& console, const std::string& dateText);

// The text of one row from column 7 to 74: number, name, message count, high and last-read
// numbers. A number too wide for its field shows as '*'s.
std::string conferenceRowText(int conferenceNumber, const ConferenceRecord& record,
                              int messageCount, std::int32_t lastRead);

// Blanks the window's rows and draws the page of `position` from the board's files as they are
// now (the conference record, the header file's count and the last-read pointer of every row),
// then the bar.
ConferencePageValues drawConferencePage(Console& console, const ConferenceFile& conferences,
                                        const BoardDirectory& messageBaseDir,
                                        const ListPosition& position);

// Moves the bar from one row of the page to another; nothing else on the page changes.
void moveConferenceBar(Console& console, int oldRow, int newRow);
