// "/" in the conference list: the board searched, the list of messages found, the reader opened
// on them with "n" and "N" across conferences, and the pointers written for each conference read.
#include <gtest/gtest.h>

#include "program_run.h"

namespace {

MessageSpec message(std::int32_t number, std::string subject, std::string text = "line\r") {
    MessageSpec m{number, "Ann", "All", std::move(subject)};
    m.text = std::move(text);
    return m;
}

// "modem" in conference 1's record 2, conference 2's records 1 and 3, nowhere in conference 3,
// and in conference 4's record 1; every sysop pointer at 0 but conference 4's at 400.
BaseSpec boardWithModems() {
    BaseSpec base;
    base.conferences.push_back({"Chat", 0, 0, {message(101, "hello"), message(102, "my modem")}});
    base.conferences.push_back({"Modems",
                                0,
                                0,
                                {message(201, "Modem init"), message(202, "other"),
                                 message(203, "x", "the line\rsaid MODEM\r")}});
    base.conferences.push_back({"Games", 0, 0, {message(301, "none here")}});
    base.conferences.push_back({"Last", 0, 400, {message(401, "a modem too")}});
    return base;
}

std::vector<Key> findKeys(const std::string& text) {
    std::vector<Key> keys{plainKey('/')};
    for (char c : text)
        keys.push_back(plainKey(static_cast<unsigned char>(c)));
    keys.push_back(keyEnter);
    return keys;
}

struct ResultsRun : ProgramRun {
    BoardDir board{"board-with-modems"};
    void press(const std::vector<Key>& keys) {
        for (const Key& key : keys)
            backend.press(key);
    }
    void startOn(const BaseSpec& base = boardWithModems()) { start(board, base, true); }
    // The title row without the blanks that centre it.
    std::string title() const {
        std::string row = shownText(1);
        std::size_t first = row.find_first_not_of(' ');
        if (first == std::string::npos) return "";
        return row.substr(first, row.find_last_not_of(' ') - first + 1);
    }
    std::int32_t pointer(int conference) const {
        std::string users = board.read("USERS.SPM");
        std::size_t at = static_cast<std::size_t>(conference - 1) * 13;
        std::uint32_t value = 0;
        for (int i = 3; i >= 0; --i)
            value = (value << 8) | static_cast<unsigned char>(users[at + i]);
        return static_cast<std::int32_t>(value);
    }
};

} // namespace

TEST(FindResults, ListsTheMessagesFoundInConferenceOrder) {
    ResultsRun r;
    r.press(findKeys("modem"));
    r.startOn();
    EXPECT_EQ(r.shownLayer(), Layer::list);
    EXPECT_EQ(r.title(), "modem  4 found");
    EXPECT_EQ(r.shownText(2, 40, 55), "000001 of 000004");
    EXPECT_EQ(r.shownText(6, 7, 19), "   1      102");
    EXPECT_EQ(r.shownText(7, 7, 19), "   2      201");
    EXPECT_EQ(r.shownText(8, 7, 19), "   2      203");
    EXPECT_EQ(r.shownText(9, 7, 19), "   4      401");
    EXPECT_EQ(r.shownText(9, 50, 60), "a modem too");
    EXPECT_EQ(r.shownText(10, 7, 19), std::string(13, ' '));
    EXPECT_EQ(r.cell(Layer::list, 6, 40).bg, 3) << "the bar on the first";
}

TEST(FindResults, NothingFoundBeepsAndTheConferenceListComesBackAsItWas) {
    ResultsRun r;
    Page before;
    r.press({keyDown, keyDown});
    r.backend.then([&] { before = r.page(Layer::list); });
    r.press(findKeys("telefax"));
    r.startOn();
    EXPECT_EQ(r.backend.bells, 1);
    EXPECT_EQ(r.shownLayer(), Layer::list);
    EXPECT_EQ(r.page(Layer::list), before);
}

TEST(FindResults, TheListKeysMoveTheBarWithTheListsWrapsAndEscGoesBack) {
    struct Case {
        const char* name;
        std::vector<Key> keys;
        std::string counter;
    } cases[] = {
        {"Down", {keyDown}, "000002"},
        {"Up wraps to the last", {keyUp}, "000004"},
        {"End", {keyEnd}, "000004"},
        {"Down past the last wraps", {keyEnd, keyDown}, "000001"},
        {"PgDn on one page", {keyPgDn}, "000001"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ResultsRun r;
        r.press(findKeys("modem"));
        r.press(c.keys);
        r.startOn();
        EXPECT_EQ(r.shownText(2, 40, 45), c.counter);
    }
    ResultsRun r;
    r.press({keyDown, keyDown});
    r.press(findKeys("modem"));
    r.press({keyDown, keyEsc});
    r.startOn();
    EXPECT_EQ(r.shownText(1, 1, 80).find("found"), std::string::npos) << "the conference list";
    EXPECT_EQ(r.cell(Layer::list, 8, 40).bg, 3) << "on the row it stood on";
}

TEST(FindResults, TheReaderStepsThroughTheMessagesFoundIntoOtherConferences) {
    struct Case {
        const char* name;
        std::vector<Key> keys; // in the reader opened on the first found
        std::string number;    // the message shown
        int bells;
    } cases[] = {
        {"Enter opens the first found", {}, "102", 0},
        {"n goes into the next conference", {plainKey('n')}, "201", 0},
        {"F3 as n", {keyF3, keyF3}, "203", 0},
        {"n across a conference without any",
         {plainKey('n'), plainKey('n'), plainKey('n')},
         "401",
         0},
        {"n past the last beeps",
         {keyEnd, plainKey('n'), plainKey('n'), plainKey('n'), plainKey('n')},
         "401",
         1},
        {"N before the first beeps", {plainKey('N')}, "102", 1},
        {"N goes back", {plainKey('n'), plainKey('n'), plainKey('N')}, "201", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ResultsRun r;
        r.press(findKeys("modem"));
        r.press({keyEnter});
        r.press(c.keys);
        r.startOn();
        EXPECT_EQ(r.shownLayer(), Layer::reader);
        EXPECT_EQ(r.shownText(6, 10, 10 + static_cast<int>(c.number.size()) - 1), c.number);
        EXPECT_EQ(r.backend.bells, c.bells);
    }
}

// A "/" in the reader opened from the list finds its text in the conference on screen, as in any
// reader, and "n" and "N" then find that text; the list keeps its own text and title, and back
// on it "n" and "N" step through the messages found again.
TEST(FindResults, AfterASlashInTheReaderNAndShiftNFindItsTextInTheConference) {
    struct Case {
        const char* name;
        std::vector<Key> keys; // in the reader opened on the second found, 201
        std::string number;    // the message shown
    } cases[] = {
        {"/ opens the next that holds its text", {}, "202"},
        {"n finds it again", {plainKey('n')}, "203"},
        {"n goes round the conference", {plainKey('n'), plainKey('n')}, "201"},
        {"N finds it backwards", {plainKey('N')}, "201"},
        {"back on the list, n steps through the found", {keyEsc, keyEnter, plainKey('n')}, "203"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ResultsRun r;
        r.press(findKeys("modem"));
        r.press({keyDown, keyEnter});
        r.press(findKeys("line")); // every message's text holds it
        r.press(c.keys);
        r.startOn();
        EXPECT_EQ(r.shownLayer(), Layer::reader);
        EXPECT_EQ(r.shownText(6, 10, 12), c.number);
        EXPECT_EQ(r.backend.bells, 0);
    }
    ResultsRun r;
    r.press(findKeys("modem"));
    r.press({keyDown, keyEnter});
    r.press(findKeys("line"));
    r.press({keyEsc});
    r.startOn();
    EXPECT_EQ(r.shownLayer(), Layer::list);
    EXPECT_EQ(r.title(), "modem  4 found");
}

// Back from the reader the bar stands on the message shown, when it is one found, else on the
// one opened last; moving past the ends of its conference comes back too.
TEST(FindResults, BackFromTheReaderTheBarStandsOnTheMessageShown) {
    struct Case {
        const char* name;
        std::vector<Key> keys;
        std::string counter;
    } cases[] = {
        {"Esc on a message found", {keyEnter, plainKey('n'), plainKey('n'), keyEsc}, "000003"},
        {"Esc after moving off it", {keyDown, keyEnter, keyRight, keyEsc}, "000002"},
        {"past the end of its conference", {keyEnter, keyRight}, "000001"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ResultsRun r;
        r.press(findKeys("modem"));
        r.press(c.keys);
        r.startOn();
        EXPECT_EQ(r.shownLayer(), Layer::list);
        EXPECT_EQ(r.shownText(2, 40, 45), c.counter);
        EXPECT_EQ(r.cell(Layer::list, 5 + std::stoi(c.counter), 6).ch, 251) << "shown read";
    }
}

// Each conference read this way gets its own pointer, raised only, written when the reader is
// left and when "n" or "N" leaves it for another conference.
TEST(FindResults, ThePointerOfEachConferenceReadIsWrittenAndNeverLowered) {
    ResultsRun r;
    r.press(findKeys("modem"));
    r.press({keyEnter, plainKey('n'), plainKey('n'), plainKey('n'), keyEsc});
    r.startOn();
    EXPECT_EQ(r.pointer(1), 102);
    EXPECT_EQ(r.pointer(2), 203);
    EXPECT_EQ(r.pointer(3), 0);
    EXPECT_EQ(r.pointer(4), 401);

    ResultsRun lower;
    lower.press(findKeys("modem"));
    lower.press({keyEnd, keyEnter, keyEsc});
    BaseSpec base = boardWithModems();
    base.conferences[3].lastRead = 900;
    lower.startOn(base);
    EXPECT_EQ(lower.pointer(4), 900);
}

// A search stopped with Esc lists what it found until then, and its title says the list is only
// part of what the board holds; "/" on the list then searches the whole board again.
TEST(FindResults, ASearchStoppedWithEscSaysSoAndSlashSearchesTheWholeBoardAgain) {
    BaseSpec base = boardWithModems();
    for (int i = 0; i < 3000; ++i)
        base.conferences[2].messages.push_back(message(1000 + i, "none"));
    ResultsRun r;
    r.backend.then([&] { r.backend.steadyStepMs = 600; });
    r.press(findKeys("modem"));
    r.press({keyEsc});
    // The search polls the keys as it goes, so the list it leaves is read from what was shown
    // rather than from a step of the script, which a poll may run before the search ends.
    r.backend.then([&] { r.backend.steadyStepMs = 0; });
    r.press(findKeys(""));
    r.startOn(base);
    bool noticeShown = false;
    std::string stoppedTitle;
    for (const Page& page : r.backend.presentedPages) {
        std::string notice, title;
        for (int column = 1; column <= screenColumns; ++column) {
            notice += static_cast<char>(page.at(11, column).ch);
            title += static_cast<char>(page.at(1, column).ch);
        }
        noticeShown = noticeShown || notice.find("Searching conference") != std::string::npos;
        if (stoppedTitle.empty() && title.find("(stopped)") != std::string::npos)
            stoppedTitle = title.substr(title.find_first_not_of(' '));
    }
    while (!stoppedTitle.empty() && stoppedTitle.back() == ' ')
        stoppedTitle.pop_back();
    EXPECT_TRUE(noticeShown);
    EXPECT_TRUE(stoppedTitle.starts_with("modem  ")) << stoppedTitle;
    EXPECT_TRUE(stoppedTitle.ends_with(" found (stopped)")) << stoppedTitle;
    EXPECT_EQ(stoppedTitle.find("4 found"), std::string::npos) << "stopped before the end";
    EXPECT_EQ(r.shownLayer(), Layer::list);
    EXPECT_EQ(r.title(), "modem  4 found");
}

TEST(FindResults, SlashOnTheListSearchesTheWholeBoardForTheTextTyped) {
    struct Case {
        const char* name;
        std::string typed; // into the Find box, which offers "modem"
        std::string title;
        std::string counter;
        int bells;
    } cases[] = {
        {"the same text again", "", "modem  4 found", "000001", 0},
        {"another text", "hello", "hello  1 found", "000001", 0},
        {"nothing found keeps the list", "telefax", "modem  4 found", "000002", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ResultsRun r;
        Page before;
        r.press(findKeys("modem"));
        r.press({keyDown});
        r.backend.then([&] { before = r.page(Layer::list); });
        r.press(findKeys(c.typed));
        r.startOn();
        EXPECT_EQ(r.shownLayer(), Layer::list);
        EXPECT_EQ(r.title(), c.title);
        EXPECT_EQ(r.shownText(2, 40, 45), c.counter);
        EXPECT_EQ(r.backend.bells, c.bells);
        if (c.bells != 0) {
            EXPECT_EQ(r.page(Layer::list), before);
        }
    }
}

// A message found whose record the board has cut off since the search is not there to read:
// Enter on it beeps and the list stays, and "n" and "N" in the reader pass over it.
TEST(FindResults, AMessageFoundWhoseRecordWasCutOffSinceIsNotOpened) {
    struct Case {
        const char* name;
        std::vector<Key> keys; // on the list, conference 2 cut to its first record, 201
        Layer layer;
        int row, first;
        std::string shown;
        int bells;
    } cases[] = {
        {"Enter beeps and the list stays",
         {keyDown, keyDown, keyEnter},
         Layer::list,
         2,
         40,
         "000003",
         1},
        {"n passes over it", {keyDown, keyEnter, plainKey('n')}, Layer::reader, 6, 10, "401", 0},
        {"N passes over it", {keyEnd, keyEnter, plainKey('N')}, Layer::reader, 6, 10, "201", 0},
        {"n with none after it beeps",
         {keyDown, keyEnter, plainKey('n'), plainKey('n')},
         Layer::reader,
         6,
         10,
         "401",
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ResultsRun r;
        r.press(findKeys("modem"));
        r.backend.then([&] {
            std::string header = r.board.read("M0002.HDR");
            r.board.write("M0002.HDR", header.substr(0, 1024));
        });
        r.press(c.keys);
        r.startOn();
        EXPECT_EQ(r.shownLayer(), c.layer);
        EXPECT_EQ(r.shownText(c.row, c.first, c.first + static_cast<int>(c.shown.size()) - 1),
                  c.shown);
        EXPECT_EQ(r.backend.bells, c.bells);
    }
}

TEST(FindResults, F1AndQuestionMarkShowTheirWindowsAndAnyKeyClosesThem) {
    for (const Key& key : {keyF1, plainKey('?')}) {
        ResultsRun r;
        Page list;
        r.press(findKeys("modem"));
        r.backend.then([&] { list = r.page(Layer::list); });
        r.press({key});
        std::string title;
        r.backend.then([&] {
            for (int row = 1; row <= screenRows; ++row)
                title += r.shownText(row);
        });
        r.press({keyEsc});
        r.startOn();
        EXPECT_NE(title.find(key == keyF1 ? " Help " : " More Keys "), std::string::npos);
        EXPECT_EQ(r.shownLayer(), Layer::list);
        EXPECT_EQ(r.page(Layer::list), list);
    }
}

// A board file that cannot be read during the search ends the program with its one line, as
// every failing board file does.
TEST(FindResults, ABoardFileThatCannotBeReadEndsTheSearchWithItsLine) {
    ResultsRun r;
    r.backend.then([&] {
        std::filesystem::remove(r.board.path / "M0002.TXT");
        std::filesystem::create_directory(r.board.path / "M0002.TXT");
    });
    r.press(findKeys("modem"));
    r.startOn();
    EXPECT_TRUE(r.ended);
    EXPECT_EQ(r.status, 1);
    ASSERT_TRUE(r.backend.failure.has_value());
    EXPECT_EQ(*r.backend.failure, "veyomr: " + r.board.prefix() + "M0002.TXT: Is a directory");
}
