// What the terminal backend sends for a page: only the cells that differ from what the terminal
// shows, and every one that differs in anything it draws.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <ostream>
#include <vector>

#include "console/cell_diff.h"

// GoogleTest looks for this name to print a position.
void PrintTo(const CellPosition& at, std::ostream* out) {
    *out << "(" << at.row << "," << at.column << ")";
}

namespace {

// Gives each cell a letter and colours worked out from its position, so that the changes below are
// real ones: '#' is not a letter, and the cell at 25,79 has background 79 % 8 = 7 before it
// becomes 0.
Page samplePage() {
    Page page;
    for (int row = 1; row <= screenRows; ++row)
        for (int column = 1; column <= screenColumns; ++column)
            page.at(row, column) = Cell{static_cast<std::uint8_t>('A' + (row + column) % 26),
                                        static_cast<std::uint8_t>(row % 16),
                                        static_cast<std::uint8_t>(column % 8), false};
    return page;
}

} // namespace

// The expected positions are compared in order too, row by row and left to right within a row, so
// the shadow's row 12 comes before its row 13.
TEST(CellDiff, EveryCellThatDiffersInAnythingDrawnIsSentAndNoOther) {
    struct Case {
        const char* name;
        std::function<void(Page&)> change;
        std::vector<CellPosition> sent;
    } cases[] = {
        {"nothing changed", [](Page&) {}, {}},
        {"a character", [](Page& p) { p.at(3, 7).ch = '#'; }, {{3, 7}}},
        {"a foreground only", [](Page& p) { p.at(10, 1).fg = 14; }, {{10, 1}}},
        {"a background only", [](Page& p) { p.at(25, 79).bg = 0; }, {{25, 79}}},
        {"blinking only", [](Page& p) { p.at(1, 1).blink = true; }, {{1, 1}}},
        {"a shadow: the same characters turned dark grey on black",
         [](Page& p) {
             for (int column = 20; column <= 22; ++column)
                 p.at(12, column).fg = 8, p.at(12, column).bg = 0;
             p.at(13, 21).fg = 8, p.at(13, 21).bg = 0;
         },
         {{12, 20}, {12, 21}, {12, 22}, {13, 21}}},
        {"a cell written with what it already holds",
         [](Page& p) { p.at(5, 5) = Cell(p.at(5, 5)); },
         {}},
    };
    const Page shown = samplePage();
    for (const Case& c : cases) {
        // A fresh copy for each case, so that changes do not add up from one to the next.
        Page page = shown;
        c.change(page);
        EXPECT_EQ(changedCells(page, shown), c.sent) << c.name;
    }
}

TEST(CellDiff, AnUnknownTerminalGetsEveryCellRowByRow) {
    // nullopt stands for a terminal whose contents are not known, so there is nothing to compare
    // with.
    std::vector<CellPosition> sent = changedCells(samplePage(), std::nullopt);
    // ASSERT, because an empty or short result would make the accesses below invalid.
    ASSERT_EQ(sent.size(), static_cast<std::size_t>(screenRows * screenColumns));
    EXPECT_EQ(sent.front(), (CellPosition{1, 1}));
    // Indexes 0 to screenColumns - 1 are row 1, so this one is the first cell of row 2.
    EXPECT_EQ(sent[screenColumns], (CellPosition{2, 1}));
    EXPECT_EQ(sent.back(), (CellPosition{screenRows, screenColumns}));
}
