#pragma once
// What the message list draws on the list layer: its frame, a page of fifteen messages with the
// bar, and the two counters on row 2.
#include <span>
#include <string>
#include <vector>

#include "console/page.h"
#include "msgbase/header_file.h"
#include "screens/open_conference.h"

// The screen row of the page's row `row` (1 to 15): the page starts on screen row 6.
inline int listScreenRow(int row) {
    return 5 + row;
}
inline constexpr int listMarkColumn = 5; // the select mark; the read mark is the next column

// A list's frame, shared by the message list and the list of messages found: a column head on
// the window's top line.
struct ListColumnHead {
    int column;
    const char* text;
};

// Lays the list's layer over the background and draws the counter tab on row 2 (its text, with
// room for the two counters), the window with its column heads and the status line.
void layOutListFrame(Console& console, const std::string& dateText, const std::string& counterTab,
                     std::span<const ListColumnHead> heads);
// Row 1: blanked, `title` centred on it.
void drawListTitle(Console& console, const std::string& title);
// Blanks the inside of the window's fifteen rows.
void blankListRows(Console& console);
// The two counters of the tab, their leading zeros dark.
void drawCounterPair(Console& console, int current, int count);

// Lays the list layer over the background, shows it and draws the frame, the status line and
// the conference's name; the rows stay empty.
void layOutMessageList(Console& console, const std::string& dateText, const MessageIndex& index);

// One row of the list as the header file holds it now, with the marks the index keeps.
struct MessageRow {
    MessageHeader header;
    std::uint8_t selectMark = noMark;
    std::uint8_t readMark = noMark;
    std::string subjectPrefix{}; // drawn before the subject within its column (a thread's lines)
};

// The rows of the page of the conference's position, its records read from the header file again
// in one read: names and subjects are never kept in memory. A record the file no longer holds
// reads as all zeros.
std::vector<MessageRow> readListRows(const OpenConference& conference);

// Draws those rows on the page, with the bar on the position's row and the counters.
void drawListPage(Console& console, const std::vector<MessageRow>& rows,
                  const OpenConference& conference);
// The same for a list of its own order over the conference's messages (the thread view): the
// counters say the bar's place in it and its length.
void drawListPage(Console& console, const std::vector<MessageRow>& rows,
                  const ListPosition& position);

void highlightRow(Console& console, int row);
void unhighlightRow(Console& console, int row);
void drawListCounters(Console& console, const OpenConference& conference);
