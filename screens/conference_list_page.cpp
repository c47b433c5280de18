/*
 * Reads one page of conferences from the board's files and paints it in the list window. The frame
 * goes up first, then a page is read into plain rows, and those rows are drawn with the bar.
 * Moving the bar within a page only recolours cells, so it relies on the page's text being on the
 * screen already.
 */
#include "screens/conference_list_page.h"

#include "console/number_field.h"
#include "console/screen_kit.h"
#include "msgbase/header_file.h"
#include "msgbase/last_read.h"
#include "screens/colours.h"

namespace {

constexpr int rowTextColumn = 7;
// Both end columns belong to the bar, hence the added one: 75 - 6 + 1 = 70 cells.
constexpr int barWidth = conferenceBarLastColumn - conferenceBarFirstColumn + 1;

struct ColumnHead {
    int column;
    const char* text;
};

constexpr ColumnHead columnHeads[] = {
    {6, " Area "}, {13, " Area Name "}, {56, " Msgs "}, {63, " High "}, {70, " Last "}};

int screenRow(int row) {
    return conferenceListTopRow + row;
}

void paintBar(Console& console, int row) {
    recolourCells(console, screenRow(row), conferenceBarFirstColumn, conferenceBarLastColumn,
                  colour::bar);
}

void unpaintBar(Console& console, int row) {
    recolourCells(console, screenRow(row), conferenceBarFirstColumn, conferenceBarLastColumn,
                  colour::listRow);
}

// The text of one row from column 7 to 74: number, name, message count, high and last-read
// numbers. A number too wide for its field shows as '*'s.
std::string rowText(const ConferenceRow& row) {
    // The cut handles a long name and the padding a short one, so the three numbers after it keep
    // their columns under the heads.
    std::string name = row.record.name.substr(0, conferenceNameLength);
    name.resize(conferenceNameLength, ' ');
    return rightAligned(row.number, 4) + "   " + name + rightAligned(row.messageCount, 7) +
           rightAligned(row.record.highNumber, 7) + rightAligned(row.lastRead, 7);
}

} // namespace

void drawConferenceListFrame(Console& console, const std::string& dateText) {
    drawWindow(console, colour::frame, conferenceListTopRow, listPageRows, 5, 70);
    drawStatusLine(console, dateText);
    for (const ColumnHead& head : columnHeads)
        writeText(console, conferenceListTopRow, head.column, head.text, colour::columnHead);
}

ConferencePage readConferencePage(const ConferenceFile& conferences, const BoardDirectory& board,
                                  const ListPosition& position) {
    ConferencePage page;
    // Steps back from the bar's conference to the page's first: with the bar on row 3 at
    // conference 18, the page starts at 18 - 3 + 1 = 16.
    int firstNumber = currentIndex(position) - position.row + 1;
    for (int row = 1; row <= rowsOnPage(position); ++row) {
        int number = firstNumber + row - 1;
        page.rows.push_back(ConferenceRow{number, readConferenceRecord(conferences, number),
                                          readMessageCount(board, number),
                                          readLastRead(board, number, position.count)});
    }
    return page;
}

void drawConferencePage(Console& console, const ConferencePage& page,
                        const ListPosition& position) {
    // Blanks all of the window's rows, not just those in use, so a short last page keeps nothing
    // of the page drawn before.
    for (int row = 1; row <= listPageRows; ++row)
        writeRepeated(console, screenRow(row), conferenceBarFirstColumn, ' ', barWidth,
                      colour::listRow);
    int row = 1;
    for (const ConferenceRow& shown : page.rows)
        writeText(console, screenRow(row++), rowTextColumn, rowText(shown), colour::listRow);
    // The bar comes last because writing a row's text sets the row's own colour again.
    paintBar(console, position.row);
}

void moveConferenceBar(Console& console, int oldRow, int newRow) {
    // Clearing before painting keeps the bar visible even when both rows are the same.
    unpaintBar(console, oldRow);
    paintBar(console, newRow);
}
