#include "screens/conference_find.h"

#include <optional>

#include "console/line_editor.h"
#include "console/screen_kit.h"
#include "find/search_work.h"
#include "screens/long_work.h"

namespace {

// The notice of a long search, over the screen searched, once it has run half a second. Its
// share is of the work the conference's records name, counted only then: most searches end on a
// message near by long before, and read nothing more for a share no one sees.
struct SearchWatch {
    Console& console;
    const BoardDirectory& board;
    int conferenceNumber;
    int recordCount;
    LongWork work;
    std::optional<std::int64_t> workInAll{};
    std::int64_t workBefore = 0; // of the parts of the round already searched
    std::int64_t partDone = 0;

    bool goOn(const SearchProgress& progress) {
        partDone = progress.workDone;
        if (!noticeOnceSlow(console, work, "Finding Text", 33)) return true;
        if (!workInAll) {
            workInAll = conferenceWork(board, conferenceNumber, 1, recordCount,
                                       [&] { return !escStopsWork(console, work); });
            if (!workInAll) return false;
        }
        showLongWorkShare(console, work, percentDone(workBefore + partDone, *workInAll),
                          "searched");
        return !escStopsWork(console, work);
    }
    void partEnded() {
        workBefore += partDone;
        partDone = 0;
    }
};

} // namespace

bool askFindText(Console& console, RunPreferences& preferences) {
    std::optional<std::string> typed = promptFind(console, preferences.lastFind);
    if (!typed || typed->empty()) return false;
    preferences.lastFind = *typed;
    return true;
}

int findAgainInConference(Console& console, const BoardDirectory& board, const std::string& text,
                          const OpenConference& conference, int fromIndex, SearchDirection order) {
    int count = conference.index.count();
    if (text.empty() || count == 0) {
        beep(console);
        return 0;
    }
    FindText find = makeFindText(text);
    int number = conference.index.conferenceNumber;
    SearchWatch watch{console, board, number, count, startLongWork(console)};
    SearchProgressFn progress = [&](const SearchProgress& shown) { return watch.goOn(shown); };
    bool forward = order == SearchDirection::forward;
    // The round: on from the record stood on to the end, then from the other end back to it.
    struct Part {
        int first, last;
    } parts[] = {forward ? Part{fromIndex + 1, count} : Part{fromIndex - 1, 1},
                 forward ? Part{1, fromIndex} : Part{count, fromIndex}};
    std::optional<int> found = 0;
    for (const Part& part : parts) {
        bool empty = forward ? part.first > part.last : part.first < part.last;
        if (!empty)
            found = findInConference(board, number, part.first, part.last, order, find, progress);
        if (found != 0) break; // found, or stopped
        watch.partEnded();
    }
    endLongWork(console, watch.work);
    if (found == 0) beep(console);
    return found.value_or(0);
}
