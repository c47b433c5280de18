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
#include "screens/reader_help.h"
#include "screens/reader_screen.h"
#include "screens/reader_search.h"
#include "screens/save_message.h"

namespace {

struct Reader {
    Console& console;
    RunState& state;
    OpenConference& conference;
    int readerIndex;
    MessageView view;
    // highestRead as it stood at the last wait: a message counts as read once it was on screen,
    // not when its header was drawn before its text could be read.
    std::optional<std::int32_t> shownHighestRead;

    int count() const { return conference.index.count(); }
};

// What a command leaves the loop to do next.
enum class Step { stay, backToList, leaveConference, notOpened };

// The message read becomes the one on screen: it counts towards the pointer, the list's place
// follows it, and the screen shows it.
void showMessage(Reader& reader, int index, MessageView view) {
    reader.readerIndex = index;
    reader.view = std::move(view);
    reader.conference.position = positionOfIndex(reader.count(), index);
    reader.state.highestRead = std::max(reader.state.highestRead, reader.view.messageNumber);
    drawMessage(reader.console, reader.state, reader.conference, reader.view, index);
}

// False when the user stopped reading a long text: the message on screen stays.
bool moveTo(Reader& reader, int index) {
    std::optional<MessageView> view =
        readMessage(reader.console, reader.state, reader.conference, index);
    if (!view) return false;
    showMessage(reader, index, std::move(*view));
    return true;
}

Step moveNext(Reader& reader) {
    if (reader.readerIndex >= reader.count()) return Step::leaveConference;
    moveTo(reader, reader.readerIndex + 1);
    return Step::stay;
}

Step movePrevious(Reader& reader) {
    if (reader.readerIndex <= 1) return Step::leaveConference;
    moveTo(reader, reader.readerIndex - 1);
    return Step::stay;
}

// The paging commands keep pages as fixed blocks of fifteen lines; each says whether the page
// changed and must be drawn.
bool pageDown(MessageView& view) {
    if (view.bottomLine == view.lineCount() || view.textPage == view.textPageCount) return false;
    ++view.textPage;
    view.topLine = view.bottomLine + 1;
    view.bottomLine = std::min(view.topLine + textPageLines - 1, view.lineCount());
    return true;
}

bool pageUp(MessageView& view) {
    if (view.textPage == 1) return false;
    --view.textPage;
    view.bottomLine = view.topLine - 1;
    view.topLine = view.bottomLine - (textPageLines - 1);
    if (view.topLine < 1) {
        view.topLine = 1;
        view.bottomLine = textPageLines;
    }
    return true;
}

Step enterKey(Reader& reader) {
    MessageView& view = reader.view;
    if (view.textPage + 1 > view.textPageCount) return moveNext(reader);
    ++view.textPage;
    view.topLine = view.bottomLine + 1;
    view.bottomLine = std::min(view.topLine + textPageLines - 1, view.lineCount());
    drawTextPage(reader.console, view);
    return Step::stay;
}

void moveOrBeep(Reader& reader, int found) {
    if (found == 0)
        beep(reader.console);
    else
        moveTo(reader, found);
}

void searchSameSubject(Reader& reader, SearchDirection direction) {
    moveOrBeep(reader, findSameSubject(reader.conference.headers, reader.count(),
                                       reader.readerIndex, direction, reader.view.subjectText));
}

void searchMarked(Reader& reader, SearchDirection direction) {
    moveOrBeep(reader, findMarked(reader.conference.index, reader.readerIndex, direction));
}

void gotoMessageNumber(Reader& reader) {
    Console& console = reader.console;
    openOverlay(console);
    std::string text = promptMessageNumber(console);
    closeOverlay(console);
    setCursorVisible(console, false);
    if (text.empty()) return;
    int found = findMessageNumber(reader.conference.index, leadingNumber(text));
    if (found == 0) {
        beep(console);
        return;
    }
    std::optional<MessageView> view = readMessage(console, reader.state, reader.conference, found);
    if (!view) return;
    // The new message is drawn over a fresh copy of the list's screen.
    showPage(console, 1);
    copyPage(console, 1, 2);
    showPage(console, 2);
    showMessage(reader, found, std::move(*view));
}

Step command(Reader& reader, const Key& key) {
    if (key == keyEsc) return Step::backToList;
    if (key == keyEnter) return enterKey(reader);
    if (key == keyPgDn) {
        if (pageDown(reader.view)) drawTextPage(reader.console, reader.view);
    } else if (key == keyPgUp) {
        if (pageUp(reader.view)) drawTextPage(reader.console, reader.view);
    } else if (key == keyRight) {
        return moveNext(reader);
    } else if (key == keyLeft) {
        return movePrevious(reader);
    } else if (key == keyHome) {
        moveTo(reader, 1);
    } else if (key == keyEnd) {
        moveTo(reader, reader.count());
    } else if (key == keyF1) {
        showReaderHelp(reader.console);
    } else if (key == "+") {
        searchSameSubject(reader, SearchDirection::forward);
    } else if (key == "-") {
        searchSameSubject(reader, SearchDirection::backward);
    } else if (key == ">") {
        searchMarked(reader, SearchDirection::forward);
    } else if (key == "<") {
        searchMarked(reader, SearchDirection::backward);
    } else if (key == keyAltS) {
        saveMessage(reader.console, reader.view, reader.conference.index);
    } else if (key == keyAltG) {
        gotoMessageNumber(reader);
    } else if (key == keyAltD) {
        dropToShell(reader.console);
    }
    return Step::stay;
}

void writePointer(const Reader& reader) {
    writeLastRead(reader.state.messageBaseDir, reader.state.conferenceNumber,
                  reader.state.highestRead, reader.state.updateLastRead);
}

ReaderExit endBackToList(Reader& reader) {
    reader.conference.position = positionOfIndex(reader.count(), reader.readerIndex);
    writePointer(reader);
    showPage(reader.console, 1);
    return ReaderExit::backToList;
}

ReaderExit leaveConferenceFromReader(Reader& reader) {
    closeHeaderFile(reader.conference.headers);
    showPage(reader.console, 1);
    showPage(reader.console, 0);
    reader.conference.index = MessageIndex{};
    writePointer(reader);
    return ReaderExit::leaveConference;
}

// A board file that can no longer be read ends the program from the middle of the reader. What
// was read until then is not lost: the pointer of the messages shown is written first, if
// USERS.SPM can still be written, and a failure of that write does not take the place of the
// error that ended the reader.
void writePointerBeforeFailing(const Reader& reader) {
    if (!reader.shownHighestRead) return;
    try {
        writeLastRead(reader.state.messageBaseDir, reader.state.conferenceNumber,
                      *reader.shownHighestRead, reader.state.updateLastRead);
    } catch (const FileError&) {
    }
}

Step readUntilExit(Reader& reader) {
    try {
        if (!moveTo(reader, reader.readerIndex)) return Step::notOpened;
        for (;;) {
            reader.shownHighestRead = reader.state.highestRead;
            Key key = readerKeyWait(reader.console, reader.conference, reader.readerIndex);
            Step step = command(reader, key);
            if (step != Step::stay) return step;
        }
    } catch (const ProgramEnding&) {
        // A signal or a lost terminal ends the program from whichever wait it was in; what was
        // read so far must not be lost, so the pointer is written as Esc would write it.
        reader.conference.position = positionOfIndex(reader.count(), reader.readerIndex);
        writePointer(reader);
        throw;
    } catch (const FileError&) {
        writePointerBeforeFailing(reader);
        throw;
    }
}

} // namespace

ReaderExit runReader(Console& console, RunState& state, OpenConference& conference,
                     int readerIndex) {
    Reader reader{console, state, conference, readerIndex, {}, {}};
    Step step = readUntilExit(reader);
    if (step == Step::notOpened) return ReaderExit::notOpened;
    if (step == Step::backToList) return endBackToList(reader);
    return leaveConferenceFromReader(reader);
}
