#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "console/cp437.h"
#include "console/headless_backend.h"
#include "console/terminal_text.h"
#include "console/utf8.h"

namespace {

std::string withoutSgr(const std::string& text) {
    return std::regex_replace(text, std::regex("\x1b\\[[0-9;]*m"), "");
}

std::string utf8(char32_t codePoint) {
    std::string text;
    appendUtf8(text, codePoint);
    return text;
}

TEST(TerminalText, DosColoursMapToAnsiColours) {
    const int expected[16] = {0, 4, 2, 6, 1, 5, 3, 7, 8, 12, 10, 14, 9, 13, 11, 15};
    for (int dos = 0; dos < 16; ++dos)
        EXPECT_EQ(ansiColour(dos), expected[dos]) << dos;
}

// The final page and the shell's hint are written outside curses; every byte of them must still
// be a glyph, so a message's own escape sequences cannot clear or move anything.
TEST(TerminalText, EveryCodeIsWrittenAsItsGlyph) {
    HeadlessBackend backend;
    Console console = makeConsole(backend);
    for (int code = 0; code < 256; ++code)
        writeRepeated(console, 1 + code / 80, 1 + code % 80, static_cast<std::uint8_t>(code), 1, 7,
                      1);
    std::string text;
    for (int row = 1; row <= 4; ++row)
        text += withoutSgr(rowAsAnsiText(activePage(console), row, 80, true));
    std::string expected;
    for (int code = 0; code < 256; ++code)
        expected += utf8(cp437ToUnicode(static_cast<std::uint8_t>(code)));
    EXPECT_EQ(text, expected);
    for (unsigned char byte : text)
        EXPECT_TRUE(byte >= 0x20 && byte != 0x7F) << int(byte);
}

TEST(TerminalText, AnEscapeSequenceInAPageStaysInert) {
    HeadlessBackend backend;
    Console console = makeConsole(backend);
    writeText(console, 1, 1, "\x1b[2J\x1b[31mhi", 7, 0);
    std::string row = rowAsAnsiText(activePage(console), 1, 80, true);
    EXPECT_EQ(withoutSgr(row), utf8(U'\u2190') + "[2J" + utf8(U'\u2190') + "[31mhi");
    EXPECT_EQ(row.find("\x1b[2J"), std::string::npos);
}

struct ColourCase {
    int fg;
    int bg;
    bool brightColours;
    const char* sgr;
};

TEST(TerminalText, BrightForegroundsAreBrightOrBold) {
    const ColourCase cases[] = {
        {15, 4, true, "\x1b[0;97;41m"},        // white on red with sixteen colours
        {15, 4, false, "\x1b[0;1;37;41m"},     // the same as bold grey with eight
        {1, 0, true, "\x1b[0;34;40m"},         // DOS blue is ANSI 4
        {8, 0, false, "\x1b[0;1;30;40m"},      // dark grey, the shadow colour, as bold black
        {11 + 16, 0, true, "\x1b[0;96;40;5m"}, // blinking light cyan
    };
    for (const ColourCase& c : cases) {
        HeadlessBackend backend;
        Console console = makeConsole(backend);
        writeText(console, 1, 1, "x", c.fg, c.bg);
        EXPECT_EQ(rowAsAnsiText(activePage(console), 1, 80, c.brightColours),
                  std::string(c.sgr) + "x\x1b[0m")
            << c.fg << " on " << c.bg;
    }
}

TEST(TerminalText, TrailingBlanksOnBlackAreLeftOutButColouredOnesKept) {
    HeadlessBackend backend;
    Console console = makeConsole(backend);
    writeText(console, 1, 1, "ab", 7, 0);
    writeText(console, 2, 1, "ab  ", 7, 1);
    EXPECT_EQ(withoutSgr(rowAsAnsiText(activePage(console), 1, 80, true)), "ab");
    EXPECT_EQ(withoutSgr(rowAsAnsiText(activePage(console), 2, 80, true)), "ab  ");
    EXPECT_EQ(rowAsAnsiText(activePage(console), 3, 80, true), "\x1b[0m");
}

TEST(TerminalText, TheFinalScreenAddressesEveryRowAndLeavesTheCursorWhereAsked) {
    HeadlessBackend backend;
    Console console = makeConsole(backend);
    writeText(console, 13, 19, "Thank you", 15, 0);
    std::string screen =
        screenAsAnsiText(activePage(console), CursorState{24, 1, true}, 25, 80, true);
    EXPECT_EQ(screen.rfind("\x1b[24;1H"), screen.size() - 7);
    EXPECT_NE(
        screen.find("\x1b[13;1H\x1b[0;37;40m" + std::string(18, ' ') + "\x1b[0;97;40mThank you"),
        std::string::npos);
    EXPECT_NE(screen.find("\x1b[25;1H"), std::string::npos);
    // a shorter terminal gets only the rows it has
    EXPECT_EQ(screenAsAnsiText(activePage(console), CursorState{24, 1, true}, 20, 80, true)
                  .find("\x1b[21;1H"),
              std::string::npos);
}

TEST(TerminalText, TooSmallNoticeSaysWhatIsNeededAndWhatThereIs) {
    EXPECT_EQ(tooSmallNotice(20, 70), "Terminal too small: need 80x25, have 70x20");
}

} // namespace
