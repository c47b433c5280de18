/*
 * Turns one record of a conference into the reader's screen. readMessageView reads the message and
 * lays its text out in rows, both under one piece of work that Esc can stop, and the MessageView
 * it returns is what the drawing functions take their values from. drawMessage paints everything,
 * while drawTextPage clears and fills the text rows alone, which is enough when only the page
 * changes. toggleWrapping lays the same lines out the other way and keeps the old pages until the
 * new rows are complete.
 */
#include "screens/reader_screen.h"

#include <algorithm>
#include <utility>

#include "console/glyphs.h"
#include "console/screen_kit.h"
#include "formats/header_box.h"
#include "formats/quote_colour.h"
#include "msgbase/message_text.h"
#include "screens/colours.h"
#include "screens/message_read.h"
#include "screens/message_text_load.h"
#include "screens/text_work.h"

namespace {

// Rows 9 to 23: 9 + 15 - 1.
constexpr int lastTextRow = firstTextRow + textPageRows - 1;

void drawBoxFrame(Console& console) {
    using namespace headerBox;
    for (int row = 1; row <= rowCount; ++row)
        writeRepeated(console, row, barColumn, glyph::vertical, 1, colour::rule);
    // The rule is written in three pieces around the tee, which joins it to the bar coming down
    // from the rows above.
    writeRepeated(console, ruleRow, 1, glyph::horizontal, barColumn - 1, colour::rule);
    writeRepeated(console, ruleRow, barColumn, glyph::teeUp, 1, colour::rule);
    writeRepeated(console, ruleRow, barColumn + 1, glyph::horizontal, screenColumns - barColumn,
                  colour::rule);
    for (int row = 1; row <= rowCount; ++row) {
        writeText(console, row, 1, rows[row - 1].label, colour::boxLabel);
        writeText(console, row, flagLabelColumn, rows[row - 1].flagLabel, colour::boxLabel);
    }
}

const char* yesNo(bool value) {
    return value ? "Y" : "N";
}

bool flagShown(const MessageIndex& index, const MessageView& view, int readerIndex,
               headerBox::Flag flag) {
    // Records count from 1 and the mark strings from 0, so record 1 has its marks at position 0.
    // The index must lie between 1 and the conference's count.
    auto at = static_cast<std::size_t>(readerIndex - 1);
    // Read and marked come from the index in memory, so a redraw shows them as they stand now; the
    // others were worked out when the message was opened.
    switch (flag) {
    case headerBox::Flag::read: return index.readMarks[at] == readMarkCharacter;
    case headerBox::Flag::marked: return index.selectMarks[at] == selectMarkCharacter;
    case headerBox::Flag::echoed: return view.echoed;
    case headerBox::Flag::hasReplies: return view.hasReplies;
    case headerBox::Flag::received: return view.received;
    case headerBox::Flag::deleted: return view.deleted;
    case headerBox::Flag::permanent: return view.permanent;
    }
    // Only a value outside the enumeration gets here, since every flag returns above.
    return false;
}

// The values go on in this order on purpose: a long one covers what was written before it
// (a 61-byte subject runs over the bar and into the flag labels), never what comes after.
void drawBoxValues(Console& console, const OpenConference& conference, const MessageView& view,
                   int readerIndex) {
    using namespace headerBox;
    const MessageIndex& index = conference.index;
    writeText(console, rowOf(Value::area), valueColumn, index.conferenceName, colour::boxValue);
    for (int row = 1; row <= rowCount; ++row)
        writeText(console, row, flagValueColumn,
                  yesNo(flagShown(index, view, readerIndex, rows[row - 1].flag)), colour::boxValue);
    writeText(console, rowOf(Value::date), valueColumn, view.messageDate, colour::boxValue);
    writeText(console, rowOf(Value::from), valueColumn, view.fromText, colour::boxValue);
    writeText(console, rowOf(Value::to), valueColumn, view.toText, colour::boxValue);
    writeText(console, rowOf(Value::subject), valueColumn, view.subjectText, colour::boxValue);
    writeText(console, rowOf(Value::number), valueColumn,
              numberText(view.numberText, readerIndex, index.count()), colour::boxValue);
    std::string_view privacy = view.isPrivate ? privateText : publicText;
    int statusRow = rowOf(Value::status);
    writeText(console, statusRow, valueColumn, privacy, colour::boxValue);
    if (view.hasReplyTo) {
        // The label starts right after the privacy word, whichever of the two it is, and the
        // number right after the label.
        int column = valueColumn + static_cast<int>(privacy.size());
        writeText(console, statusRow, column, replyToLabel, colour::boxLabel);
        writeText(console, statusRow, column + static_cast<int>(replyToLabel.size()),
                  view.replyToText, colour::boxValue);
    }
}

// The rows of `lines` as one part of `work`; nothing when the user stopped it with Esc.
std::optional<TextRows> layOutRowsUnder(Console& console, TextWork& work, const MessageLines& lines,
                                        bool wrapped) {
    RowLayout layout = startRowLayout(lines, wrapped);
    auto total = static_cast<std::int64_t>(lines.text.size());
    // Each pass lays out a limited piece, so the progress is updated and Esc is noticed between
    // pieces. Without wrapping there is nothing to walk, and the loop body does not run.
    while (layOutMoreRows(layout, lines, static_cast<std::size_t>(textPieceBytes))) {
        auto done = static_cast<std::int64_t>(laidOutBytes(layout, lines));
        if (textWorkStopped(console, work, done, total)) return std::nullopt;
    }
    nextTextPart(work);
    // A member of a local is not moved by a plain return; without std::move the rows would be
    // copied.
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
    // Reading was the first part of the work; the rows are counted as the next one.
    nextTextPart(work);
    std::optional<TextRows> rows =
        layOutRowsUnder(console, work, shown->lines, preferences.wrapLongLines);
    if (!rows) return std::nullopt;
    endTextWork(console, work);
    // The rows hold line numbers and offsets into the text, not pointers, so they stay valid when
    // the message is moved in beside them.
    return MessageView{std::move(*shown), firstTextPage(std::move(*rows))};
}

void drawMessage(Console& console, const std::string& dateText, const OpenConference& conference,
                 const MessageView& view, int readerIndex) {
    drawStatusLine(console, dateText);
    // Everything is blanked first, or a shorter subject or name would leave the end of the
    // previous message's on screen. The frame comes before the values because a long value may run
    // over it.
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
    // An empty text has topRow 1 and bottomRow 0, so nothing is drawn. On page 2, rows 16 to 30
    // land on screen rows 9 to 23.
    for (int row = pages.topRow; row <= pages.bottomRow; ++row) {
        RowText shown = rowText(pages.rows, view.lines, row);
        // Every row of a line has the line's colour: a quote stays a quote when it wraps.
        writeText(console, firstTextRow + row - pages.topRow, 1, shown.cells,
                  Colour{quoteColour(shown.lineText), 0});
    }
}

void toggleWrapping(Console& console, RunPreferences& preferences, MessageView& view) {
    TextWork work = startTextWork(console, 1);
    // Laid out with the opposite of the present choice, which is not changed yet: when Esc stops
    // the work, the return below leaves the choice and the pages as they were.
    std::optional<TextRows> rows =
        layOutRowsUnder(console, work, view.lines, !preferences.wrapLongLines);
    if (!rows) return;
    endTextWork(console, work);
    preferences.wrapLongLines = !preferences.wrapLongLines;
    // The old rows must still be in view.pages here, since they tell which line was at the top.
    layOutAgain(view.pages, std::move(*rows));
    drawTextPage(console, view);
}
