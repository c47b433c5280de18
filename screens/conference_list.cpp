#include "screens/conference_list.h"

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

namespace {

// The list as it stands while on screen: the open conference file, the bar's place and what the
// drawn page showed.
struct ConferenceList {
    ConferenceFile conferences;
    ListPosition position;
    ConferencePage shown;
};

// The place kept from an earlier visit, unless the conference file has shrunk under it since:
// then the bar goes to the last conference rather than onto a row that has none.
ListPosition keptPosition(const RunState& state, int count) {
    ListPosition kept{count, state.conferencePage, state.conferenceRow};
    bool valid =
        kept.page >= 1 && kept.row >= 1 && kept.row <= listPageRows && currentIndex(kept) <= count;
    if (valid) return kept;
    return positionOfIndex(count, count);
}

void remember(RunState& state, const ListPosition& position) {
    state.conferencePage = position.page;
    state.conferenceRow = position.row;
}

// The page's rows are read first, then drawn, and kept for Enter.
void drawPage(Console& console, const RunState& state, ConferenceList& list) {
    list.shown = readConferencePage(list.conferences, state.messageBaseDir, list.position);
    drawConferencePage(console, list.shown, list.position);
}

// Hands the chosen conference to the message list: the run state names it by its number and
// holds its stored last-read number, the conference file is closed and the bare background is
// shown.
NextScreen selectConference(Console& console, RunState& state, ConferenceList& list,
                            const ListPosition& chosen, std::int32_t lastRead) {
    remember(state, chosen);
    state.conferenceNumber = currentIndex(chosen);
    state.startNumber = lastRead;
    state.highestRead = lastRead;
    closeConferenceFile(list.conferences);
    showLayer(console, Layer::background);
    return NextScreen::messageList;
}

// Enter: the conference under the bar, as the drawn page counted it.
NextScreen enterHighlighted(Console& console, RunState& state, ConferenceList& list) {
    auto row = static_cast<std::size_t>(list.position.row - 1);
    if (row >= list.shown.rows.size() || list.shown.rows[row].messageCount == 0) {
        showEmptyConferenceNotice(console);
        return NextScreen::stay;
    }
    return selectConference(console, state, list, list.position, list.shown.rows[row].lastRead);
}

// Alt-G: a conference by its number. A fractional number stands for its whole part, so the text
// is read only up to its first non-digit.
NextScreen gotoConference(Console& console, RunState& state, ConferenceList& list) {
    std::string text = promptConferenceNumber(console);
    if (text.empty()) return NextScreen::stay;
    long number = leadingNumber(text);
    if (number < 1 || number > list.position.count) {
        beep(console);
        return NextScreen::stay;
    }
    int chosen = static_cast<int>(number);
    if (readMessageCount(state.messageBaseDir, chosen) == 0) {
        showEmptyConferenceNotice(console);
        return NextScreen::stay;
    }
    std::int32_t lastRead = readLastRead(state.messageBaseDir, chosen, list.position.count);
    return selectConference(console, state, list, positionOfIndex(list.position.count, chosen),
                            lastRead);
}

// "/": the list of messages found takes over; the conference list stays shown beneath its
// search, and comes back as it was when nothing is found.
NextScreen findInEveryConference(Console& console, RunState& state, ConferenceList& list) {
    if (!askFindText(console, state)) return NextScreen::stay;
    closeConferenceFile(list.conferences);
    return NextScreen::findResults;
}

} // namespace

NextScreen runConferenceList(Console& console, RunState& state) {
    layOver(console, Layer::background);
    drawConferenceListFrame(console, state.dateText);

    ConferenceList list;
    list.conferences = openConferenceFile(state.messageBaseDir);
    list.position = keptPosition(state, readConferenceCount(list.conferences));
    remember(state, list.position);
    drawPage(console, state, list);

    for (;;) {
        Key key = waitForKey(console);
        if (key == keyEsc) {
            closeConferenceFile(list.conferences);
            return NextScreen::exit;
        }
        NextScreen next = NextScreen::stay;
        if (key == keyEnter) {
            next = enterHighlighted(console, state, list);
        } else if (key == keyAltG) {
            next = gotoConference(console, state, list);
        } else if (key == keyF1) {
            showHelpWindow(console, conferenceListHelp);
        } else if (key == plainKey('?')) {
            showHelpWindow(console, conferenceListFurtherKeys);
        } else if (key == plainKey('/')) {
            next = findInEveryConference(console, state, list);
        } else if (key == keyAltD) {
            dropToShell(console);
        } else {
            int oldRow = list.position.row;
            ListMove move = moveForKey(key, list.position);
            remember(state, list.position);
            if (move == ListMove::moveBar) moveConferenceBar(console, oldRow, list.position.row);
            if (move == ListMove::drawPage) drawPage(console, state, list);
        }
        if (next != NextScreen::stay) return next;
    }
}
