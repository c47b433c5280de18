#pragma once
// What the message list draws on page 1: its frame, a page of fifteen messages with the bar, and
// the two counters on row 2.
#include <string>

#include "console/page.h"
#include "msgbase/header_file.h"
#include "screens/open_conference.h"

// The screen row of the page's row `row` (1 to 15): the page starts on screen row 6.
inline int listScreenRow(int row) {
    return 5 + row;
}
inline constexpr int listMarkColumn = 5; // the select mark; the read mark is the next column

// Copies the background to page 1, shows it and draws the frame, the status line and the
// conference's name; the rows stay empty.
void layOutMessageList(Console& console, const std::string& dateText, const MessageIndex& index);

// Draws the page of the conference's position, reading its records from the header file again,
// with the bar on the position's row and the counters.
void drawListPage(Console& console, const OpenConference& conference);

void highlightRow(Console& console, int row);
void unhighlightRow(Console& console, int row);
void drawListCounters(Console& console, const OpenConference& conference);
