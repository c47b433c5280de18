// The reader's keys, its two exits and the last-read write-back on each of them.
#include <gtest/gtest.h>

#include <filesystem>

#include "reader_fixture.h"

namespace {

// The unnamed namespace keeps this helper local to the file, so the one of the same name in the
// screen tests does not clash with it at link time.
BaseSpec baseOf(ConferenceSpec conference) {
    BaseSpec base;
    base.conferences.push_back(std::move(conference));
    return base;
}

// Numbers run from 1 in record order, so the number on screen is also the record's place, which
// the movement tests rely on.
ConferenceSpec conferenceOfLineCounts(const std::vector<int>& lineCounts) {
    ConferenceSpec conference{"Pages"};
    int number = 1;
    for (int lines : lineCounts) {
        MessageSpec message{number++};
        message.text = numberedLines(lines);
        conference.messages.push_back(message);
    }
    return conference;
}

// The message on screen, read from row 6: its number.
std::string shownNumber(const Harness& h) {
    // From column 10 the row reads like "1 (1 of 2)", and the text before the first blank is the
    // number.
    std::string row = h.shownText(6, 10);
    return row.substr(0, row.find(' '));
}

std::string firstTextRow(const Harness& h) {
    std::string row = h.shownText(9);
    // On a blank row find_last_not_of gives npos, and adding 1 wraps it to 0, so the result is an
    // empty string. The case with no lines expects exactly that.
    return row.substr(0, row.find_last_not_of(' ') + 1);
}

} // namespace

TEST(ReaderPaging, PagesInBlocksOfFifteenAndEnterMovesOnFromTheLastPage) {
    struct Case {
        const char* name;
        int lines; // of message 1; message 2 has 3
        std::vector<Key> keys;
        std::string number; // the message then on screen
        std::string row9;
        int bells;
    } cases[] = {
        {"15 lines: one page, PgDn does nothing", 15, {keyPgDn}, "1", "line 1", 0},
        {"16 lines: the second page shows line 16 alone", 16, {keyPgDn}, "1", "line 16", 0},
        {"16 lines: PgDn twice stays on the last page", 16, {keyPgDn, keyPgDn}, "1", "line 16", 0},
        {"PgUp on the first page does nothing", 16, {keyPgUp}, "1", "line 1", 0},
        {"PgUp comes back to the first page", 31, {keyPgDn, keyPgDn, keyPgUp}, "1", "line 16", 0},
        {"Enter pages like PgDn", 31, {keyEnter, keyEnter}, "1", "line 31", 0},
        {"Enter on the last page opens the next message",
         16,
         {keyEnter, keyEnter},
         "2",
         "line 1",
         0},
        {"Enter on a single page opens the next message", 15, {keyEnter}, "2", "line 1", 0},
        {"no lines: Enter opens the next message", 0, {keyEnter}, "2", "line 1", 0},
        {"no lines: PgDn does nothing", 0, {keyPgDn}, "1", "", 0},
        {"a new message starts on its first page",
         16,
         {keyPgDn, keyRight, keyLeft},
         "1",
         "line 1",
         0},
        {"Up, Down and letters do nothing",
         16,
         {keyUp, keyDown, Key("x"), keyDel},
         "1",
         "line 1",
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ReaderRun r("messages-of-lines", baseOf(conferenceOfLineCounts({c.lines, 3})));
        for (const Key& key : c.keys)
            r.backend.press(key);
        r.read(1);
        // The script ran out while the reader was waiting for a key, so no exit is recorded and
        // the reader's screen is still there to be read.
        EXPECT_FALSE(r.exit.has_value());
        EXPECT_EQ(shownNumber(r), c.number);
        EXPECT_EQ(firstTextRow(r), c.row9);
        EXPECT_EQ(r.backend.bells, c.bells);
    }
}

TEST(ReaderPaging, ReachesEveryLineOfAVeryLongText) {
    // 250 lines of 150 bytes: past 200 lines and past 32,767 bytes.
    MessageSpec message{1};
    // With its CR each line takes 151 bytes, 37,750 in all, so an offset kept in a signed 16-bit
    // number would overflow before the end.
    for (int i = 1; i <= 250; ++i) {
        std::string line = "line " + std::to_string(i);
        message.text += line + std::string(150 - line.size(), '.') + "\r";
    }
    ConferenceSpec conference{"Long"};
    conference.messages = {message};
    ReaderRun r("text-of-250-lines", baseOf(conference));
    for (int page = 1; page < 17; ++page)
        r.backend.press(keyPgDn);
    r.read(1);
    EXPECT_EQ(r.shownText(9, 1, 9), "line 241.");
    EXPECT_EQ(r.shownText(18, 1, 9), "line 250.");
    EXPECT_EQ(r.shownText(19), std::string(80, ' '));
}

// An empty exit means the reader is still open when the script ends, and the number on screen is
// then checked. Otherwise the kind of exit is checked: moving past either end gives pastEnd, Esc
// gives esc.
TEST(ReaderMoves, MovesByPositionAndLeavesPastEitherEnd) {
    struct Case {
        const char* name;
        int messages, start;
        std::vector<Key> keys;
        std::optional<ReaderEnd> exit;
        std::string number; // on screen when still reading
    } cases[] = {
        {"Right", 3, 2, {keyRight}, std::nullopt, "3"},
        {"Left", 3, 2, {keyLeft}, std::nullopt, "1"},
        {"Home", 3, 2, {keyHome}, std::nullopt, "1"},
        {"End", 3, 2, {keyEnd}, std::nullopt, "3"},
        {"Right on the last leaves", 3, 3, {keyRight}, ReaderEnd::pastEnd, ""},
        {"Left on the first leaves", 3, 1, {keyLeft}, ReaderEnd::pastEnd, ""},
        {"Enter on the last page of the last leaves",
         3,
         3,
         {keyPgDn, keyEnter},
         ReaderEnd::pastEnd,
         ""},
        {"one message: Right leaves", 1, 1, {keyRight}, ReaderEnd::pastEnd, ""},
        {"one message: Left leaves", 1, 1, {keyLeft}, ReaderEnd::pastEnd, ""},
        {"one message: Enter on its last page leaves",
         1,
         1,
         {keyEnter, keyEnter},
         ReaderEnd::pastEnd,
         ""},
        {"one message: Home reopens it", 1, 1, {keyPgDn, keyHome}, std::nullopt, "1"},
        {"one message: End reopens it", 1, 1, {keyEnd}, std::nullopt, "1"},
        {"Esc goes back to the list", 3, 2, {keyRight, keyEsc}, ReaderEnd::esc, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Twenty lines make two pages, so Enter has to be pressed twice to leave a message from
        // its first page: once to turn the page and once to move on.
        std::vector<int> lines(static_cast<std::size_t>(c.messages), 20);
        ReaderRun r("messages-of-20-lines", baseOf(conferenceOfLineCounts(lines)));
        for (const Key& key : c.keys)
            r.backend.press(key);
        r.read(c.start);
        EXPECT_EQ(r.exit, c.exit);
        // After an exit the list's layer is showing again, so row 6 holds no message number to
        // read.
        if (!c.exit) {
            EXPECT_EQ(shownNumber(r), c.number);
        }
    }
}

TEST(ReaderExits, EscPutsTheListOnTheMessageLastShown) {
    ReaderRun r("forty-messages", baseOf(conferenceOfLineCounts(std::vector<int>(40, 1))));
    // From record 16 the keys lead to 17, 18, 40 and 39, and Esc leaves from 39. The list shows 15
    // messages a page, so record 39 is page 3, row 9: 2 * 15 + 9.
    r.backend.press({keyRight, keyRight, keyEnd, keyLeft, keyEsc});
    r.read(16);
    // The checks below describe the state after a normal exit, so the test stops here if there was
    // none.
    ASSERT_EQ(r.exit, ReaderEnd::esc);
    EXPECT_EQ(r.conference.position.page, 3);
    EXPECT_EQ(r.conference.position.row, 9);
    EXPECT_EQ(currentIndex(r.conference.position), 39);
    // The list's own layer is shown again with its text unchanged, since the reader drew on a
    // layer of its own.
    EXPECT_EQ(r.shownLayer(), Layer::list);
    EXPECT_EQ(r.shownText(1, 1, 16), listMarker);
    // The list goes on with its file and its index, read marks included.
    EXPECT_GE(r.conference.headers.file.descriptor, 0);
    EXPECT_EQ(r.conference.index.count(), 40);
    // The marks count from 0: entry 15 is record 16, where reading began, and entry 38 is record
    // 39. Entry 19 is record 20, which End jumped over, so it stays unmarked.
    EXPECT_EQ(r.conference.index.readMarks[15], readMarkCharacter);
    EXPECT_EQ(r.conference.index.readMarks[38], readMarkCharacter);
    EXPECT_EQ(r.conference.index.readMarks[19], noMark);
}

// Past either end the reader says so, back on the opener's layer; the message list then closes
// the conference and the list of messages found shows its list again (see their tests).
TEST(ReaderExits, MovingPastEitherEndSaysSoOnTheOpenersLayer) {
    ReaderRun r("three-messages", baseOf(conferenceOfLineCounts({1, 1, 1})));
    // Record 3 is the last, so this one key leaves the reader.
    r.backend.press(keyRight);
    r.read(3);
    EXPECT_EQ(r.exit, ReaderEnd::pastEnd);
    EXPECT_EQ(r.shownLayer(), Layer::list);
    EXPECT_EQ(r.shownText(1, 1, 16), listMarker);
    // The move that failed does not change the position: it stays on the last message shown and
    // does not go on to 4.
    EXPECT_EQ(currentIndex(r.conference.position), 3);
}

TEST(ReaderSearch, PlusAndMinusFollowTheExactSubject) {
    // Records 1, 6 and 8 match exactly. Record 5 is uneven: opened, it searches for "Modem", the
    // text before its CR, yet a search from another record passes it over, because the stored
    // subject is compared with the CR and the tail included.
    const std::vector<std::string> subjects = {"Modem",    "Re: Modem", "modem", "Modem ",
                                               "Modem\rx", "Modem",     "Other", "Modem"};
    struct Case {
        const char* name;
        int start;
        Key key;
        std::string number;
        int bells;
    } cases[] = {
        {"+ skips a reply prefix, another case, a trailing blank and a CR", 1, "+", "6", 0},
        {"+ goes on to the next match", 6, "+", "8", 0},
        {"- goes back the same way", 8, "-", "6", 0},
        {"- skips the same records backwards", 6, "-", "1", 0},
        {"+ on the last message beeps", 8, "+", "8", 1},
        {"- on the first message beeps", 1, "-", "1", 1},
        {"+ with no later match beeps", 7, "+", "7", 1},
        {"a subject holding a CR searches for the text before it", 5, "-", "1", 0},
        {"a subject holding a CR searches forward too", 5, "+", "6", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ReaderRun r("subjects", baseOf(conferenceOfSubjects(subjects)));
        r.backend.press(c.key);
        r.read(c.start);
        EXPECT_EQ(shownNumber(r), c.number);
        // A search that succeeds is silent and one that fails beeps once, so the count also shows
        // that the key was taken as a search.
        EXPECT_EQ(r.backend.bells, c.bells);
    }
}

TEST(ReaderSearch, ABeepLeavesTheScreenAsItWas) {
    ReaderRun r("subjects", baseOf(conferenceOfSubjects({"One", "Two"})));
    Page before;
    // The messages have no text, so PgDn changes nothing, and the page noted next is the first
    // screen of message 1.
    r.backend.press(keyPgDn);
    r.backend.then([&] { before = r.page(Layer::reader); });
    // The four searches fail for different reasons: the other subject differs, no message is
    // marked in either direction, and nothing comes before record 1. Each one beeps, which makes
    // four bells.
    r.backend.press({"+", ">", "<", "-"});
    r.read(1);
    EXPECT_EQ(r.backend.bells, 4);
    EXPECT_EQ(r.page(Layer::reader), before);
}

TEST(ReaderSearch, GreaterAndLessFollowTheMarks) {
    struct Case {
        const char* name;
        int start;
        Key key;
        std::string number;
        int bells;
    } cases[] = {
        {"> finds the next mark, passing a cleared one", 1, ">", "4", 0},
        {"> with no later mark beeps", 4, ">", "4", 1},
        {"< finds the previous mark", 6, "<", "4", 0},
        {"< passes the cleared mark and the unmarked", 4, "<", "1", 0},
        {"< on the first beeps", 1, "<", "1", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ReaderRun r("six-messages", baseOf(conferenceOfSubjects({"a", "b", "c", "d", "e", "f"})));
        std::vector<std::uint8_t>& marks = r.conference.index.selectMarks;
        // The entries count from 0, so records 1 and 4 are marked and record 3 holds a blank. A
        // search that took any value other than noMark for a mark could stop on record 3.
        marks[0] = selectMarkCharacter;
        marks[2] = ' '; // marked in the list, then cleared
        marks[3] = selectMarkCharacter;
        r.backend.press(c.key);
        r.read(c.start);
        EXPECT_EQ(shownNumber(r), c.number);
        EXPECT_EQ(r.backend.bells, c.bells);
        // Passing over a cleared mark must leave the blank in place, as the search just reads the
        // marks.
        EXPECT_EQ(marks[2], ' ');
    }
}

// The number typed is looked up among the message numbers, not the positions. Enter and Esc both
// accept what is in the field. An empty field closes the prompt silently, whereas text that yields
// no known number beeps and keeps the current message.
TEST(ReaderGoto, AltGOpensTheFirstMessageOfTheNumberTyped) {
    struct Case {
        const char* name;
        std::string typed;
        Key closing;
        std::string number;
        int position; // in row 6
        int bells;
    } cases[] = {
        {"a number with Enter", "30", keyEnter, "30", 3, 0},
        {"a number with Esc", "30", keyEsc, "30", 3, 0},
        {"a number two records hold opens the first", "20", keyEnter, "20", 2, 0},
        {"an empty field does nothing", "", keyEnter, "10", 1, 0},
        {"an empty field with Esc does nothing", "", keyEsc, "10", 1, 0},
        {"a number no record holds beeps", "25", keyEnter, "10", 1, 1},
        {"leading blanks are skipped", "  40", keyEnter, "40", 5, 0},
        {"a text that begins with no number means 0", "x", keyEnter, "10", 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ConferenceSpec conference{"Numbers"};
        // The numbers sit at records 1 to 5 in this order, with 20 at both 2 and 4. Number and
        // position differ throughout, so row 6 shows which record was really opened.
        for (int number : {10, 20, 30, 20, 40})
            conference.messages.push_back(MessageSpec{number});
        ReaderRun r("numbers-10-to-40", baseOf(conference));
        bool promptShown = false;
        r.backend.press(keyAltG);
        // The prompt is gone by the time read() returns, so it has to be looked at from within the
        // script, between Alt-G and the typing.
        r.backend.then([&] {
            promptShown = r.shownLayer() == Layer::readerOverlay &&
                          r.shownText(13, 23, 37) == "Message Number:";
        });
        r.backend.type(c.typed);
        r.backend.press(c.closing);
        r.read(1);
        EXPECT_TRUE(promptShown);
        EXPECT_EQ(r.shownLayer(), Layer::reader);
        // The prompt shows the cursor for typing, and the reader must have it hidden again
        // afterwards.
        EXPECT_FALSE(r.console.cursor.visible);
        EXPECT_EQ(shownNumber(r), c.number);
        // The position follows the number, a blank and a parenthesis. For "30 (3 of 5)" the number
        // starts in column 10, and 10 + 2 + 2 puts the 3 in column 14.
        int positionColumn = 10 + static_cast<int>(c.number.size()) + 2;
        EXPECT_EQ(r.shownText(6, positionColumn, positionColumn), std::to_string(c.position));
        EXPECT_EQ(r.backend.bells, c.bells);
        // The box is gone: rows 12 to 14 hold the text area again.
        EXPECT_EQ(r.shownText(13), std::string(80, ' '));
    }
}

TEST(ReaderGoto, ReadShowsNThenYAfterComingBack) {
    ReaderRun r("three-messages", baseOf(conferenceOfSubjects({"a", "b", "c"})));
    std::vector<std::string> read;
    // The lambda holds references to the run and the vector, and it is called while read() runs,
    // so both have to be declared before it and live until then.
    auto note = [&] { read.push_back(r.shownText(1, 80)); };
    r.backend.then(note);
    r.backend.press(keyAltG);
    r.backend.type("3");
    r.backend.press(keyEnter);
    r.backend.then(note);
    r.backend.press(keyAltG);
    r.backend.type("1");
    r.backend.press(keyEnter);
    r.backend.then(note);
    r.read(1);
    // Message 1 shows N at first, message 3 shows N on its only visit, and message 1 shows Y on
    // the way back. A jump by number thus sets the read mark just as a move by arrow key does.
    EXPECT_EQ(read, (std::vector<std::string>{"N", "N", "Y"}));
}

TEST(ReaderHelp, F1ShowsTheKeysAndAnyKeyClosesIt) {
    ReaderRun r("messages-of-lines", baseOf(conferenceOfLineCounts({20, 1})));
    Page reader;
    std::vector<std::string> rows;
    // The help is opened from the second page, so a reader that went back to the first page on
    // closing it would fail the page comparison at the end.
    r.backend.press(keyPgDn);
    r.backend.then([&] { reader = r.page(Layer::reader); });
    r.backend.press(keyF1);
    // The rows are gathered while the window is open and compared after the run, since the key
    // that closes it takes them off the screen.
    r.backend.then([&] {
        for (int row = 3; row <= 21; ++row)
            rows.push_back(r.shownText(row, 5, 75));
        EXPECT_EQ(r.shownLayer(), Layer::readerOverlay);
        // Column 12 lies within the parentheses of the first key line, which has its own brighter
        // colour, and column 15 is the first letter of the explanation. Row 4 is a section
        // heading, and column 31 of row 3 is where the title begins after 25 line characters.
        EXPECT_EQ(r.cell(Layer::readerOverlay, 5, 12).fg, 15);
        EXPECT_EQ(r.cell(Layer::readerOverlay, 5, 15).fg, 11);
        EXPECT_EQ(r.cell(Layer::readerOverlay, 4, 7).fg, 14);
        EXPECT_EQ(r.cell(Layer::readerOverlay, 3, 31).fg, 4);
    });
    r.backend.press(keyEsc); // only closes the window
    r.read(1);
    // A line of the window is 71 columns wide, 5 to 75: two bars around 69 characters. The text
    // starts one column in from the left bar and is padded with blanks.
    auto line = [&](const std::string& text) {
        std::string inner = " " + text;
        inner.resize(69, ' ');
        return "\xb3" + inner + "\xb3";
    };
    // There are 19 entries for rows 3 to 21. The top edge is 1 + 25 + 19 + 25 + 1 characters and
    // the bottom edge 1 + 27 + 15 + 27 + 1, both 71. The bytes 1A and 1B are the right and left
    // arrows of code page 437.
    std::vector<std::string> expected = {
        "\xda" + std::string(25, '\xc4') + " Reading Area Keys " + std::string(25, '\xc4') + "\xbf",
        line("MOVEMENTS"),
        line("(PgUp ) Page up one screen at a time to top of current message"),
        line("(PgDn ) Page down one screen at a time to bottom of current message"),
        line("(ENTER) Like PgDn but will go to next message if at the bottom"),
        line("(HOME ) First message in the current conference"),
        line("( END ) Last message in the current conference"),
        line("(  \x1a  ) Next message"),
        line("(  \x1b  ) Previous message"),
        line("(  +  ) Next message in current conference with same subject"),
        line("(  -  ) Previous message in current conference with same subject"),
        line("(  >  ) Next marked message"),
        line("(  <  ) Previous marked message"),
        line("COMMANDS"),
        line("(ALT-D) Drop to DOS"),
        line("(ALT-G) GOTO a specific message"),
        line("(ALT-S) Save message to disk"),
        line("( ESC ) Exit"),
        "\xc0" + std::string(27, '\xc4') + " Press any key " + std::string(27, '\xc4') + "\xd9",
    };
    EXPECT_EQ(rows, expected);
    EXPECT_FALSE(r.exit.has_value());
    EXPECT_EQ(r.shownLayer(), Layer::reader);
    // The window was drawn on the overlay, so the reader's layer must be the same cell for cell as
    // before F1.
    EXPECT_EQ(r.page(Layer::reader), reader);
}

TEST(ReaderShell, AltDRunsTheShellOnPageThreeAndComesBack) {
    ReaderRun r("messages-of-lines", baseOf(conferenceOfLineCounts({20, 1})));
    Page reader;
    // This is noted before the shell starts, to show that coming back restores the same page and
    // does not open the message anew.
    r.backend.then([&] { reader = r.page(Layer::reader); });
    r.backend.press(keyAltD);
    r.read(1);
    // The first recorded shell is read below, so the test has to stop here if none was started.
    ASSERT_EQ(r.backend.shells.size(), 1u);
    EXPECT_EQ(r.shownLayer(), Layer::reader);
    EXPECT_EQ(r.page(Layer::reader), reader);
    std::string hint = "Type EXIT to return to VeyOfflineMessageReader";
    std::string top;
    // By now the live screen is the reader's again, so the hint is read cell by cell from the page
    // the backend recorded with the shell.
    for (int column = 1; column <= static_cast<int>(hint.size()); ++column)
        top += static_cast<char>(r.backend.shells[0].page.at(1, column).ch);
    EXPECT_EQ(top, hint);
}

namespace {

// Five conferences, the fifth read, with every sysop entry's spare bytes filled so that a write
// past its 4 bytes would show.
BaseSpec fiveConferences(std::int32_t storedPointer) {
    BaseSpec base;
    for (int n = 1; n <= 5; ++n)
        base.conferences.push_back(ConferenceSpec{"Conference " + std::to_string(n)});
    // The pointer goes in twice: here for the value the fixture hands the reader as the highest
    // number read, and below as the bytes of the file. The two must agree at the start.
    base.conferences[4].lastRead = storedPointer;
    for (std::int32_t number : {100, 110, 120, 115})
        base.conferences[4].messages.push_back(MessageSpec{number});
    std::string users;
    // Each entry is a 4-byte pointer and 9 filler bytes, 13 in all, so the fifth one starts at
    // byte 4 * 13 = 52, the offset the tests below use. The filler runs from "b" to "f" and the
    // first four pointers from 1001 to 1004, so that damage can be traced to its entry.
    for (int n = 1; n <= 5; ++n)
        users += longBytes(n == 5 ? storedPointer : 1000 + n) +
                 std::string(9, static_cast<char>('a' + n));
    // Text after the last entry shows whether a write cuts the file short or touches what follows.
    users += "the rest of the board's file";
    base.rawUsers = users;
    return base;
}

} // namespace

// The file must differ from its earlier state in the four pointer bytes at most. The value written
// is the highest number shown or stored, not the last one shown: End goes from 120 to 115, and the
// write is still 120.
TEST(ReaderWriteBack, WritesOnlyTheEnteredConferencesPointerOnEitherExit) {
    struct Case {
        const char* name;
        std::vector<Key> keys;
        std::int32_t written;
    } cases[] = {
        {"Esc after reading up to 120", {keyRight, keyRight, keyEsc}, 120},
        {"Esc after only lower messages writes the stored pointer again", {keyEsc}, 100},
        {"leaving past the end", {keyRight, keyRight, keyEnd, keyRight}, 120},
        {"leaving before the first", {keyLeft}, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BaseSpec base = fiveConferences(100);
        ReaderRun r("five-conferences", base, 5, true);
        // The file is read after the fixture has built the board and before the reader runs, so
        // every later difference comes from the run.
        std::string before = r.board.read("USERS.SPM");
        for (const Key& key : c.keys)
            r.backend.press(key);
        r.read(1);
        ASSERT_TRUE(r.exit.has_value());
        std::string after = r.board.read("USERS.SPM");
        std::string expected = before;
        // The expected file is the old one with just bytes 52 to 55 replaced. Comparing it whole
        // also covers the other four entries, the filler and the length.
        expected.replace(52, 4, longBytes(static_cast<std::uint32_t>(c.written)));
        EXPECT_EQ(after, expected);
    }
}

TEST(ReaderWriteBack, NeverOpensThePointerFileWhenTheWriteBackIsOff) {
    BaseSpec base = fiveConferences(100);
    // Both settings are needed for a board without the file: the builder must not write its own,
    // and the prepared bytes must be dropped.
    base.writeUsersFile = false;
    base.rawUsers.reset();
    // One list leaves with Esc and the other past the end, so both exits are tried with the
    // write-back off.
    for (const std::vector<Key>& keys :
         {std::vector<Key>{keyRight, keyRight, keyEsc}, std::vector<Key>{keyEnd, keyRight}}) {
        ReaderRun r("five-conferences-no-pointer-file", base, 5, false);
        for (const Key& key : keys)
            r.backend.press(key);
        r.read(1);
        // Without a real exit the write-back point would not have been reached, and the missing
        // file would prove nothing.
        ASSERT_TRUE(r.exit.has_value());
        // A read-write open would have created it.
        EXPECT_FALSE(r.board.exists("USERS.SPM"));
    }
}

TEST(ReaderWriteBack, AnEndingProgramWritesThePointerFromAnyWait) {
    // The keys bring the reader to a particular wait, and the end then comes while it waits there.
    // The pointer has to be written however deep that wait is, be it a prompt, a window or a
    // notice.
    struct Case {
        const char* name;
        std::vector<Key> keys; // before the end comes
        bool failingShell = false;
    } cases[] = {
        {"the reader's own wait", {}},
        {"the help window", {keyF1}},
        {"the number prompt", {keyAltG, Key("1")}},
        {"the file-name box", {keyAltS, Key("A")}},
        {"the save failure notice", {keyAltS, Key("\x01"), keyEnter}},
        {"the shell's failure notice", {keyAltD}, true},
    };
    for (int status : {129, 130, 143}) {
        for (const Case& c : cases) {
            // The inner parentheses matter: c.name is a plain character pointer and cannot be
            // added to a string literal, so the std::string has to be formed first.
            SCOPED_TRACE(c.name + (" " + std::to_string(status)));
            ReaderRun r("five-conferences", fiveConferences(100), 5, true);
            // This is set for each case, since the failure notice appears only if the shell could
            // not be started.
            r.backend.shellResult.started = !c.failingShell;
            // Two moves from record 1 show 110 and then 120, so the pointer in memory is above the
            // stored 100 before the end comes.
            r.backend.press({keyRight, keyRight}); // up to 120
            for (const Key& key : c.keys)
                r.backend.press(key);
            r.backend.endWith(status);
            r.read(1);
            EXPECT_EQ(r.endingStatus, status);
            // The ending leaves runReader as an exception, so no exit value is stored and the
            // status is kept in its place.
            EXPECT_FALSE(r.exit.has_value());
            EXPECT_EQ(r.board.read("USERS.SPM").substr(52, 4), longBytes(120));
            // The position has followed the reader to record 3 although there was no ordinary
            // exit.
            EXPECT_EQ(currentIndex(r.conference.position), 3);
        }
    }
}

// Before, the board raising the pointer while the reader was open was undone on the way out.
TEST(ReaderWriteBack, APointerTheBoardRaisedWhileReadingIsNotMovedBack) {
    // Esc and Left from the first message take the two different exits, and both must respect the
    // newer value in the file.
    for (const Key& leave : {keyEsc, keyLeft}) {
        ReaderRun r("five-conferences-board-writes-meanwhile", fiveConferences(100), 5, true);
        r.backend.press(keyRight); // shows 110
        // This plays the board writing while the reader is open: the pointer becomes 2090 after
        // the reader has read 110. Writing 110 on the way out would lose the board's value, so the
        // value in the file at that moment has to count.
        r.backend.then([&] {
            std::string users = r.board.read("USERS.SPM");
            users.replace(52, 4, longBytes(2090));
            r.board.write("USERS.SPM", users);
        });
        // Going back to 100 first also makes Left the key that leaves, since the reader then
        // stands on the first message.
        r.backend.press({keyLeft, leave}); // back on 100, then out
        r.read(1);
        ASSERT_TRUE(r.exit.has_value());
        EXPECT_EQ(r.board.read("USERS.SPM").substr(52, 4), longBytes(2090));
    }
}

// Before, a pointer write that failed on the way out of a signal replaced the signal's status
// with a file error; the signal is what ended the program and is what it reports.
TEST(ReaderWriteBack, AnEndingWhosePointerWriteFailsKeepsItsStatus) {
    BaseSpec base = fiveConferences(100);
    base.writeUsersFile = false;
    base.rawUsers.reset();
    ReaderRun r("five-conferences-pointer-file-a-directory", base, 5, true);
    // A directory of that name cannot be opened for writing, so the write-back fails whatever the
    // user's rights. It has to be made after the fixture has built the board and before the reader
    // runs.
    std::filesystem::create_directory(r.board.path / "USERS.SPM");
    // Showing 110 raises the pointer above the stored 100, so there is a new value to write when
    // the end comes.
    r.backend.press(keyRight);
    r.backend.endWith(143);
    // The fixture catches ProgramEnding and nothing else, so a file error taking its place would
    // come out of read() and fail here.
    EXPECT_NO_THROW(r.read(1));
    EXPECT_EQ(r.endingStatus, 143);
}
