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
    const RunState& state;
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
            workInAll = conferenceWork(state.messageBaseDir, conferenceNumber, 1, recordCount,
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

bool askFindText(Console& console, RunState& state) {
    std::optional<std::string> typed = promptFind(console, state.lastFind);
    if (!typed || typed->empty()) return false;
    state.lastFind = *typed;
    return true;
}

int findAgainInConference(Console& console, const RunState& state, const OpenConference& conference,
                          int fromIndex, SearchOrder order) {
    int count = conference.index.count();
    if (state.lastFind.empty() || count == 0) {
        beep(console);
        return 0;
    }
    FindText find = makeFindText(state.lastFind);
    int number = conference.index.conferenceNumber;
    SearchWatch watch{console, state, number, count, startLongWork(console)};
    SearchProgressFn progress = [&](const SearchProgress& shown) { return watch.goOn(shown); };
    bool forward = order == SearchOrder::forward;
    // The round: on from the record stood on to the end, then from the other end back to it.
    struct Part {
        int first, last;
    } parts[] = {forward ? Part{fromIndex + 1, count} : Part{fromIndex - 1, 1},
                 forward ? Part{1, fromIndex} : Part{count, fromIndex}};
    int found = 0;
    bool stopped = false;
    for (const Part& part : parts) {
        bool empty = forward ? part.first > part.last : part.first < part.last;
        if (!empty)
            found = findInConference(state.messageBaseDir, number, part.first, part.last, order,
                                     find, progress, stopped);
        if (found != 0 || stopped) break;
        watch.partEnded();
    }
    endLongWork(console, watch.work);
    if (found == 0 && !stopped) beep(console);
    return found;
}
