#include "screens/message_list_page.h"

#include "console/number_field.h"
#include "console/screen_kit.h"

namespace {

constexpr int counterRow = 2;
constexpr int indexCounterColumn = 40;
constexpr int countCounterColumn = 50;
constexpr int counterWidth = 6;
constexpr int numberWidth = 6;
constexpr int columnWidth = 19;
constexpr int insideFirstColumn = 5;
constexpr int insideLastColumn = 75;

void drawCounter(Console& console, int column, int value) {
    ZeroPadded field = zeroPadded(value, counterWidth);
    writeRepeated(console, counterRow, column, '0', field.zeros, 0, 1);
    writeText(console, counterRow, column + field.zeros, field.digits, 11, 1);
}

// A name or subject as a row shows it: its value cut to 19 columns or padded with blanks to 19.
std::string listColumnText(const TextField& field) {
    std::string value = fieldValue(field);
    value.resize(columnWidth, ' ');
    return value;
}

void drawRow(Console& console, int row, const MessageHeader& header, std::uint8_t selectMark,
             std::uint8_t readMark) {
    int y = listScreenRow(row);
    if (selectMark != noMark) writeRepeated(console, y, listMarkColumn, selectMark, 1, 14, 0);
    if (readMark != noMark) writeRepeated(console, y, listMarkColumn + 1, readMark, 1, 10, 0);
    writeText(console, y, 7, rightAligned(header.messageNumber, numberWidth), 11, 0);
    writeText(console, y, 16, listColumnText(header.fromName), 11, 0);
    writeText(console, y, 36, listColumnText(header.toName), 11, 0);
    writeText(console, y, 56, listColumnText(header.subject), 11, 0);
}

void drawConferenceName(Console& console, const std::string& name) {
    writeRepeated(console, 1, 1, ' ', screenColumns, 0, 0);
    int length = static_cast<int>(name.size());
    writeText(console, 1, (screenColumns - length) / 2 + 1, name, 15, 0);
}

} // namespace

void layOutMessageList(Console& console, const std::string& dateText, const MessageIndex& index) {
    layOver(console, Layer::background);
    writeRepeated(console, 2, 23, 180, 1, 1, 0);
    writeRepeated(console, 2, 24, ' ', 33, 1, 0);
    writeRepeated(console, 2, 57, 195, 1, 1, 0);
    writeText(console, 2, 24, " Message Number        of        ", 15, 1);
    drawWindow(console, 15, 0, 5, 15, 4, 71);
    drawStatusLine(console, dateText);
    writeText(console, 5, 6, " Number ", 14, 0);
    writeText(console, 5, 15, " From ", 14, 0);
    writeText(console, 5, 35, " To ", 14, 0);
    writeText(console, 5, 55, " Subject ", 14, 0);
    drawConferenceName(console, index.conferenceName);
}

void drawListPage(Console& console, const OpenConference& conference) {
    const ListPosition& position = conference.position;
    for (int row = 1; row <= listPageRows; ++row)
        writeRepeated(console, listScreenRow(row), insideFirstColumn, ' ',
                      insideLastColumn - insideFirstColumn + 1, 0, 0);
    int first = (position.page - 1) * listPageRows + 1;
    int rows = rowsOnPage(position);
    // The page's records in one read; names and subjects are never kept in memory.
    std::string block = readHeaderBlock(conference.headers, first, rows);
    for (int row = 1; row <= rows; ++row) {
        auto offset = static_cast<std::size_t>(row - 1) * headerRecordSize;
        std::string_view record = offset < block.size()
                                      ? std::string_view(block).substr(offset, headerRecordSize)
                                      : std::string_view();
        auto at = static_cast<std::size_t>(first + row - 2);
        drawRow(console, row, decodeHeaderRecord(record), conference.index.selectMarks[at],
                conference.index.readMarks[at]);
    }
    highlightRow(console, position.row);
    drawListCounters(console, conference);
}

void highlightRow(Console& console, int row) {
    recolourCells(console, listScreenRow(row), insideFirstColumn, insideLastColumn, 15, 3);
}

void unhighlightRow(Console& console, int row) {
    int y = listScreenRow(row);
    recolourCells(console, y, listMarkColumn, listMarkColumn, 14, 0);
    recolourCells(console, y, listMarkColumn + 1, listMarkColumn + 1, 10, 0);
    recolourCells(console, y, listMarkColumn + 2, insideLastColumn, 11, 0);
}

void drawListCounters(Console& console, const OpenConference& conference) {
    drawCounter(console, indexCounterColumn, currentIndex(conference.position));
    drawCounter(console, countCounterColumn, conference.index.count());
}
