#include "screens/thread_view_rows.h"

#include <algorithm>
#include <utility>

#include "console/glyphs.h"

namespace {

void showAgain(ThreadRows& rows) {
    rows.shown.clear();
    if (rows.folded.empty()) return;
    auto count = static_cast<int>(rows.tree.rows.size());
    for (int row = 0; row < count;) {
        int size = threadMessageCount(rows.tree, row);
        int shownOfIt = rows.isFolded(row) ? 1 : size;
        for (int at = row; at < row + shownOfIt; ++at)
            rows.shown.push_back(at);
        row += size;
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

bool ThreadRows::isFolded(int threadStart) const {
    return std::binary_search(folded.begin(), folded.end(), threadStart);
}

int ThreadRows::placeOf(int row) const {
    if (shown.empty()) return row;
    int start = threadStartRow(tree, row);
    int first = isFolded(start) ? start : row;
    // The rows shown are in tree order: the first not before `first` is its place.
    auto at = std::lower_bound(shown.begin(), shown.end(), first);
    return static_cast<int>(at - shown.begin());
}

ThreadRows makeThreadRows(ThreadTree tree) {
    ThreadRows rows;
    rows.tree = std::move(tree);
    return rows;
}

int treeRowOfRecord(const ThreadRows& rows, int record) {
    for (std::size_t row = 0; row < rows.tree.rows.size(); ++row)
        if (rows.tree.rows[row].record == record) return static_cast<int>(row);
    return -1;
}

void toggleFold(ThreadRows& rows, int row) {
    int start = threadStartRow(rows.tree, row);
    auto at = std::lower_bound(rows.folded.begin(), rows.folded.end(), start);
    if (at != rows.folded.end() && *at == start)
        rows.folded.erase(at);
    else
        rows.folded.insert(at, start);
    showAgain(rows);
}

void unfold(ThreadRows& rows, int row) {
    if (rows.isFolded(threadStartRow(rows.tree, row))) toggleFold(rows, row);
}

std::string treePrefix(const ThreadRows& rows, int row) {
    const ThreadRow& shown = rows.tree.rows[static_cast<std::size_t>(row)];
    if (shown.depth == 0) {
        if (!rows.isFolded(row)) return {};
        return "[" + std::to_string(threadMessageCount(rows.tree, row)) + "] ";
    }
    bool last = isLastChild(rows.tree, row);
    if (shown.depth > deepestDrawnLevel) return std::to_string(shown.depth) + branch(last);
    std::string prefix;
    for (bool goesOn : linesGoingOn(rows.tree, row))
        prefix += goesOn ? std::string{static_cast<char>(glyph::vertical), ' '} : "  ";
    return prefix + branch(last);
}
