#include "screens/find_results.h"

#include <algorithm>

#include "console/screen_kit.h"
#include "console/shell_escape.h"
#include "msgbase/conference_file.h"
#include "screens/board_search_notice.h"
#include "screens/conference_find.h"
#include "screens/find_results_help.h"
#include "screens/find_results_page.h"
#include "screens/find_results_records.h"
#include "screens/further_keys.h"
#include "screens/message_list_page.h"
#include "screens/reader.h"
#include "screens/step_source.h"
#include "screens/visited_conferences.h"

namespace {

struct FindResults {
    Console& console;
    const BoardContext& board;
    RunPreferences& preferences;
    ShownThisRun& shown;
    // The text of the search listed and whether the user stopped it: the list's own, whatever
    // the reader's "/" searches meanwhile.
    std::string text{};
    bool stopped = false;
    std::vector<FoundMessage> found{};
    ListPosition position{};
    BoardVisits visits{};
    int current = 0; // the message found opened last, from 0
    int pending = 0; // the one a step of "n" or "N" gave the reader, not shown yet
};

bool readMarked(const FindResults& results, const FoundMessage& found) {
    auto visited = results.visits.open.find(found.conferenceNumber);
    if (visited == results.visits.open.end()) return false;
    const MessageIndex& index = visited->second->index;
    auto at = static_cast<std::size_t>(found.recordIndex - 1);
    return at < index.readMarks.size() && index.readMarks[at] == readMarkCharacter;
}

void drawPage(FindResults& results) {
    std::vector<FoundRow> rows =
        readFoundRows(results.board.directory, results.found, results.position);
    auto first = static_cast<std::size_t>(results.position.page - 1) * listPageRows;
    for (std::size_t row = 0; row < rows.size(); ++row)
        rows[row].read = readMarked(results, results.found[first + row]);
    drawFoundPage(results.console, rows, results.position);
}

void drawMove(FindResults& results, int previousRow, ListMove move) {
    if (move == ListMove::moveBar) {
        drawFoundCounters(results.console, results.position);
        unhighlightRow(results.console, previousRow);
        highlightRow(results.console, results.position.row);
    } else if (move == ListMove::drawPage) {
        drawPage(results);
    }
}

// Where found message `at` lies, its conference opened for the reader; nothing when the user
// stopped the conference's load.
std::optional<ReadingPlace> placeOf(FindResults& results, int at) {
    const FoundMessage& found = results.found[static_cast<std::size_t>(at)];
    std::optional<OpenConference*> visited =
        visitConference(results.console, results.board.directory, results.visits,
                        found.conferenceNumber, found.recordIndex);
    if (!visited) return std::nullopt;
    return ReadingPlace{*visited, found.recordIndex};
}

// "n" and "N" in the reader: the messages found, in their order, past those whose records the
// board has lost since.
Step stepThroughFound(FindResults& results, SearchDirection direction) {
    int next =
        nearestStillOnBoard(results.board.directory, results.found, results.current, direction);
    if (next < 0) return Step{};
    std::optional<ReadingPlace> place = placeOf(results, next);
    if (!place) return Step{Step::Kind::stopped};
    results.pending = next;
    return Step{Step::Kind::moved, *place};
}

// The reader shows the message a step gave: it is the one opened last, and the conference left
// for it, if any, has its file closed, so that stepping through many conferences holds one.
void arrivedAtFound(FindResults& results, const ReadingPlace& shown) {
    const FoundMessage& left = results.found[static_cast<std::size_t>(results.current)];
    if (left.conferenceNumber != shown.conference->index.conferenceNumber) {
        auto visited = results.visits.open.find(left.conferenceNumber);
        if (visited != results.visits.open.end()) closeHeaderFile(visited->second->headers);
    }
    results.current = results.pending;
}

StepSource foundSteps(FindResults& results) {
    return StepSource{
        [&results](const ReadingPlace&, SearchDirection direction) {
            return stepThroughFound(results, direction);
        },
        // Only "n" and "N" follow the messages found; Home and End keep to the record order.
        [](const ReadingPlace&, SearchDirection) { return Step{}; },
        [&results](const ReadingPlace& shown) { arrivedAtFound(results, shown); }};
}

// Back from the reader, the bar stands on the message shown last when it is one found, else on
// the one found that was opened last.
int barAfterReading(const FindResults& results, const ReadingPlace& shown) {
    FoundMessage last{shown.conference->index.conferenceNumber, shown.index};
    auto at = std::find(results.found.begin(), results.found.end(), last);
    if (at != results.found.end()) return static_cast<int>(at - results.found.begin()) + 1;
    return results.current + 1;
}

// Enter: the message under the bar in the reader. One whose record the board has cut off since
// the search is not there to read: one bell, and the list stays. "u" in the reader that leads to
// another conference leaves the list for that conference's.
NextScreen readFound(FindResults& results) {
    Console& console = results.console;
    int at = currentIndex(results.position) - 1;
    if (!stillOnBoard(results.board.directory, results.found[static_cast<std::size_t>(at)])) {
        beep(console);
        return NextScreen::stay;
    }
    std::optional<ReadingPlace> place = placeOf(results, at);
    if (!place) return NextScreen::stay;
    results.current = at;
    layOver(console, Layer::list);
    StepSource found = foundSteps(results);
    Reading reading{*place, recordOrder(), &found};
    ReaderOutcome outcome =
        runReader(console, results.board, results.preferences, results.shown, reading);
    // The reader reopens a header file for each message it shows; none is held meanwhile.
    closeVisitedFiles(results.visits);
    if (outcome.end == ReaderEnd::neverShown) {
        showLayer(console, Layer::list);
        return NextScreen::stay;
    }
    if (outcome.end == ReaderEnd::unreadElsewhere) {
        const UnreadMessage& unread = outcome.unread;
        showLayer(console, Layer::background);
        return NextScreen::messageList(ChosenConference{
            unread.conferenceNumber,
            storedPointer(results.board.directory, unread.conferenceNumber), unread.recordIndex});
    }
    results.position =
        positionOfIndex(results.position.count, barAfterReading(results, outcome.shown));
    drawPage(results);
    return NextScreen::stay;
}

int readConferenceCountNow(const BoardDirectory& board) {
    ConferenceFile conferences = openConferenceFile(board);
    return readConferenceCount(conferences);
}

// The whole board searched for the last text searched; what was found becomes the list, the bar
// on its first. False, the results as they were, when nothing was found (also when the user
// stopped the search before anything was). The conferences visited stay open with their marks.
bool searchBoard(FindResults& results) {
    int conferenceCount = readConferenceCountNow(results.board.directory);
    BoardSearch search =
        searchBoardUnderNotice(results.console, results.board.directory, conferenceCount,
                               makeFindText(results.preferences.lastFind));
    if (search.found.empty()) return false;
    results.visits.conferenceCount = conferenceCount;
    results.text = results.preferences.lastFind;
    results.stopped = search.stopped;
    results.found = std::move(search.found);
    auto count = static_cast<int>(results.found.size());
    results.position = positionOfIndex(count, 1);
    results.current = 0;
    return true;
}

void drawList(FindResults& results) {
    layOutFindResults(results.console, results.board.dateText, results.text,
                      static_cast<int>(results.found.size()), results.stopped);
    drawPage(results);
}

// "/" on the list searches the whole board again, for the text typed, as the conference list's
// "/" does: the way to the whole of a search that was stopped. Nothing found: one bell, and the
// list stays as it was.
void searchAgain(FindResults& results) {
    if (!askFindText(results.console, results.preferences)) return;
    if (searchBoard(results))
        drawList(results);
    else
        beep(results.console);
}

NextScreen listFound(FindResults& results) {
    Console& console = results.console;
    drawList(results);
    for (;;) {
        Key key = waitForKey(console);
        if (key == keyEsc) {
            showLayer(console, Layer::background);
            return NextScreen::conferenceList;
        }
        if (key == keyEnter) {
            NextScreen next = readFound(results);
            if (next != NextScreen::stay) return next;
        } else if (key == keyF1) {
            showHelpWindow(console, findResultsHelp);
        } else if (key == plainKey('?')) {
            showHelpWindow(console, resultsFurtherKeys);
        } else if (key == plainKey('/')) {
            searchAgain(results);
        } else if (key == keyAltD) {
            dropToShell(console);
        } else {
            int previousRow = results.position.row;
            drawMove(results, previousRow, moveForKey(key, results.position));
        }
    }
}

} // namespace

NextScreen runFindResults(Console& console, const BoardContext& board, RunPreferences& preferences,
                          ShownThisRun& shown) {
    FindResults results{console, board, preferences, shown};
    if (!searchBoard(results)) {
        beep(console);
        return NextScreen::conferenceList;
    }
    return listFound(results);
}
