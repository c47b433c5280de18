#include "screens/conference_list.h"

#include <algorithm>

#include "console/help_window.h"
#include "console/line_editor.h"
#include "console/screen_kit.h"
#include "console/shell_escape.h"
#include "msgbase/header_file.h"
#include "msgbase/last_read.h"
#include "screens/conference_find.h"
#include "screens/conference_list_help.h"
#include "screens/conference_list_page.h"
#include "screens/empty_conference_notice.h"
#include "screens/further_keys.h"
#include "screens/unread_steps.h"

namespace {

// The list as it stands while on screen: the open conference file, the bar's place and what the
// drawn page showed.
struct ConferenceList {
    Console& console;
    const BoardContext& board;
    RunPreferences& preferences;
    const ShownThisRun& shownThisRun;
    ConferenceListPlace& kept;
    ConferenceFile conferences;
    ListPosition position;
    ConferencePage shown;
};

// The place kept from an earlier visit, unless the conference file has shrunk under it since:
// then the bar goes to the last conference rather than onto a row that has none.
ListPosition keptPosition(const ConferenceListPlace& kept, int count) {
    ListPosition position{count, kept.page, kept.row};
    bool valid = position.page >= 1 && position.row >= 1 && position.row <= listPageRows &&
                 currentIndex(position) <= count;
    if (valid) return position;
    return positionOfIndex(count, count);
}

void remember(ConferenceListPlace& kept, const ListPosition& position) {
    kept.page = position.page;
    kept.row = position.row;
}

// The page's rows are read first, then drawn, and kept for Enter.
void drawPage(ConferenceList& list) {
    list.shown = readConferencePage(list.conferences, list.board.directory, list.position);
    drawConferencePage(list.console, list.shown, list.position);
}

// Hands the chosen conference to the message list with its stored last-read number; the
// conference file is closed and the bare background is shown.
NextScreen selectConference(ConferenceList& list, const ListPosition& chosen,
                            std::int32_t lastRead) {
    remember(list.kept, chosen);
    closeConferenceFile(list.conferences);
    showLayer(list.console, Layer::background);
    return NextScreen::messageList(ChosenConference{currentIndex(chosen), lastRead});
}

// Enter: the conference under the bar, as the drawn page counted it.
NextScreen enterHighlighted(ConferenceList& list) {
    auto row = static_cast<std::size_t>(list.position.row - 1);
    if (row >= list.shown.rows.size() || list.shown.rows[row].messageCount == 0) {
        showEmptyConferenceNotice(list.console);
        return NextScreen::stay;
    }
    return selectConference(list, list.position, list.shown.rows[row].lastRead);
}

// Alt-G: a conference by its number. A fractional number stands for its whole part, so the text
// is read only up to its first non-digit.
NextScreen gotoConference(ConferenceList& list) {
    std::string text = promptConferenceNumber(list.console);
    if (text.empty()) return NextScreen::stay;
    long number = leadingNumber(text);
    if (number < 1 || number > list.position.count) {
        beep(list.console);
        return NextScreen::stay;
    }
    int chosen = static_cast<int>(number);
    if (readMessageCount(list.board.directory, chosen) == 0) {
        showEmptyConferenceNotice(list.console);
        return NextScreen::stay;
    }
    std::int32_t lastRead = readLastRead(list.board.directory, chosen, list.position.count);
    return selectConference(list, positionOfIndex(list.position.count, chosen), lastRead);
}

// "/": the list of messages found takes over; the conference list stays shown beneath its
// search, and comes back as it was when nothing is found.
NextScreen findInEveryConference(ConferenceList& list) {
    if (!askFindText(list.console, list.preferences)) return NextScreen::stay;
    closeConferenceFile(list.conferences);
    return NextScreen::findResults;
}

// "u": from the conference under the bar round the board, the first conference with an unread
// message, read at once in its list's reader. None anywhere: one bell.
NextScreen readFirstUnread(ConferenceList& list) {
    std::optional<std::optional<UnreadMessage>> found = firstUnreadFrom(
        list.console, list.board.directory, list.shownThisRun, currentIndex(list.position));
    if (!found) return NextScreen::stay;
    if (!*found) {
        beep(list.console);
        return NextScreen::stay;
    }
    const UnreadMessage& unread = **found;
    std::int32_t lastRead =
        readLastRead(list.board.directory, unread.conferenceNumber, list.position.count);
    NextScreen next = selectConference(
        list, positionOfIndex(list.position.count, unread.conferenceNumber), lastRead);
    next.conference.readFirst = unread.recordIndex;
    return next;
}

} // namespace

ConferenceListPlace placeOfConference(int number) {
    ListPosition position = positionOfIndex(std::max(number, 1), std::max(number, 1));
    return ConferenceListPlace{position.page, position.row};
}

NextScreen runConferenceList(Console& console, const BoardContext& board,
                             RunPreferences& preferences, const ShownThisRun& shown,
                             ConferenceListPlace& kept) {
    layOver(console, Layer::background);
    drawConferenceListFrame(console, board.dateText);

    ConferenceList list{
        console, board, preferences, shown, kept, openConferenceFile(board.directory), {}, {}};
    list.position = keptPosition(kept, readConferenceCount(list.conferences));
    remember(kept, list.position);
    drawPage(list);

    for (;;) {
        Key key = waitForKey(console);
        if (key == keyEsc) {
            closeConferenceFile(list.conferences);
            return NextScreen::exit;
        }
        NextScreen next = NextScreen::stay;
        if (key == keyEnter) {
            next = enterHighlighted(list);
        } else if (key == keyAltG) {
            next = gotoConference(list);
        } else if (key == keyF1) {
            showHelpWindow(console, conferenceListHelp);
        } else if (key == plainKey('?')) {
            showHelpWindow(console, conferenceListFurtherKeys);
        } else if (key == plainKey('/')) {
            next = findInEveryConference(list);
        } else if (key == plainKey('u')) {
            next = readFirstUnread(list);
        } else if (key == keyAltD) {
            dropToShell(console);
        } else {
            int oldRow = list.position.row;
            ListMove move = moveForKey(key, list.position);
            remember(kept, list.position);
            if (move == ListMove::moveBar) moveConferenceBar(console, oldRow, list.position.row);
            if (move == ListMove::drawPage) drawPage(list);
        }
        if (next != NextScreen::stay) return next;
    }
}
