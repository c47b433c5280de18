/*
 * Reads and paints a page of the messages found by a board search. The frame and title are laid
 * out once for each search, then each page is read from the header files into rows and drawn with
 * the bar and counters. Rows come back unmarked, and the caller sets their read flags before
 * drawing, since only it knows which conferences were visited. The counters can also be redrawn
 * alone when the bar moves within a page.
 */
#include "screens/find_results_page.h"

#include <map>

#include "console/number_field.h"
#include "msgbase/header_file.h"
#include "screens/colours.h"
#include "screens/message_list_page.h"
#include "screens/open_conference.h"

namespace {

// Each field starts one column right of its head's position below, because the head texts open
// with a blank. The subject ends at 50 + 25 - 1 = 74, inside the bar's last column of the
// conference list.
constexpr int conferenceColumn = 7;
constexpr int numberColumn = 14;
constexpr int fromColumn = 24;
constexpr int subjectColumn = 50;
constexpr int fromWidth = 23;
constexpr int subjectWidth = 25;

constexpr ListColumnHead columnHeads[] = {
    {6, " Area "}, {13, " Number "}, {23, " From "}, {49, " Subject "}};

std::string cutOrPadded(std::string value, int width) {
    // One resize does both jobs: it drops what is past the width and fills a shorter value with
    // blanks.
    value.resize(static_cast<std::size_t>(width), ' ');
    return value;
}

void drawRow(Console& console, int row, const FoundRow& found) {
    int y = listScreenRow(row);
    // Nothing is written for an unread message, so the mark's cell must have been blanked
    // beforehand.
    if (found.read)
        writeRepeated(console, y, listMarkColumn + 1, readMarkCharacter, 1, colour::readMark);
    writeText(console, y, conferenceColumn, rightAligned(found.conferenceNumber, 4),
              colour::listRow);
    writeText(console, y, numberColumn, rightAligned(found.messageNumber, 6), colour::listRow);
    writeText(console, y, fromColumn, cutOrPadded(found.from, fromWidth), colour::listRow);
    writeText(console, y, subjectColumn, cutOrPadded(found.subject, subjectWidth), colour::listRow);
}

} // namespace

void layOutFindResults(Console& console, const std::string& dateText, const std::string& text,
                       int foundCount, bool stopped) {
    layOutListFrame(console, dateText, " Found message         of        ", columnHeads);
    // A stopped search for "modem" with 12 hits gives "modem  12 found (stopped)".
    drawListTitle(console, text + "  " + std::to_string(foundCount) + " found" +
                               (stopped ? " (stopped)" : ""));
}

std::vector<FoundRow> readFoundRows(const BoardDirectory& board,
                                    const std::vector<FoundMessage>& found,
                                    const ListPosition& position) {
    std::vector<FoundRow> rows;
    std::map<int, HeaderFile> headerFiles; // a page's rows lie in a few conferences
    // Pages count from 1 but the vector from 0: with fifteen rows to a page, page 3 starts at
    // element 30.
    auto first = static_cast<std::size_t>(position.page - 1) * listPageRows;
    for (std::size_t row = 0; row < static_cast<std::size_t>(rowsOnPage(position)); ++row) {
        const FoundMessage& at = found[first + row];
        auto file = headerFiles.find(at.conferenceNumber);
        // A conference's file is opened at its first row and kept in the map for later rows of
        // this call.
        if (file == headerFiles.end())
            file =
                headerFiles.emplace(at.conferenceNumber, openHeaderFile(board, at.conferenceNumber))
                    .first;
        MessageHeader header = readHeader(file->second, at.recordIndex);
        rows.push_back(FoundRow{at.conferenceNumber, header.messageNumber,
                                std::string(fieldValue(header.fromName)),
                                std::string(fieldValue(header.subject)), false});
    }
    return rows;
}

void drawFoundPage(Console& console, const std::vector<FoundRow>& rows,
                   const ListPosition& position) {
    // Clears old read marks as well as old text, and the rows a short page leaves unused.
    blankListRows(console);
    int row = 1;
    for (const FoundRow& found : rows)
        drawRow(console, row++, found);
    highlightRow(console, position.row);
    drawFoundCounters(console, position);
}

void drawFoundCounters(Console& console, const ListPosition& position) {
    drawCounterPair(console, currentIndex(position), position.count);
}
