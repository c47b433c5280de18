#pragma once
// What the thread view shows of a conference: its messages as threads (msgbase/thread_tree.h),
// each thread open or folded to its first message, and the tree drawn before each subject in
// the code page's box glyphs, two cells a level.
#include <cstdint>
#include <string>
#include <vector>

#include "msgbase/thread_tree.h"

// Past this depth a row shows its depth as a number instead of more indent, so the subject
// stays readable.
inline constexpr int deepestDrawnLevel = 10;

struct ThreadRows {
    ThreadTree tree;
    std::vector<std::int32_t> folded; // the start rows of the threads folded, in order
    // The tree rows shown, in order; empty while no thread is folded, when every row shows.
    std::vector<std::int32_t> shown;

    int shownCount() const;
    // The tree row at `place` (from 0) of the rows shown.
    int treeRow(int place) const;
    // The place among the rows shown of tree row `row`, or of its thread's first row when its
    // thread is folded.
    int placeOf(int row) const;
    bool isFolded(int threadStart) const;
};

ThreadRows makeThreadRows(ThreadTree tree);

// The tree row of record `record`, or -1.
int treeRowOfRecord(const ThreadRows& rows, int record);

// Folds the thread of tree row `row`, or opens it again.
void toggleFold(ThreadRows& rows, int row);
// Opens the thread of tree row `row` when it is folded.
void unfold(ThreadRows& rows, int row);

// What goes before the subject of tree row `row`: nothing for a thread's first message, else the
// lines of the levels above and its own branch; the depth as a number past deepestDrawnLevel; a
// folded thread's first message its message count.
std::string treePrefix(const ThreadRows& rows, int row);
