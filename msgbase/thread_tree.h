#pragma once
// A conference's messages as threads, each reply under the message it answers, for a view that
// draws them as a tree. A reply hangs under the first record carrying the number it names
// (answeredRecord). A message starts a thread when it answers none, names a number no record
// carries or names its own, and where messages answer one another round a loop: the loop's
// message of the first record starts the thread, the others hanging below it as they answer one
// another. Threads come in the order of their first message's record, the replies under a
// message in record order.
//
// Built by loops over the reply map's own orders, never by recursion, so a chain a million deep
// costs no stack; a row is 8 bytes beside a bit, so a conference of a million records costs some
// 8 MB of rows beyond its reply map.
#include <cstdint>
#include <vector>

#include "msgbase/reply_map.h"

struct ThreadRow {
    std::int32_t record = 0;
    std::int32_t depth = 0; // 0 for the message that starts its thread
};

// Every record once, in thread order: a thread is its first message's row, depth 0, and the rows
// after it up to the next such row. Nothing else is held, so that a view of a conference of a
// million messages costs its rows alone.
struct ThreadTree {
    std::vector<ThreadRow> rows;
    std::vector<bool> lastChild; // by row: no later reply hangs under the same message
};

ThreadTree makeThreadTree(const ReplyMap& map);

// Whether no later reply hangs under the message row `row` hangs under; true at a thread's start.
bool isLastChild(const ThreadTree& tree, int row);

// The row of the message row `row` hangs under, or -1 at a thread's start.
int parentRowOf(const ThreadTree& tree, int row);

// The row of the message that starts the thread of row `row`.
int threadStartRow(const ThreadTree& tree, int row);

// How many messages the thread that starts at row `start` holds.
int threadMessageCount(const ThreadTree& tree, int start);

// What a drawing of tree lines needs left of row `row`'s own branch: for each depth from 1 to the
// row's depth - 1, whether a line goes on down through the row there, because the row's
// ancestor at that depth has a later sibling. Its own branch ends there when it is a last child.
// It looks back to the thread's start: a drawing of many rows in order carries TreeLines instead.
std::vector<bool> linesGoingOn(const ThreadTree& tree, int row);

// The lines of rows drawn one after another in thread order, each from the one before.
struct TreeLines {
    int row = -1;
    std::vector<bool> goingOn; // by depth - 1, for the rows from depth 1 up to the current row's
};
// The lines at row `row`: from the state at the row before it when that is where `lines` stands,
// else looked up anew. linesGoingOn(tree, row) is then the first depth - 1 of `goingOn`.
void moveTreeLines(const ThreadTree& tree, TreeLines& lines, int row);
