/*
 * Draws the message list and reads the records for the page it shows. The frame is laid out once;
 * after that readListRows gathers a page from the header file and the index's marks, and
 * drawListPage puts it inside the frame. A bar move within the page only recolours two rows and
 * rewrites the counters, so the text on screen must already be that of the current page. The
 * column constants tie these steps together, as drawing, highlighting and unhighlighting address
 * the same cells.
 */
#include "screens/message_list_page.h"

#include "console/glyphs.h"
#include "console/number_field.h"
#include "console/screen_kit.h"
#include "screens/colours.h"

namespace {

constexpr int nameRow = 1;
constexpr int counterRow = 2;
constexpr int listTopRow = 5; // the window's top line, which carries the column heads
constexpr int numberColumn = 7;
constexpr int fromColumn = 16;
constexpr int toColumn = 36;
constexpr int subjectColumn = 56;

// Each head starts one cell left of its column, and its leading blank brings the word level with
// the values: " From " at 15 puts the F at 16.
constexpr ListColumnHead columnHeads[] = {
    {6, " Number "}, {15, " From "}, {35, " To "}, {55, " Subject "}};
constexpr int indexCounterColumn = 40;
constexpr int countCounterColumn = 50;
constexpr int counterWidth = 6;
constexpr int numberWidth = 6;
// With 19 cells each column ends just before the next begins: From fills 16 to 34, To 36 to 54,
// and Subject 56 to 74, inside the last column, 75.
constexpr int columnWidth = 19;
constexpr int insideFirstColumn = 5;
constexpr int insideLastColumn = 75;

void drawCounter(Console& console, int column, int value) {
    ZeroPadded field = zeroPadded(value, counterWidth);
    // Zeros and digits are written apart because they have different colours.
    writeRepeated(console, counterRow, column, '0', field.zeros, colour::counterZeros);
    writeText(console, counterRow, column + field.zeros, field.digits, colour::counterDigits);
}

// A name or subject as a row shows it: its value cut to 19 columns or padded with blanks to 19.
std::string listColumnText(const TextField& field, const std::string& prefix = {}) {
    // The prefix shares the 19 cells, so a prefix of 4 characters leaves 15 for the subject.
    std::string value = prefix + std::string(fieldValue(field));
    value.resize(columnWidth, ' ');
    return value;
}

void drawRow(Console& console, int row, const MessageRow& shown) {
    const MessageHeader& header = shown.header;
    std::uint8_t selectMark = shown.selectMark;
    std::uint8_t readMark = shown.readMark;
    int y = listScreenRow(row);
    // An unset mark writes nothing and relies on blankListRows having cleared the cell beforehand.
    if (selectMark != noMark)
        writeRepeated(console, y, listMarkColumn, selectMark, 1, colour::selectMark);
    if (readMark != noMark)
        writeRepeated(console, y, listMarkColumn + 1, readMark, 1, colour::readMark);
    writeText(console, y, numberColumn, rightAligned(header.messageNumber, numberWidth),
              colour::listRow);
    writeText(console, y, fromColumn, listColumnText(header.fromName), colour::listRow);
    writeText(console, y, toColumn, listColumnText(header.toName), colour::listRow);
    writeText(console, y, subjectColumn, listColumnText(header.subject, shown.subjectPrefix),
              colour::listRow);
}

void drawConferenceName(Console& console, const std::string& name) {
    // The whole row is blanked first, or a shorter name would leave the ends of a longer one.
    writeRepeated(console, nameRow, 1, ' ', screenColumns, colour::blank);
    int length = static_cast<int>(name.size());
    writeText(console, nameRow, (screenColumns - length) / 2 + 1, name, colour::frame);
}

} // namespace

void layOutListFrame(Console& console, const std::string& dateText, const std::string& counterTab,
                     std::span<const ListColumnHead> heads) {
    // The background goes down first, since everything after it is written on top.
    layOver(console, Layer::background);
    writeRepeated(console, counterRow, 23, glyph::teeLeft, 1, colour::rule);
    writeRepeated(console, counterRow, 24, ' ', 33, colour::rule);
    writeRepeated(console, counterRow, 57, glyph::teeRight, 1, colour::rule);
    writeText(console, counterRow, 24, counterTab, colour::counterTab);
    drawWindow(console, colour::frame, listTopRow, listPageRows, 4, 71);
    drawStatusLine(console, dateText);
    // The heads come after the window because they replace parts of its top line.
    for (const ListColumnHead& head : heads)
        writeText(console, listTopRow, head.column, head.text, colour::columnHead);
}

void drawListTitle(Console& console, const std::string& title) {
    drawConferenceName(console, title);
}

void blankListRows(Console& console) {
    // Goes over all fifteen rows, whatever the page holds, so that a short page keeps no rows of
    // the page before.
    for (int row = 1; row <= listPageRows; ++row)
        writeRepeated(console, listScreenRow(row), insideFirstColumn, ' ',
                      insideLastColumn - insideFirstColumn + 1, colour::blank);
}

void drawCounterPair(Console& console, int current, int count) {
    drawCounter(console, indexCounterColumn, current);
    drawCounter(console, countCounterColumn, count);
}

void layOutMessageList(Console& console, const std::string& dateText, const MessageIndex& index) {
    // The text fills the 33 cells from column 24 to 56. Its "of" stands at 47, leaving gaps for
    // the six-cell counters at 40 and 50.
    layOutListFrame(console, dateText, " Message Number        of        ", columnHeads);
    drawConferenceName(console, index.conferenceName);
}

std::vector<MessageRow> readListRows(const OpenConference& conference) {
    const ListPosition& position = conference.position;
    int first = (position.page - 1) * listPageRows + 1;
    int rows = rowsOnPage(position);
    std::string block = readHeaderBlock(conference.headers, first, rows);
    std::vector<MessageRow> read;
    for (int row = 1; row <= rows; ++row) {
        auto offset = static_cast<std::size_t>(row - 1) * headerRecordSize;
        // When the block comes back short, rows past its end get an empty record, so the page
        // still has a row for each entry counted.
        std::string_view record = offset < block.size()
                                      ? std::string_view(block).substr(offset, headerRecordSize)
                                      : std::string_view();
        // The marks are indexed from 0: row 1 of page 2 is entry 16, whose marks are at 15.
        auto at = static_cast<std::size_t>(first + row - 2);
        read.push_back(MessageRow{decodeHeaderRecord(record),
                                  conference.index.selectMarks[at],
                                  conference.index.readMarks[at],
                                  {}});
    }
    return read;
}

void drawListPage(Console& console, const std::vector<MessageRow>& rows,
                  const OpenConference& conference) {
    drawListPage(console, rows, conference.position);
}

// Takes the position alone, without a conference, so rows from another source can be drawn the
// same way. The bar is coloured last, because drawing a row writes that row's own colours.
void drawListPage(Console& console, const std::vector<MessageRow>& rows,
                  const ListPosition& position) {
    blankListRows(console);
    for (std::size_t row = 0; row < rows.size(); ++row)
        drawRow(console, static_cast<int>(row) + 1, rows[row]);
    highlightRow(console, position.row);
    drawCounterPair(console, currentIndex(position), position.count);
}

void highlightRow(Console& console, int row) {
    recolourCells(console, listScreenRow(row), insideFirstColumn, insideLastColumn, colour::bar);
}

// Gives back the colours drawRow uses, in three parts: one cell for each mark, then the rest of
// the row. A colour changed there must be changed here too, or rows the bar has left will look
// different.
void unhighlightRow(Console& console, int row) {
    int y = listScreenRow(row);
    recolourCells(console, y, listMarkColumn, listMarkColumn, colour::selectMark);
    recolourCells(console, y, listMarkColumn + 1, listMarkColumn + 1, colour::readMark);
    recolourCells(console, y, listMarkColumn + 2, insideLastColumn, colour::listRow);
}

// Leaves the rows alone, for a bar that moves within the page.
void drawListCounters(Console& console, const OpenConference& conference) {
    drawCounterPair(console, currentIndex(conference.position), conference.index.count());
}
