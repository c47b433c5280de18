/*
 * Checks the position arithmetic of the paged lists without a screen: where a move leads and how
 * much has to be redrawn. The first test runs one move per table row from a given position; the
 * second checks page counts, row counts and the conversion between index and position, mostly on
 * 40000 entries. A page holds 15 rows, and pages, rows and indexes count from 1, so an index is
 * (page - 1) * 15 + row.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "screens/list_position.h"

namespace {

struct MoveCase {
    const char* name;
    int count;
    int page, row; // before
    // Changes the position in place; the result tells only what to redraw.
    ListMove (*move)(ListPosition&);
    int wantPage, wantRow; // after
    ListMove want;
};

// Lets a failed comparison show a readable name in place of an enum value.
const char* moveName(ListMove move) {
    switch (move) {
    case ListMove::none: return "none";
    case ListMove::moveBar: return "moveBar";
    case ListMove::drawPage: return "drawPage";
    }
    return "?";
}

} // namespace

// Both lists page and wrap alike; these are the cases of the conference list (1, 15, 16 and 31
// conferences) and of the message list (1, 7, 15, 16, 20, 30 and 31 messages).
TEST(ListPosition, MovesWrapAndClampAsBothListsNeed) {
    // moveBar is expected only for a step to a neighbouring row of the same page. A wrap gives
    // drawPage even when the page stays the same, as from row 7 to row 1 of 7 entries. Paging
    // keeps the row unless the new page is shorter: with 20 entries page 2 has 5 rows, so row 10
    // becomes 5, and the next PgDn stays on 5 because the old row is not remembered.
    const MoveCase cases[] = {
        {"one entry: Down wraps to itself", 1, 1, 1, moveDown, 1, 1, ListMove::drawPage},
        {"one entry: Up wraps to itself", 1, 1, 1, moveUp, 1, 1, ListMove::drawPage},
        {"one entry: PgDn redraws", 1, 1, 1, movePageDown, 1, 1, ListMove::drawPage},
        {"one entry: PgUp redraws", 1, 1, 1, movePageUp, 1, 1, ListMove::drawPage},
        {"one entry: Home redraws", 1, 1, 1, moveHome, 1, 1, ListMove::drawPage},
        {"one entry: End redraws", 1, 1, 1, moveEnd, 1, 1, ListMove::drawPage},
        {"7: Down within the page", 7, 1, 3, moveDown, 1, 4, ListMove::moveBar},
        {"7: Down on the last wraps to the first", 7, 1, 7, moveDown, 1, 1, ListMove::drawPage},
        {"7: Up on the first wraps to the last", 7, 1, 1, moveUp, 1, 7, ListMove::drawPage},
        {"7: PgDn keeps the bar", 7, 1, 5, movePageDown, 1, 5, ListMove::drawPage},
        {"7: PgUp keeps the bar", 7, 1, 5, movePageUp, 1, 5, ListMove::drawPage},
        {"15: Down on row 15 wraps to row 1", 15, 1, 15, moveDown, 1, 1, ListMove::drawPage},
        {"15: Up within the page", 15, 1, 15, moveUp, 1, 14, ListMove::moveBar},
        {"16: Down off page 1 to page 2", 16, 1, 15, moveDown, 2, 1, ListMove::drawPage},
        {"16: Down off page 2 back to page 1", 16, 2, 1, moveDown, 1, 1, ListMove::drawPage},
        {"16: Up off page 1 to the last entry", 16, 1, 1, moveUp, 2, 1, ListMove::drawPage},
        {"16: Up off page 2 to row 15", 16, 2, 1, moveUp, 1, 15, ListMove::drawPage},
        {"16: PgDn from row 7 clamps", 16, 1, 7, movePageDown, 2, 1, ListMove::drawPage},
        {"16: PgUp keeps the clamped row", 16, 2, 1, movePageUp, 1, 1, ListMove::drawPage},
        {"16: End", 16, 1, 9, moveEnd, 2, 1, ListMove::drawPage},
        {"20: PgDn from row 10 clamps to 5", 20, 1, 10, movePageDown, 2, 5, ListMove::drawPage},
        {"20: PgDn again keeps row 5", 20, 2, 5, movePageDown, 1, 5, ListMove::drawPage},
        {"30: Down off the end wraps", 30, 2, 15, moveDown, 1, 1, ListMove::drawPage},
        {"30: End is page 2 row 15", 30, 1, 1, moveEnd, 2, 15, ListMove::drawPage},
        {"31: PgUp from page 1 wraps", 31, 1, 9, movePageUp, 3, 1, ListMove::drawPage},
        {"31: PgDn from page 3 wraps", 31, 3, 1, movePageDown, 1, 1, ListMove::drawPage},
        {"31: Up off page 1 to the last", 31, 1, 1, moveUp, 3, 1, ListMove::drawPage},
        {"31: Home", 31, 3, 1, moveHome, 1, 1, ListMove::drawPage},
        {"no entries: Down", 0, 1, 1, moveDown, 1, 1, ListMove::none},
        {"no entries: Up", 0, 1, 1, moveUp, 1, 1, ListMove::none},
        {"no entries: PgDn", 0, 1, 1, movePageDown, 1, 1, ListMove::none},
        {"no entries: PgUp", 0, 1, 1, movePageUp, 1, 1, ListMove::none},
        {"no entries: End", 0, 1, 1, moveEnd, 1, 1, ListMove::none},
        {"no entries: Home", 0, 1, 1, moveHome, 1, 1, ListMove::none},
    };
    for (const MoveCase& c : cases) {
        ListPosition position{c.count, c.page, c.row};
        ListMove got = c.move(position);
        // One side is a std::string so that characters are compared, not two pointers.
        EXPECT_EQ(moveName(got), std::string(moveName(c.want))) << c.name;
        EXPECT_EQ(position.page, c.wantPage) << c.name;
        EXPECT_EQ(position.row, c.wantRow) << c.name;
        EXPECT_EQ(position.count, c.count) << c.name;
    }
}

TEST(ListPosition, PagesRowsAndIndexesBeyondSixteenBits) {
    EXPECT_EQ(listPageCount(0), 0);
    EXPECT_EQ(listPageCount(15), 1);
    EXPECT_EQ(listPageCount(16), 2);
    // 40000 entries make 2666 full pages and 10 more entries, hence page 2667 with 10 rows.
    EXPECT_EQ(listPageCount(40000), 2667);
    EXPECT_EQ(rowsOnPage(ListPosition{40000, 2667, 1}), 10);
    EXPECT_EQ(rowsOnPage(ListPosition{40000, 2666, 1}), 15);

    ListPosition last = positionOfIndex(40000, 40000);
    EXPECT_EQ(last.page, 2667);
    EXPECT_EQ(last.row, 10);
    EXPECT_EQ(currentIndex(last), 40000);
    // 32768 is one more than a signed 16-bit number can hold.
    EXPECT_EQ(currentIndex(positionOfIndex(40000, 32768)), 32768);
    // These steps share last, so their order counts: Down wraps from 40000 to 1, and Up wraps
    // back.
    EXPECT_EQ(moveDown(last), ListMove::drawPage);
    EXPECT_EQ(currentIndex(last), 1);
    EXPECT_EQ(moveUp(last), ListMove::drawPage);
    EXPECT_EQ(currentIndex(last), 40000);

    // The first 15 entries fill page 1, which makes 17 the second entry of page 2.
    ListPosition record17 = positionOfIndex(40, 17);
    EXPECT_EQ(record17.page, 2);
    EXPECT_EQ(record17.row, 2);
    // An index outside the list stands on the first entry.
    EXPECT_EQ(currentIndex(positionOfIndex(40, 0)), 1);
    EXPECT_EQ(currentIndex(positionOfIndex(40, 41)), 1);
}
