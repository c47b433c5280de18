// The reader's screen: the header box, the text pages and their colours, the marks it keeps.
#include <gtest/gtest.h>

#include "reader_fixture.h"
#include "screens/reader_screen.h"

namespace {

// Byte B3 is the vertical line of code page 437, the character set the expected screen rows are
// written in.
const std::string bar = "\xb3";

// A header-box row as drawn: the value side padded to the bar, then the flag label and value.
std::string boxRow(const std::string& left, const std::string& label, const std::string& flag) {
    // Cutting or padding to 66 puts the bar in column 67. The blank, the ten-character label and
    // another blank then take columns 68 to 79, which leaves the flag in column 80, where the
    // later tests read it.
    std::string row = left;
    row.resize(66, ' ');
    return row + bar + " " + label + " " + flag;
}

// Message 101 answers 100 and carries the echoed and private flags, so one screen shows a Y flag,
// the long form of the status line, a quoted line and a plain one.
MessageSpec dialupMessage() {
    MessageSpec m{101, "Dana Whitlock", "All", "Modem init strings"};
    m.date = "12-22-26 14:30";
    m.replyTo = 100;
    m.flags = echoedFlag | isPrivateFlag;
    m.text = "DW> quoted line\rplain line\r";
    return m;
}

// Wraps one conference as conference 1 of a base, the number ReaderRun enters when the test names
// none.
BaseSpec baseOf(ConferenceSpec conference) {
    BaseSpec base;
    base.conferences.push_back(std::move(conference));
    return base;
}

} // namespace

// No key is pressed, so the script ends with the reader still waiting and its first page still on
// the screen to be compared.
TEST(ReaderScreen, DrawsTheHeaderBoxSeparatorAndFirstPage) {
    ConferenceSpec general{"General chat"};
    general.messages = {dialupMessage(), MessageSpec{102, "Otis"}};
    ReaderRun r("two-messages", baseOf(general));
    r.read(1);

    // Rows 1 to 10 in order. Row 8 closes the box with 66 line characters, a tee under the bar in
    // column 67 and 13 more, 80 in all. The two text lines follow it on rows 9 and 10.
    const std::string expected[] = {
        boxRow("Area   : General chat", "Read     :", "N"),
        boxRow("Date   : 12-22-26 14:30 ", "Marked   :", "N"),
        boxRow("From   : Dana Whitlock", "Echoed   :", "Y"),
        boxRow("To     : All", "Replies  :", "N"),
        boxRow("Subject: Modem init strings", "Received :", "N"),
        boxRow("Number : 101 (1 of 2) ", "Deleted  :", "N"),
        boxRow("Status : Private Reply To 100", "Permanent:", "N"),
        std::string(66, '\xc4') + "\xc1" + std::string(13, '\xc4'),
        "DW> quoted line" + std::string(65, ' '),
        "plain line" + std::string(70, ' '),
    };
    for (int row = 1; row <= 10; ++row)
        EXPECT_EQ(r.shownText(row), expected[row - 1]) << "row " << row;
    // The text area runs from row 9 to row 23. The message fills two of its rows, and the other 13
    // must be blank across the full width, with nothing of the list's screen showing through.
    for (int row = 11; row <= 23; ++row)
        EXPECT_EQ(r.shownText(row), std::string(80, ' ')) << "row " << row;
    // The help label takes 15 columns, 33 to 47, on the row below the text area.
    EXPECT_EQ(r.shownText(24, 33, 47), "\xb4 F1 for help \xc3");
    // The date is the text the fixture put in the context, so the result does not depend on the
    // day the test runs.
    EXPECT_EQ(r.shownText(25, 1, 8), "12/22/26");
    EXPECT_EQ(r.shownLayer(), Layer::reader);

    struct CellColour {
        int row, column, fg;
    } colours[] = {
        {1, 1, 7},  {1, 10, 14}, {1, 67, 1}, {1, 69, 7},  {1, 80, 14}, {8, 1, 1},
        {8, 67, 1}, {7, 10, 14}, {7, 18, 7}, {7, 27, 14}, {9, 1, 15},  {10, 1, 11},
    };
    for (const CellColour& c : colours)
        EXPECT_EQ(r.cell(Layer::reader, c.row, c.column).fg, c.fg) << c.row << "," << c.column;
}

// Values start in column 10 and the bar stands in column 67, so 57 characters fit before it. A
// subject of 61 covers columns 10 to 70: it hides the bar, the blank and the "Re" of "Received",
// leaving "ceived : N". A sender of 60 ends in column 69 and hides just the "E" of "Echoed".
TEST(ReaderScreen, CutsTheHeaderValuesAndLetLongOnesRunOverTheBar) {
    struct Case {
        const char* name;
        MessageSpec message;
        int row;
        std::string shown; // columns 10 to 80
    } cases[] = {
        {"a sender of 35 characters and a NUL shows whole", MessageSpec{1, std::string(35, 'a')}, 3,
         std::string(35, 'a') + std::string(22, ' ') + bar + " Echoed   : N"},
        {"a sender filling its field shows its first 30", MessageSpec{1, std::string(61, 'b')}, 3,
         std::string(30, 'b') + std::string(27, ' ') + bar + " Echoed   : N"},
        {"an addressee is cut at its first CR", MessageSpec{1, "", "Sysop\rtail"}, 4,
         "Sysop" + std::string(52, ' ') + bar + " Replies  : N"},
        {"a full subject runs over the bar into column 70",
         MessageSpec{1, "", "", std::string(61, 's')}, 5, std::string(61, 's') + "ceived : N"},
        {"a sender of 60 characters before a CR covers the label's first letter",
         MessageSpec{1, std::string(60, 'c') + "\r"}, 3, std::string(60, 'c') + "choed   : N"},
        {"a subject holding a CR and a NUL is cut at the CR", MessageSpec{1, "", "", "Hi\rthere"},
         5, "Hi" + std::string(55, ' ') + bar + " Received : N"},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        ConferenceSpec conference{"C"};
        conference.messages = {c.message};
        ReaderRun r("header-values", baseOf(conference));
        r.read(1);
        // Without an end column the text runs on to column 80, so each expected string is 71
        // characters long, overrun included.
        EXPECT_EQ(r.shownText(c.row, 10), c.shown);
    }
}

// Five of the flags drive rows 3 to 7, and the private flag changes the status text alone. Rows 1
// and 2 come from the index marks, so they stay N even for 63, which sets the six low bits.
TEST(ReaderScreen, ShowsTheFlagsAndPrivacyOfTheStatusByte) {
    struct Case {
        std::uint8_t flags;
        std::int32_t replyTo;
        std::string yesNo; // rows 1 to 7, column 80
        std::string status;
    } cases[] = {
        {0, 0, "NNNNNNN", "Public "},
        {192, 0, "NNNNNNN", "Public "}, // bits 6 and 7 mean nothing
        {echoedFlag, 0, "NNYNNNN", "Public "},
        {hasRepliesFlag, 0, "NNNYNNN", "Public "},
        {receivedFlag, 0, "NNNNYNN", "Public "},
        {deletedFlag, 0, "NNNNNYN", "Public "},
        {permanentFlag, 0, "NNNNNNY", "Public "},
        {isPrivateFlag, -3, "NNNNNNN", "Private Reply To -3"},
        {63, 17, "NNYYYYY", "Private Reply To 17"},
    };
    for (const Case& c : cases) {
        // The widening makes the trace print a number; a std::uint8_t would be streamed as a
        // character.
        SCOPED_TRACE(int{c.flags});
        MessageSpec message{1};
        message.flags = c.flags;
        message.replyTo = c.replyTo;
        ConferenceSpec conference{"C"};
        conference.messages = {message};
        ReaderRun r("status-flags", baseOf(conference));
        r.read(1);
        std::string yesNo;
        for (int row = 1; row <= 7; ++row)
            yesNo += r.shownText(row, 80);
        EXPECT_EQ(yesNo, c.yesNo);
        // The range ends one column past the status, so leftovers after it would show. "Public "
        // has 7 characters in columns 10 to 16, and column 17 must be blank too.
        EXPECT_EQ(r.shownText(7, 10, 9 + static_cast<int>(c.status.size()) + 1), c.status + " ");
    }
}

TEST(ReaderScreen, ReadAndMarkedColumnsShowTheIndexMarks) {
    ConferenceSpec conference = conferenceOfSubjects({"a", "b", "c"});
    ReaderRun r("three-messages", baseOf(conference));
    // The marks are put straight into the index before the reader opens, in the place of what the
    // list would have done. Entry 0 belongs to record 1.
    r.conference.index.selectMarks[0] = selectMarkCharacter;
    r.conference.index.selectMarks[1] = ' '; // marked once, then cleared
    std::vector<std::string> readColumn, markedColumn;
    // Each pass notes the two flags of the message on screen and then moves on: messages 1, 2 and
    // 3, then Home back to 1. The note after the loop is the fourth sample.
    for (int i = 0; i < 3; ++i) {
        r.backend.then([&] {
            readColumn.push_back(r.shownText(1, 80));
            markedColumn.push_back(r.shownText(2, 80));
        });
        r.backend.press(i < 2 ? keyRight : keyHome);
    }
    r.backend.then([&] {
        readColumn.push_back(r.shownText(1, 80));
        markedColumn.push_back(r.shownText(2, 80));
    });
    r.read(1);
    // Message 1 is read N when first opened, Y when opened again after moving away.
    EXPECT_EQ(readColumn, (std::vector<std::string>{"N", "N", "N", "Y"}));
    EXPECT_EQ(markedColumn, (std::vector<std::string>{"Y", "N", "N", "Y"}));
    // Opening a message sets its read mark even though its own screen still showed N, so all three
    // are marked by the end.
    EXPECT_EQ(r.conference.index.readMarks,
              (std::vector<std::uint8_t>{readMarkCharacter, readMarkCharacter, readMarkCharacter}));
}

TEST(ReaderScreen, HighestReadOnlyEverRises) {
    struct Case {
        const char* name;
        std::vector<Key> keys;
        std::int32_t highestRead;
    } cases[] = {
        {"the opened message is below the stored pointer", {}, 100},
        {"a higher number raises it", {keyRight}, 120},
        {"going back to a lower one keeps it", {keyRight, keyRight}, 120},
        {"the last message is lower still", {keyRight, keyRight, keyEnd}, 120},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ConferenceSpec conference{"C", 0, 100};
        // The numbers do not rise with the records, so moving forward can reach a lower number.
        // From a pointer of 100, showing 90 leaves 100, 120 raises it, and 110 and 5 leave it at
        // 120.
        conference.messages = {MessageSpec{90}, MessageSpec{120}, MessageSpec{110}, MessageSpec{5}};
        ReaderRun r("numbers-around-the-pointer", baseOf(conference));
        for (const Key& key : c.keys)
            r.backend.press(key);
        r.read(1);
        EXPECT_EQ(r.conference.highestRead, c.highestRead);
    }
}

// Numbers start at 7, so the number 9 and the place 3 of 3 cannot be mistaken for each other.
TEST(ReaderScreen, RowSixShowsTheMessagesOwnPosition) {
    ConferenceSpec conference = conferenceOfSubjects({"a", "b", "c"}, 7);
    ReaderRun r("three-messages", baseOf(conference));
    r.backend.press(keyEnd);
    r.read(2);
    EXPECT_EQ(r.shownText(6, 10, 24), "9 (3 of 3)     ");
    // The list's position follows the reader's move in memory, without waiting for an exit.
    EXPECT_EQ(currentIndex(r.conference.position), 3);
}

// The cases fix the limits. A ">" in sixth place ("abcde>") still brightens the line and one in
// seventh ("abcdef>") does not. A single letter in angle brackets, as in "<g>", stays plain, while
// an empty pair, as in "abc<>", counts as a quote. "}" works like ">".
TEST(QuoteColour, BrightensQuotedLines) {
    struct Case {
        const char* line;
        int colour;
    } cases[] = {
        {" DW> quoted", 15},  {"<g> grin", 11}, {"} braced", 15}, {"", 11},
        {"abcdef> late", 11}, {"abcde>", 15},   {"abc<>", 15},    {"a<b>c", 11},
        {"plain text", 11},   {"x}", 15},       {"<", 11},
    };
    for (const Case& c : cases)
        EXPECT_EQ(quoteColour(c.line), c.colour) << '"' << c.line << '"';
}

TEST(ReaderScreen, LinesWiderThanTheScreenAreCutAtColumn80) {
    MessageSpec message{1};
    std::string wide(100, 'w');
    for (int i = 1; i <= 15; ++i)
        message.text += (i == 1 || i == 15 ? wide : "short " + std::to_string(i)) + "\r";
    ConferenceSpec conference{"C"};
    conference.messages = {message};
    ReaderRun r("lines-wider-than-80", baseOf(conference));
    r.read(1);
    EXPECT_EQ(r.shownText(9), std::string(80, 'w'));
    EXPECT_EQ(r.shownText(10, 1, 8), "short 2 ");
    EXPECT_EQ(r.shownText(23), std::string(80, 'w'));
    EXPECT_EQ(r.shownText(24, 33, 47), "\xb4 F1 for help \xc3");
    EXPECT_EQ(r.shownText(24, 1, 32), std::string(32, ' '));
    EXPECT_EQ(r.shownText(25, 1, 8), "12/22/26");
}
