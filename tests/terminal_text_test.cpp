/*
 * Checks how a console page becomes a string for the terminal: glyphs, colours, cursor moves and
 * the blanks that may be left out. The page tests draw on a console over a headless backend, then
 * convert its active page with terminal strings that are readable marks. Comparing the result with
 * its marks shows which strings are sent and in what order; stripping them first leaves the text
 * alone. Each console is made inside its test or case, so no drawing carries over.
 */
#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "console/cp437.h"
#include "console/headless_backend.h"
#include "console/terminal_text.h"
#include "console/utf8.h"

namespace {

// The terminal's strings stand for themselves as marks: ESC never occurs in the glyphs, so a
// mark cannot be confused with text.
std::string mark(const std::string& name) {
    return "\x1b{" + name + "}";
}

// A mark ends at its first closing brace, so names must not hold one. An ESC without an opening
// brace after it is left in, which lets a leaked escape sequence show up in the comparisons.
std::string withoutMarks(const std::string& text) {
    return std::regex_replace(text, std::regex("\x1b\\{[^}]*\\}"), "");
}

// The colour vectors are indexed by ANSI number, not DOS number: "f4" is ANSI blue. With a count
// of 0 both stay empty, as for a terminal that has no colour strings.
TerminalStrings markedStrings(int colours) {
    TerminalStrings strings;
    strings.clearScreen = mark("clear");
    strings.normal = mark("0");
    strings.bold = mark("bold");
    strings.blink = mark("blink");
    strings.reverse = mark("rev");
    for (int colour = 0; colour < colours; ++colour) {
        strings.foreground.push_back(mark("f" + std::to_string(colour)));
        strings.background.push_back(mark("b" + std::to_string(colour)));
    }
    // The mark records the numbers exactly as passed, so the expected "13,1" also fixes that rows
    // and columns reach this function counted from 1.
    strings.cursorTo = [](int row, int column) {
        return mark(std::to_string(row) + "," + std::to_string(column));
    };
    return strings;
}

// The first flag says whether there are colours at all, the second whether the bright eight have
// numbers of their own.
const TerminalColours sixteenColours{true, true};
const TerminalColours eightColours{true, false};
const TerminalColours noColours{false, false};

std::string utf8(char32_t codePoint) {
    std::string text;
    appendUtf8(text, codePoint);
    return text;
}

// DOS keeps blue in bit 0 and red in bit 2, ANSI the reverse, so those two bits swap while green
// and brightness stay: 1 becomes 4, 3 becomes 6, and 11 (8 + 3) becomes 14 (8 + 6).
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
    // Codes fill the page 80 to a row, so code 80 lands on row 2, column 1 and code 255 on row 4,
    // column 16. Background 1 keeps blank-looking codes from counting as trailing blanks on black;
    // the untouched rest of row 4 is dropped, leaving exactly 256 glyphs.
    for (int code = 0; code < 256; ++code)
        writeRepeated(console, 1 + code / 80, 1 + code % 80, static_cast<std::uint8_t>(code), 1, 7,
                      1);
    std::string text;
    for (int row = 1; row <= 4; ++row)
        text += withoutMarks(
            rowAsTerminalText(activePage(console), row, 80, sixteenColours, markedStrings(16)));
    std::string expected;
    for (int code = 0; code < 256; ++code)
        expected += utf8(cp437ToUnicode(static_cast<std::uint8_t>(code)));
    EXPECT_EQ(text, expected);
    // The bytes are read as unsigned because UTF-8 bytes from 0x80 up would be negative where char
    // is signed, and would fail the comparison.
    for (unsigned char byte : text)
        EXPECT_TRUE(byte >= 0x20 && byte != 0x7F) << int(byte);
}

TEST(TerminalText, AnEscapeSequenceInAPageStaysInert) {
    HeadlessBackend backend;
    Console console = makeConsole(backend);
    writeText(console, 1, 1, "\x1b[2J\x1b[31mhi", 7, 0);
    std::string row =
        rowAsTerminalText(activePage(console), 1, 80, sixteenColours, markedStrings(16));
    EXPECT_EQ(withoutMarks(row), utf8(U'\u2190') + "[2J" + utf8(U'\u2190') + "[31mhi");
    // Marks start with ESC and a brace, so ESC and a bracket could only have come from the page's
    // text.
    EXPECT_EQ(row.find("\x1b["), std::string::npos);
}

// A cell looks as it did on the live screen, in the terminal's own strings: colours only where
// the terminal has them, bright ones as bold where it has eight, backgrounds as reverse where
// it has none.
TEST(TerminalText, ACellIsWrittenWithTheTerminalsOwnStrings) {
    struct Case {
        const char* name;
        int fg;
        int bg;
        TerminalColours colours;
        // Set apart from the colour flags so that the last case can claim sixteen colours and yet
        // supply no strings; only the reset is then written.
        int colourStrings;
        // Built from the reset on, in the order the strings are sent. White on red with eight
        // colours: 15 is 7 plus brightness, giving bold and f7, and DOS red 4 gives b1. Adding 16
        // to the foreground asks for blinking.
        std::string look;
    } cases[] = {
        {"white on red, sixteen colours", 15, 4, sixteenColours, 16,
         mark("0") + mark("f15") + mark("b1")},
        {"white on red, eight colours", 15, 4, eightColours, 8,
         mark("0") + mark("bold") + mark("f7") + mark("b1")},
        {"white on red, no colours", 15, 4, noColours, 0, mark("0") + mark("bold") + mark("rev")},
        {"grey on black, no colours", 7, 0, noColours, 0, mark("0")},
        {"DOS blue is ANSI 4", 1, 0, sixteenColours, 16, mark("0") + mark("f4") + mark("b0")},
        {"dark grey, the shadow colour, on eight", 8, 0, eightColours, 8,
         mark("0") + mark("bold") + mark("f0") + mark("b0")},
        {"blinking light cyan, ANSI 14", 11 + 16, 0, sixteenColours, 16,
         mark("0") + mark("blink") + mark("f14") + mark("b0")},
        {"a terminal without colour strings", 15, 4, sixteenColours, 0, mark("0")},
    };
    for (const Case& c : cases) {
        HeadlessBackend backend;
        Console console = makeConsole(backend);
        writeText(console, 1, 1, "x", c.fg, c.bg);
        EXPECT_EQ(
            rowAsTerminalText(activePage(console), 1, 1, c.colours, markedStrings(c.colourStrings)),
            c.look + "x" + mark("0"))
            << c.name;
    }
}

TEST(TerminalText, ALookIsWrittenOnlyWhereItChanges) {
    HeadlessBackend backend;
    Console console = makeConsole(backend);
    writeText(console, 1, 1, "ab", 7, 0);
    writeText(console, 1, 3, "c", 14, 0);
    // "a" and "b" share one look, so it is sent once. The change to 14 starts with a reset, since
    // bold is added to whatever is on, and the row ends with another so that its look does not
    // leak into later output.
    EXPECT_EQ(rowAsTerminalText(activePage(console), 1, 80, noColours, markedStrings(0)),
              mark("0") + "ab" + mark("0") + mark("bold") + "c" + mark("0"));
}

TEST(TerminalText, TrailingBlanksOnBlackAreLeftOutOnlyOnAClearedScreen) {
    HeadlessBackend backend;
    Console console = makeConsole(backend);
    writeText(console, 1, 1, "ab", 7, 0);
    writeText(console, 2, 1, "ab  ", 7, 1);
    TerminalStrings strings = markedStrings(16);
    const Page& page = activePage(console);
    EXPECT_EQ(withoutMarks(rowAsTerminalText(page, 1, 80, sixteenColours, strings)), "ab");
    EXPECT_EQ(withoutMarks(rowAsTerminalText(page, 2, 80, sixteenColours, strings)), "ab  ");
    EXPECT_EQ(rowAsTerminalText(page, 3, 80, sixteenColours, strings), mark("0"));
    // Without a way to clear, what the terminal showed before must be written over.
    strings.clearScreen.clear();
    // Two letters and 78 blanks make up the full 80 columns.
    EXPECT_EQ(withoutMarks(rowAsTerminalText(page, 1, 80, sixteenColours, strings)),
              "ab" + std::string(78, ' '));
}

TEST(TerminalText, TheFinalScreenAddressesEveryRowAndLeavesTheCursorWhereAsked) {
    HeadlessBackend backend;
    Console console = makeConsole(backend);
    writeText(console, 13, 19, "Thank you", 15, 0);
    TerminalStrings strings = markedStrings(16);
    std::string screen = screenAsTerminalText(activePage(console), CursorState{24, 1, true}, 25, 80,
                                              sixteenColours, strings);
    // Row 24 is addressed by the same mark while the rows are written, so the last occurrence is
    // the one that must end the string.
    EXPECT_EQ(screen.rfind(mark("24,1")), screen.size() - mark("24,1").size());
    // The reset goes before the clear because some terminals erase with the current background
    // colour.
    EXPECT_EQ(screen.find(mark("0") + mark("clear")), 0u);
    // The text starts at column 19, so 18 untouched cells, grey on black, come before it in their
    // own look.
    EXPECT_NE(screen.find(mark("13,1") + mark("0") + mark("f7") + mark("b0") +
                          std::string(18, ' ') + mark("0") + mark("f15") + mark("b0") +
                          "Thank you"),
              std::string::npos);
    EXPECT_NE(screen.find(mark("25,1")), std::string::npos);
    // a shorter terminal gets only the rows it has
    EXPECT_EQ(screenAsTerminalText(activePage(console), CursorState{24, 1, true}, 20, 80,
                                   sixteenColours, strings)
                  .find(mark("21,1")),
              std::string::npos);
}

TEST(TerminalText, TheShellsHintIsTheFirstRowOnAClearedScreen) {
    HeadlessBackend backend;
    Console console = makeConsole(backend);
    writeText(console, 1, 1, "Type EXIT", 7, 0);
    EXPECT_EQ(firstRowAsTerminalText(activePage(console), 80, noColours, markedStrings(0)),
              mark("0") + mark("clear") + mark("1,1") + mark("0") + "Type EXIT" + mark("0") +
                  "\r\n");
}

// Padding is a number between "$<" and ">", with an optional fraction and the flags "*" and "/".
// Without a number or a closing bracket the characters are ordinary text and stay.
TEST(TerminalText, PaddingIsTakenOutOfTerminfoStrings) {
    const std::pair<std::string, std::string> cases[] = {
        {"\x1b[H\x1b[J$<50>", "\x1b[H\x1b[J"},
        {"\x1b[5m$<2>", "\x1b[5m"},
        {"$<1.5*/>\x1b[m", "\x1b[m"},
        {"a$b", "a$b"},
        {"$<x>", "$<x>"},
        {"$<5", "$<5"},
    };
    for (const auto& [capability, sent] : cases)
        EXPECT_EQ(withoutPadding(capability), sent) << capability;
}

} // namespace
