#include "screens/unread_steps.h"

#include <algorithm>
#include <vector>

#include "find/search_work.h"
#include "msgbase/conference_file.h"
#include "msgbase/file_names.h"
#include "screens/long_work.h"

namespace {

constexpr const char* noticeTitle = "Finding Unread Messages";
constexpr int noticeTitleColumn = 28;

int conferenceCountNow(const BoardDirectory& board) {
    ConferenceFile conferences = openConferenceFile(board);
    return readConferenceCount(conferences);
}

// The conferences from `first` round the board, up to the one before it; those without files of
// their own (numbered above 9999) hold nothing to read.
std::vector<int> roundTheBoard(int first, int count, bool withFirst) {
    std::vector<int> order;
    int named = std::min(count, largestNamedConference);
    for (int step = withFirst ? 0 : 1; step < count; ++step) {
        int number = (first - 1 + step) % count + 1;
        if (number <= named) order.push_back(number);
    }
    return order;
}

// The search under its notice, once it has run half a second; every Esc typed goes with the stop.
std::optional<std::optional<UnreadMessage>> searchUnderNotice(Console& console,
                                                              const BoardDirectory& board,
                                                              const std::vector<int>& order,
                                                              const PointerOf& pointerOf) {
    LongWork work = startLongWork(console);
    auto progress = [&](std::int64_t done, std::int64_t total) {
        if (!noticeOnceSlow(console, work, noticeTitle, noticeTitleColumn)) return true;
        showLongWorkShare(console, work, percentDone(done, total), "searched");
        return !escStopsWork(console, work);
    };
    std::optional<std::optional<UnreadMessage>> found =
        findUnread(board, order, pointerOf, progress);
    endLongWork(console, work);
    return found;
}

} // namespace

std::optional<std::optional<UnreadMessage>>
nextUnreadFrom(Console& console, const BoardDirectory& board, const ShownThisRun& shown,
               const OpenConference& current, int afterIndex) {
    const MessageIndex& index = current.index;
    int number = index.conferenceNumber;
    // What this run showed of the conference on an earlier visit counts as read too.
    auto noted = shown.highest.find(number);
    std::int32_t pointer = noted == shown.highest.end()
                               ? current.highestRead
                               : std::max(current.highestRead, noted->second);
    if (int record = firstUnreadAfter(index.replyMap.numbers, afterIndex, pointer))
        return UnreadMessage{number, record};
    int count = conferenceCountNow(board);
    auto pointerOf = [&](int conference) { return pointerNow(board, count, shown, conference); };
    std::optional<std::optional<UnreadMessage>> elsewhere =
        searchUnderNotice(console, board, roundTheBoard(number, count, false), pointerOf);
    if (!elsewhere || *elsewhere) return elsewhere;
    // Round the board and back: a record before the one stood on may be numbered above it.
    int record = firstUnreadAfter(index.replyMap.numbers, 0, pointer);
    if (record != 0 && record <= afterIndex) return UnreadMessage{number, record};
    return std::optional<UnreadMessage>{};
}

std::optional<std::optional<UnreadMessage>> firstUnreadFrom(Console& console,
                                                            const BoardDirectory& board,
                                                            const ShownThisRun& shown,
                                                            int fromConference) {
    int count = conferenceCountNow(board);
    auto pointerOf = [&](int conference) { return pointerNow(board, count, shown, conference); };
    return searchUnderNotice(console, board, roundTheBoard(fromConference, count, true), pointerOf);
}
