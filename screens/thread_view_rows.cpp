#include "screens/thread_view_rows.h"

#include <algorithm>
#include <utility>

#include "console/glyphs.h"

namespace {

void showAgain(ThreadRows& rows) {
    rows.shown.clear();
    bool anyFolded = false;
    for (bool folded : rows.folded)
        anyFolded = anyFolded || folded;
    if (!anyFolded) return;
    for (const Thread& thread : rows.tree.threads) {
        std::size_t at = &thread - rows.tree.threads.data();
        int count = rows.folded[at] ? 1 : thread.messageCount;
        for (int row = thread.firstRow; row < thread.firstRow + count; ++row)
            rows.shown.push_back(row);
    }
}

std::string branch(bool last) {
    return {static_cast<char>(last ? glyph::bottomLeft : glyph::teeRight),
            static_cast<char>(glyph::horizontal)};
}

} // namespace

int ThreadRows::shownCount() const {
    return shown.empty() ? static_cast<int>(tree.rows.size()) : static_cast<int>(shown.size());
}

int ThreadRows::treeRow(int place) const {
    return shown.empty() ? place : shown[static_cast<std::size_t>(place)];
}

int ThreadRows::placeOf(int row) const {
    if (shown.empty()) return row;
    const Thread& thread = tree.threads[static_cast<std::size_t>(threadOf[row])];
    int first = folded[static_cast<std::size_t>(threadOf[row])] ? thread.firstRow : row;
    // The rows shown are in tree order: the first not before `first` is its place.
    auto at = std::lower_bound(shown.begin(), shown.end(), first);
    return static_cast<int>(at - shown.begin());
}

ThreadRows makeThreadRows(ThreadTree tree) {
    ThreadRows rows;
    rows.tree = std::move(tree);
    rows.folded.assign(rows.tree.threads.size(), false);
    rows.threadOf.resize(rows.tree.rows.size());
    for (std::size_t thread = 0; thread < rows.tree.threads.size(); ++thread) {
        const Thread& t = rows.tree.threads[thread];
        for (int row = t.firstRow; row < t.firstRow + t.messageCount; ++row)
            rows.threadOf[static_cast<std::size_t>(row)] = static_cast<std::int32_t>(thread);
    }
    return rows;
}

int treeRowOfRecord(const ThreadRows& rows, int record) {
    for (std::size_t row = 0; row < rows.tree.rows.size(); ++row)
        if (rows.tree.rows[row].record == record) return static_cast<int>(row);
    return -1;
}

void toggleFold(ThreadRows& rows, int row) {
    auto thread = static_cast<std::size_t>(rows.threadOf[static_cast<std::size_t>(row)]);
    rows.folded[thread] = !rows.folded[thread];
    showAgain(rows);
}

void unfold(ThreadRows& rows, int row) {
    auto thread = static_cast<std::size_t>(rows.threadOf[static_cast<std::size_t>(row)]);
    if (!rows.folded[thread]) return;
    rows.folded[thread] = false;
    showAgain(rows);
}

std::string treePrefix(const ThreadRows& rows, int row) {
    const ThreadRow& shown = rows.tree.rows[static_cast<std::size_t>(row)];
    if (shown.depth == 0) {
        auto thread = static_cast<std::size_t>(rows.threadOf[static_cast<std::size_t>(row)]);
        if (!rows.folded[thread]) return {};
        return "[" + std::to_string(rows.tree.threads[thread].messageCount) + "] ";
    }
    if (shown.depth > deepestDrawnLevel)
        return std::to_string(shown.depth) + branch(shown.lastChild);
    std::string prefix;
    for (bool goesOn : linesGoingOn(rows.tree, row))
        prefix += goesOn ? std::string{static_cast<char>(glyph::vertical), ' '} : "  ";
    return prefix + branch(shown.lastChild);
}
