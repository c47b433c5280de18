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
#include "screens/visited_conferences.h"

namespace {

struct FindResults {
    // The text of the search listed and whether the user stopped it: the list's own, whatever
    // the reader's "/" searches meanwhile.
    std::string text;
    bool stopped = false;
    std::vector<FoundMessage> found;
    ListPosition position;
    VisitedConferences visited;
    FoundSteps steps;
};

bool readMarked(FindResults& results, const FoundMessage& found) {
    auto visited = results.visited.byNumber.find(found.conferenceNumber);
    if (visited == results.visited.byNumber.end()) return false;
    const MessageIndex& index = visited->second->conference.index;
    auto at = static_cast<std::size_t>(found.recordIndex - 1);
    return at < index.readMarks.size() && index.readMarks[at] == readMarkCharacter;
}

void drawPage(Console& console, const RunState& state, FindResults& results) {
    std::vector<FoundRow> rows =
        readFoundRows(state.messageBaseDir, results.found, results.position);
    auto first = static_cast<std::size_t>(results.position.page - 1) * listPageRows;
    for (std::size_t row = 0; row < rows.size(); ++row)
        rows[row].read = readMarked(results, results.found[first + row]);
    drawFoundPage(console, rows, results.position);
}

void drawMove(Console& console, const RunState& state, FindResults& results, int previousRow,
              ListMove move) {
    if (move == ListMove::moveBar) {
        drawFoundCounters(console, results.position);
        unhighlightRow(console, previousRow);
        highlightRow(console, results.position.row);
    } else if (move == ListMove::drawPage) {
        drawPage(console, state, results);
    }
}

// Where found message `at` lies, its conference opened for the reader.
std::optional<ReadingPlace> placeOf(Console& console, const RunState& state, FindResults& results,
                                    int at) {
    const FoundMessage& found = results.found[static_cast<std::size_t>(at)];
    VisitedConference* visited =
        visitConference(console, state, results.visited, found.conferenceNumber, found.recordIndex);
    if (!visited) return std::nullopt;
    return ReadingPlace{&visited->conference, &visited->highestRead, found.recordIndex};
}

// Back from the reader, the bar stands on the message shown last when it is one found, else on
// the one found that was opened last.
int barAfterReading(const FindResults& results) {
    FoundMessage shown{results.steps.shownConference, results.steps.shownIndex};
    auto at = std::find(results.found.begin(), results.found.end(), shown);
    if (at != results.found.end()) return static_cast<int>(at - results.found.begin()) + 1;
    return results.steps.current + 1;
}

// Enter: the message under the bar in the reader. One whose record the board has cut off since
// the search is not there to read: one bell, and the list stays.
void readFound(Console& console, RunState& state, FindResults& results) {
    int at = currentIndex(results.position) - 1;
    if (!stillOnBoard(state.messageBaseDir, results.found[static_cast<std::size_t>(at)])) {
        beep(console);
        return;
    }
    std::optional<ReadingPlace> place = placeOf(console, state, results, at);
    if (!place) return;
    results.steps.current = at;
    layOver(console, Layer::list);
    Reading reading{*place->conference, *place->highestRead, place->index,
                    NextScreen::redraw, NextScreen::redraw,  &results.steps};
    NextScreen next = runReader(console, state, reading);
    // The reader reopens a header file for each message it shows; none is held meanwhile.
    for (auto& [number, visited] : results.visited.byNumber)
        closeHeaderFile(visited->conference.headers);
    if (next == NextScreen::stay) {
        showLayer(console, Layer::list);
        return;
    }
    results.position = positionOfIndex(results.position.count, barAfterReading(results));
    drawPage(console, state, results);
}

int readConferenceCountNow(const RunState& state) {
    ConferenceFile conferences = openConferenceFile(state.messageBaseDir);
    return readConferenceCount(conferences);
}

// The whole board searched for the last text searched; what was found becomes the list, the bar
// on its first. False, the results as they were, when nothing was found (also when the user
// stopped the search before anything was). The conferences visited stay open with their marks.
bool searchBoard(Console& console, const RunState& state, FindResults& results) {
    int conferenceCount = readConferenceCountNow(state);
    BoardSearch search =
        searchBoardUnderNotice(console, state, conferenceCount, makeFindText(state.lastFind));
    if (search.found.empty()) return false;
    results.visited.conferenceCount = conferenceCount;
    results.text = state.lastFind;
    results.stopped = search.stopped;
    results.found = std::move(search.found);
    auto count = static_cast<int>(results.found.size());
    results.position = positionOfIndex(count, 1);
    results.steps.current = 0;
    return true;
}

void drawList(Console& console, const RunState& state, FindResults& results) {
    layOutFindResults(console, state.dateText, results.text, static_cast<int>(results.found.size()),
                      results.stopped);
    drawPage(console, state, results);
}

// "/" on the list searches the whole board again, for the text typed, as the conference list's
// "/" does: the way to the whole of a search that was stopped. Nothing found: one bell, and the
// list stays as it was.
void searchAgain(Console& console, RunState& state, FindResults& results) {
    if (!askFindText(console, state)) return;
    if (searchBoard(console, state, results))
        drawList(console, state, results);
    else
        beep(console);
}

NextScreen listFound(Console& console, RunState& state, FindResults& results) {
    drawList(console, state, results);
    for (;;) {
        Key key = waitForKey(console);
        if (key == keyEsc) {
            showLayer(console, Layer::background);
            return NextScreen::conferenceList;
        }
        if (key == keyEnter) {
            readFound(console, state, results);
        } else if (key == keyF1) {
            showHelpWindow(console, findResultsHelp);
        } else if (key == plainKey('?')) {
            showHelpWindow(console, resultsFurtherKeys);
        } else if (key == plainKey('/')) {
            searchAgain(console, state, results);
        } else if (key == keyAltD) {
            dropToShell(console);
        } else {
            int previousRow = results.position.row;
            drawMove(console, state, results, previousRow, moveForKey(key, results.position));
        }
    }
}

} // namespace

NextScreen runFindResults(Console& console, RunState& state) {
    FindResults results;
    if (!searchBoard(console, state, results)) {
        beep(console);
        return NextScreen::conferenceList;
    }
    results.steps.nearest = [&](int at, SearchOrder order) {
        return nearestStillOnBoard(state.messageBaseDir, results.found, at, order);
    };
    results.steps.placeOf = [&](int at) { return placeOf(console, state, results, at); };
    return listFound(console, state, results);
}
