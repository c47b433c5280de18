#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "msgbase/message_text.h"
#include "tests/board_dir.h"

using Lines = std::vector<std::string>;

namespace {

Lines linesOf(const MessageLines& split) {
    Lines lines;
    for (int number = 1; number <= split.lineCount(); ++number)
        lines.emplace_back(split.line(number));
    return lines;
}

} // namespace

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
        for (int i = 0; i < c.lineCount; ++i)
            text += std::string(c.lineLength, static_cast<char>('a' + i % 26)) + "\r";
        BoardDir board(c.fixture);
        BaseSpec base;
        base.conferences.push_back({.name = "c", .messages = {{.number = 1, .text = text}}});
        writeBase(base, board.path);

        Lines lines = linesOf(
            loadMessageLines(board.directory(), 1, 0, static_cast<std::int32_t>(text.size())));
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
    EXPECT_EQ(linesOf(loadMessageLines(board.directory(), 1, 6, 16)),
              (Lines{"second", "line two"}));
}

TEST(MessageText, RangeIsClampedToTheFile) {
    // 13 bytes: "0123" CR at 4, "4567" CR at 9, "89" CR at 12.
    const std::string file = "0123\r4567\r89\r";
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
        base.conferences.push_back({.name = "c", .rawText = file});
        writeBase(base, board.path);
        EXPECT_EQ(linesOf(loadMessageLines(board.directory(), 1, c.offset, c.length)), c.lines);
    }
}

TEST(MessageText, MissingTextFileHasNoLinesAndStaysMissing) {
    BoardDir board("conference-without-text-file");
    BaseSpec base;
    base.conferences.push_back(
        {.name = "c", .messages = {{.number = 1, .text = "gone\r"}}, .writeTextFile = false});
    writeBase(base, board.path);
    EXPECT_EQ(loadMessageLines(board.directory(), 1, 0, 5).lineCount(), 0);
    EXPECT_FALSE(board.exists("M0001.TXT"));
}
