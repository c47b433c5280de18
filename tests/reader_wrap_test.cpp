// "w" in the reader: long lines wrapped over rows and cut again, pages of fifteen rows, the line
// at the top kept on screen across the toggle, quote colours per stored line, and the choice
// holding for the rest of the run while saved files keep the stored lines.
#include <gtest/gtest.h>

#include <algorithm>

#include "in_directory.h"
#include "program_run.h"
#include "reader_fixture.h"

namespace {

const Key wrapKey = plainKey('w');

std::string repeated(int count, char c) {
    return std::string(static_cast<std::size_t>(count), c);
}

std::string twoDigits(int number) {
    return (number < 10 ? "0" : "") + std::to_string(number);
}

// Line k: "Lkk" and 77 a's fill a row; "Rkk" and 17 b's are what lies past column 80. No blank,
// so wrapped, line k stands on rows 2k - 1 and 2k.
std::string lineOfTwoRows(int k) {
    return "L" + twoDigits(k) + repeated(77, 'a') + "R" + twoDigits(k) + repeated(17, 'b');
}

BaseSpec baseOf(ConferenceSpec conference) {
    BaseSpec base;
    base.conferences.push_back(std::move(conference));
    return base;
}

// Message 1: twenty lines of two rows each, forty rows wrapped. Message 2: one line of 101
// cells that begins with "M2".
ConferenceSpec twentyLongLines() {
    MessageSpec first{1};
    for (int k = 1; k <= 20; ++k)
        first.text += lineOfTwoRows(k) + "\r";
    MessageSpec second{2};
    second.text = "M2" + repeated(99, 'c') + "\r";
    ConferenceSpec conference{"Wide"};
    conference.messages = {first, second};
    return conference;
}

std::string rowStart(const Harness& h, int row) {
    return h.shownText(row, 1, 3);
}

} // namespace

TEST(ReaderWrap, PagesCountRowsAndTheToggleKeepsTheTopLineOnScreen) {
    struct Case {
        const char* name;
        std::vector<Key> keys;
        std::string row9, row10;
    } cases[] = {
        {"cut: a line a row", {}, "L01", "L02"},
        {"wrapped: the line goes on in the next row", {wrapKey}, "L01", "R01"},
        {"PgDn turns fifteen rows", {wrapKey, keyPgDn}, "R08", "L09"},
        {"the last page holds the last ten rows", {wrapKey, keyPgDn, keyPgDn}, "L16", "R16"},
        {"PgDn on the last page does nothing", {wrapKey, keyPgDn, keyPgDn, keyPgDn}, "L16", "R16"},
        {"PgUp goes back fifteen rows", {wrapKey, keyPgDn, keyPgDn, keyPgUp}, "R08", "L09"},
        {"Enter pages over rows, then opens the next message wrapped",
         {wrapKey, keyEnter, keyEnter, keyEnter},
         "M2c",
         "ccc"},
        {"wrapping a cut page shows the page that holds its top line",
         {keyPgDn, wrapKey},
         "L16",
         "R16"},
        {"cutting a page that starts on a continued row shows that row's line",
         {wrapKey, keyPgDn, wrapKey},
         "L01",
         "L02"},
        {"cutting the last page", {wrapKey, keyPgDn, keyPgDn, wrapKey}, "L16", "L17"},
        {"w twice cuts again", {wrapKey, wrapKey}, "L01", "L02"},
        {"cut again, pages are fifteen lines", {wrapKey, wrapKey, keyPgDn}, "L16", "L17"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ReaderRun r("twenty-lines-of-two-rows", baseOf(twentyLongLines()));
        for (const Key& key : c.keys)
            r.backend.press(key);
        r.read(1);
        EXPECT_FALSE(r.exit.has_value());
        EXPECT_EQ(rowStart(r, 9), c.row9);
        EXPECT_EQ(rowStart(r, 10), c.row10);
        EXPECT_EQ(r.backend.bells, 0);
    }
}

TEST(ReaderWrap, TheToggleRedrawsOnlyTheTextAndTheLastPageEndsOnItsLastRow) {
    ReaderRun r("twenty-lines-of-two-rows", baseOf(twentyLongLines()));
    Page before;
    r.backend.then([&] { before = r.page(Layer::reader); });
    r.backend.press({wrapKey, keyPgDn, keyPgDn});
    r.read(1);
    for (int row = 1; row <= 8; ++row)
        for (int column = 1; column <= screenColumns; ++column)
            ASSERT_EQ(r.cell(Layer::reader, row, column), before.at(row, column))
                << row << "," << column;
    EXPECT_EQ(r.shownText(18), "R20" + repeated(17, 'b') + repeated(60, ' '));
    EXPECT_EQ(r.shownText(19), repeated(80, ' '));
    EXPECT_EQ(r.shownText(23), repeated(80, ' '));
}

TEST(ReaderWrap, EveryRowOfAQuotedLineHasItsColour) {
    MessageSpec message{1};
    message.text = "DW> " + repeated(76, 'q') + " " + repeated(50, 'q') + "\r" + // a quote
                   repeated(80, 'p') + "> not a quote\r" + // a ">" only on its second row
                   "plain\r";
    ConferenceSpec conference{"Quotes"};
    conference.messages = {message};
    struct Case {
        const char* name;
        std::vector<Key> keys;
        std::vector<int> colours; // of rows 9 onwards, at columns 1 and 5
    } cases[] = {
        {"cut", {}, {15, 11, 11}},
        {"wrapped", {wrapKey}, {15, 15, 11, 11, 11}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ReaderRun r("a-quoted-long-line", baseOf(conference));
        for (const Key& key : c.keys)
            r.backend.press(key);
        r.read(1);
        for (std::size_t i = 0; i < c.colours.size(); ++i) {
            int row = 9 + static_cast<int>(i);
            EXPECT_EQ(r.cell(Layer::reader, row, 1).fg, c.colours[i]) << "row " << row;
            EXPECT_EQ(r.cell(Layer::reader, row, 5).fg, c.colours[i]) << "row " << row;
        }
        EXPECT_EQ(r.shownText(10, 1, 2), c.keys.empty() ? "pp" : "qq");
    }
}

// The choice is the run's: it holds into another conference, and a save writes the line whole.
TEST(ReaderWrap, HoldsForTheRestOfTheRunAndSavesKeepTheStoredLines) {
    BaseSpec base;
    for (const char* name : {"First", "Second"}) {
        MessageSpec message{1};
        message.text = std::string(name) + repeated(100, '.') + "\r";
        base.conferences.push_back(ConferenceSpec{name, 1, 0, {message}});
    }
    BoardDir board("two-conferences-of-a-long-line");
    InDirectory here(board.path);
    ProgramRun p;
    p.backend.press({keyEnter, keyEnter, wrapKey, keyAltS});
    p.backend.type("WRAPPED");
    p.backend.press({keyEnter, keyEsc, keyEsc, keyDown, keyEnter, keyEnter});
    p.start(board, base);
    EXPECT_EQ(p.shownText(6, 1, 12), "Number : 1 (");
    EXPECT_EQ(p.shownText(9), "Second" + repeated(74, '.'));
    EXPECT_EQ(p.shownText(10), repeated(26, '.') + repeated(54, ' '));
    std::string saved = board.read("WRAPPED.OMR");
    EXPECT_NE(saved.find("\r\nFirst" + repeated(100, '.') + "\r\n"), std::string::npos);
}

namespace {

// Fifty lines "L01" to "L50"; those in `wide` are 100 cells, with no blank, so wrapped they take
// two rows, the second starting "R" and the line's number.
ConferenceSpec fiftyLinesWide(const std::vector<int>& wide) {
    MessageSpec message{1};
    for (int k = 1; k <= 50; ++k) {
        bool isWide = std::find(wide.begin(), wide.end(), k) != wide.end();
        message.text += (isWide ? lineOfTwoRows(k) : "L" + twoDigits(k)) + "\r";
    }
    ConferenceSpec conference{"Pages"};
    conference.messages = {message};
    return conference;
}

std::vector<int> linesUpTo(int last) {
    std::vector<int> lines;
    for (int k = 1; k <= last; ++k)
        lines.push_back(k);
    return lines;
}

} // namespace

// The toggle shows the page that holds the top line's first row: the row's place in its page of
// fifteen, rows 15 and 30 being the last of theirs and 16 and 31 the first.
TEST(ReaderWrap, TheTopLineStaysOnScreenWhenItsNewRowIsOnAPageBoundary) {
    struct Case {
        const char* name;
        std::vector<int> wide;
        std::vector<Key> keys;
        std::string topLine; // the number of the line at the top before the last w
        int screenRow;       // where it stands after it
    } cases[] = {
        {"line 14 at the top, cut again onto row 14",
         {1, 2},
         {wrapKey, keyPgDn, wrapKey},
         "14",
         22},
        {"line 15 at the top on its continued row, cut again onto row 15",
         {15},
         {wrapKey, keyPgDn, wrapKey},
         "15",
         23},
        {"line 15 at the top, cut again onto row 15", {1}, {wrapKey, keyPgDn, wrapKey}, "15", 23},
        {"line 16 at the top, wrapped onto row 30", linesUpTo(14), {keyPgDn, wrapKey}, "16", 23},
        {"line 16 at the top, wrapped onto row 31", linesUpTo(15), {keyPgDn, wrapKey}, "16", 9},
        {"line 30 at the top, cut again onto row 30",
         {1},
         {wrapKey, keyPgDn, keyPgDn, wrapKey},
         "30",
         23},
        {"line 31 at the top, wrapped onto row 32", {1}, {keyPgDn, keyPgDn, wrapKey}, "31", 10},
        {"line 31 at the top, cut again onto row 31",
         {40},
         {wrapKey, keyPgDn, keyPgDn, wrapKey},
         "31",
         9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ReaderRun r("fifty-lines-some-of-two-rows", baseOf(fiftyLinesWide(c.wide)));
        std::vector<Key> beforeLast(c.keys.begin(), c.keys.end() - 1);
        for (const Key& key : beforeLast)
            r.backend.press(key);
        r.backend.then([&] {
            // The top row is the line's first row or its continued one.
            std::string top = r.shownText(9, 1, 3);
            EXPECT_TRUE(top == "L" + c.topLine || top == "R" + c.topLine) << top;
        });
        r.backend.press(c.keys.back());
        r.read(1);
        EXPECT_EQ(rowStart(r, c.screenRow), "L" + c.topLine);
    }
}
