#include "screens/thread_view.h"

#include <vector>

#include "console/screen_kit.h"
#include "console/shell_escape.h"
#include "screens/colours.h"
#include "screens/further_keys.h"
#include "screens/message_list_help.h"
#include "screens/message_list_page.h"
#include "screens/reader.h"
#include "screens/step_source.h"
#include "screens/thread_view_rows.h"

namespace {

constexpr std::uint8_t unmarked = ' ';

struct ThreadView {
    Console& console;
    const BoardContext& board;
    RunPreferences& preferences;
    ShownThisRun& shown;
    OpenConference& conference;
    ThreadRows rows;
    ListPosition position{};
    int lastStepRow = 0; // the tree row the reader's order gave last, where it looks first
};

int recordAt(const ThreadView& view, int place) {
    return view.rows.tree.rows[static_cast<std::size_t>(view.rows.treeRow(place))].record;
}

int barRecord(const ThreadView& view) {
    return recordAt(view, currentIndex(view.position) - 1);
}

std::vector<MessageRow> readPageRows(const ThreadView& view) {
    const ListPosition& position = view.position;
    int first = (position.page - 1) * listPageRows;
    std::vector<MessageRow> rows;
    for (int place = first; place < first + rowsOnPage(position); ++place) {
        int row = view.rows.treeRow(place);
        int record = view.rows.tree.rows[static_cast<std::size_t>(row)].record;
        auto at = static_cast<std::size_t>(record - 1);
        const MessageIndex& index = view.conference.index;
        rows.push_back(MessageRow{readHeader(view.conference.headers, record),
                                  index.selectMarks[at], index.readMarks[at],
                                  treePrefix(view.rows, row)});
    }
    return rows;
}

void drawPage(ThreadView& view) {
    drawListPage(view.console, readPageRows(view), view.position);
}

void drawMove(ThreadView& view, int previousRow, ListMove move) {
    if (move == ListMove::moveBar) {
        drawCounterPair(view.console, currentIndex(view.position), view.position.count);
        unhighlightRow(view.console, previousRow);
        highlightRow(view.console, view.position.row);
    } else if (move == ListMove::drawPage) {
        drawPage(view);
    }
}

// The bar on tree row `row`, its thread opened if it was folded.
void putBarOn(ThreadView& view, int row) {
    unfold(view.rows, row);
    view.position = positionOfIndex(view.rows.shownCount(), view.rows.placeOf(row) + 1);
}

void toggleMark(ThreadView& view) {
    std::uint8_t& mark =
        view.conference.index.selectMarks[static_cast<std::size_t>(barRecord(view) - 1)];
    mark = mark == selectMarkCharacter ? unmarked : selectMarkCharacter;
    writeRepeated(view.console, listScreenRow(view.position.row), listMarkColumn, mark, 1,
                  colour::bar);
}

// "c": the thread under the bar folds to its first message, or opens again; the bar stands on
// the thread's first message.
void toggleThread(ThreadView& view) {
    int row = view.rows.treeRow(currentIndex(view.position) - 1);
    int first = threadStartRow(view.rows.tree, row);
    toggleFold(view.rows, row);
    view.position = positionOfIndex(view.rows.shownCount(), view.rows.placeOf(first) + 1);
    drawPage(view);
}

// The tree row of a place the reader stands on: where the order left it, unless the reader went
// elsewhere meanwhile (a search, a thread key), then looked up.
int rowOfPlace(ThreadView& view, const ReadingPlace& place) {
    const std::vector<ThreadRow>& tree = view.rows.tree.rows;
    if (tree[static_cast<std::size_t>(view.lastStepRow)].record != place.index)
        view.lastStepRow = treeRowOfRecord(view.rows, place.index);
    return view.lastStepRow;
}

Step stepToRow(ThreadView& view, int row) {
    if (row < 0 || row >= static_cast<int>(view.rows.tree.rows.size())) return Step{};
    view.lastStepRow = row;
    return Step{
        Step::Kind::moved,
        ReadingPlace{&view.conference, view.rows.tree.rows[static_cast<std::size_t>(row)].record}};
}

// Every message in the threads' order, those of folded threads too.
StepSource threadOrder(ThreadView& view) {
    return StepSource{[&view](const ReadingPlace& from, SearchDirection direction) {
                          int row = rowOfPlace(view, from);
                          if (row < 0) return Step{};
                          return stepToRow(view,
                                           row + (direction == SearchDirection::forward ? 1 : -1));
                      },
                      [&view](const ReadingPlace&, SearchDirection direction) {
                          int last = static_cast<int>(view.rows.tree.rows.size()) - 1;
                          return stepToRow(view, direction == SearchDirection::forward ? last : 0);
                      },
                      [](const ReadingPlace&) {}};
}

// Enter: the reader on the bar's message, stepping through the threads' order. Back with Esc,
// the bar stands on the message shown last.
std::optional<ThreadViewOutcome> readUnderBar(ThreadView& view) {
    int record = barRecord(view);
    view.lastStepRow = view.rows.treeRow(currentIndex(view.position) - 1);
    layOver(view.console, Layer::list);
    StepSource order = threadOrder(view);
    Reading reading{ReadingPlace{&view.conference, record}, order};
    ReaderOutcome outcome =
        runReader(view.console, view.board, view.preferences, view.shown, reading);
    switch (outcome.end) {
    case ReaderEnd::neverShown: showLayer(view.console, Layer::list); return std::nullopt;
    case ReaderEnd::pastEnd: return ThreadViewOutcome{ThreadViewEnd::leaveConference, {}};
    case ReaderEnd::unreadElsewhere:
        return ThreadViewOutcome{ThreadViewEnd::unreadElsewhere, outcome.unread};
    case ReaderEnd::esc: break;
    }
    int row = treeRowOfRecord(view.rows, outcome.shown.index);
    if (row >= 0) putBarOn(view, row);
    drawPage(view);
    return std::nullopt;
}

ThreadViewOutcome threadViewKeyLoop(ThreadView& view) {
    Console& console = view.console;
    for (;;) {
        Key key = waitForKey(console);
        if (key == keyEsc || key == plainKey('t')) {
            view.conference.position =
                positionOfIndex(view.conference.index.count(), barRecord(view));
            return ThreadViewOutcome{ThreadViewEnd::backToList, {}};
        }
        if (key == keyEnter) {
            if (std::optional<ThreadViewOutcome> outcome = readUnderBar(view)) return *outcome;
        } else if (key == plainKey('c')) {
            toggleThread(view);
        } else if (key == plainKey(' ')) {
            toggleMark(view);
        } else if (key == keyF1) {
            showHelpWindow(console, messageListHelp);
        } else if (key == plainKey('?')) {
            showHelpWindow(console, threadViewFurtherKeys);
        } else if (key == keyAltD) {
            dropToShell(console);
        } else {
            int previousRow = view.position.row;
            drawMove(view, previousRow, moveForKey(key, view.position));
        }
    }
}

} // namespace

ThreadViewOutcome runThreadView(Console& console, const BoardContext& board,
                                RunPreferences& preferences, ShownThisRun& shown,
                                OpenConference& conference) {
    ThreadView view{console, board,      preferences,
                    shown,   conference, makeThreadRows(makeThreadTree(conference.index.replyMap))};
    int row = treeRowOfRecord(view.rows, currentIndex(conference.position));
    putBarOn(view, row < 0 ? 0 : row);
    drawPage(view);
    return threadViewKeyLoop(view);
}
