#include "screens/message_list.h"

#include <algorithm>

#include "console/line_editor.h"
#include "console/screen_kit.h"
#include "console/shell_escape.h"
#include "msgbase/conference_file.h"
#include "msgbase/file_names.h"
#include "screens/colours.h"
#include "screens/conference_find.h"
#include "screens/empty_conference_notice.h"
#include "screens/further_keys.h"
#include "screens/message_index_load.h"
#include "screens/message_list_help.h"
#include "screens/message_list_page.h"
#include "screens/reader.h"
#include "screens/save_marked.h"

namespace {

constexpr std::uint8_t unmarked = ' ';

void readConferenceName(const RunState& state, MessageIndex& index) {
    ConferenceFile conferences = openConferenceFile(state.messageBaseDir);
    index.conferenceName = readConferenceRecord(conferences, index.conferenceNumber).name;
    closeConferenceFile(conferences);
}

// Closes the header file and forgets the index with every mark.
void releaseMessageIndex(OpenConference& conference) {
    closeHeaderFile(conference.headers);
    conference.index = MessageIndex{};
    conference.position = ListPosition{};
}

// The position of the first record whose number is `startNumber`, or of record 1.
ListPosition findStartEntry(const MessageIndex& index, std::int32_t startNumber) {
    int found = recordNumbered(index.replyMap, startNumber);
    return positionOfIndex(index.count(), found == 0 ? 1 : found);
}

// Leaving the conference forgets its index with every mark; nothing is written to the last-read
// file on this way out.
NextScreen leaveConference(Console& console, OpenConference& conference) {
    releaseMessageIndex(conference);
    showLayer(console, Layer::background);
    return NextScreen::conferenceList;
}

// The reader works on a copy of the list laid over it. Back from it, the list shows the page of
// the message it showed last; past either end of the conference, the conference is left.
NextScreen readMessage(Console& console, RunState& state, OpenConference& conference, int index) {
    ListPosition before = conference.position;
    conference.position = positionOfIndex(conference.index.count(), index);
    layOver(console, Layer::list);
    Reading reading{conference, state.highestRead, index, NextScreen::redraw,
                    NextScreen::conferenceList};
    NextScreen next = runReader(console, state, reading);
    if (next == NextScreen::conferenceList) return leaveConference(console, conference);
    if (next == NextScreen::stay) {
        // The first message was never shown: the list as it was.
        conference.position = before;
        showLayer(console, Layer::list);
        return NextScreen::stay;
    }
    drawListPage(console, conference);
    return NextScreen::stay;
}

// Draws what a move of the bar asks for: the two rows and the counter, or the whole page.
void drawMove(Console& console, const OpenConference& conference, int previousRow,
              ListMove result) {
    if (result == ListMove::moveBar) {
        drawListCounters(console, conference);
        unhighlightRow(console, previousRow);
        highlightRow(console, conference.position.row);
    } else if (result == ListMove::drawPage) {
        drawListPage(console, conference);
    }
}

// Moves the bar onto a record found, turning the page when it must; 0 moves nothing.
void moveBarTo(Console& console, OpenConference& conference, int index) {
    if (index == 0) return;
    int previousRow = conference.position.row;
    int previousPage = conference.position.page;
    conference.position = positionOfIndex(conference.index.count(), index);
    bool samePage = conference.position.page == previousPage;
    drawMove(console, conference, previousRow, samePage ? ListMove::moveBar : ListMove::drawPage);
}

void findAgain(Console& console, const RunState& state, OpenConference& conference,
               SearchOrder order) {
    int from = currentIndex(conference.position);
    moveBarTo(console, conference, findAgainInConference(console, state, conference, from, order));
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
NextScreen goToNumber(Console& console, RunState& state, OpenConference& conference) {
    std::string text = promptMessageNumber(console);
    if (text.empty()) return NextScreen::stay;
    int index = recordNumbered(conference.index.replyMap, leadingNumber(text));
    if (index == 0) {
        beep(console);
        return NextScreen::stay;
    }
    return readMessage(console, state, conference, index);
}

NextScreen readFirstMarked(Console& console, RunState& state, OpenConference& conference) {
    int index = findMarked(conference.index, 0, SearchDirection::forward);
    if (index == 0) {
        beep(console);
        return NextScreen::stay;
    }
    return readMessage(console, state, conference, index);
}

// Lays out the list, loads the index under the loading notice and draws the page of the start
// entry, which it leaves shown: NextScreen::stay. When the user leaves the load with Esc, the
// background is shown and the answer is NextScreen::conferenceList.
NextScreen openMessageList(Console& console, const RunState& state, OpenConference& conference) {
    MessageIndex& index = conference.index;
    index.conferenceNumber = state.conferenceNumber;
    index.conferenceNumberText = conferenceNumberText(state.conferenceNumber);
    readConferenceName(state, index);
    layOutMessageList(console, state.dateText, index);
    showLoadingNotice(console);
    if (loadMessageIndex(console, conference) != NextScreen::stay)
        return leaveConference(console, conference);
    closeOverlay(console);
    conference.position = findStartEntry(index, state.startNumber);
    drawListPage(console, conference);
    return NextScreen::stay;
}

NextScreen messageListKeyLoop(Console& console, RunState& state, OpenConference& conference) {
    for (;;) {
        Key key = waitForKey(console);
        NextScreen next = NextScreen::stay;
        if (key == keyEsc) {
            return leaveConference(console, conference);
        } else if (key == keyEnter) {
            next = readMessage(console, state, conference, currentIndex(conference.position));
        } else if (key == keyF1) {
            showHelpWindow(console, messageListHelp);
        } else if (key == plainKey('?')) {
            showHelpWindow(console, messageListFurtherKeys);
        } else if (key == plainKey('/')) {
            if (askFindText(console, state))
                findAgain(console, state, conference, SearchOrder::forward);
        } else if (key == plainKey('n') || key == keyF3) {
            findAgain(console, state, conference, SearchOrder::forward);
        } else if (key == plainKey('N')) {
            findAgain(console, state, conference, SearchOrder::backward);
        } else if (key == plainKey(' ')) {
            toggleMark(console, conference);
        } else if (key == keyAltC) {
            clearMarks(console, conference);
        } else if (key == keyAltR) {
            next = readFirstMarked(console, state, conference);
        } else if (key == keyAltG) {
            next = goToNumber(console, state, conference);
        } else if (key == keyAltD) {
            dropToShell(console);
        } else if (key == plainKey('s')) {
            saveMarkedMessages(console, state, conference);
        } else {
            int previousRow = conference.position.row;
            drawMove(console, conference, previousRow, moveForKey(key, conference.position));
        }
        if (next != NextScreen::stay) return next;
    }
}

} // namespace

NextScreen runMessageList(Console& console, RunState& state) {
    OpenConference conference;
    conference.headers = openHeaderFile(state.messageBaseDir, state.conferenceNumber);
    if (headerCount(conference.headers) == 0) {
        showEmptyConferenceNotice(console);
        return NextScreen::conferenceList;
    }
    if (openMessageList(console, state, conference) != NextScreen::stay)
        return NextScreen::conferenceList;
    return messageListKeyLoop(console, state, conference);
}
