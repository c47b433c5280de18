#include "screens/conference_find.h"

#include "console/line_editor.h"
#include "console/screen_kit.h"
#include "screens/long_work.h"

namespace {

// The notice of a long search, over the screen searched, once it has run half a second.
struct SearchWatch {
    Console& console;
    LongWork work;
    int recordsBefore = 0; // of the parts of the round already searched
    int recordsInAll = 0;

    bool goOn(const SearchProgress& progress) {
        if (!noticeOnceSlow(console, work, "Finding Text", 33)) return true;
        std::int64_t done = std::int64_t{recordsBefore} * headerRecordSize + progress.bytesDone;
        std::int64_t all = std::int64_t{recordsInAll} * headerRecordSize;
        int percent = all > 0 ? static_cast<int>(done * 100 / all) : 100;
        return !longWorkStopped(console, work, percent);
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
    SearchWatch watch{console, startLongWork(console), 0, count};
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
        watch.recordsBefore +=
            empty ? 0 : (forward ? part.last - part.first : part.first - part.last) + 1;
    }
    endLongWork(console, watch.work);
    if (found == 0 && !stopped) beep(console);
    return found;
}
