#include "screens/message_list.h"

#include <algorithm>

#include "console/line_editor.h"
#include "console/screen_kit.h"
#include "console/shell_escape.h"
#include "screens/colours.h"
#include "screens/conference_find.h"
#include "screens/empty_conference_notice.h"
#include "screens/further_keys.h"
#include "screens/message_index_load.h"
#include "screens/message_list_help.h"
#include "screens/message_list_page.h"
#include "screens/reader.h"
#include "screens/save_marked.h"
#include "screens/step_source.h"
#include "screens/thread_view.h"
#include "screens/unread_steps.h"

namespace {

constexpr std::uint8_t unmarked = ' ';

// The message list's screen and what it needs from the run.
struct MessageList {
    Console& console;
    const BoardContext& board;
    RunPreferences& preferences;
    ShownThisRun& shown;
    OpenConference conference;
};

// The position of the first record whose number is `startNumber`, or of record 1.
ListPosition findStartEntry(const MessageIndex& index, std::int32_t startNumber) {
    int found = recordNumbered(index.replyMap, startNumber);
    return positionOfIndex(index.count(), found == 0 ? 1 : found);
}

// Leaving the conference forgets its index with every mark and closes its file (the list goes
// with it); nothing is written to the last-read file on this way out.
NextScreen leaveConference(Console& console) {
    showLayer(console, Layer::background);
    return NextScreen::conferenceList;
}

// The list of the conference where an unread message lies, opened with the reader on it; the
// pointer of the conference left is written as leaving its reader writes it.
NextScreen openElsewhere(MessageList& list, const UnreadMessage& unread) {
    writeConferencePointer(list.board, list.shown, list.conference);
    showLayer(list.console, Layer::background);
    return NextScreen::messageList(ChosenConference{
        unread.conferenceNumber, storedPointer(list.board.directory, unread.conferenceNumber),
        unread.recordIndex});
}

void drawPage(MessageList& list) {
    drawListPage(list.console, readListRows(list.conference), list.conference);
}

// The reader works on a copy of the list laid over it. Back from it, the list shows the page of
// the message it showed last; past either end of the conference, the conference is left.
NextScreen openReader(MessageList& list, int index) {
    OpenConference& conference = list.conference;
    ListPosition before = conference.position;
    conference.position = positionOfIndex(conference.index.count(), index);
    layOver(list.console, Layer::list);
    Reading reading{ReadingPlace{&conference, index}, recordOrder()};
    ReaderOutcome outcome =
        runReader(list.console, list.board, list.preferences, list.shown, reading);
    switch (outcome.end) {
    case ReaderEnd::pastEnd: return leaveConference(list.console);
    case ReaderEnd::unreadElsewhere: return openElsewhere(list, outcome.unread);
    case ReaderEnd::neverShown:
        // The first message was never shown: the list as it was.
        conference.position = before;
        showLayer(list.console, Layer::list);
        return NextScreen::stay;
    case ReaderEnd::esc: break;
    }
    drawPage(list);
    return NextScreen::stay;
}

// Draws what a move of the bar asks for: the two rows and the counter, or the whole page.
void drawMove(MessageList& list, int previousRow, ListMove result) {
    if (result == ListMove::moveBar) {
        drawListCounters(list.console, list.conference);
        unhighlightRow(list.console, previousRow);
        highlightRow(list.console, list.conference.position.row);
    } else if (result == ListMove::drawPage) {
        drawPage(list);
    }
}

// Moves the bar onto a record found, turning the page when it must; 0 moves nothing.
void moveBarTo(MessageList& list, int index) {
    if (index == 0) return;
    OpenConference& conference = list.conference;
    int previousRow = conference.position.row;
    int previousPage = conference.position.page;
    conference.position = positionOfIndex(conference.index.count(), index);
    bool samePage = conference.position.page == previousPage;
    drawMove(list, previousRow, samePage ? ListMove::moveBar : ListMove::drawPage);
}

void findAgain(MessageList& list, SearchDirection direction) {
    int from = currentIndex(list.conference.position);
    moveBarTo(list,
              findAgainInConference(list.console, list.board.directory, list.preferences.lastFind,
                                    list.conference, from, direction));
}

// Marking writes the one cell in the bar's colours: the bar stays where it is, nothing else
// changes.
void toggleMark(Console& console, OpenConference& conference) {
    std::uint8_t& mark = conference.index.selectMarks[currentIndex(conference.position) - 1];
    mark = mark == selectMarkCharacter ? unmarked : selectMarkCharacter;
    writeRepeated(console, listScreenRow(conference.position.row), listMarkColumn, mark, 1,
                  colour::bar);
}

void clearMarks(Console& console, OpenConference& conference) {
    std::fill(conference.index.selectMarks.begin(), conference.index.selectMarks.end(), unmarked);
    for (int row = 1; row <= listPageRows; ++row)
        writeRepeated(console, listScreenRow(row), listMarkColumn, ' ', 1, colour::clearedMark);
    writeRepeated(console, listScreenRow(conference.position.row), listMarkColumn, ' ', 1,
                  colour::clearedBarMark);
}

// The number typed is a message number as stored, not a place in the list; nothing typed does
// nothing, a number no message carries beeps.
NextScreen goToNumber(MessageList& list) {
    std::string text = promptMessageNumber(list.console);
    if (text.empty()) return NextScreen::stay;
    int index = recordNumbered(list.conference.index.replyMap, leadingNumber(text));
    if (index == 0) {
        beep(list.console);
        return NextScreen::stay;
    }
    return openReader(list, index);
}

NextScreen readFirstMarked(MessageList& list) {
    int index = findMarked(list.conference.index, 0, SearchDirection::forward);
    if (index == 0) {
        beep(list.console);
        return NextScreen::stay;
    }
    return openReader(list, index);
}

// "u": the reader on the next unread message after the bar's, in this conference or the next one
// round the board that has one. None left anywhere: one bell.
NextScreen readNextUnread(MessageList& list) {
    std::optional<std::optional<UnreadMessage>> found =
        nextUnreadFrom(list.console, list.board.directory, list.shown, list.conference,
                       currentIndex(list.conference.position));
    if (!found) return NextScreen::stay;
    if (!*found) {
        beep(list.console);
        return NextScreen::stay;
    }
    if ((*found)->conferenceNumber != list.conference.index.conferenceNumber)
        return openElsewhere(list, **found);
    return openReader(list, (*found)->recordIndex);
}

// "t": the thread view over the list, which comes back with its bar on the message the view's
// bar was on.
NextScreen showThreads(MessageList& list) {
    ThreadViewOutcome outcome =
        runThreadView(list.console, list.board, list.preferences, list.shown, list.conference);
    switch (outcome.end) {
    case ThreadViewEnd::leaveConference: return leaveConference(list.console);
    case ThreadViewEnd::unreadElsewhere: return openElsewhere(list, outcome.unread);
    case ThreadViewEnd::backToList: break;
    }
    drawPage(list);
    return NextScreen::stay;
}

NextScreen messageListKeyLoop(MessageList& list) {
    Console& console = list.console;
    OpenConference& conference = list.conference;
    for (;;) {
        Key key = waitForKey(console);
        NextScreen next = NextScreen::stay;
        if (key == keyEsc) {
            return leaveConference(console);
        } else if (key == keyEnter) {
            next = openReader(list, currentIndex(conference.position));
        } else if (key == keyF1) {
            showHelpWindow(console, messageListHelp);
        } else if (key == plainKey('?')) {
            showHelpWindow(console, messageListFurtherKeys);
        } else if (key == plainKey('/')) {
            if (askFindText(console, list.preferences)) findAgain(list, SearchDirection::forward);
        } else if (key == plainKey('n') || key == keyF3) {
            findAgain(list, SearchDirection::forward);
        } else if (key == plainKey('N')) {
            findAgain(list, SearchDirection::backward);
        } else if (key == plainKey(' ')) {
            toggleMark(console, conference);
        } else if (key == keyAltC) {
            clearMarks(console, conference);
        } else if (key == keyAltR) {
            next = readFirstMarked(list);
        } else if (key == keyAltG) {
            next = goToNumber(list);
        } else if (key == keyAltD) {
            dropToShell(console);
        } else if (key == plainKey('s')) {
            saveMarkedMessages(console, list.board.directory, conference);
        } else if (key == plainKey('u')) {
            next = readNextUnread(list);
        } else if (key == plainKey('t')) {
            next = showThreads(list);
        } else {
            int previousRow = conference.position.row;
            drawMove(list, previousRow, moveForKey(key, conference.position));
        }
        if (next != NextScreen::stay) return next;
    }
}

} // namespace

NextScreen runMessageList(Console& console, const BoardContext& board, RunPreferences& preferences,
                          ShownThisRun& shown, const ChosenConference& chosen) {
    HeaderFile headers = openHeaderFile(board.directory, chosen.number);
    if (headerCount(headers) == 0) {
        showEmptyConferenceNotice(console);
        return NextScreen::conferenceList;
    }
    OpenConference opened =
        openConference(board.directory, std::move(headers), chosen.number, chosen.startNumber);
    // The list's frame is laid out first: the loading notice goes over it.
    layOutMessageList(console, board.dateText, opened.index);
    std::optional<OpenConference> loaded = withIndexLoaded(console, std::move(opened));
    if (!loaded) return leaveConference(console);
    MessageList list{console, board, preferences, shown, std::move(*loaded)};
    list.conference.position = findStartEntry(list.conference.index, chosen.startNumber);
    drawPage(list);
    if (chosen.readFirst >= 1 && chosen.readFirst <= list.conference.index.count()) {
        NextScreen next = openReader(list, chosen.readFirst);
        if (next != NextScreen::stay) return next;
    }
    return messageListKeyLoop(list);
}
