#pragma once
// A conference's messages as threads, each reply under the message it answers, for a view that
// draws them as a tree. A reply hangs under the first record carrying the number it names
// (answeredRecord). A message starts a thread when it answers none, names a number no record
// carries or names its own, and where messages answer one another round a loop: the loop's
// message of the first record starts the thread, the others hanging below it as they answer one
// another. Threads come in the order of their first message's record, the replies under a
// message in record order.
//
// Built by loops over plain vectors, never by recursion, so a chain a million deep costs no
// stack; a conference of a million records costs some 16 MB of rows.
#include <cstdint>
#include <vector>

#include "msgbase/reply_map.h"

struct ThreadRow {
    std::int32_t record = 0;
    std::int32_t depth = 0;      // 0 for the message that starts its thread
    std::int32_t parentRow = -1; // the row of the message it hangs under; -1 at a thread's start
    bool lastChild = true;       // no later reply hangs under the same message; true at a start
};

struct Thread {
    std::int32_t firstRow = 0;
    std::int32_t messageCount = 0;
};

struct ThreadTree {
    std::vector<ThreadRow> rows; // every record once, in thread order
    std::vector<Thread> threads; // in their order
};

ThreadTree makeThreadTree(const ReplyMap& map);

// What a drawing of tree lines needs left of row `row`'s own branch: for each depth from 1 to the
// row's depth - 1, whether a line goes on down through the row there, because the row's
// ancestor at that depth has a later sibling. Its own branch ends there when it is lastChild.
std::vector<bool> linesGoingOn(const ThreadTree& tree, int row);
