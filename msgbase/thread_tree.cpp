#include "msgbase/thread_tree.h"

#include <algorithm>
#include <cstddef>

namespace {

// The record each record hangs under, by record - 1; 0 where it starts a thread. Each record is
// walked up from once: a walk that comes round to a record of its own path has found a loop,
// whose first record is cut loose to start the thread.
std::vector<std::int32_t> parentsWithoutLoops(const ReplyMap& map) {
    auto count = static_cast<std::size_t>(map.count());
    std::vector<std::int32_t> parent = answeredRecords(map);
    enum : std::uint8_t { unseen, onPath, placed };
    std::vector<std::uint8_t> state(count, unseen);
    std::vector<std::int32_t> path;
    for (std::size_t first = 0; first < count; ++first) {
        if (state[first] != unseen) continue;
        path.clear();
        auto record = static_cast<std::int32_t>(first) + 1;
        while (record != 0 && state[record - 1] == unseen) {
            state[record - 1] = onPath;
            path.push_back(record);
            record = parent[record - 1];
        }
        if (record != 0 && state[record - 1] == onPath) {
            auto loop = std::find(path.begin(), path.end(), record);
            parent[*std::min_element(loop, path.end()) - 1] = 0;
        }
        for (std::int32_t walked : path)
            state[walked - 1] = placed;
    }
    return parent;
}

// The records under each record in record order, as one list: those under record r lie from
// starts[r] to starts[r + 1], and those under 0 are the threads' first messages.
struct Children {
    std::vector<std::uint32_t> starts;
    std::vector<std::int32_t> records;
};

Children childrenOf(const std::vector<std::int32_t>& parent) {
    Children children;
    children.starts.assign(parent.size() + 2, 0);
    for (std::int32_t above : parent)
        ++children.starts[static_cast<std::size_t>(above) + 1];
    for (std::size_t at = 1; at < children.starts.size(); ++at)
        children.starts[at] += children.starts[at - 1];
    std::vector<std::uint32_t> next(children.starts.begin(), children.starts.end() - 1);
    children.records.resize(parent.size());
    for (std::size_t at = 0; at < parent.size(); ++at)
        children.records[next[static_cast<std::size_t>(parent[at])]++] =
            static_cast<std::int32_t>(at) + 1;
    return children;
}

// A message whose replies are being laid out: its row, and the replies still to come.
struct Frame {
    std::int32_t row;
    std::uint32_t next;
    std::uint32_t end;
};

} // namespace

ThreadTree makeThreadTree(const ReplyMap& map) {
    Children children = childrenOf(parentsWithoutLoops(map));
    ThreadTree tree;
    tree.rows.reserve(children.records.size());
    std::vector<Frame> open = {{-1, children.starts[0], children.starts[1]}};
    while (!open.empty()) {
        Frame& above = open.back();
        if (above.next == above.end) {
            open.pop_back();
            continue;
        }
        std::int32_t record = children.records[above.next++];
        auto depth = static_cast<std::int32_t>(open.size()) - 1;
        auto row = static_cast<std::int32_t>(tree.rows.size());
        tree.rows.push_back({record, depth, above.row, depth == 0 || above.next == above.end});
        if (depth == 0) tree.threads.push_back({row, 0});
        auto at = static_cast<std::size_t>(record);
        open.push_back({row, children.starts[at], children.starts[at + 1]});
    }
    for (std::size_t at = 0; at < tree.threads.size(); ++at) {
        std::int32_t end = at + 1 < tree.threads.size()
                               ? tree.threads[at + 1].firstRow
                               : static_cast<std::int32_t>(tree.rows.size());
        tree.threads[at].messageCount = end - tree.threads[at].firstRow;
    }
    return tree;
}

std::vector<bool> linesGoingOn(const ThreadTree& tree, int row) {
    const ThreadRow& shown = tree.rows[static_cast<std::size_t>(row)];
    std::vector<bool> lines(static_cast<std::size_t>(std::max(shown.depth - 1, 0)));
    for (std::int32_t at = shown.parentRow; at >= 0;) {
        const ThreadRow& ancestor = tree.rows[static_cast<std::size_t>(at)];
        if (ancestor.depth == 0) break;
        lines[static_cast<std::size_t>(ancestor.depth - 1)] = !ancestor.lastChild;
        at = ancestor.parentRow;
    }
    return lines;
}
