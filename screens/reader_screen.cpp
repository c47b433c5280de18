#include "screens/reader_screen.h"

#include <algorithm>

#include "console/glyphs.h"
#include "console/screen_kit.h"
#include "formats/quote_colour.h"
#include "msgbase/message_text.h"
#include "screens/colours.h"
#include "screens/message_text_load.h"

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
constexpr int lastTextRow = firstTextRow + textPageLines - 1;
constexpr std::size_t nameUncutLength = 30;

const char* const boxLabels[boxRows] = {
    "Area   :", "Date   :", "From   :", "To     :", "Subject:", "Number :", "Status :"};
const char* const flagLabels[boxRows] = {"Read     :", "Marked   :", "Echoed   :", "Replies  :",
                                         "Received :", "Deleted  :", "Permanent:"};

HeaderFile reopenHeaderFile(const RunState& state, OpenConference& conference) {
    closeHeaderFile(conference.headers);
    return openHeaderFile(state.messageBaseDir, conference.index.conferenceNumber);
}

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

// How the header box cuts a sender, addressee or subject field: at its first CR if it has one,
// else at its first NUL, else to `uncutLength` bytes (30 for the names, the whole 61 for the
// subject).
std::string cutHeaderText(const TextField& field, std::size_t uncutLength) {
    auto cr = std::find(field.begin(), field.end(), '\r');
    if (cr != field.end()) return std::string(field.begin(), cr);
    auto nul = std::find(field.begin(), field.end(), '\0');
    if (nul != field.end()) return std::string(field.begin(), nul);
    return std::string(field.begin(), field.begin() + static_cast<std::ptrdiff_t>(uncutLength));
}

MessageView viewOf(const MessageHeader& header, std::uint8_t statusFlags) {
    MessageView view;
    view.fromText = cutHeaderText(header.fromName, nameUncutLength);
    view.toText = cutHeaderText(header.toName, nameUncutLength);
    view.subjectText = cutHeaderText(header.subject, textFieldSize);
    view.messageDate = header.dateStamp;
    view.messageNumber = header.messageNumber;
    view.numberText = std::to_string(header.messageNumber);
    view.hasReplyTo = header.replyTo != 0;
    if (view.hasReplyTo) view.replyToText = std::to_string(header.replyTo);
    view.echoed = (statusFlags & echoedFlag) != 0;
    view.hasReplies = (statusFlags & hasRepliesFlag) != 0;
    view.isPrivate = (statusFlags & isPrivateFlag) != 0;
    view.deleted = (statusFlags & deletedFlag) != 0;
    view.received = (statusFlags & receivedFlag) != 0;
    view.permanent = (statusFlags & permanentFlag) != 0;
    return view;
}

void setFirstPage(MessageView& view) {
    int lines = view.lineCount();
    view.textPageCount = (lines + textPageLines - 1) / textPageLines;
    view.textPage = 1;
    view.topLine = 1;
    view.bottomLine = std::min(lines, textPageLines);
}

} // namespace

int quoteColour(std::string_view line) {
    return quoteLineColour(line);
}

std::optional<MessageView> readMessage(Console& console, const RunState& state,
                                       OpenConference& conference, int readerIndex) {
    // The status byte is read on its own before the record, each through a fresh open, so the
    // flags shown are the ones on disk now even while the board rewrites the file.
    conference.headers = reopenHeaderFile(state, conference);
    std::uint8_t statusFlags = readStatusFlags(conference.headers, readerIndex);
    conference.headers = reopenHeaderFile(state, conference);
    MessageHeader header = readHeader(conference.headers, readerIndex);

    MessageView view = viewOf(header, statusFlags);
    std::optional<MessageLines> lines =
        loadMessageText(console, state.messageBaseDir, conference.index.conferenceNumber, header);
    if (!lines) return std::nullopt;
    view.lines = std::move(*lines);
    setFirstPage(view);
    return view;
}

void drawMessage(Console& console, const RunState& state, const OpenConference& conference,
                 const MessageView& view, int readerIndex) {
    drawStatusLine(console, state.dateText);
    for (int row = 1; row <= lastTextRow; ++row)
        writeRepeated(console, row, 1, ' ', screenColumns, colour::blank);
    drawBoxFrame(console);
    drawBoxValues(console, conference, view, readerIndex);
    drawTextPage(console, view);
}

void drawTextPage(Console& console, const MessageView& view) {
    for (int row = firstTextRow; row <= lastTextRow; ++row)
        writeRepeated(console, row, 1, ' ', screenColumns, colour::blank);
    for (int line = view.topLine; line <= view.bottomLine; ++line) {
        std::string_view text = view.lines.line(line);
        // Lines are never wrapped: what lies past column 80 is cut by the screen's edge.
        int row = firstTextRow + line - view.topLine;
        writeText(console, row, 1, text.substr(0, screenColumns), Colour{quoteColour(text), 0});
    }
}
