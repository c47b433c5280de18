/*
 * Checks messages found earlier against the number of records their conferences hold now, either
 * for one message or while walking the list in one direction.
 */
#include "screens/find_results_records.h"

#include <map>

#include "msgbase/header_file.h"

bool stillOnBoard(const BoardDirectory& board, const FoundMessage& found) {
    // Records count from 1, so with 40 records left, record 40 is still there and 41 is not.
    return found.recordIndex <= readMessageCount(board, found.conferenceNumber);
}

int nearestStillOnBoard(const BoardDirectory& board, const std::vector<FoundMessage>& found, int at,
                        SearchDirection order) {
    // Records now, by conference: a conference cut short may have thousands of messages found.
    std::map<int, int> counts;
    int step = order == SearchDirection::forward ? 1 : -1;
    // Starts beside the given place, so that message itself is never the answer, and running off
    // either end gives -1.
    for (int next = at + step; next >= 0 && next < static_cast<int>(found.size()); next += step) {
        const FoundMessage& candidate = found[static_cast<std::size_t>(next)];
        auto count = counts.find(candidate.conferenceNumber);
        if (count == counts.end())
            count = counts
                        .emplace(candidate.conferenceNumber,
                                 readMessageCount(board, candidate.conferenceNumber))
                        .first;
        if (candidate.recordIndex <= count->second) return next;
    }
    return -1;
}
