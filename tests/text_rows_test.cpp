// Where wrapped lines break into rows, and how rows and lines find each other.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "screens/text_rows.h"

namespace {

std::string repeated(int count, char c) {
    return std::string(static_cast<std::size_t>(count), c);
}

// Every byte a stored line can hold: all but the CR that ends it.
std::string everyByteButCr() {
    // Leaving out 13 moves each later byte down by one, which puts the blank, 32, at index 31 and
    // makes the string 255 bytes long. The counter is an int because an 8-bit one would never
    // reach 256.
    std::string bytes;
    for (int b = 0; b < 256; ++b)
        if (b != '\r') bytes += static_cast<char>(b);
    return bytes;
}

// The defaulted comparison lets whole vectors of rows be compared at once, so a wrong line number,
// wrong cells or a missing row each fail the test.
struct ShownRow {
    int line;
    std::string cells;
    bool operator==(const ShownRow&) const = default;
};

// Rows are numbered from 1 to rowCount() inclusive, like the lines they name.
std::vector<ShownRow> rowsOf(const MessageLines& lines, const TextRows& rows) {
    std::vector<ShownRow> shown;
    for (int row = 1; row <= rows.rowCount(); ++row) {
        RowText text = rowText(rows, lines, row);
        shown.push_back({text.line, std::string(text.cells)});
    }
    return shown;
}

} // namespace

// A line longer than 80 cells breaks at the last blank in columns 2 to 81, and that blank belongs
// to neither row; without one it breaks after column 80. With 70 letters, 15 blanks and 10
// letters, the blank at column 81 goes: the first row keeps 10 blanks and the second starts with
// the other 4.
TEST(TextRows, LongLinesBreakAfterTheLastWordThatFits) {
    const std::string a80 = repeated(80, 'a');
    // Sixteen words of 4 cells and 15 blanks between them make 79, so the blank a case adds falls
    // on column 80.
    const std::string word16 = [] {
        std::string words;
        for (int i = 0; i < 16; ++i)
            words += (i ? " " : "") + std::string("word");
        return words; // 79 cells
    }();
    const std::string bytes = everyByteButCr(); // the blank is its 32nd byte
    struct Case {
        const char* name;
        std::string line;
        std::vector<std::string> rows;
    } cases[] = {
        {"exactly 80 columns: one row", a80, {a80}},
        {"81 columns without a blank", a80 + "a", {a80, "a"}},
        {"160 columns without a blank: two full rows", a80 + a80, {a80, a80}},
        {"a word longer than the row breaks at column 80 and goes on", a80 + "aa b", {a80, "aa b"}},
        {"a blank at column 80 is dropped",
         repeated(79, 'a') + " " + repeated(10, 'b'),
         {repeated(79, 'a'), repeated(10, 'b')}},
        {"a blank at column 81 ends a full row",
         a80 + " " + repeated(10, 'b'),
         {a80, repeated(10, 'b')}},
        {"a blank at column 81 ending the line leaves no empty row", a80 + " ", {a80}},
        {"the last of several blanks is the wrap point",
         word16 + " word word word word ",
         {word16, "word word word word "}},
        {"a blank at column 1 is no wrap point: no row is empty",
         " " + repeated(100, 'a'),
         {" " + repeated(79, 'a'), repeated(21, 'a')}},
        {"of a run of blanks only the one at the wrap point goes",
         repeated(70, 'a') + repeated(15, ' ') + repeated(10, 'b'),
         {repeated(70, 'a') + repeated(10, ' '), repeated(4, ' ') + repeated(10, 'b')}},
        {"control codes and bytes above 127 are cells, and only 32 breaks",
         bytes,
         {bytes.substr(0, 31), bytes.substr(32, 80), bytes.substr(112, 80), bytes.substr(192)}},
        {"tabs are no wrap points", repeated(100, '\t'), {repeated(80, '\t'), repeated(20, '\t')}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The CR ends the stored line and is not one of its cells, so the expected rows leave it
        // out.
        MessageLines lines = splitMessageLines(c.line + "\r");
        std::vector<ShownRow> expected;
        for (const std::string& row : c.rows)
            expected.push_back({1, row});
        EXPECT_EQ(rowsOf(lines, layOutRows(lines, true)), expected);
        // Cut, the line is one row of its first 80 cells, wherever its blanks are.
        EXPECT_EQ(rowsOf(lines, layOutRows(lines, false)),
                  (std::vector<ShownRow>{{1, c.line.substr(0, 80)}}));
    }
}

TEST(TextRows, RowsAndLinesFindEachOther) {
    // Lines of 5, 100, 0, 200 and 81 cells. The empty one between two CRs still takes a row, so
    // each line has a first row to find.
    MessageLines lines = splitMessageLines("short\r" + repeated(100, 'x') + "\r\r" +
                                           repeated(200, 'y') + "\r" + repeated(81, 'z') + "\r");
    struct Case {
        bool wrapped;
        std::vector<ShownRow> rows;
        std::vector<int> firstRows; // of lines 1 to 5
    } cases[] = {
        {true,
         {{1, "short"},
          {2, repeated(80, 'x')},
          {2, repeated(20, 'x')},
          {3, ""},
          {4, repeated(80, 'y')},
          {4, repeated(80, 'y')},
          {4, repeated(40, 'y')},
          {5, repeated(80, 'z')},
          {5, "z"}},
         {1, 2, 4, 5, 8}},
        {false,
         {{1, "short"},
          {2, repeated(80, 'x')},
          {3, ""},
          {4, repeated(80, 'y')},
          {5, repeated(80, 'z')}},
         {1, 2, 3, 4, 5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.wrapped ? "wrapped" : "cut");
        TextRows rows = layOutRows(lines, c.wrapped);
        EXPECT_EQ(rowsOf(lines, rows), c.rows);
        for (int line = 1; line <= 5; ++line)
            EXPECT_EQ(firstRowOfLine(rows, line), c.firstRows[line - 1]) << "line " << line;
        for (int row = 1; row <= rows.rowCount(); ++row)
            EXPECT_EQ(lineOfRow(rows, row), c.rows[row - 1].line) << "row " << row;
    }
}

TEST(TextRows, AMegabyteLineWithoutABlankFillsRowsOfEighty) {
    const int size = 1 << 20;
    MessageLines lines = splitMessageLines(repeated(size - 1, 'm') + "!\r");
    TextRows rows = layOutRows(lines, true);
    // Rounded up, 1048576 cells make 13108 rows: 13107 full ones and a last one of 16, which is 15
    // letters and the closing "!". The assertion stops the test on a wrong count, as the checks
    // below pick their rows by it.
    ASSERT_EQ(rows.rowCount(), (size + 79) / 80);
    RowText last = rowText(rows, lines, rows.rowCount());
    EXPECT_EQ(last.cells, repeated(size % 80 - 1, 'm') + "!");
    EXPECT_EQ(rowText(rows, lines, rows.rowCount() / 2).cells, repeated(80, 'm'));
}

// A long text is laid out a piece at a time, its notice checked between pieces; wherever a piece
// ends, in the middle of a line of 100 KB too, the rows are those laid out in one go.
TEST(TextRows, LaidOutPieceByPieceTheRowsAreThoseOfTheWhole) {
    std::string words;
    for (int i = 0; i < 60; ++i)
        words += "word" + std::to_string(i) + " ";
    // The long line is followed by 40 empty ones, a line that wraps at blanks, a short one, one a
    // single cell too long, another empty one and a longer wrapped one, so pieces can end in many
    // kinds of place.
    MessageLines lines =
        splitMessageLines(repeated(100000, 'm') + "\r" + std::string(40, '\r') + words +
                          "\rshort\r" + repeated(81, 'z') + "\r\r" + words + words + "\r");
    TextRows whole = layOutRows(lines, true);
    ASSERT_GT(whole.continued.size(), 1250u);
    // Less than a row, exactly one row, and 62 and a half rows, so that a piece's size need not
    // match a row's end.
    for (std::size_t piece : {std::size_t{1}, std::size_t{80}, std::size_t{5000}}) {
        SCOPED_TRACE("pieces of " + std::to_string(piece));
        RowLayout layout = startRowLayout(lines, true);
        std::size_t laidOut = 0;
        // Counts the calls that returned true. The long line is 1250 rows, so pieces of up to 80
        // bytes must take more than 625 calls and pieces of 5000 more than 10; laying the line out
        // in one go would fail this.
        int calls = 0;
        while (layOutMoreRows(layout, lines, piece)) {
            ++calls;
            EXPECT_GE(laidOutBytes(layout, lines), laidOut) << "the work never goes back";
            laidOut = laidOutBytes(layout, lines);
        }
        EXPECT_EQ(laidOutBytes(layout, lines), lines.text.size());
        // A piece is at least a row.
        EXPECT_GT(calls, static_cast<int>(100000 / std::max<std::size_t>(piece, 80) / 2))
            << "the long line took pieces";
        // Only now is the layout complete: the loop ends when a call returns false.
        EXPECT_EQ(rowsOf(lines, layout.rows), rowsOf(lines, whole));
    }
}
