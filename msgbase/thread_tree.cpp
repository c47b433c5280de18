#include "msgbase/thread_tree.h"

#include <algorithm>
#include <cstddef>

namespace {

std::int32_t numberOf(const ReplyMap& map, int record) {
    return map.numbers[static_cast<std::size_t>(record - 1)];
}

std::int32_t replyToOf(const ReplyMap& map, int record) {
    return map.replyTo[static_cast<std::size_t>(record - 1)];
}

// Per record, by record - 1: whether it starts a thread, and whether it is a loop's first record,
// cut loose from the message it answers. Each record is walked up from once: a walk that comes
// round to a record of its own path has found a loop. `scratch` lends its storage for the walk:
// each record's answered record and where the walk stands, so a large conference needs no more
// memory for this than its tree's rows will take.
struct Starts {
    std::vector<bool> thread;
    std::vector<bool> cutLoose;
};

enum : std::int32_t { unseen, onPath, placed };

Starts threadStarts(const ReplyMap& map, std::vector<ThreadRow>& scratch) {
    auto count = static_cast<std::size_t>(map.count());
    scratch.resize(count);
    visitAnsweredRecords(map, [&](int record, int answered) {
        scratch[static_cast<std::size_t>(record - 1)] = {answered, unseen};
    });
    Starts starts{std::vector<bool>(count, false), std::vector<bool>(count, false)};
    std::vector<std::int32_t> path;
    for (std::size_t first = 0; first < count; ++first) {
        if (scratch[first].depth != unseen) continue;
        path.clear();
        auto record = static_cast<std::int32_t>(first) + 1;
        while (record != 0 && scratch[record - 1].depth == unseen) {
            scratch[record - 1].depth = onPath;
            path.push_back(record);
            record = scratch[record - 1].record;
        }
        if (record != 0 && scratch[record - 1].depth == onPath) {
            auto loop = std::find(path.begin(), path.end(), record);
            auto cut = static_cast<std::size_t>(*std::min_element(loop, path.end()) - 1);
            starts.cutLoose[cut] = true;
            scratch[cut].record = 0;
        }
        for (std::int32_t walked : path)
            scratch[walked - 1].depth = placed;
    }
    for (std::size_t at = 0; at < count; ++at)
        starts.thread[at] = scratch[at].record == 0;
    scratch.clear();
    return starts;
}

// Whether each record, by record - 1, is the first carrying its number, the one a reply to that
// number answers; a record numbered 0 is answered by none.
std::vector<bool> firstCarriers(const ReplyMap& map) {
    std::vector<bool> first(static_cast<std::size_t>(map.count()), false);
    for (std::size_t at = 0; at < map.byNumber.size(); ++at) {
        std::int32_t record = map.byNumber[at];
        std::int32_t number = numberOf(map, record);
        if (number != 0 && (at == 0 || numberOf(map, map.byNumber[at - 1]) != number))
            first[static_cast<std::size_t>(record - 1)] = true;
    }
    return first;
}

// Where the replies hanging under a record lie in the map's order by reply number.
struct ReplyRange {
    std::size_t next = 0;
    std::size_t end = 0;
};

// The run of records naming `record`'s number, when it is the first carrying it; none otherwise.
ReplyRange repliesRange(const ReplyMap& map, const std::vector<bool>& first, int record) {
    if (!first[static_cast<std::size_t>(record - 1)]) return {};
    std::int32_t number = numberOf(map, record);
    auto at = std::lower_bound(
        map.byReplyTo.begin(), map.byReplyTo.end(), number,
        [&](std::int32_t entry, std::int32_t value) { return replyToOf(map, entry) < value; });
    auto begin = static_cast<std::size_t>(at - map.byReplyTo.begin());
    return {begin, begin};
}

// Moves `range` on to its next record that hangs under `record`, or to its end: passing over
// itself (a message naming its own number) and a loop's first record, which starts a thread
// instead. The run ends where the reply number changes.
void nextHanging(const ReplyMap& map, const Starts& starts, int record, ReplyRange& range) {
    std::int32_t number = numberOf(map, record);
    for (; range.next < map.byReplyTo.size(); ++range.next) {
        std::int32_t entry = map.byReplyTo[range.next];
        if (replyToOf(map, entry) != number) break;
        if (entry != record && !starts.cutLoose[static_cast<std::size_t>(entry - 1)]) {
            range.end = range.next + 1;
            return;
        }
    }
    range.end = range.next;
}

// A message whose replies are being laid out: its record, and its next reply, if any.
struct Frame {
    std::int32_t record;
    ReplyRange replies;
};

Frame frameOf(const ReplyMap& map, const Starts& starts, const std::vector<bool>& first,
              int record) {
    Frame frame{record, repliesRange(map, first, record)};
    if (first[static_cast<std::size_t>(record - 1)])
        nextHanging(map, starts, record, frame.replies);
    return frame;
}

} // namespace

ThreadTree makeThreadTree(const ReplyMap& map) {
    ThreadTree tree;
    auto count = static_cast<std::size_t>(map.count());
    tree.rows.reserve(count);
    Starts starts = threadStarts(map, tree.rows);
    std::vector<bool> first = firstCarriers(map);
    tree.lastChild.reserve(count);
    std::vector<Frame> open;
    for (int start = 1; start <= map.count(); ++start) {
        if (!starts.thread[static_cast<std::size_t>(start - 1)]) continue;
        tree.rows.push_back({start, 0});
        tree.lastChild.push_back(true);
        open.push_back(frameOf(map, starts, first, start));
        while (!open.empty()) {
            Frame& above = open.back();
            if (above.replies.next == above.replies.end) {
                open.pop_back();
                continue;
            }
            std::int32_t record = map.byReplyTo[above.replies.next++];
            nextHanging(map, starts, above.record, above.replies);
            tree.rows.push_back({record, static_cast<std::int32_t>(open.size())});
            tree.lastChild.push_back(above.replies.next == above.replies.end);
            open.push_back(frameOf(map, starts, first, record));
        }
    }
    return tree;
}

bool isLastChild(const ThreadTree& tree, int row) {
    return tree.lastChild[static_cast<std::size_t>(row)];
}

int parentRowOf(const ThreadTree& tree, int row) {
    std::int32_t depth = tree.rows[static_cast<std::size_t>(row)].depth;
    if (depth == 0) return -1;
    int above = row - 1;
    while (tree.rows[static_cast<std::size_t>(above)].depth >= depth)
        --above;
    return above;
}

int threadStartRow(const ThreadTree& tree, int row) {
    while (tree.rows[static_cast<std::size_t>(row)].depth > 0)
        --row;
    return row;
}

int threadMessageCount(const ThreadTree& tree, int start) {
    auto end = static_cast<std::size_t>(start) + 1;
    while (end < tree.rows.size() && tree.rows[end].depth > 0)
        ++end;
    return static_cast<int>(end) - start;
}

std::vector<bool> linesGoingOn(const ThreadTree& tree, int row) {
    TreeLines lines;
    moveTreeLines(tree, lines, row);
    std::int32_t depth = tree.rows[static_cast<std::size_t>(row)].depth;
    lines.goingOn.resize(static_cast<std::size_t>(std::max(depth - 1, 0)));
    return lines.goingOn;
}

void moveTreeLines(const ThreadTree& tree, TreeLines& lines, int row) {
    std::int32_t depth = tree.rows[static_cast<std::size_t>(row)].depth;
    if (lines.row >= 0 && lines.row == row - 1) {
        // In thread order the row's ancestors are the last row's, down to its parent.
        lines.goingOn.resize(static_cast<std::size_t>(depth));
        if (depth > 0) lines.goingOn[static_cast<std::size_t>(depth - 1)] = !isLastChild(tree, row);
        lines.row = row;
        return;
    }
    // Looked up from the row back to its thread's start, meeting each ancestor in turn.
    lines.goingOn.assign(static_cast<std::size_t>(depth), false);
    if (depth > 0) lines.goingOn[static_cast<std::size_t>(depth - 1)] = !isLastChild(tree, row);
    std::int32_t reached = depth;
    for (int above = row - 1; above >= 0 && reached > 1; --above) {
        std::int32_t aboveDepth = tree.rows[static_cast<std::size_t>(above)].depth;
        if (aboveDepth >= reached) continue;
        reached = aboveDepth;
        if (aboveDepth >= 1)
            lines.goingOn[static_cast<std::size_t>(aboveDepth - 1)] = !isLastChild(tree, above);
    }
    lines.row = row;
}
