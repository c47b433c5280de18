#include "screens/reader_screen.h"

#include <algorithm>
#include <utility>

#include "console/glyphs.h"
#include "console/screen_kit.h"
#include "formats/quote_colour.h"
#include "msgbase/message_text.h"
#include "screens/colours.h"
#include "screens/message_read.h"
#include "screens/message_text_load.h"
#include "screens/text_work.h"

namespace {

constexpr int boxRows = 7;
// The header box's rows, one a value.
constexpr int areaRow = 1;
constexpr int dateRow = 2;
constexpr int fromRow = 3;
constexpr int toRow = 4;
constexpr int subjectRow = 5;
constexpr int numberRow = 6;
constexpr int statusRow = 7;
constexpr int barColumn = 67;
constexpr int valueColumn = 10;
constexpr int flagLabelColumn = 69;
constexpr int flagValueColumn = 80;
constexpr int separatorRow = 8;
constexpr int lastTextRow = firstTextRow + textPageRows - 1;

const char* const boxLabels[boxRows] = {
    "Area   :", "Date   :", "From   :", "To     :", "Subject:", "Number :", "Status :"};
const char* const flagLabels[boxRows] = {"Read     :", "Marked   :", "Echoed   :", "Replies  :",
                                         "Received :", "Deleted  :", "Permanent:"};

void drawBoxFrame(Console& console) {
    for (int row = 1; row <= boxRows; ++row)
        writeRepeated(console, row, barColumn, glyph::vertical, 1, colour::rule);
    writeRepeated(console, separatorRow, 1, glyph::horizontal, barColumn - 1, colour::rule);
    writeRepeated(console, separatorRow, barColumn, glyph::teeUp, 1, colour::rule);
    writeRepeated(console, separatorRow, barColumn + 1, glyph::horizontal,
                  screenColumns - barColumn, colour::rule);
    for (int row = 1; row <= boxRows; ++row) {
        writeText(console, row, 1, boxLabels[row - 1], colour::boxLabel);
        writeText(console, row, flagLabelColumn, flagLabels[row - 1], colour::boxLabel);
    }
}

const char* yesNo(bool value) {
    return value ? "Y" : "N";
}

// The values go on in this order on purpose: a long one covers what was written before it
// (a 61-byte subject runs over the bar and into the flag labels), never what comes after.
void drawBoxValues(Console& console, const OpenConference& conference, const MessageView& view,
                   int readerIndex) {
    const MessageIndex& index = conference.index;
    writeText(console, areaRow, valueColumn, index.conferenceName, colour::boxValue);
    auto at = static_cast<std::size_t>(readerIndex - 1);
    const bool flags[boxRows] = {index.readMarks[at] == readMarkCharacter,
                                 index.selectMarks[at] == selectMarkCharacter,
                                 view.echoed,
                                 view.hasReplies,
                                 view.received,
                                 view.deleted,
                                 view.permanent};
    for (int row = 1; row <= boxRows; ++row)
        writeText(console, row, flagValueColumn, yesNo(flags[row - 1]), colour::boxValue);
    writeText(console, dateRow, valueColumn, view.messageDate, colour::boxValue);
    writeText(console, fromRow, valueColumn, view.fromText, colour::boxValue);
    writeText(console, toRow, valueColumn, view.toText, colour::boxValue);
    writeText(console, subjectRow, valueColumn, view.subjectText, colour::boxValue);
    writeText(console, numberRow, valueColumn,
              view.numberText + " (" + std::to_string(readerIndex) + " of " +
                  std::to_string(index.count()) + ") ",
              colour::boxValue);
    std::string privacy = view.isPrivate ? "Private " : "Public ";
    writeText(console, statusRow, valueColumn, privacy, colour::boxValue);
    if (view.hasReplyTo) {
        int column = valueColumn + static_cast<int>(privacy.size());
        writeText(console, statusRow, column, "Reply To ", colour::boxLabel);
        writeText(console, statusRow, column + 9, view.replyToText, colour::boxValue);
    }
}

// The rows of `lines` as one part of `work`; nothing when the user stopped it with Esc.
std::optional<TextRows> layOutRowsUnder(Console& console, TextWork& work, const MessageLines& lines,
                                        bool wrapped) {
    RowLayout layout = startRowLayout(lines, wrapped);
    auto total = static_cast<std::int64_t>(lines.text.size());
    while (layOutMoreRows(layout, lines, static_cast<std::size_t>(textPieceBytes))) {
        auto done = static_cast<std::int64_t>(laidOutBytes(layout, lines));
        if (textWorkStopped(console, work, done, total)) return std::nullopt;
    }
    nextTextPart(work);
    return std::move(layout.rows);
}

} // namespace

int quoteColour(std::string_view line) {
    return quoteLineColour(line);
}

std::optional<MessageView> readMessageView(Console& console, const BoardDirectory& board,
                                           const RunPreferences& preferences,
                                           OpenConference& conference, int readerIndex) {
    // Cut, the rows take no work of their own.
    TextWork work = startTextWork(console, preferences.wrapLongLines ? 2 : 1);
    std::optional<ShownMessage> shown =
        readShownMessage(board, conference, readerIndex, progressOnNotice(console, work));
    if (!shown) return std::nullopt;
    nextTextPart(work);
    std::optional<TextRows> rows =
        layOutRowsUnder(console, work, shown->lines, preferences.wrapLongLines);
    if (!rows) return std::nullopt;
    endTextWork(console, work);
    return MessageView{std::move(*shown), firstTextPage(std::move(*rows))};
}

void drawMessage(Console& console, const std::string& dateText, const OpenConference& conference,
                 const MessageView& view, int readerIndex) {
    drawStatusLine(console, dateText);
    for (int row = 1; row <= lastTextRow; ++row)
        writeRepeated(console, row, 1, ' ', screenColumns, colour::blank);
    drawBoxFrame(console);
    drawBoxValues(console, conference, view, readerIndex);
    drawTextPage(console, view);
}

void drawTextPage(Console& console, const MessageView& view) {
    for (int row = firstTextRow; row <= lastTextRow; ++row)
        writeRepeated(console, row, 1, ' ', screenColumns, colour::blank);
    const TextPages& pages = view.pages;
    for (int row = pages.topRow; row <= pages.bottomRow; ++row) {
        RowText shown = rowText(pages.rows, view.lines, row);
        // Every row of a line has the line's colour: a quote stays a quote when it wraps.
        writeText(console, firstTextRow + row - pages.topRow, 1, shown.cells,
                  Colour{quoteColour(shown.lineText), 0});
    }
}

void toggleWrapping(Console& console, RunPreferences& preferences, MessageView& view) {
    TextWork work = startTextWork(console, 1);
    std::optional<TextRows> rows =
        layOutRowsUnder(console, work, view.lines, !preferences.wrapLongLines);
    if (!rows) return;
    endTextWork(console, work);
    preferences.wrapLongLines = !preferences.wrapLongLines;
    layOutAgain(view.pages, std::move(*rows));
    drawTextPage(console, view);
}
