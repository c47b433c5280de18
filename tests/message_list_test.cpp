/*
 * Runs the message list screen against boards written to disk and a headless terminal, then
 * compares screen cells, key effects and file state with what is expected. A test queues keys and
 * callbacks on the backend first, then writes the base and enters the list, because the screen
 * takes its keys from that queue while it runs. Callbacks queued between keys see the screen as it
 * stands at that point; checks after the run see its last state. Screen rows and columns count
 * from 1, and the list shows 15 records a page on rows 6 to 20. Most expectations are derived from
 * a record's index with that page arithmetic.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "app/startup.h"
#include "board_dir.h"
#include "console/keys.h"
#include "harness.h"
#include "screens/message_list.h"
#include "tools/base_builder.h"

namespace {

// Record i of these conferences carries number 100 + i, so a number never reads as its index.
std::int32_t numberOf(int index) {
    return 100 + index;
}

// Records count from 1 but the vector from 0, so record i is element i - 1. Tests that alter one
// record rely on this: list[39] is record 40.
std::vector<MessageSpec> messages(int count) {
    std::vector<MessageSpec> result;
    for (int i = 1; i <= count; ++i)
        result.push_back(MessageSpec{.number = numberOf(i),
                                     .from = "From " + std::to_string(i),
                                     .to = "To " + std::to_string(i),
                                     .subject = "Subject " + std::to_string(i)});
    return result;
}

// The base holds one conference, so it is conference 1, which enter() opens by default. The list
// is taken by value, so a caller can pass the same vector for several runs.
BaseSpec baseOf(std::vector<MessageSpec> list, const std::string& name = "General") {
    return BaseSpec{.conferences = {ConferenceSpec{.name = name, .messages = std::move(list)}}};
}

// Cuts as well as fills: a text longer than the width loses its end, just as a name does in its
// column.
std::string pad(std::string text, std::size_t width) {
    text.resize(width, ' ');
    return text;
}

// The message list entered directly, as the conference list's Enter enters it: the background
// painted, the conference list's place and the stored last-read number set.
struct ListRun : Harness {
    // Declared before context because the constructor body copies its directory there. The files
    // stay for the life of the ListRun, so a second enter() reads the same base.
    BoardDir board;
    BoardContext context;
    RunPreferences preferences;
    // Handed by reference to each entry, like the preferences, so a second enter() on the same run
    // starts with whatever the first one left here.
    ShownThisRun shown;
    // Means something only once ended is true. It starts as exit so that a test expecting
    // conferenceList passes only if the screen returned that value itself.
    NextScreen next = NextScreen::exit;
    // Expected true when a key such as Esc has left the list, and false when the keys ran out with
    // the list still waiting.
    bool ended = false;

    explicit ListRun(const std::string& fixture) : board(fixture) {
        context.directory = board.directory();
        context.dateText = "12/22/26";
        paintBackground(console);
    }
    // Separate from enter() so that a test can look at the files between writing and entering,
    // without start() writing them again.
    void write(const BaseSpec& base) { writeBase(base, board.path); }
    // startNumber is a message number, not an index. The default 0 names no message, so the list
    // opens on its first record.
    void enter(int conference = 1, std::int32_t startNumber = 0) {
        ended = run([&] {
            next = runMessageList(console, context, preferences, shown,
                                  ChosenConference{conference, startNumber});
        });
    }
    void start(const BaseSpec& base, std::int32_t startNumber = 0) {
        write(base);
        enter(1, startNumber);
    }
    // The screen row the bar stands on, 0 when none does.
    int barRow() const {
        // A row counts as the bar when both its ends have background 3 and its middle has
        // foreground 15. The first such row is kept; a second turns the result into -1, and it
        // stays -1 after that, so a stale second bar fails every comparison with a real row.
        int found = 0;
        for (int row = 6; row <= 20; ++row)
            if (cell(Layer::list, row, 5).bg == 3 && cell(Layer::list, row, 75).bg == 3 &&
                cell(Layer::list, row, 40).fg == 15)
                found = found == 0 ? row : -1;
        return found;
    }
};

// The whole visible state of a list of `count` messages standing on record `index`: the page
// of that record with its rows, the bar on its row and nowhere else, and the counter.
void expectListOn(const ListRun& run, int count, int index, const std::string& what) {
    SCOPED_TRACE(what);
    // A fatal check here leaves only this helper, not the test that called it.
    ASSERT_EQ(run.shownLayer(), Layer::list);
    // Worked for index 17: (17 - 1) / 15 + 1 is page 2, its first record is 16, and the bar
    // belongs on screen row 5 + 17 - 16 + 1 = 7.
    int page = (index - 1) / 15 + 1;
    int first = (page - 1) * 15 + 1;
    for (int row = 1; row <= 15; ++row) {
        int record = first + row - 1;
        // Rows past the last record must be blank over all 71 columns, which shows up anything
        // left from a fuller page drawn before.
        std::string want(71, ' ');
        if (record <= count) {
            std::string number = std::to_string(numberOf(record));
            // Two mark cells, the number right-aligned in six, a gap of three, then three texts of
            // 19 each followed by a blank: 2 + 6 + 3 + 3 * 20 = 71. The number must have at most
            // six digits, or the subtraction would wrap around to a huge length.
            want = "  " + std::string(6 - number.size(), ' ') + number + "   " +
                   pad("From " + std::to_string(record), 19) + " " +
                   pad("To " + std::to_string(record), 19) + " " +
                   pad("Subject " + std::to_string(record), 19) + " ";
        }
        EXPECT_EQ(run.text(Layer::list, 5 + row, 5, 75), want) << "row " << row;
    }
    EXPECT_EQ(run.barRow(), 5 + index - first + 1);
    char counters[32];
    std::snprintf(counters, sizeof counters, "%06d of %06d", index, count);
    EXPECT_EQ(run.text(Layer::list, 2, 40, 55), counters);
}

Key space = plainKey(' ');

} // namespace

TEST(MessageList, OpensOnAFrameWithHeadsStatusLineAndTheFirstPage) {
    ListRun run("conference-with-3-messages");
    run.start(baseOf(messages(3)));
    ASSERT_FALSE(run.ended);
    expectListOn(run, 3, 1, "opened");
    EXPECT_EQ(run.text(Layer::list, 2, 23, 57), "\xb4 Message Number 000001 of 000003 \xc3");
    // A Cell lists character, foreground, background and blinking. Character 180 is the same byte
    // as the \xb4 that starts the text above, here in the frame's own colours, while the next cell
    // already has the status line's.
    EXPECT_EQ(run.cell(Layer::list, 2, 23), (Cell{180, 1, 0, false}));
    EXPECT_EQ(run.cell(Layer::list, 2, 24), (Cell{' ', 15, 1, false}));
    // The string starts at column 4, so position p is column p + 4. " From " at position 11 begins
    // in column 15, which puts its F in column 16, where the names below start; the other heads
    // line up with their columns in the same way.
    std::string top(73, '\xc4');
    top.front() = '\xda';
    top.back() = '\xbf';
    top.replace(2, 8, " Number ");
    top.replace(11, 6, " From ");
    top.replace(31, 4, " To ");
    top.replace(51, 9, " Subject ");
    EXPECT_EQ(run.text(Layer::list, 5, 4, 76), top);
    EXPECT_EQ(run.cell(Layer::list, 5, 6), (Cell{' ', 14, 0, false}));
    EXPECT_EQ(run.cell(Layer::list, 5, 4), (Cell{218, 15, 0, false}));
    EXPECT_EQ(run.text(Layer::list, 21, 4, 76), "\xc0" + std::string(71, '\xc4') + "\xd9");
    // The frame covers rows 5 to 21 and columns 4 to 76, so this cell lies just outside its lower
    // right corner.
    EXPECT_EQ(run.cell(Layer::list, 22, 77), (Cell{178, 8, 0, false})) << "shadow";
    EXPECT_EQ(run.text(Layer::list, 24, 33, 47), "\xb4 F1 for help \xc3");
    EXPECT_EQ(run.text(Layer::list, 25, 1, 8), "12/22/26");
}

// Up, Down and the page keys on lists of every shape: each case starts on a record and ends on
// one, and the whole page, the bar and the counter must agree with it.
TEST(MessageList, MovesWrapAndClampOnListsOfEveryLength) {
    // Both records are indices; the start is turned into a message number on entry. PgDn keeps the
    // bar's row but clamps it to a short page: with 20 messages, record 10 is row 10, page 2 has 5
    // rows, so the bar lands on record 20. A second PgDn wraps to page 1 and keeps row 5, not the
    // earlier row 10.
    struct Case {
        const char* name;
        int count;
        int startRecord;
        std::vector<Key> keys;
        int wantRecord;
    } cases[] = {
        {"1: Down wraps to itself", 1, 1, {keyDown}, 1},
        {"1: Up wraps to itself", 1, 1, {keyUp}, 1},
        {"1: page keys stay", 1, 1, {keyPgDn, keyPgUp}, 1},
        {"7: PgUp keeps the bar", 7, 4, {keyPgUp}, 4},
        {"7: PgDn keeps the bar", 7, 4, {keyPgDn}, 4},
        {"7: Down on the last goes to the first", 7, 7, {keyDown}, 1},
        {"7: Up on the first goes to the last", 7, 1, {keyUp}, 7},
        {"15: Down on row 15 goes to row 1", 15, 15, {keyDown}, 1},
        {"15: End", 15, 3, {keyEnd}, 15},
        {"16: Down off page 1", 16, 15, {keyDown}, 16},
        {"16: Down on the last", 16, 16, {keyDown}, 1},
        {"16: Up on the first", 16, 1, {keyUp}, 16},
        {"16: PgDn clamps to the short page", 16, 7, {keyPgDn}, 16},
        {"16: the clamped row is not remembered", 16, 7, {keyPgDn, keyPgDn}, 1},
        {"20: PgDn clamps", 20, 10, {keyPgDn}, 20},
        {"20: PgDn again keeps the shorter row", 20, 10, {keyPgDn, keyPgDn}, 5},
        {"30: Up from page 2 row 1", 30, 16, {keyUp}, 15},
        {"30: PgUp from page 1 wraps", 30, 1, {keyPgUp}, 16},
        {"30: Home", 30, 23, {keyHome}, 1},
        {"30: End", 30, 2, {keyEnd}, 30},
        {"31: Down on the last", 31, 31, {keyDown}, 1},
        {"31: Up on the first", 31, 1, {keyUp}, 31},
        {"31: PgDn to the one-row page", 31, 20, {keyPgDn}, 31},
        {"31: PgDn from the last page wraps", 31, 31, {keyPgDn}, 1},
        {"31: PgUp from the last page", 31, 31, {keyPgUp}, 16},
        {"31: Down within a page", 31, 17, {keyDown, keyDown}, 19},
    };
    for (const Case& c : cases) {
        ListRun run(std::string("conference-with-") + std::to_string(c.count) + "-messages");
        // Keys go in before start(), which does not return until the screen has used them up or
        // ended.
        for (const Key& key : c.keys)
            run.backend.press(key);
        run.start(baseOf(messages(c.count)), numberOf(c.startRecord));
        expectListOn(run, c.count, c.wantRecord, c.name);
    }
}

TEST(MessageList, OpensOnTheFirstRecordCarryingTheStoredNumber) {
    std::vector<MessageSpec> duplicated = messages(20);
    duplicated[8].number = numberOf(5); // record 9 carries record 5's number too
    struct Case {
        const char* name;
        std::vector<MessageSpec> list;
        std::int32_t startNumber;
        int wantRecord;
    } cases[] = {
        {"record 17: page 2 row 2", messages(20), numberOf(17), 17},
        {"0 names no message", messages(20), 0, 1},
        {"a number no record carries", messages(20), 99999, 1},
        {"two records carry it: the lower index", duplicated, numberOf(5), 5},
        {"the last record", messages(20), numberOf(20), 20},
    };
    for (const Case& c : cases) {
        ListRun run("twenty-messages");
        run.start(baseOf(c.list), c.startNumber);
        SCOPED_TRACE(c.name);
        int page = (c.wantRecord - 1) / 15 + 1;
        EXPECT_EQ(run.barRow(), 5 + c.wantRecord - (page - 1) * 15);
        // The bar's row is the same for records 2 and 17, so the number in the first row is what
        // tells the page: for record 17 it is record 16's, 116.
        EXPECT_EQ(run.text(Layer::list, 6, 7, 12),
                  "   " + std::to_string(numberOf((page - 1) * 15 + 1)));
        char counter[8];
        std::snprintf(counter, sizeof counter, "%06d", c.wantRecord);
        EXPECT_EQ(run.text(Layer::list, 2, 40, 45), counter);
    }
}

TEST(MessageList, RowsAlignNumbersAndCutNamesToTheirColumns) {
    // Only the first 19 characters fit the column. An N from the rest, or one in the blank cell
    // after it, would show that the cut went wrong.
    std::string noNul(61, 'N');
    noNul.replace(0, 19, "NineteenCharacters!");
    std::vector<MessageSpec> list = {
        {.number = 1, .from = "Bob", .to = "All", .subject = "Hi"},
        {.number = 99, .from = "Twenty-five characters!!!", .to = "", .subject = noNul},
        {.number = 12345, .from = "a\rb", .to = "To", .subject = "S"},
        {.number = 123456, .from = "F", .to = "T", .subject = "S"},
        {.number = 1234567, .from = "F", .to = "T", .subject = "S"},
        {.number = -5, .from = "F", .to = "T", .subject = "S"},
    };
    ListRun run("rows-of-every-width");
    run.backend.press(keyEnd); // the bar off the rows read below
    run.start(baseOf(list));
    // Numbers are right-aligned in six places, and 1234567, which needs seven, becomes six
    // asterisks instead of a shortened and misleading number. The CR inside a name takes one cell
    // like any other character and does not break the row.
    const char* want[] = {
        "       1   Bob                 All                 Hi                  ",
        "      99   Twenty-five charact                     NineteenCharacters! ",
        "   12345   a\rb                 To                  S                   ",
        "  123456   F                   T                   S                   ",
        "  ******   F                   T                   S                   ",
        "      -5   F                   T                   S                   ",
    };
    for (int row = 1; row <= 5; ++row)
        EXPECT_EQ(run.text(Layer::list, 5 + row, 5, 75), want[row - 1]) << row;
    EXPECT_EQ(run.text(Layer::list, 11, 7, 12), "    -5") << "under the bar";
    // Colours of a row the bar never stood on: no marks (their cells stay dark), number and
    // texts in their colours, the gaps dark.
    const struct {
        int column;
        int fg;
    } colours[] = {{5, 0},  {6, 0},   {7, 11},  {12, 11}, {13, 0},  {15, 0},  {16, 11}, {34, 11},
                   {35, 0}, {36, 11}, {54, 11}, {55, 0},  {56, 11}, {74, 11}, {75, 0}};
    for (const auto& c : colours) {
        EXPECT_EQ(run.cell(Layer::list, 6, c.column).fg, c.fg) << c.column;
        EXPECT_EQ(run.cell(Layer::list, 6, c.column).bg, 0) << c.column;
    }
    // Foreground and background are folded into one number, 15 * 8 + 3 = 123, so one comparison
    // covers both. The pair is unambiguous as long as backgrounds stay below 8.
    for (int column = 5; column <= 75; ++column)
        EXPECT_EQ(run.cell(Layer::list, 11, column).fg * 8 + run.cell(Layer::list, 11, column).bg,
                  15 * 8 + 3)
            << "bar at " << column;
    EXPECT_EQ(run.cell(Layer::list, 11, 4).ch, 179) << "the frame is untouched";
    EXPECT_EQ(run.cell(Layer::list, 11, 76).ch, 179);
}

// The first column works out as 41 minus half the length, rounded up: 11 characters give 41 - 6 =
// 35 and 12 give 35 too, so a name of odd length sits half a cell to the left. An empty name
// leaves the row blank.
TEST(MessageList, TheConferenceNameIsCentredOnRowOne) {
    struct Case {
        std::string name;
        int column;
    } cases[] = {{"Eleven char", 35}, {"Twelve chars", 35}, {std::string(40, 'W'), 21}, {"", 41}};
    for (const Case& c : cases) {
        ListRun run("named-conference");
        run.start(baseOf(messages(1), c.name));
        std::string want(80, ' ');
        want.replace(static_cast<std::size_t>(c.column - 1), c.name.size(), c.name);
        EXPECT_EQ(run.text(Layer::list, 1), want) << c.name;
        EXPECT_EQ(run.cell(Layer::list, 1, 1), (Cell{' ', 0, 0, false}));
        // An empty name has no first character on the screen to compare.
        if (!c.name.empty()) {
            EXPECT_EQ(run.cell(Layer::list, 1, c.column),
                      (Cell{static_cast<std::uint8_t>(c.name[0]), 15, 0, false}));
        }
    }
}

TEST(MessageList, CountersShowTheirLeadingZerosDark) {
    ListRun run("conference-with-20-messages");
    run.start(baseOf(messages(20)), numberOf(12));
    EXPECT_EQ(run.text(Layer::list, 2, 40, 45), "000012");
    EXPECT_EQ(run.text(Layer::list, 2, 50, 55), "000020");
    // Dark means foreground 0 on the status line's background 1: the cells still hold '0', which
    // is why the text checks above read all six digits. The zero in column 55 follows a 2, so it
    // is not a leading one and keeps colour 11.
    for (int column : {40, 41, 42, 43, 50, 51, 52, 53})
        EXPECT_EQ(run.cell(Layer::list, 2, column), (Cell{'0', 0, 1, false})) << column;
    EXPECT_EQ(run.cell(Layer::list, 2, 44), (Cell{'1', 11, 1, false}));
    EXPECT_EQ(run.cell(Layer::list, 2, 55), (Cell{'0', 11, 1, false}));
    EXPECT_EQ(run.cell(Layer::list, 2, 54), (Cell{'2', 11, 1, false}));
}

TEST(MessageList, SpaceMarksInTheBarsColoursAndMarksOutliveThePage) {
    ListRun run("conference-with-20-messages");
    run.backend.press(space);
    run.backend.then([&] {
        EXPECT_EQ(run.cell(Layer::list, 6, 5), (Cell{16, 15, 3, false}))
            << "drawn in the bar's colours";
        EXPECT_EQ(run.barRow(), 6) << "marking never moves the bar";
        EXPECT_EQ(run.text(Layer::list, 2, 40, 45), "000001");
    });
    // Down goes to record 2, End to record 20, which is row 5 of page 2 and so screen row 10.
    // Going there and back makes the list redraw page 1 with its mark.
    run.backend.press({keyDown, keyEnd, space});
    run.backend.then([&] {
        EXPECT_EQ(run.cell(Layer::list, 10, 5), (Cell{16, 15, 3, false})) << "on the last message";
        EXPECT_EQ(run.barRow(), 10);
    });
    // The first Down wraps from record 20 to record 1 and the second reaches record 2, where the
    // run ends with the bar on row 7.
    run.backend.press({keyDown, keyDown, space, space}); // twice: unmarked again
    run.start(baseOf(messages(20)));
    // Away from the bar the mark has its own colour 14 on black, instead of the bar's 15 on 3.
    EXPECT_EQ(run.cell(Layer::list, 6, 5), (Cell{16, 14, 0, false})) << "record 1 kept its mark";
    EXPECT_EQ(run.cell(Layer::list, 7, 5), (Cell{' ', 15, 3, false})) << "record 2 unmarked";
    EXPECT_EQ(run.barRow(), 7);
}

TEST(MessageList, AltCClearsTheMarksOfEveryPage) {
    ListRun run("conference-with-20-messages");
    // Marks records 1 and 3, then PgDn keeps row 3 and lands on record 18, which is marked as
    // well. Alt-C is pressed on page 2, so the marks on page 1 are cleared while out of sight.
    run.backend.press({space, keyDown, keyDown, space, keyPgDn, space, keyAltC});
    run.backend.then([&] {
        for (int row = 6; row <= 20; ++row)
            EXPECT_EQ(run.cell(Layer::list, row, 5).ch, ' ') << row;
        EXPECT_EQ(run.cell(Layer::list, 8, 5), (Cell{' ', 0, 3, false})) << "the bar stays whole";
        // A blank shows only its background, so foreground 3 is invisible here. It still differs
        // from the 0 of a freshly drawn row, and the exact comparison holds it to that.
        EXPECT_EQ(run.cell(Layer::list, 9, 5), (Cell{' ', 3, 0, false}));
    });
    run.backend.press(keyPgUp);
    run.backend.then([&] {
        EXPECT_EQ(run.cell(Layer::list, 6, 5).ch, ' ');
        EXPECT_EQ(run.cell(Layer::list, 8, 5).ch, ' ');
    });
    // Alt-R asks the stored marks and not the screen, so the beep proves that they are gone and
    // not merely undrawn.
    run.backend.press(keyAltR);
    run.start(baseOf(messages(20)));
    EXPECT_EQ(run.backend.bells, 1) << "nothing is left to read";
    EXPECT_EQ(run.shownLayer(), Layer::list);
}

TEST(MessageList, MarksAndReadMarksAreGoneAfterLeavingAndEnteringAgain) {
    ListRun run("conference-with-20-messages");
    run.backend.press({space, keyEsc});
    run.start(baseOf(messages(20)));
    ASSERT_TRUE(run.ended);
    EXPECT_EQ(run.next, NextScreen::conferenceList);
    EXPECT_EQ(run.shownLayer(), Layer::background);
    // No keys are left and the files are unchanged, so anything still in columns 5 and 6, the mark
    // and the read mark, would have been carried over from the first entry.
    run.enter();
    EXPECT_EQ(run.cell(Layer::list, 6, 5).ch, ' ') << "a fresh entry has no marks";
    EXPECT_EQ(run.cell(Layer::list, 6, 6).ch, ' ');
}

// Moving past either end in the reader leaves the conference: the background is shown for the
// conference list, and the conference's file and marks are gone.
TEST(MessageList, TheReaderMovingPastEitherEndLeavesTheConference) {
    // Three ways out, each with record 1 marked first: Right on the last message, Left on the
    // first, and Enter on the last, which moves on to the next message just as Right does.
    for (const std::vector<Key>& keys : {std::vector<Key>{space, keyEnd, keyEnter, keyRight},
                                         std::vector<Key>{space, keyEnter, keyLeft},
                                         std::vector<Key>{space, keyEnd, keyEnter, keyEnter}}) {
        ListRun run("conference-with-20-messages-read-past-its-end");
        for (const Key& key : keys)
            run.backend.press(key);
        run.start(baseOf(messages(20)));
        ASSERT_TRUE(run.ended);
        EXPECT_EQ(run.next, NextScreen::conferenceList);
        EXPECT_EQ(run.shownLayer(), Layer::background);
        run.enter();
        EXPECT_EQ(run.cell(Layer::list, 6, 5).ch, ' ') << "the mark is gone";
        // Row 6 is record 1, which only the second case opened in the reader, so that is the case
        // in which a surviving read mark would show here.
        EXPECT_EQ(run.cell(Layer::list, 6, 6).ch, ' ') << "and so is the read mark";
    }
}

// The reader opens on its layer on the record asked for; its Esc brings the list back on that
// message.
TEST(MessageList, EnterAltRAndAltGOpenTheReaderOnTheRightRecord) {
    // Numbers are changed so that they cannot be mistaken for indices: record 40 carries 777, and
    // typing 40 must find nothing although a record 40 exists.
    std::vector<MessageSpec> list = messages(40);
    list[39].number = 777;
    list[2].number = 555; // records 3 and 30 both carry 555
    list[29].number = 555;
    // wantRecord is where the list stands at the end, after the reader was closed if one opened.
    // In the Alt-R case record 40 is marked first, then record 9, and PgDn moves the bar to record
    // 24, so only the lowest marked index gives 9. Esc in the number prompt still goes to the
    // number typed, a letter counts as 0 and beeps, and an empty entry does nothing.
    struct Case {
        const char* name;
        std::vector<Key> keys;
        int wantRecord;
        int bells;
        bool opensReader;
    } cases[] = {
        {"Enter on the bar", {keyDown, keyEnter}, 2, 0, true},
        {"Alt-R: the lowest marked index",
         {keyEnd, space, keyHome, keyDown, keyDown, keyDown, keyDown, keyDown, keyDown, keyDown,
          keyDown, space, keyPgDn, keyAltR},
         9,
         0,
         true},
        {"Alt-R without marks beeps", {keyDown, keyAltR}, 2, 1, false},
        {"Alt-G by number, not by index",
         {keyAltG, plainKey('7'), plainKey('7'), plainKey('7'), keyEnter},
         40,
         0,
         true},
        {"Alt-G ended with Esc",
         {keyAltG, plainKey('7'), plainKey('7'), plainKey('7'), keyEsc},
         40,
         0,
         true},
        {"Alt-G with two records of the number",
         {keyAltG, plainKey('5'), plainKey('5'), plainKey('5'), keyEnter},
         3,
         0,
         true},
        {"Alt-G with a number nobody carries",
         {keyAltG, plainKey('4'), plainKey('0'), keyEnter},
         1,
         1,
         false},
        {"Alt-G with 0", {keyAltG, plainKey('x'), keyEnter}, 1, 1, false},
        {"Alt-G with nothing", {keyAltG, keyEnter}, 1, 0, false},
    };
    for (const Case& c : cases) {
        ListRun run("conference-with-40-messages");
        for (const Key& key : c.keys)
            run.backend.press(key);
        // Set by the callback below while the screen runs. It has to be noted there because the
        // reader is closed again by the time start() returns.
        bool readerOpened = false;
        run.backend.then([&] {
            // Either the reader waits on its layer, or the list waits on its own.
            readerOpened =
                run.shownLayer() == Layer::reader && run.text(Layer::reader, 1, 1, 8) == "Area   :";
        });
        // Pressed only when a reader is open: on the list itself the same Esc would leave the
        // conference, and the checks below would meet the background.
        if (c.opensReader) run.backend.press(keyEsc); // back from the reader to the list
        run.start(baseOf(list));
        SCOPED_TRACE(c.name);
        EXPECT_EQ(readerOpened, c.opensReader);
        EXPECT_EQ(run.backend.bells, c.bells);
        EXPECT_EQ(run.shownLayer(), Layer::list);
        int page = (c.wantRecord - 1) / 15 + 1;
        EXPECT_EQ(run.barRow(), 5 + c.wantRecord - (page - 1) * 15);
        char counter[8];
        std::snprintf(counter, sizeof counter, "%06d", c.wantRecord);
        EXPECT_EQ(run.text(Layer::list, 2, 40, 45), counter);
    }
}

TEST(MessageList, HelpWindowShowsTheKeysAndLeavesTheListUnchanged) {
    ListRun run("conference-with-3-messages");
    Page before;
    // Taken at the list's first wait for a key, before F1, as the state the closed window must
    // bring back.
    run.backend.then([&] { before = run.page(Layer::list); });
    run.backend.press(keyF1);
    run.backend.then([&] {
        ASSERT_EQ(run.shownLayer(), Layer::reader);
        // One entry for each screen row from 6 to 20. Padded to 36 and framed by \xb3, with a
        // blank after the first, each makes the 39 columns from 21 to 59.
        const char* inside[] = {
            "MOVEMENTS",
            "(  \x18  ) Scroll up the list",
            "(  \x19  ) Scroll down the list",
            "(PGDN ) Next page of messages",
            "(PGUP ) Previous page of messages",
            "(HOME ) First message in conference",
            "( END ) Last message in conference",
            "COMMANDS",
            "(ALT-C) Clear all marked messages",
            "(ALT-D) Drop to DOS",
            "(ALT-G) GOTO a specified message",
            "(ALT-R) Read marked messages",
            "(ENTER) Select message to read",
            "(SPACE) Mark/Unmark messages",
            "( ESC ) Exit to conference list",
        };
        std::string top =
            "\xda" + std::string(15, '\xc4') + " Help " + std::string(16, '\xc4') + "\xbf";
        std::string bottom =
            "\xc0" + std::string(11, '\xc4') + " Press any key " + std::string(11, '\xc4') + "\xd9";
        EXPECT_EQ(run.text(Layer::reader, 5, 21, 59), top);
        for (int row = 6; row <= 20; ++row)
            EXPECT_EQ(run.text(Layer::reader, row, 21, 59),
                      "\xb3 " + pad(inside[row - 6], 36) + "\xb3")
                << row;
        EXPECT_EQ(run.text(Layer::reader, 21, 21, 59), bottom);
        EXPECT_EQ(run.cell(Layer::reader, 5, 37), (Cell{' ', 4, 7, false}));
        EXPECT_EQ(run.cell(Layer::reader, 6, 23), (Cell{'M', 14, 4, false}));
        EXPECT_EQ(run.cell(Layer::reader, 7, 23), (Cell{'(', 15, 4, false}));
        EXPECT_EQ(run.cell(Layer::reader, 7, 31), (Cell{'S', 11, 4, false}));
        EXPECT_EQ(run.cell(Layer::reader, 22, 30), (Cell{178, 8, 0, false})) << "shadow";
    });
    // A key the list has no use for, so the only thing it can do is close the window.
    run.backend.press(plainKey('x'));
    run.backend.then([&] {
        EXPECT_EQ(run.shownLayer(), Layer::list);
        Page after = run.page(Layer::list);
        // The last eight columns of row 25 hold the clock, which may move on between the two
        // copies, so they are made equal before the pages are compared.
        for (int column = 73; column <= 80; ++column)
            after.at(25, column) = before.at(25, column);
        EXPECT_EQ(after, before);
    });
    run.start(baseOf(messages(3)));
    EXPECT_FALSE(run.ended);
}

TEST(MessageList, KeysWithoutAMeaningAndTheShellLeaveTheListAsItWas) {
    ListRun run("conference-with-3-messages");
    Page before;
    run.backend.then([&] { before = run.page(Layer::list); });
    // Only Alt-D, the last one, does something here: it runs the shell once, and the list must
    // then be back as it was. The others must neither beep nor change a cell.
    run.backend.press({plainKey('a'), plainKey('\t'), extendedKey(60), keyAltS, keyLeft, keyAltD});
    run.start(baseOf(messages(3)));
    ASSERT_EQ(run.backend.shells.size(), 1u);
    EXPECT_EQ(run.backend.bells, 0);
    EXPECT_EQ(run.shownLayer(), Layer::list);
    Page after = run.page(Layer::list);
    for (int column = 73; column <= 80; ++column)
        after.at(25, column) = before.at(25, column);
    EXPECT_EQ(after, before);
}

TEST(MessageList, TheLoadingNoticeReachesTheTerminalBeforeTheList) {
    ListRun run("conference-with-20-messages");
    run.start(baseOf(messages(20)));
    const std::vector<Page>& pages = run.backend.presentedPages;
    // Fatal, because front() below would be undefined on an empty list.
    ASSERT_GE(pages.size(), 2u);
    const Page& notice = pages.front();
    // Reads from a recorded page. The layers at the end of the run no longer show the notice, so
    // run.text cannot be used for it.
    auto row = [&](int y, int first, int last) {
        std::string text;
        for (int column = first; column <= last; ++column)
            text += static_cast<char>(notice.at(y, column).ch);
        return text;
    };
    EXPECT_EQ(row(11, 25, 54), "\xda" + std::string(28, '\xc4') + "\xbf");
    EXPECT_EQ(row(12, 25, 54), "\xb3 Loading Header Information \xb3");
    EXPECT_EQ(row(13, 25, 54), "\xc0" + std::string(28, '\xc4') + "\xd9");
    EXPECT_EQ(notice.at(12, 27), (Cell{'L', 14, 0, true})) << "yellow, blinking";
    EXPECT_EQ(notice.at(14, 30), (Cell{' ', 8, 0, false})) << "shadow over the list's window";
    EXPECT_EQ(row(5, 6, 13), " Number ") << "over the laid-out list";
    EXPECT_EQ(row(6, 5, 12), std::string(8, ' ')) << "before any row is drawn";
    EXPECT_EQ(run.shownLayer(), Layer::list);
    EXPECT_EQ(run.text(Layer::list, 12, 27, 52).find("Loading"), std::string::npos)
        << "gone with the layer over the list";
    EXPECT_EQ(run.backend.polls, 0) << "a short load reads no key";
}

TEST(MessageList, ADownWithinThePageSendsOnlyTheTwoRowsAndTheCounter) {
    ListRun run("conference-with-20-messages");
    // The board rewrites the open header file under the list: only a page draw would show it.
    std::vector<MessageSpec> changed = messages(20);
    // Only the subjects differ, so a record read again after the rewrite would give itself away as
    // "Changed" in its row.
    for (MessageSpec& message : changed)
        message.subject = "Changed";
    run.backend.then([&] { writeBase(baseOf(changed), run.board.path); });
    // Down goes from record 4 to 5 and Up goes back, so the rows that may change are 9 and 10,
    // both times.
    run.backend.press({keyDown, keyUp});
    run.start(baseOf(messages(20)), numberOf(4));
    EXPECT_EQ(run.text(Layer::list, 9, 56, 64), "Subject 4") << "no record was read again";
    // presentedPages: ..., the page before Down, the page after Down, the page after Up.
    const std::vector<Page>& pages = run.backend.presentedPages;
    // The loop starts at the second page from the end and looks one further back, so fewer than
    // three pages would index before the first.
    ASSERT_GE(pages.size(), 3u);
    for (std::size_t step = pages.size() - 2; step < pages.size(); ++step) {
        const Page& from = pages[step - 1];
        const Page& to = pages[step];
        std::set<int> rows;
        for (int row = 1; row <= 25; ++row)
            for (int column = 1; column <= 80; ++column)
                if (!(from.at(row, column) == to.at(row, column))) {
                    rows.insert(row);
                    if (row == 2) {
                        // Only the current number may change in row 2; the total in columns 50 to
                        // 55 stays the same.
                        EXPECT_TRUE(column >= 40 && column <= 45) << column;
                    }
                    if (row == 25) {
                        EXPECT_GE(column, 73);
                    }
                }
        rows.erase(25); // the clock
        EXPECT_EQ(rows, (std::set<int>{2, 9, 10})) << "step " << step;
    }
    EXPECT_EQ(run.barRow(), 9);
}

TEST(MessageList, EscLeavesTheConferenceAndTheLastReadFileAsTheyWere) {
    ListRun run("conference-with-20-messages");
    // Written here and entered with enter() below: start() would write the files again and with
    // that change the time being compared.
    run.write(baseOf(messages(20)));
    std::string usersBefore = run.board.read("USERS.SPM");
    auto modifiedBefore = std::filesystem::last_write_time(run.board.path / "USERS.SPM");
    // Counts the process's open descriptors through /proc, so it needs Linux. The iterator's own
    // descriptor is counted both before and after, and so cancels out.
    auto openFiles = [] {
        return std::distance(std::filesystem::directory_iterator("/proc/self/fd"),
                             std::filesystem::directory_iterator());
    };
    auto filesBefore = openFiles();
    // Down moves from record 3 to 4, Enter reads it, the first Esc returns to the list and the
    // second leaves. A message really was read, and USERS.SPM must still be untouched.
    run.backend.press({keyDown, keyEnter, keyEsc, keyEsc});
    run.enter(1, numberOf(3));
    ASSERT_TRUE(run.ended);
    EXPECT_EQ(run.next, NextScreen::conferenceList);
    EXPECT_EQ(run.shownLayer(), Layer::background);
    EXPECT_EQ(run.board.read("USERS.SPM"), usersBefore);
    EXPECT_EQ(std::filesystem::last_write_time(run.board.path / "USERS.SPM"), modifiedBefore);
    EXPECT_EQ(openFiles(), filesBefore) << "the header file is closed";
}

// The conference list counted messages, but the header file was emptied, cut below one record
// or removed before the entry: nothing is read and the conference list comes back after its
// notice.
TEST(MessageList, AHeaderFileFoundEmptyOnEntryShowsTheEmptyNotice) {
    // The header file is empty, holds 500 bytes, which is less than one record of 1024, or does
    // not exist. All three must count as no messages.
    struct Case {
        const char* name;
        ConferenceSpec conference;
    } cases[] = {
        {"no messages", ConferenceSpec{.name = "Emptied"}},
        {"a partial record only",
         ConferenceSpec{.name = "Cut", .headerTail = std::string(500, 'x')}},
        {"no header file", ConferenceSpec{.name = "Gone", .writeHeaderFile = false}},
    };
    for (const Case& c : cases) {
        ListRun run("header-file-emptied");
        // The conference list leaves the list layer as it stood and shows the background.
        layOver(run.console, Layer::background);
        writeText(run.console, 8, 10, "the conference list", 15, 0);
        showLayer(run.console, Layer::background);
        Page conferenceList = run.page(Layer::list);
        run.backend.then([&] {
            EXPECT_EQ(run.shownLayer(), Layer::reader) << c.name;
            EXPECT_EQ(run.text(Layer::reader, 12, 25, 55), "\xb3 This message area is empty! \xb3")
                << c.name;
            EXPECT_EQ(run.text(Layer::reader, 14, 33, 47), " Press any key ") << c.name;
            EXPECT_EQ(run.cell(Layer::reader, 12, 27), (Cell{'T', 15, 4, false})) << c.name;
            // The text was written to the background layer but is read from the reader layer: the
            // notice lies over a copy of the page that was on show.
            EXPECT_EQ(run.text(Layer::reader, 8, 10, 28), "the conference list") << c.name;
        });
        run.backend.press(plainKey('x'));
        run.start(BaseSpec{.conferences = {c.conference}}, 0);
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(run.ended);
        EXPECT_EQ(run.next, NextScreen::conferenceList);
        EXPECT_EQ(run.backend.bells, 1);
        EXPECT_EQ(run.shownLayer(), Layer::list);
        EXPECT_EQ(run.page(Layer::list), conferenceList) << "the list was never laid out";
    }
}

// A load past half a second shows how far it is and listens for Esc; the steady clock of the
// headless backend moves on at every reading, so this one is slow however fast the disk.
TEST(MessageList, ALongLoadShowsItsProgressAndCanBeLeftWithEsc) {
    ListRun run("conference-with-3000-messages");
    // Each reading moves the clock on by 600 ms, so the half second is over at the first look,
    // whatever the machine's speed.
    run.backend.steadyStepMs = 600;
    run.backend.press(keyEsc);
    run.start(baseOf(messages(3000)));
    ASSERT_TRUE(run.ended);
    EXPECT_EQ(run.next, NextScreen::conferenceList);
    EXPECT_EQ(run.shownLayer(), Layer::background);
    const std::vector<Page>& presented = run.backend.presentedPages;
    ASSERT_GE(presented.size(), 2u);
    std::string bottom;
    for (int column = 25; column <= 54; ++column)
        bottom += static_cast<char>(presented[1].at(13, column).ch);
    // The second page presented, right after the plain notice. 34% of 3000 means that between 1020
    // and 1049 records were in when it was drawn.
    EXPECT_EQ(bottom, "\xc0\xc4\xc4 34% loaded, Esc stops \xc4\xc4\xc4\xd9");
    // Row 6, column 12 holds the last digit of the first row's number, so it is blank until a row
    // of the list is drawn.
    for (const Page& page : presented)
        EXPECT_EQ(page.at(6, 12).ch, ' ') << "no list was drawn";
}

TEST(MessageList, KeysTypedDuringALongLoadReachTheList) {
    ListRun run("conference-with-3000-messages");
    run.backend.steadyStepMs = 600;
    run.backend.press({keyEnd, keyUp});
    run.start(baseOf(messages(3000)));
    EXPECT_FALSE(run.ended);
    // Shows that the load did look at the keyboard, and so could have swallowed the two keys.
    EXPECT_GT(run.backend.polls, 0);
    // End goes to record 3000 and Up to 2999. Its page starts at record 2986, which puts the bar
    // on row 5 + 2999 - 2986 + 1 = 19.
    EXPECT_EQ(run.text(Layer::list, 2, 40, 55), "002999 of 003000");
    EXPECT_EQ(run.barRow(), 19);
}

TEST(MessageList, ASignalDuringALongLoadEndsTheProgram) {
    ListRun run("conference-with-3000-messages");
    run.backend.steadyStepMs = 600;
    run.backend.endWith(143);
    run.write(baseOf(messages(3000)));
    // The ending travels as an exception out of the load and through enter(), so the line after
    // the call is reached only if the load ignored the signal.
    try {
        run.enter();
        ADD_FAILURE() << "the load went on";
    } catch (const ProgramEnding& ending) {
        EXPECT_EQ(ending.status, 143);
    }
}

TEST(MessageList, ConferencesOfMoreThan32767MessagesWork) {
    std::vector<MessageSpec> list(40000);
    for (int i = 0; i < 40000; ++i)
        list[static_cast<std::size_t>(i)].number = numberOf(i + 1);
    ListRun run("conference-with-40000-messages");
    // Record 39999 is on the page that starts at 39991, hence row 14 and number 40099. The two
    // Downs after it reach 40000 and wrap to record 1.
    run.backend.press({keyEnd, keyUp});
    run.backend.then([&] {
        EXPECT_EQ(run.text(Layer::list, 2, 40, 55), "039999 of 040000");
        EXPECT_EQ(run.text(Layer::list, 14, 7, 12), " 40099");
        EXPECT_EQ(run.barRow(), 14);
    });
    run.backend.press({keyDown, keyDown});
    run.backend.then([&] { EXPECT_EQ(run.text(Layer::list, 2, 40, 45), "000001"); });
    run.backend.press(keyAltG);
    // Record 32768 is the first index a signed 16-bit integer cannot hold, so an index kept in one
    // would go wrong here. Enter then opens the reader and Esc returns to the list on that record.
    run.backend.type("32868"); // record 32768
    run.backend.press({keyEnter, keyEsc});
    run.start(baseOf(list), numberOf(32800));
    EXPECT_EQ(run.text(Layer::list, 2, 40, 45), "032768");
    EXPECT_EQ(run.text(Layer::list, 6 + (32768 - 1) % 15, 7, 12), " 32868");
}

// The board purges messages while a long load runs: the count taken at open stays, and the
// records no longer there list as number 0 with empty texts.
TEST(MessageList, AHeaderFileCutShortDuringTheLoadKeepsItsCount) {
    struct Case {
        const char* name;
        std::vector<Key> keys;
        std::int32_t startNumber;
        const char* counters;
        std::string lastRow; // screen row 20, columns 5 to 75
    } cases[] = {
        {"a record no longer there",
         {keyEnd},
         0,
         "003000 of 003000",
         "       0" + std::string(63, ' ')},
        {"the last record still there",
         {},
         numberOf(1500),
         "001500 of 003000",
         "    1600   " + pad("From 1500", 20) + pad("To 1500", 20) + pad("Subject 1500", 20)},
    };
    for (const Case& c : cases) {
        ListRun run("conference-with-3000-messages");
        // Without the slow clock the load would not look at the keyboard, and the callback below
        // would run only after everything had been read.
        run.backend.steadyStepMs = 600;
        // Runs at the load's first look at the keyboard, after its first block.
        run.backend.then([&] {
            // Records are 1024 bytes, so the file keeps records 1 to 1500 and loses the other
            // half.
            std::filesystem::resize_file(run.board.path / "M0001.HDR", std::uintmax_t{1500} * 1024);
        });
        for (const Key& key : c.keys)
            run.backend.press(key);
        run.start(baseOf(messages(3000)), c.startNumber);
        EXPECT_FALSE(run.ended) << c.name;
        EXPECT_EQ(run.text(Layer::list, 2, 40, 55), c.counters) << c.name;
        // Records 3000 and 1500 are both multiples of 15, so either one stands on the last row of
        // its page, screen row 20. The lost record shows number 0 and blanks, the kept one its
        // number 1600 and its texts.
        EXPECT_EQ(run.text(Layer::list, 20, 5, 75), c.lastRow) << c.name;
    }
}
