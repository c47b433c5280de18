/*
 * Checks how a plain-text description of a message base becomes a BaseSpec, and what is reported
 * when it cannot. Descriptions are written as strings in the tests: parseOrFail hands one to
 * parseBaseDescription and returns the base, and parseMessage wraps message lines in a conference
 * so that a single field can be checked. A table of broken descriptions gives the line number and
 * part of the reason expected for each. The last test reads the demo description from the source
 * tree and looks for the features it has to contain.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <iterator>
#include <string>

#include "tools/base_description.h"

namespace {

// Parses a description that is meant to be good. EXPECT does not stop the test, so after an error
// the base is still returned, and callers must not count on a conference being in it. What follows
// << is evaluated just when the check fails, so an empty parsed.error is not dereferenced.
BaseSpec parseOrFail(const std::string& text) {
    ParsedDescription parsed = parseBaseDescription(text);
    EXPECT_FALSE(parsed.error) << parsed.error->line << ": " << parsed.error->reason;
    return parsed.base;
}

// The single message of a one-conference description whose message lines are `body`.
MessageSpec parseMessage(const std::string& body) {
    BaseSpec base = parseOrFail("conference Test\nmessage 1\n" + body);
    // parseOrFail has already recorded the failure by now; an empty message avoids indexing past
    // the end.
    if (base.conferences.empty() || base.conferences[0].messages.empty()) return {};
    return base.conferences[0].messages[0];
}

} // namespace

TEST(BaseDescription, ReadsConferencesMessagesAndConfig) {
    BaseSpec base = parseOrFail(R"(# a comment
config  dir="BASE/"  update=Y

conference "General chat"  high=120  lastread=100
  message 101
    from: Dana Whitlock
    to:   All
    subject: Modem init strings
    date: 12-22-26 14:30
    reply: 100
    flags: echoed private
    text:
    | line one
    |
    |   indented
  message 7
    subject: second
conference Empty lastread=3
)");
    // ASSERT, because the lines below index both conferences.
    ASSERT_EQ(base.conferences.size(), 2u);
    const ConferenceSpec& general = base.conferences[0];
    EXPECT_EQ(general.name, "General chat");
    // The high given on the conference line stands, although the largest message number is 101.
    EXPECT_EQ(general.highNumber, 120);
    EXPECT_EQ(general.lastRead, 100);
    ASSERT_EQ(general.messages.size(), 2u);
    const MessageSpec& first = general.messages[0];
    EXPECT_EQ(first.number, 101);
    EXPECT_EQ(first.from, "Dana Whitlock");
    EXPECT_EQ(first.to, "All");
    EXPECT_EQ(first.subject, "Modem init strings");
    EXPECT_EQ(first.date, "12-22-26 14:30");
    EXPECT_EQ(first.replyTo, 100);
    // echoed is 1 and private is 4, so the field holds 5.
    EXPECT_EQ(first.flags, 1 | 4);
    // The bar and one blank after it are dropped: three blanks before "indented" leave two, and a
    // bar alone gives an empty line that is just its CR.
    EXPECT_EQ(first.text, "line one\r\r  indented\r");
    // Messages keep the order of the description and are not sorted by number: 7 stays behind 101.
    EXPECT_EQ(general.messages[1].number, 7);
    EXPECT_EQ(general.messages[1].subject, "second");
    EXPECT_EQ(general.messages[1].text, "");

    EXPECT_EQ(base.conferences[1].name, "Empty");
    EXPECT_EQ(base.conferences[1].lastRead, 3);
    EXPECT_TRUE(base.conferences[1].messages.empty());
    // dir is the second config line and update the fourth; the two that were not given stay as
    // empty strings, so the positions do not shift.
    EXPECT_EQ(base.configLines, (std::vector<std::string>{"", "BASE/", "", "Y"}));
}

TEST(BaseDescription, ValuesTakeEscapesAndQuotes) {
    struct Case {
        const char* line;
        std::string expected;
    };
    // The lines are raw strings, so the backslashes reach the parser as typed. The value with \0
    // is built with its length of 9, since a plain literal would end at the NUL. Quotes count as
    // delimiters when they open the value; inside an unquoted value they are ordinary characters.
    const Case cases[] = {
        {R"(subject: Caf\x82 \xB3 menu)", "Caf\x82 \xb3 menu"},
        {R"(subject: C:\\BBS\\DOORS)", "C:\\BBS\\DOORS"},
        {R"(subject: a\rb\nc\td\0e)", std::string("a\rb\nc\td\0e", 9)},
        {R"(subject: "  blanks kept  ")", "  blanks kept  "},
        {R"(subject: "say \"hi\"")", "say \"hi\""},
        {R"(subject: inner "quotes" stay)", "inner \"quotes\" stay"},
        {"subject:    trailing blanks go   ", "trailing blanks go"},
        {"subject:", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(parseMessage(c.line).subject, c.expected) << c.line;
}

TEST(BaseDescription, TextBlockLinesEndInCrAndQuotedTextIsExact) {
    struct Case {
        const char* body;
        std::string expected;
    };
    // Each bar line adds one CR, while an empty line or a comment between bar lines adds nothing
    // and does not end the block. A quoted text is taken as it stands: no CR is added at its end,
    // and an LF written as an escape is kept.
    const Case cases[] = {
        {"text:\n| one\n| two\n", "one\rtwo\r"},
        {"text:\n|\n|\n", "\r\r"},
        {"text:\n|no blank after the bar\n", "no blank after the bar\r"},
        {"text:\n| tab\\there \\xDB\n", "tab\there \xdb\r"},
        {"text:\n| a\n\n# a comment inside\n| b\n", "a\rb\r"},
        {R"(text: "no final CR\rtail")", "no final CR\rtail"},
        {R"(text: "CR\r\nLF")", "CR\r\nLF"},
        {"text: \"\"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(parseMessage(c.body).text, c.expected) << c.body;
}

TEST(BaseDescription, FlagsByNameAndNumber) {
    struct Case {
        const char* value;
        int expected;
    };
    // Names and numbers on one line are combined: private 64 is 4 + 64 = 68, and the six names
    // together make 63. The bits 64 and 128 are given by number here, as in 192.
    const Case cases[] = {
        {"", 0},           {"echoed", 1},
        {"replies", 2},    {"private", 4},
        {"deleted", 8},    {"received", 16},
        {"permanent", 32}, {"echoed replies private deleted received permanent", 63},
        {"192", 192},      {"private 64", 68},
    };
    for (const Case& c : cases)
        EXPECT_EQ(parseMessage(std::string("flags: ") + c.value).flags, c.expected) << c.value;
}

// The largest lengths that pass are 61 for from, 15 for date and 41 for a conference name.
// ErrorsNameTheirLine holds the other side of the limits, with a to of 62 and a name of 42.
TEST(BaseDescription, FieldsThatFillTheirSlotAreAccepted) {
    // A value of exactly its slot's size is how a fixture gets a field without a NUL.
    MessageSpec message = parseMessage("from: " + std::string(61, 'f') + "\ndate: 123456789012345");
    EXPECT_EQ(message.from.size(), 61u);
    EXPECT_EQ(message.date, "123456789012345");
    BaseSpec base = parseOrFail("conference " + std::string(41, 'n'));
    EXPECT_EQ(base.conferences.at(0).name.size(), 41u);
}

// Without high= the largest number counts, not the last one: 5, 90, 12 gives 90. A conference with
// no messages gets 0, and an explicit high=3 is kept even below message 400.
TEST(BaseDescription, HighDefaultsToTheLargestMessageNumber) {
    BaseSpec base = parseOrFail("conference A\nmessage 5\nmessage 90\nmessage 12\n"
                                "conference B\n"
                                "conference C high=3\nmessage 400\n");
    EXPECT_EQ(base.conferences[0].highNumber, 90);
    EXPECT_EQ(base.conferences[1].highNumber, 0);
    EXPECT_EQ(base.conferences[2].highNumber, 3);
}

TEST(BaseDescription, ALeadingByteOrderMarkIsNotContent) {
    // The literal is split because a hex escape takes in every hex digit that follows: the c of
    // conference would otherwise become part of \xBF.
    BaseSpec base = parseOrFail("\xEF\xBB\xBF"
                                "conference Chat\n");
    EXPECT_EQ(base.conferences.at(0).name, "Chat");
}

TEST(BaseDescription, ConfigDefaultsAndAbsence) {
    // An empty description still gives four config lines, with N as the last. Having no lines
    // needs raw config absent, and a given value such as yes is kept as written.
    EXPECT_EQ(parseOrFail("").configLines, (std::vector<std::string>{"", "", "", "N"}));
    EXPECT_EQ(parseOrFail("config line1=Board line3=x update=yes").configLines,
              (std::vector<std::string>{"Board", "", "x", "yes"}));
    EXPECT_TRUE(parseOrFail("raw config absent").configLines.empty());
}

TEST(BaseDescription, RawLinesReachTheFieldsTheyBreak) {
    // A raw line belongs to what its keyword names: text-file goes to the conference being
    // described, patch to the message, and conference-file to the whole base even when it comes
    // after conference B. A patch is kept as a pair of its number and its bytes. Values that no
    // sound base would hold, such as a text offset of -4, are stored unchanged.
    BaseSpec base = parseOrFail(R"(
raw conference-tail "\x01\x02"
raw users "\xff"
conference A
  raw conference-patch 41 "\x07"
  raw header-tail "tail"
  raw text-file "whole file"
  message 1
    raw patch 319 "\xC0"
    raw text-offset -4
    raw text-length 99999
conference B
  raw header-file absent
  raw text-file absent
raw conference-file absent
)");
    EXPECT_EQ(base.conferenceTail, "\x01\x02");
    EXPECT_EQ(base.rawUsers, "\xff");
    EXPECT_FALSE(base.writeConferenceFile);
    const ConferenceSpec& a = base.conferences.at(0);
    EXPECT_EQ(a.patches, (std::vector<std::pair<int, std::string>>{{41, "\x07"}}));
    EXPECT_EQ(a.headerTail, "tail");
    EXPECT_EQ(a.rawText, "whole file");
    const MessageSpec& message = a.messages.at(0);
    EXPECT_EQ(message.patches, (std::vector<std::pair<int, std::string>>{{319, "\xc0"}}));
    EXPECT_EQ(message.textOffset, -4);
    EXPECT_EQ(message.textLength, 99999);
    const ConferenceSpec& b = base.conferences.at(1);
    EXPECT_FALSE(b.writeHeaderFile);
    EXPECT_FALSE(b.writeTextFile);
    EXPECT_TRUE(b.messages.empty());
    EXPECT_TRUE(parseOrFail("raw users absent").writeUsersFile == false);
}

TEST(BaseDescription, ErrorsNameTheirLine) {
    struct Case {
        std::string text;
        int line;
        const char* reasonHas;
    };
    // Lines are counted from 1, comments included, and CRLF endings do not upset the count. The
    // number 99999999999 is refused because it does not fit an int. A patch of five bytes at 1020
    // would reach 1025, and one at -1 would begin before the record. reasonHas is just a part of
    // the message, so its other wording can change freely.
    const Case cases[] = {
        {"conference A\nmessage 1\nfrom: x\nsubjct: y\n", 4, "not subjct"},
        {"from: x\n", 1, "outside a message"},
        {"conference A\nfrom: x\n", 2, "outside a message"},
        {"# c\nmessage 3\n", 2, "before any conference"},
        {"conference A\nmessage 12a\n", 2, "whole number"},
        {"conference A\nmessage 99999999999\n", 2, "whole number"},
        {"conference A\nmessage\n", 2, "message NUMBER"},
        {"conference A high=x\n", 1, "whole number"},
        {"conference A B\n", 1, "one name"},
        {"conference\n", 1, "needs a name"},
        {"conference " + std::string(42, 'n') + "\n", 1, "holds 41"},
        {"conference A\nmessage 1\nto: " + std::string(62, 't') + "\n", 3, "holds 61"},
        {"conference A\nmessage 1\ndate: 12-22-26  14:30:59\n", 3, "holds 15"},
        {"conference A\nmessage 1\nsubject: \\q\n", 3, "unknown escape"},
        {"conference A\nmessage 1\nsubject: \\x4\n", 3, "two hex digits"},
        {"conference A\nmessage 1\nsubject: ends in \\\n", 3, "backslash ends"},
        {"conference \"A\n", 1, "not closed"},
        {"conference A\nmessage 1\nsubject: \"a\" b\n", 3, "whole value"},
        {"conference A\nmessage 1\nfrom: Ren\xc3\xa9\n", 3, "above 127"},
        {"conference A\nmessage 1\n| text\n", 3, "outside a text: block"},
        {"conference A\nmessage 1\ntext:\n| a\nfrom: x\n| b\n", 6, "outside a text: block"},
        {"conference A\nmessage 1\nflags: urgent\n", 3, "a flag"},
        {"conference A\nmessage 1\nflags: 256\n", 3, "0 to 255"},
        {"conference A\nmessage 1\nraw patch 1020 \"12345\"\n", 3, "does not fit"},
        {"conference A\nmessage 1\nraw patch -1 \"1\"\n", 3, "does not fit"},
        {"conference A\nraw patch 0 \"1\"\n", 2, "outside a message"},
        {"raw header-tail \"x\"\n", 1, "before any conference"},
        {"raw sideways\n", 1, "unknown raw line"},
        {"config update=Y\nconfig update=N\n", 2, "second config"},
        {"config dir\n", 1, "key=value"},
        {"config colour=blue\n", 1, "not colour"},
        {"conference A\r\nmessage 1\r\nbogus\r\n", 3, "unknown line"},
    };
    for (const Case& c : cases) {
        ParsedDescription parsed = parseBaseDescription(c.text);
        // ASSERT, since the next lines dereference the error; a case that parses without one
        // therefore ends the test, and the cases after it are not run.
        ASSERT_TRUE(parsed.error) << c.text;
        EXPECT_EQ(parsed.error->line, c.line) << c.text;
        EXPECT_NE(parsed.error->reason.find(c.reasonHas), std::string::npos)
            << c.text << " gave: " << parsed.error->reason;
    }
}

// The demo is what a first-time user sees, so it must keep showing every feature of the reader.
TEST(BaseDescription, DemoBaseShowsWhatTheReaderDoes) {
    // The macro has to be a string literal, as it is joined to the path at compile time. An
    // absolute path there makes the test independent of the working directory.
    std::ifstream file(VEYOMR_SOURCE_DIR "/demo/demo-base.txt", std::ios::binary);
    ASSERT_TRUE(file) << "demo/demo-base.txt is missing";
    // Braces, because with parentheses this line would declare a function.
    std::string text{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    ParsedDescription parsed = parseBaseDescription(text);
    ASSERT_FALSE(parsed.error) << parsed.error->line << ": " << parsed.error->reason;
    const BaseSpec& base = parsed.base;

    // make run opens the base from inside the directory it was built into, with write-back on.
    ASSERT_EQ(base.configLines.size(), 4u);
    EXPECT_EQ(base.configLines[1], "");
    EXPECT_EQ(base.configLines[3], "Y");

    // Each flag is gathered with |= over the whole base, so a feature may appear in whichever
    // conference or message suits it.
    bool emptyConference = false, singleMessage = false, morethanTwoPages = false;
    bool fortyCharacterName = false, wideLine = false, longMessage = false, reply = false;
    bool initialsQuote = false, braceQuote = false;
    unsigned flagsSeen = 0;
    for (const ConferenceSpec& conference : base.conferences) {
        emptyConference |= conference.messages.empty();
        singleMessage |= conference.messages.size() == 1;
        // The message list shows 15 records a page, so two pages hold 30 and a third needs at
        // least 31.
        morethanTwoPages |= conference.messages.size() > 30;
        fortyCharacterName |= conference.name.size() == 40;
        for (const MessageSpec& message : conference.messages) {
            flagsSeen |= message.flags;
            reply |= message.replyTo != 0;
            // A date such as 12-22-26 14:30 is 8 + 1 + 5 = 14 characters, one fewer than the slot
            // holds.
            EXPECT_EQ(message.date.size(), 14u) << message.number;
            std::size_t lines = std::count(message.text.begin(), message.text.end(), '\r');
            longMessage |= lines > 45;
            std::size_t start = 0;
            // Walks the text by its CRs: start moves just past the one found, and bytes after the
            // last CR are not looked at.
            for (std::size_t end; (end = message.text.find('\r', start)) != std::string::npos;
                 start = end + 1) {
                std::string line = message.text.substr(start, end - start);
                wideLine |= line.size() > 80;
                // rfind with position 0 can match at the start alone, so this is a starts-with
                // test.
                braceQuote |= line.rfind('}', 0) == 0 || line.rfind(" }", 0) == 0;
                std::size_t mark = line.find('>');
                // Matches a line like DW> text: the first > has two to four characters before it,
                // all of them capitals. Without a > the limit of 4 already fails, so begin() +
                // mark is not formed outside the line.
                initialsQuote |= mark >= 2 && mark <= 4 && mark != std::string::npos &&
                                 std::all_of(line.begin(), line.begin() + mark, ::isupper);
            }
        }
    }
    EXPECT_TRUE(emptyConference);
    EXPECT_TRUE(singleMessage);
    EXPECT_TRUE(morethanTwoPages);
    EXPECT_TRUE(fortyCharacterName);
    EXPECT_TRUE(wideLine);
    EXPECT_TRUE(longMessage);
    EXPECT_TRUE(reply);
    EXPECT_TRUE(initialsQuote);
    EXPECT_TRUE(braceQuote);
    // The mask keeps the six named flags, 1 to 32, so a message that also sets 64 or 128 does not
    // fail the check.
    EXPECT_EQ(flagsSeen & 63, 63u) << "every status flag appears";
}
