#include "screens/reader.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "console/backend.h"
#include "console/line_editor.h"
#include "console/screen_kit.h"
#include "console/shell_escape.h"
#include "msgbase/file_error.h"
#include "msgbase/last_read.h"
#include "screens/conference_find.h"
#include "screens/further_keys.h"
#include "screens/reader_help.h"
#include "screens/reader_screen.h"
#include "screens/reader_search.h"
#include "screens/save_message.h"
#include "screens/unread_steps.h"

namespace {

struct Reader {
    Console& console;
    const BoardContext& board;
    RunPreferences& preferences;
    ShownThisRun& shown;
    const Reading& reading;
    ReadingPlace place; // the message on screen, or about to be
    MessageView view;
    // highestRead as it stood at the last wait: a message counts as read once it was on screen,
    // not when its header was read before its text could be.
    std::optional<std::int32_t> shownHighestRead;
    // Whether "n" and "N" step through the reading's messages found: until a "/" in the reader
    // itself, whose text they then find in the conference, as in any reader.
    bool stepsThroughFound;
    UnreadMessage unreadElsewhere{}; // where "u" leads, when it leads out of the conference

    OpenConference& conference() const { return *place.conference; }
    int count() const { return place.conference->index.count(); }
};

// The message read becomes the one on screen: it counts towards the pointer, the list's place
// follows it, and the screen shows it.
void showMessage(Reader& reader, const ReadingPlace& place, MessageView view) {
    if (place.conference != reader.place.conference) {
        // Leaving a conference for another counts as leaving the reader for its pointer.
        writeConferencePointer(reader.board, reader.shown, reader.conference());
        reader.place.conference = place.conference;
    }
    reader.place.index = place.index;
    reader.view = std::move(view);
    OpenConference& conference = reader.conference();
    conference.position = positionOfIndex(reader.count(), place.index);
    conference.highestRead = std::max(conference.highestRead, reader.view.messageNumber);
    drawMessage(reader.console, reader.board.dateText, conference, reader.view, place.index);
}

std::optional<MessageView> readView(Reader& reader, const ReadingPlace& place) {
    return readMessageView(reader.console, reader.board.directory, reader.preferences,
                           *place.conference, place.index);
}

// False when the user stopped reading a long text: the message on screen stays.
bool moveTo(Reader& reader, const ReadingPlace& place) {
    std::optional<MessageView> view = readView(reader, place);
    if (!view) return false;
    showMessage(reader, place, std::move(*view));
    return true;
}

void moveTo(Reader& reader, int index) {
    moveTo(reader, ReadingPlace{reader.place.conference, index});
}

// Goes where a step of `source` leads; false when it leads nowhere (past its end).
bool takeStep(Reader& reader, const StepSource& source, const Step& step) {
    if (step.kind == Step::Kind::none) return false;
    if (step.kind == Step::Kind::moved && moveTo(reader, step.place)) source.arrived(step.place);
    return true;
}

std::optional<ReaderEnd> moveAlong(Reader& reader, SearchDirection direction) {
    const StepSource& order = reader.reading.order;
    if (!takeStep(reader, order, order.next(reader.place, direction))) return ReaderEnd::pastEnd;
    return std::nullopt;
}

void moveToEnd(Reader& reader, SearchDirection direction) {
    const StepSource& order = reader.reading.order;
    takeStep(reader, order, order.end(reader.place, direction));
}

void turnPage(Reader& reader, bool (*turn)(TextPages&)) {
    if (turn(reader.view.pages)) drawTextPage(reader.console, reader.view);
}

// Enter pages down, and on the last page goes on to the next message.
std::optional<ReaderEnd> enterKey(Reader& reader) {
    if (!pageDown(reader.view.pages)) return moveAlong(reader, SearchDirection::forward);
    drawTextPage(reader.console, reader.view);
    return std::nullopt;
}

void moveOrBeep(Reader& reader, int found) {
    if (found == 0)
        beep(reader.console);
    else
        moveTo(reader, found);
}

void searchSameSubject(Reader& reader, SearchDirection direction) {
    moveOrBeep(reader, findSameSubject(reader.conference().headers, reader.count(),
                                       reader.place.index, direction, reader.view.subjectText));
}

void searchMarked(Reader& reader, SearchDirection direction) {
    moveOrBeep(reader, findMarked(reader.conference().index, reader.place.index, direction));
}

void findAndOpen(Reader& reader, SearchDirection direction) {
    int found =
        findAgainInConference(reader.console, reader.board.directory, reader.preferences.lastFind,
                              reader.conference(), reader.place.index, direction);
    if (found != 0) moveTo(reader, found);
}

// "n" and "N" over messages found: the next or previous one, into its conference when it lies in
// another. Past either end, or when none beyond is left on the board: one bell.
void stepThroughFound(Reader& reader, SearchDirection direction) {
    const StepSource& found = *reader.reading.found;
    if (!takeStep(reader, found, found.next(reader.place, direction))) beep(reader.console);
}

void findNext(Reader& reader, SearchDirection direction) {
    if (reader.stepsThroughFound)
        stepThroughFound(reader, direction);
    else
        findAndOpen(reader, direction);
}

// "u": the next unread message, here or round the board; another conference's is opened by its
// own list. None left anywhere: one bell.
std::optional<ReaderEnd> readNextUnread(Reader& reader) {
    std::optional<std::optional<UnreadMessage>> found =
        nextUnreadFrom(reader.console, reader.board.directory, reader.shown, reader.conference(),
                       reader.place.index);
    if (!found) return std::nullopt; // stopped: the message on screen stays
    if (!*found) {
        beep(reader.console);
        return std::nullopt;
    }
    if ((*found)->conferenceNumber == reader.conference().index.conferenceNumber) {
        moveTo(reader, (*found)->recordIndex);
        return std::nullopt;
    }
    reader.unreadElsewhere = **found;
    return ReaderEnd::unreadElsewhere;
}

void gotoMessageNumber(Reader& reader) {
    Console& console = reader.console;
    std::string text = promptMessageNumber(console);
    if (text.empty()) return;
    int found = recordNumbered(reader.conference().index.replyMap, leadingNumber(text));
    if (found == 0) {
        beep(console);
        return;
    }
    ReadingPlace place{reader.place.conference, found};
    std::optional<MessageView> view = readView(reader, place);
    if (!view) return;
    // The new message is drawn over a fresh copy of the list's screen.
    layOver(console, Layer::list);
    showMessage(reader, place, std::move(*view));
}

// The way out a key takes, or nothing when the reader goes on.
std::optional<ReaderEnd> command(Reader& reader, const Key& key) {
    if (key == keyEsc) return ReaderEnd::esc;
    if (key == keyEnter) return enterKey(reader);
    if (key == keyRight) return moveAlong(reader, SearchDirection::forward);
    if (key == keyLeft) return moveAlong(reader, SearchDirection::backward);
    if (key == plainKey('u')) return readNextUnread(reader);
    if (key == keyPgDn) {
        turnPage(reader, pageDown);
    } else if (key == keyPgUp) {
        turnPage(reader, pageUp);
    } else if (key == keyHome) {
        moveToEnd(reader, SearchDirection::backward);
    } else if (key == keyEnd) {
        moveToEnd(reader, SearchDirection::forward);
    } else if (key == keyF1) {
        showHelpWindow(reader.console, readerHelp);
    } else if (key == plainKey('?')) {
        showHelpWindow(reader.console, readerFurtherKeys);
    } else if (key == plainKey('/')) {
        if (askFindText(reader.console, reader.preferences)) {
            reader.stepsThroughFound = false;
            findAndOpen(reader, SearchDirection::forward);
        }
    } else if (key == plainKey('n') || key == keyF3) {
        findNext(reader, SearchDirection::forward);
    } else if (key == plainKey('N')) {
        findNext(reader, SearchDirection::backward);
    } else if (key == "+") {
        searchSameSubject(reader, SearchDirection::forward);
    } else if (key == "-") {
        searchSameSubject(reader, SearchDirection::backward);
    } else if (key == ">") {
        searchMarked(reader, SearchDirection::forward);
    } else if (key == "<") {
        searchMarked(reader, SearchDirection::backward);
    } else if (key == plainKey('w')) {
        toggleWrapping(reader.console, reader.preferences, reader.view);
    } else if (key == plainKey('[')) {
        moveOrBeep(reader, recordReplied(reader.conference().index.replyMap, reader.view.replyTo));
    } else if (key == plainKey(']')) {
        moveOrBeep(reader, firstReplyAfter(reader.conference().index.replyMap, reader.place.index,
                                           reader.view.messageNumber));
    } else if (key == keyAltS) {
        saveMessage(reader.console, reader.board.directory, reader.view, reader.conference().index);
    } else if (key == keyAltG) {
        gotoMessageNumber(reader);
    } else if (key == keyAltD) {
        dropToShell(reader.console);
    }
    return std::nullopt;
}

// Every way out leaves the list's place on the message shown last and the pointer written.
ReaderOutcome leaveReader(Reader& reader, ReaderEnd end) {
    reader.conference().position = positionOfIndex(reader.count(), reader.place.index);
    writeConferencePointer(reader.board, reader.shown, reader.conference());
    showLayer(reader.console, Layer::list);
    return ReaderOutcome{end, reader.place, reader.unreadElsewhere};
}

// The mark that the list shows for a message seen, set before every wait, so the list shows it
// read however the reader ends.
void markShownRead(Reader& reader) {
    reader.conference().index.readMarks[static_cast<std::size_t>(reader.place.index - 1)] =
        readMarkCharacter;
}

// A board file that can no longer be read ends the program from the middle of the reader. What
// was read until then is not lost: the pointer of the messages shown is written first, if
// USERS.SPM can still be written, and a failure of that write does not take the place of the
// error that ended the reader.
void writePointerBeforeFailing(const Reader& reader) {
    if (!reader.shownHighestRead) return;
    try {
        OpenConference& conference = reader.conference();
        writeLastRead(reader.board.directory, conference.index.conferenceNumber,
                      *reader.shownHighestRead, reader.board.updateLastRead);
    } catch (const FileError&) {
    }
}

// A signal or a lost terminal ends the program from whichever wait it was in; what was read so
// far must not be lost, so the pointer is written as Esc would write it. The ending is what the
// program reports, also when that write fails.
void writePointerBeforeEnding(Reader& reader) {
    reader.conference().position = positionOfIndex(reader.count(), reader.place.index);
    try {
        writeConferencePointer(reader.board, reader.shown, reader.conference());
    } catch (const FileError&) {
    }
}

// The way out the user took; neverShown when the first message was never shown.
ReaderEnd readUntilExit(Reader& reader) {
    try {
        if (!moveTo(reader, reader.reading.start)) return ReaderEnd::neverShown;
        for (;;) {
            reader.shownHighestRead = reader.conference().highestRead;
            markShownRead(reader);
            if (std::optional<ReaderEnd> end = command(reader, waitForKey(reader.console)))
                return *end;
        }
    } catch (const ProgramEnding&) {
        writePointerBeforeEnding(reader);
        throw;
    } catch (const FileError&) {
        writePointerBeforeFailing(reader);
        throw;
    }
}

} // namespace

ReaderOutcome runReader(Console& console, const BoardContext& board, RunPreferences& preferences,
                        ShownThisRun& shown, const Reading& reading) {
    Reader reader{.console = console,
                  .board = board,
                  .preferences = preferences,
                  .shown = shown,
                  .reading = reading,
                  .place = reading.start,
                  .view = {},
                  .shownHighestRead = {},
                  .stepsThroughFound = reading.found != nullptr};
    ReaderEnd end = readUntilExit(reader);
    if (end == ReaderEnd::neverShown) return ReaderOutcome{end, reading.start, {}};
    return leaveReader(reader, end);
}
