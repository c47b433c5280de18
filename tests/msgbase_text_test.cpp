/*
 * Checks how a message's text is split into lines at each carriage return, and how a byte range of
 * a conference's text file is read before that split. Strings passed to splitMessageLines cover
 * the splitting rules; bases written to a board directory and read with loadMessageLines cover
 * ranges, size and a missing file. linesOf turns either result into plain strings to compare. The
 * later tests hold the split, its piecewise form and the walk over wide lines against plainLines,
 * a direct search for CRs that knows nothing of blocks.
 */
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "msgbase/message_text.h"
#include "tests/board_dir.h"

using Lines = std::vector<std::string>;

namespace {

// Line numbers run from 1 to lineCount() inclusive. Each line is copied into a string of its own,
// so the result stays valid after a temporary split passed in is gone.
Lines linesOf(const MessageLines& split) {
    Lines lines;
    for (int number = 1; number <= split.lineCount(); ++number)
        lines.emplace_back(split.line(number));
    return lines;
}

} // namespace

// Lines exclude their CR, and bytes after the last CR form no line: "a\r\nb\r\n" gives "a" and
// "\nb", and the final LF is dropped. The case with a 0 byte gives explicit lengths, since a
// string built from the bare literal would stop at that 0.
TEST(MessageText, SplitsAtCarriageReturnsOnly) {
    struct Case {
        const char* what;
        std::string text;
        Lines lines;
    } cases[] = {
        {"three lines", "one\rtwo\rthree\r", {"one", "two", "three"}},
        {"no final CR drops the tail", "one\rtwo\rthree", {"one", "two"}},
        {"two CRs in a row", "a\r\rb\r", {"a", "", "b"}},
        {"CR LF leaves the LF on the next line", "a\r\nb\r\n", {"a", "\nb"}},
        {"LF alone ends nothing", "a\nb\r", {"a\nb"}},
        {"0 and high bytes are kept",
         std::string("x\0y\xdb\xff\r", 6),
         {std::string("x\0y\xdb\xff", 5)}},
        {"empty text", "", {}},
        {"text without a CR", "no end", {}},
        {"a lone CR", "\r", {""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(linesOf(splitMessageLines(c.text)), c.lines);
    }
}

// The board's own table stopped at 199 lines and its buffer at 32,767 bytes; the reader keeps
// whatever the file holds.
TEST(MessageText, HasNoFixedLimitOnLinesOrLength) {
    // lineLength leaves out the CR added to each line, so the last case holds 200 * 201 = 40200
    // bytes and passes both old limits at once.
    struct Case {
        const char* fixture;
        int lineCount;
        std::size_t lineLength;
    } cases[] = {
        {"text-of-199-lines", 199, 3},
        {"text-of-200-lines", 200, 3},
        {"text-of-5000-lines", 5000, 1},
        {"text-of-40000-bytes-on-one-line", 1, 40000},
        {"text-of-200-lines-over-32767-bytes", 200, 200},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fixture);
        std::string text;
        // Line i repeats the letter i % 26 places after 'a': the last of 200 lines is all 'r', as
        // 199 % 26 = 17.
        for (int i = 0; i < c.lineCount; ++i)
            text += std::string(c.lineLength, static_cast<char>('a' + i % 26)) + "\r";
        BoardDir board(c.fixture);
        BaseSpec base;
        base.conferences.push_back({.name = "c", .messages = {{.number = 1, .text = text}}});
        writeBase(base, board.path);

        Lines lines = linesOf(
            loadMessageLines(board.directory(), 1, 0, static_cast<std::int32_t>(text.size())));
        // The count must stop the test when it is wrong, because back() on an empty vector is
        // undefined.
        ASSERT_EQ(lines.size(), static_cast<std::size_t>(c.lineCount));
        EXPECT_EQ(lines.back(),
                  std::string(c.lineLength, static_cast<char>('a' + (c.lineCount - 1) % 26)));
    }
}

TEST(MessageText, ReadsTheRangeOfItsOwnMessage) {
    BoardDir board("conference-with-3-messages");
    BaseSpec base;
    base.conferences.push_back({.name = "c",
                                .messages = {{.number = 1, .text = "first\r"},
                                             {.number = 2, .text = "second\rline two\r"},
                                             {.number = 3, .text = "third\r"}}});
    writeBase(base, board.path);
    // "first\r" takes bytes 0 to 5, so message 2 starts at 6; its two lines with their CRs take 7
    // + 9 = 16 bytes. One byte more would reach into message 3.
    EXPECT_EQ(linesOf(loadMessageLines(board.directory(), 1, 6, 16)),
              (Lines{"second", "line two"}));
}

TEST(MessageText, RangeIsClampedToTheFile) {
    // 13 bytes: "0123" CR at 4, "4567" CR at 9, "89" CR at 12.
    const std::string file = "0123\r4567\r89\r";
    // The end comes from the offset as given, before the start is raised to 0: offset -5 with
    // length 10 ends at 5 and yields "0123", while -20 with 10 ends at -10 and yields nothing. An
    // end past byte 13 is cut to 13.
    struct Case {
        const char* fixture;
        std::int32_t offset;
        std::int32_t length;
        Lines lines;
    } cases[] = {
        {"text-range-whole-file", 0, 13, {"0123", "4567", "89"}},
        {"text-range-inside", 5, 5, {"4567"}},
        {"text-range-past-end", 5, 1000, {"4567", "89"}},
        {"text-range-starting-past-end", 13, 5, {}},
        {"text-range-far-past-end", 100000, 5, {}},
        {"text-range-negative-offset", -5, 10, {"0123"}},
        {"text-range-negative-offset-ending-before-file", -20, 10, {}},
        {"text-range-negative-length", 5, -1, {}},
        {"text-range-zero-length", 0, 0, {}},
        // offset + length overflows 32 bits.
        {"text-range-end-beyond-32-bits", 10, INT_MAX, {"89"}},
        {"text-range-largest-offset", INT_MAX, INT_MAX, {}},
        {"text-range-smallest-offset", INT_MIN, INT_MAX, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fixture);
        BoardDir board(c.fixture);
        BaseSpec base;
        // rawText supplies the file's bytes with no message listed, so the range comes from the
        // case's offset and length alone.
        base.conferences.push_back({.name = "c", .rawText = file});
        writeBase(base, board.path);
        EXPECT_EQ(linesOf(loadMessageLines(board.directory(), 1, c.offset, c.length)), c.lines);
    }
}

// The base lists a message but leaves out its text file. Loading must give zero lines rather than
// fail, and must not create the file as a side effect.
TEST(MessageText, MissingTextFileHasNoLinesAndStaysMissing) {
    BoardDir board("conference-without-text-file");
    BaseSpec base;
    base.conferences.push_back(
        {.name = "c", .messages = {{.number = 1, .text = "gone\r"}}, .writeTextFile = false});
    writeBase(base, board.path);
    EXPECT_EQ(loadMessageLines(board.directory(), 1, 0, 5).lineCount(), 0);
    EXPECT_FALSE(board.exists("M0001.TXT"));
}

namespace {

// What splitting at each CR gives, the plain way.
Lines plainLines(const std::string& text) {
    // The loop ends when no further CR is found, which also drops a tail. A search starting
    // exactly at the end of the text just finds nothing.
    Lines lines;
    for (std::size_t start = 0, cr = text.find('\r'); cr != std::string::npos;
         start = cr + 1, cr = text.find('\r', start))
        lines.push_back(text.substr(start, cr - start));
    return lines;
}

// Each length excludes the CR, so a line of n bytes moves the next line's start on by n + 1.
std::string linesOfLengths(const std::vector<std::size_t>& lengths) {
    std::string text;
    for (std::size_t i = 0; i < lengths.size(); ++i)
        text += std::string(lengths[i], static_cast<char>('a' + i % 26)) + "\r";
    return text;
}

// Texts whose lines fall on either side of where the split starts a block: after sixteen lines,
// and at the first line that starts 4 KiB or more past the block's start.
const struct BlockCase {
    const char* name;
    std::string text;
} blockCases[] = {
    {"16 lines, one block", linesOfLengths(std::vector<std::size_t>(16, 5))},
    {"17 lines: the 17th opens a block", linesOfLengths(std::vector<std::size_t>(17, 5))},
    {"a run of empty lines many blocks long", std::string(1000, '\r') + "end\r"},
    {"a line starting at 4095 stays, one at 4096 opens a block",
     linesOfLengths({4094, 0, 3, 4095, 2, 1})},
    {"a line of 70000 bytes among short ones", linesOfLengths({1, 2, 70000, 3, 0, 4})},
    {"wide and short lines mixed", linesOfLengths({81, 80, 0, 200, 79, 81, 5000, 1, 81})},
    {"a tail after the last CR", linesOfLengths({3, 90, 4}) + "tail"},
};

} // namespace

TEST(MessageText, LinesOnEitherSideOfABlockAreFoundWhole) {
    for (const BlockCase& c : blockCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(linesOf(splitMessageLines(c.text)), plainLines(c.text));
    }
}

// A long text is split as its pieces are read; wherever a piece ends (in a line, on its CR, in
// a run of CRs), the lines are those of the whole.
TEST(MessageText, SplittingPieceByPieceGivesTheLinesOfTheWhole) {
    for (const BlockCase& c : blockCases)
        for (std::size_t piece : {std::size_t{1}, std::size_t{7}, std::size_t{4096}}) {
            SCOPED_TRACE(std::string(c.name) + ", pieces of " + std::to_string(piece));
            LineSplit split;
            // Each piece is appended to the text already held and then split, before the next
            // arrives. substr shortens the last piece to what remains.
            for (std::size_t at = 0; at < c.text.size(); at += piece) {
                split.lines.text += c.text.substr(at, piece);
                splitAddedText(split);
            }
            EXPECT_EQ(linesOf(finishLineSplit(std::move(split))), plainLines(c.text));
        }
}

TEST(MessageText, TheWalkOverWideLinesFindsEveryLineLongerThanItsWidth) {
    // A piece of 1 makes the walk stop as often as it can; one byte more than the text offers all
    // of it in one call.
    for (const BlockCase& c : blockCases)
        for (std::size_t piece : {std::size_t{1}, c.text.size() + 1}) {
            SCOPED_TRACE(std::string(c.name) + ", pieces of " + std::to_string(piece));
            MessageLines lines = splitMessageLines(c.text);
            std::vector<int> expected;
            Lines plain = plainLines(c.text);
            // Wide means strictly longer than 80, and numbers start at 1: lengths 81, 80, 0, 200,
            // 79, 81, 5000, 1, 81 give 1, 4, 6, 7 and 9.
            for (std::size_t i = 0; i < plain.size(); ++i)
                if (plain[i].size() > 80) expected.push_back(static_cast<int>(i) + 1);

            WideLineWalk walk{.width = 80};
            std::vector<int> found;
            std::size_t walked = 0;
            while (!walkDone(lines, walk)) {
                for (const WideLine& wide : nextWideLines(lines, walk, piece)) {
                    // A wide line must come back whole even when it is far longer than the piece.
                    EXPECT_EQ(wide.text, plain[static_cast<std::size_t>(wide.number) - 1]);
                    // The text is a view into lines.text, not a copy, so it is usable only while
                    // lines keeps that buffer.
                    EXPECT_EQ(wide.text.data(), lines.text.data() + wide.start);
                    found.push_back(wide.number);
                }
                EXPECT_GT(walkedBytes(lines, walk), walked) << "each piece moves on";
                walked = walkedBytes(lines, walk);
            }
            EXPECT_EQ(found, expected);
            EXPECT_EQ(walked, lines.text.size());
        }
}
