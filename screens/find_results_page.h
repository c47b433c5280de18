#pragma once
// What the list of messages found draws on the list's layer: its title (the text searched, how
// many messages hold it, and whether the search was stopped before the end), the counters, a page
// of fifteen messages found with the bar, each with its conference, number, sender and subject as
// the board's files hold them now.
#include <string>
#include <vector>

#include "console/page.h"
#include "find/message_search.h"
#include "msgbase/board_directory.h"
#include "screens/list_position.h"

// One row as read from the board's files. `read` when the reader has shown the message.
struct FoundRow {
    int conferenceNumber = 0;
    std::int32_t messageNumber = 0;
    std::string from;
    std::string subject;
    bool read = false;
};

// The frame, the title and the status line, on the list's layer laid over the background. A
// search stopped before the end found only part of what the board holds, and the title says so.
void layOutFindResults(Console& console, const std::string& dateText, const std::string& text,
                       int foundCount, bool stopped);

// The rows of the position's page, each record read from its conference's header file.
std::vector<FoundRow> readFoundRows(const BoardDirectory& board,
                                    const std::vector<FoundMessage>& found,
                                    const ListPosition& position);

// The rows with the bar on the position's row, and the counters.
void drawFoundPage(Console& console, const std::vector<FoundRow>& rows,
                   const ListPosition& position);
void drawFoundCounters(Console& console, const ListPosition& position);
