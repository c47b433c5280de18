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

namespace {

struct Reader {
    Console& console;
    RunState& state;
    const Reading& reading;
    // The conference on screen and its highest number shown: the reading's, or one stepped to.
    OpenConference* current;
    std::int32_t* highestRead;
    int readerIndex;
    MessageView view;
    // highestRead as it stood at the last wait: a message counts as read once it was on screen,
    // not when its header was read before its text could be.
    std::optional<std::int32_t> shownHighestRead;
    // Whether "n" and "N" step through the reading's messages found: until a "/" in the reader
    // itself, whose text they then find in the conference, as in any reader.
    bool stepsThroughFound;

    OpenConference& conference() const { return *current; }
    int count() const { return current->index.count(); }
};

void writePointer(const Reader& reader, std::int32_t highestRead) {
    writeLastRead(reader.state.messageBaseDir, reader.conference().index.conferenceNumber,
                  highestRead, reader.state.updateLastRead);
}

// The message read becomes the one on screen: it counts towards the pointer, the list's place
// follows it, and the screen shows it.
void showMessage(Reader& reader, int index, MessageView view) {
    reader.readerIndex = index;
    reader.view = std::move(view);
    reader.conference().position = positionOfIndex(reader.count(), index);
    *reader.highestRead = std::max(*reader.highestRead, reader.view.messageNumber);
    drawMessage(reader.console, reader.state, reader.conference(), reader.view, index);
}

// False when the user stopped reading a long text: the message on screen stays.
bool moveTo(Reader& reader, int index) {
    std::optional<MessageView> view =
        readMessage(reader.console, reader.state, reader.conference(), index);
    if (!view) return false;
    showMessage(reader, index, std::move(*view));
    return true;
}

NextScreen moveNext(Reader& reader) {
    if (reader.readerIndex >= reader.count()) return reader.reading.afterPastEnd;
    moveTo(reader, reader.readerIndex + 1);
    return NextScreen::stay;
}

NextScreen movePrevious(Reader& reader) {
    if (reader.readerIndex <= 1) return reader.reading.afterPastEnd;
    moveTo(reader, reader.readerIndex - 1);
    return NextScreen::stay;
}

void turnPage(Reader& reader, bool (*turn)(TextPages&)) {
    if (turn(reader.view.pages)) drawTextPage(reader.console, reader.view);
}

// Enter pages down, and on the last page goes on to the next message.
NextScreen enterKey(Reader& reader) {
    if (!pageDown(reader.view.pages)) return moveNext(reader);
    drawTextPage(reader.console, reader.view);
    return NextScreen::stay;
}

void moveOrBeep(Reader& reader, int found) {
    if (found == 0)
        beep(reader.console);
    else
        moveTo(reader, found);
}

void searchSameSubject(Reader& reader, SearchDirection direction) {
    moveOrBeep(reader, findSameSubject(reader.conference().headers, reader.count(),
                                       reader.readerIndex, direction, reader.view.subjectText));
}

void searchMarked(Reader& reader, SearchDirection direction) {
    moveOrBeep(reader, findMarked(reader.conference().index, reader.readerIndex, direction));
}

void findAndOpen(Reader& reader, SearchOrder order) {
    int found = findAgainInConference(reader.console, reader.state, reader.conference(),
                                      reader.readerIndex, order);
    if (found != 0) moveTo(reader, found);
}

// "n" and "N" over messages found: the next or previous one, into its conference when it lies in
// another. Past either end, or when none beyond is left on the board: one bell.
void stepThroughFound(Reader& reader, SearchOrder order) {
    FoundSteps& found = *reader.reading.found;
    int next = found.nearest(found.current, order);
    if (next < 0) {
        beep(reader.console);
        return;
    }
    std::optional<ReadingPlace> place = found.placeOf(next);
    if (!place) return;
    std::optional<MessageView> view =
        readMessage(reader.console, reader.state, *place->conference, place->index);
    if (!view) return;
    found.current = next;
    if (place->conference != reader.current) {
        // Leaving a conference for another counts as leaving the reader for its pointer.
        writePointer(reader, *reader.highestRead);
        closeHeaderFile(reader.current->headers);
        reader.current = place->conference;
        reader.highestRead = place->highestRead;
    }
    showMessage(reader, place->index, std::move(*view));
}

void findNext(Reader& reader, SearchOrder order) {
    if (reader.stepsThroughFound)
        stepThroughFound(reader, order);
    else
        findAndOpen(reader, order);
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
    std::optional<MessageView> view =
        readMessage(console, reader.state, reader.conference(), found);
    if (!view) return;
    // The new message is drawn over a fresh copy of the list's screen.
    layOver(console, Layer::list);
    showMessage(reader, found, std::move(*view));
}

NextScreen command(Reader& reader, const Key& key) {
    if (key == keyEsc) return reader.reading.afterEsc;
    if (key == keyEnter) return enterKey(reader);
    if (key == keyRight) return moveNext(reader);
    if (key == keyLeft) return movePrevious(reader);
    if (key == keyPgDn) {
        turnPage(reader, pageDown);
    } else if (key == keyPgUp) {
        turnPage(reader, pageUp);
    } else if (key == keyHome) {
        moveTo(reader, 1);
    } else if (key == keyEnd) {
        moveTo(reader, reader.count());
    } else if (key == keyF1) {
        showHelpWindow(reader.console, readerHelp);
    } else if (key == plainKey('?')) {
        showHelpWindow(reader.console, readerFurtherKeys);
    } else if (key == plainKey('/')) {
        if (askFindText(reader.console, reader.state)) {
            reader.stepsThroughFound = false;
            findAndOpen(reader, SearchOrder::forward);
        }
    } else if (key == plainKey('n') || key == keyF3) {
        findNext(reader, SearchOrder::forward);
    } else if (key == plainKey('N')) {
        findNext(reader, SearchOrder::backward);
    } else if (key == "+") {
        searchSameSubject(reader, SearchDirection::forward);
    } else if (key == "-") {
        searchSameSubject(reader, SearchDirection::backward);
    } else if (key == ">") {
        searchMarked(reader, SearchDirection::forward);
    } else if (key == "<") {
        searchMarked(reader, SearchDirection::backward);
    } else if (key == plainKey('w')) {
        toggleWrapping(reader.console, reader.state, reader.view);
    } else if (key == plainKey('[')) {
        moveOrBeep(reader, recordReplied(reader.conference().index.replyMap, reader.view.replyTo));
    } else if (key == plainKey(']')) {
        moveOrBeep(reader, firstReplyAfter(reader.conference().index.replyMap, reader.readerIndex,
                                           reader.view.messageNumber));
    } else if (key == keyAltS) {
        saveMessage(reader.console, reader.state.messageBaseDir, reader.view,
                    reader.conference().index);
    } else if (key == keyAltG) {
        gotoMessageNumber(reader);
    } else if (key == keyAltD) {
        dropToShell(reader.console);
    }
    return NextScreen::stay;
}

// Every way out leaves the list's place on the message shown last and the pointer written.
NextScreen leaveReader(Reader& reader, NextScreen next) {
    reader.conference().position = positionOfIndex(reader.count(), reader.readerIndex);
    if (reader.reading.found) {
        reader.reading.found->shownConference = reader.conference().index.conferenceNumber;
        reader.reading.found->shownIndex = reader.readerIndex;
    }
    writePointer(reader, *reader.highestRead);
    showLayer(reader.console, Layer::list);
    return next;
}

// The mark that the list shows for a message seen, set before every wait, so the list shows it
// read however the reader ends.
void markShownRead(Reader& reader) {
    reader.conference().index.readMarks[static_cast<std::size_t>(reader.readerIndex - 1)] =
        readMarkCharacter;
}

// A board file that can no longer be read ends the program from the middle of the reader. What
// was read until then is not lost: the pointer of the messages shown is written first, if
// USERS.SPM can still be written, and a failure of that write does not take the place of the
// error that ended the reader.
void writePointerBeforeFailing(const Reader& reader) {
    if (!reader.shownHighestRead) return;
    try {
        writePointer(reader, *reader.shownHighestRead);
    } catch (const FileError&) {
    }
}

// A signal or a lost terminal ends the program from whichever wait it was in; what was read so
// far must not be lost, so the pointer is written as Esc would write it. The ending is what the
// program reports, also when that write fails.
void writePointerBeforeEnding(Reader& reader) {
    reader.conference().position = positionOfIndex(reader.count(), reader.readerIndex);
    try {
        writePointer(reader, *reader.highestRead);
    } catch (const FileError&) {
    }
}

// The way out the user took, or stay when the first message was never shown.
NextScreen readUntilExit(Reader& reader) {
    try {
        if (!moveTo(reader, reader.readerIndex)) return NextScreen::stay;
        for (;;) {
            reader.shownHighestRead = *reader.highestRead;
            markShownRead(reader);
            NextScreen next = command(reader, waitForKey(reader.console));
            if (next != NextScreen::stay) return next;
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

NextScreen runReader(Console& console, RunState& state, const Reading& reading) {
    Reader reader{.console = console,
                  .state = state,
                  .reading = reading,
                  .current = &reading.conference,
                  .highestRead = &reading.highestRead,
                  .readerIndex = reading.firstIndex,
                  .view = {},
                  .shownHighestRead = {},
                  .stepsThroughFound = reading.found != nullptr};
    NextScreen next = readUntilExit(reader);
    if (next == NextScreen::stay) return NextScreen::stay;
    return leaveReader(reader, next);
}
