/*
 * Checks drawing and waiting at the console by what ends up in single cells and what the backend
 * is sent. A test draws through h.console, then reads a layer back with h.cell, h.text or h.page.
 * For a wait, the clock, ticks and keys are set on h.backend first, since the call inside h.run
 * goes by them. The expected cells of a window come from a table and two helpers here, not from
 * drawWindow, so an error in its geometry cannot hide in the expectation. Rows and columns count
 * from 1.
 */
#include <gtest/gtest.h>

#include "console/screen_kit.h"
#include "harness.h"

namespace {

// The call's arguments and the cells they must lead to, written out as numbers. The frame starts
// at top and left, while height and width count only the inside, so the far edges lie at top +
// height + 1 and left + width + 1: for the conference list 5 + 15 + 1 = 21 and 5 + 70 + 1 = 76.
struct WindowCase {
    const char* name;
    int fg, bg, top, height, left, width;
    int frameTop, frameBottom, frameLeft, frameRight;
    int shadowFirstColumn; // the shadow's bottom row starts here and ends at frameRight
};

// Every window the screens draw, with the frame and shadow cells each must cover.
const WindowCase windowCases[] = {
    {"conference list", 15, 0, 5, 15, 5, 70, 5, 21, 5, 76, 7},
    {"closing box", 15, 0, 11, 3, 17, 46, 11, 15, 17, 64, 19},
    {"empty-conference notice", 15, 4, 10, 3, 25, 29, 10, 14, 25, 55, 27},
    {"conference list help", 15, 4, 6, 12, 21, 38, 6, 19, 21, 60, 23},
    {"conference number prompt", 15, 0, 12, 1, 21, 27, 12, 14, 21, 49, 23},
    {"message list", 15, 0, 5, 15, 4, 71, 5, 21, 4, 76, 6},
    {"loading notice", 15, 0, 11, 1, 25, 28, 11, 13, 25, 54, 27},
    {"message list help", 15, 4, 5, 15, 21, 37, 5, 21, 21, 59, 23},
    {"save dialog", 15, 0, 12, 1, 25, 20, 12, 14, 25, 46, 27},
    {"reader help", 15, 4, 3, 17, 5, 69, 3, 21, 5, 75, 7},
    {"message number prompt", 14, 0, 12, 1, 21, 24, 12, 14, 21, 46, 23},
};

// A character other than a blank under the window shows which cells were overwritten and which
// only recoloured.
void fillWith(Harness& h, std::uint8_t ch, int fg, int bg) {
    for (int row = 1; row <= screenRows; ++row)
        writeRepeated(h.console, row, 1, ch, 80, fg, bg);
}

// Two columns to the right of the frame, from one row below its top, and one row beneath it. The
// corner past frameRight belongs to the right strip, whose rows run to frameBottom + 1. For the
// conference list that is columns 77 and 78 in rows 6 to 22, and row 22 from column 7 to 76.
bool inShadow(const WindowCase& w, int row, int column) {
    bool rightStrip = row >= w.frameTop + 1 && row <= w.frameBottom + 1 &&
                      (column == w.frameRight + 1 || column == w.frameRight + 2);
    bool bottomStrip =
        row == w.frameBottom + 1 && column >= w.shadowFirstColumn && column <= w.frameRight;
    return rightStrip || bottomStrip;
}

// Holds only for cells within the frame; one outside could match an edge by its row or column
// alone. Corners go first, since a corner also satisfies the tests for both its edges.
std::uint8_t expectedFrameCharacter(const WindowCase& w, int row, int column) {
    bool top = row == w.frameTop, bottom = row == w.frameBottom;
    bool left = column == w.frameLeft, right = column == w.frameRight;
    if (top && left) return 218;
    if (top && right) return 191;
    if (bottom && left) return 192;
    if (bottom && right) return 217;
    if (top || bottom) return 196;
    if (left || right) return 179;
    return ' ';
}

} // namespace

TEST(DrawWindow, CoversExactlyItsFrameAndShadowCells) {
    for (const WindowCase& w : windowCases) {
        SCOPED_TRACE(w.name);
        Harness h;
        fillWith(h, 178, 7, 0);
        drawWindow(h.console, w.fg, w.bg, w.top, w.height, w.left, w.width);
        for (int row = 1; row <= screenRows; ++row) {
            for (int column = 1; column <= screenColumns; ++column) {
                const Cell& cell = h.cell(Layer::background, row, column);
                bool inFrame = row >= w.frameTop && row <= w.frameBottom && column >= w.frameLeft &&
                               column <= w.frameRight;
                // The backdrop stays unless the frame or the shadow claims the cell. A shadowed
                // cell keeps character 178, and only its colour turns from 7 to 8.
                Cell expected{178, 7, 0, false};
                if (inFrame)
                    expected = Cell{expectedFrameCharacter(w, row, column),
                                    static_cast<std::uint8_t>(w.fg),
                                    static_cast<std::uint8_t>(w.bg), false};
                else if (inShadow(w, row, column))
                    expected = Cell{178, 8, 0, false};
                // The first wrong cell ends the whole test, later windows included, so one
                // misplaced edge does not print hundreds of failures.
                ASSERT_EQ(cell, expected) << "row " << row << " column " << column;
            }
        }
    }
}

TEST(DrawWindow, OverAnotherWindowTakesItsShadowAndDarkensItsFrame) {
    Harness h;
    fillWith(h, 178, 7, 0);
    drawWindow(h.console, 14, 0, 12, 1, 21, 24); // message number prompt, shadow to column 48
    drawWindow(h.console, 15, 0, 11, 3, 17, 46); // closing box over that shadow
    // This was the prompt's shadow, just right of its frame's last column 46; now it is inside the
    // box, blank and lit.
    EXPECT_EQ(h.cell(Layer::background, 13, 47), (Cell{' ', 15, 0, false}));
    // Row 15 held the prompt's bottom shadow and is now the box's bottom edge; the later window
    // wins with its own colour.
    EXPECT_EQ(h.cell(Layer::background, 15, 23), (Cell{196, 15, 0, false}));

    drawWindow(h.console, 15, 4, 10, 3, 25, 29); // empty notice: its shadow on the box's frame
    // The notice's frame ends at row 14, so its shadow falls on row 15 from column 27 on and
    // darkens the box's edge without erasing the line character.
    EXPECT_EQ(h.cell(Layer::background, 15, 30), (Cell{196, 8, 0, false}));
    EXPECT_EQ(h.cell(Layer::background, 15, 55), (Cell{196, 8, 0, false}));
    EXPECT_EQ(h.cell(Layer::background, 12, 56), (Cell{' ', 8, 0, false}));
    EXPECT_EQ(h.cell(Layer::background, 11, 30), (Cell{' ', 15, 4, false}));
    EXPECT_EQ(h.cell(Layer::background, 15, 26), (Cell{196, 15, 0, false}))
        << "left of the shadow stays lit";
}

TEST(RecolourCells, TurnsBlanksIntoABarAndKeepsCharacters) {
    Harness h;
    writeRepeated(h.console, 6, 1, ' ', 80, 11, 0);
    writeText(h.console, 6, 10, "abc", 11, 0);
    // Both end columns are included, hence the checks at 6 and 75 and at their untouched
    // neighbours 5 and 76.
    recolourCells(h.console, 6, 6, 75, 15, 3);
    EXPECT_EQ(h.cell(Layer::background, 6, 6), (Cell{' ', 15, 3, false}));
    EXPECT_EQ(h.cell(Layer::background, 6, 75), (Cell{' ', 15, 3, false}));
    EXPECT_EQ(h.cell(Layer::background, 6, 11), (Cell{'b', 15, 3, false}));
    EXPECT_EQ(h.cell(Layer::background, 6, 5), (Cell{' ', 11, 0, false}));
    EXPECT_EQ(h.cell(Layer::background, 6, 76), (Cell{' ', 11, 0, false}));
}

TEST(StatusLine, DrawsTheHelpTabDateAndTitle) {
    Harness h;
    drawStatusLine(h.console, "12/22/26");
    // The tab's 15 characters fill columns 33 to 47. Its two end pieces are colour 1 on 0, while
    // the inside, checked at its first blank, is 15 on 4.
    EXPECT_EQ(h.text(Layer::background, 24, 33, 47), "\xb4 F1 for help \xc3");
    EXPECT_EQ(h.cell(Layer::background, 24, 33), (Cell{180, 1, 0, false}));
    EXPECT_EQ(h.cell(Layer::background, 24, 47), (Cell{195, 1, 0, false}));
    EXPECT_EQ(h.cell(Layer::background, 24, 34), (Cell{' ', 15, 4, false}));
    EXPECT_EQ(h.text(Layer::background, 25, 1, 8), "12/22/26");
    EXPECT_EQ(h.text(Layer::background, 25, 23, 58), " Ondrel Offline Message Reader v2.0 ");
    EXPECT_EQ(h.cell(Layer::background, 25, 58), (Cell{' ', 15, 0, false}));
}

// Hours above 12 lose 12, and midnight stays 00 rather than turning into 12.
TEST(Clock, ShowsTwelveHourTimeWithoutMark) {
    struct Case {
        int hour, minute, second;
        const char* shown;
    } cases[] = {
        {0, 30, 15, "00:30:15"},
        {12, 5, 0, "12:05:00"},
        {13, 5, 0, "01:05:00"},
        {23, 59, 59, "11:59:59"},
    };
    for (const Case& c : cases) {
        Harness h;
        h.backend.clock = LocalTime{2026, 12, 22, c.hour, c.minute, c.second, 0};
        h.run([&] { waitForKey(h.console); });
        EXPECT_EQ(h.text(Layer::background, 25, 73, 80), c.shown);
        EXPECT_EQ(h.cell(Layer::background, 25, 73).fg, 15);
    }
}

// The hour must follow even when a sleep skips second 0: two seconds on from 12:59:59 is 01:00:01,
// which a redraw tied to the exact turn would miss.
TEST(Clock, HourDigitsFollowTheTimeWhileAWaitRuns) {
    struct Case {
        const char* name;
        bool anyKey; // the overlays' wait, which does not refresh the hour when it starts
        LocalTime start;
        int tickSeconds;
        const char* shown;
    } cases[] = {
        {"wait reaching the top of the hour", false, {2026, 12, 22, 12, 59, 59, 0}, 1, "01:00:00"},
        {"wait sleeping past the top of the hour",
         false,
         {2026, 12, 22, 12, 59, 59, 0},
         2,
         "01:00:01"},
        {"wait within an hour", false, {2026, 12, 22, 14, 10, 0, 0}, 5, "02:10:05"},
        {"any-key wait keeps the old hour digits",
         true,
         {2026, 12, 22, 14, 10, 0, 0},
         5,
         "xx:10:05"},
        {"any-key wait at the top of the hour", true, {2026, 12, 22, 14, 59, 59, 0}, 1, "03:00:00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Harness h;
        // With xx where the hour goes, digits that a wait did not write stay visible: from
        // 14:10:00 the any-key wait leaves xx:10:05, the other shows 02:10:05.
        writeText(h.console, 25, 73, "xx", 15, 0);
        h.backend.clock = c.start;
        h.backend.tick(c.tickSeconds);
        h.run([&] { c.anyKey ? waitForAnyKey(h.console) : waitForKey(h.console); });
        EXPECT_EQ(h.text(Layer::background, 25, 73, 80), c.shown);
        EXPECT_EQ(h.backend.presented, h.page(Layer::background))
            << "the clock reached the terminal";
    }
}

TEST(KeyWait, SleepsUntilTheNextSecondInsteadOfPolling) {
    Harness h;
    h.backend.clock.millisecond = 250;
    h.backend.press(keyEnter);
    Key key;
    h.run([&] { key = waitForKey(h.console); });
    EXPECT_EQ(key, keyEnter);
    // At 250 ms into a second, 750 remain. A shorter timeout would wake before the seconds change;
    // 10 ms over is allowed.
    EXPECT_GE(h.backend.lastTimeoutMs, 750);
    EXPECT_LE(h.backend.lastTimeoutMs, 760);
}

TEST(KeyWait, OnlyTheStateAtAWaitReachesTheTerminal) {
    Harness h;
    writeText(h.console, 1, 1, "first", 7, 0);
    layOver(h.console, Layer::background);
    writeText(h.console, 1, 1, "second", 7, 0);
    // Neither writing nor laying a layer over sends a page, so half-drawn states stay off the
    // terminal.
    EXPECT_EQ(h.backend.presents, 0);
    h.backend.press(keyEsc);
    h.run([&] { waitForKey(h.console); });
    EXPECT_EQ(h.backend.presents, 1);
    // After layOver the list layer is the one shown, so its page must arrive.
    EXPECT_EQ(h.backend.presented, h.page(Layer::list));
}

TEST(Beep, RingsOnceAndLeavesTheScreen) {
    Harness h;
    // A copy, not a reference, so that a change made by beep would show in the comparison.
    Page before = h.page(Layer::background);
    beep(h.console);
    EXPECT_EQ(h.backend.bells, 1);
    EXPECT_EQ(h.page(Layer::background), before);
}
