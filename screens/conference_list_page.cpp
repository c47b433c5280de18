#include "screens/conference_list_page.h"

#include "console/number_field.h"
#include "console/screen_kit.h"
#include "msgbase/header_file.h"
#include "msgbase/last_read.h"

namespace {

constexpr int rowFg = 11;
constexpr int barFg = 15;
constexpr int barBg = 3;
constexpr int rowTextColumn = 7;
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
    recolourCells(console, screenRow(row), conferenceBarFirstColumn, conferenceBarLastColumn, barFg,
                  barBg);
}

void unpaintBar(Console& console, int row) {
    recolourCells(console, screenRow(row), conferenceBarFirstColumn, conferenceBarLastColumn, rowFg,
                  0);
}

} // namespace

void drawConferenceListFrame(Console& console, const std::string& dateText) {
    drawWindow(console, 15, 0, conferenceListTopRow, listPageRows, 5, 70);
    drawStatusLine(console, dateText);
    for (const ColumnHead& head : columnHeads)
        writeText(console, conferenceListTopRow, head.column, head.text, 14, 0);
}

std::string conferenceRowText(int conferenceNumber, const ConferenceRecord& record,
                              int messageCount, std::int32_t lastRead) {
    std::string name = record.name.substr(0, conferenceNameLength);
    name.resize(conferenceNameLength, ' ');
    return rightAligned(conferenceNumber, 4) + "   " + name + rightAligned(messageCount, 7) +
           rightAligned(record.highNumber, 7) + rightAligned(lastRead, 7);
}

ConferencePageValues drawConferencePage(Console& console, const ConferenceFile& conferences,
                                        const BoardDirectory& messageBaseDir,
                                        const ListPosition& position) {
    ConferencePageValues values;
    for (int row = 1; row <= listPageRows; ++row)
        writeRepeated(console, screenRow(row), conferenceBarFirstColumn, ' ', barWidth, rowFg, 0);
    int rows = rowsOnPage(position);
    int firstNumber = currentIndex(position) - position.row + 1;
    for (int row = 1; row <= rows; ++row) {
        int number = firstNumber + row - 1;
        ConferenceRecord record = readConferenceRecord(conferences, number);
        int messageCount = readMessageCount(messageBaseDir, number);
        std::int32_t lastRead = readLastRead(messageBaseDir, number, position.count);
        values.messageCount[row - 1] = messageCount;
        values.lastRead[row - 1] = lastRead;
        writeText(console, screenRow(row), rowTextColumn,
                  conferenceRowText(number, record, messageCount, lastRead), rowFg, 0);
    }
    paintBar(console, position.row);
    return values;
}

void moveConferenceBar(Console& console, int oldRow, int newRow) {
    unpaintBar(console, oldRow);
    paintBar(console, newRow);
}
