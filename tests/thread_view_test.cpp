// "t" in the message list: the conference as threads in the list's look, the tree drawn before
// each subject, threads folded and opened, the bar kept between the view and the list, the
// reader stepping through the threads' order, and the marks shared with the list.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "program_run.h"

namespace {

const std::string tee = "\xc3\xc4";    // ├─
const std::string corner = "\xc0\xc4"; // └─
const std::string line = "\xb3 ";      // │ and a blank
const std::string gap = "  ";

// Record r (from 1) is numbered 100 + r with the subject "S" and its number; `answers[r - 1]` is
// the record it replies to (0 none, -1 a number no record carries, a record's own for itself).
ConferenceSpec threaded(const std::vector<int>& answers) {
    ConferenceSpec conference{"Threads"};
    for (std::size_t at = 0; at < answers.size(); ++at) {
        auto number = static_cast<std::int32_t>(101 + at);
        MessageSpec message{number, "Ann", "All", "S" + std::to_string(number)};
        message.replyTo = answers[at] == 0 ? 0 : answers[at] < 0 ? 9999 : 100 + answers[at];
        message.text = "text of " + std::to_string(number) + "\r";
        conference.messages.push_back(message);
    }
    conference.highNumber = 100 + static_cast<std::int32_t>(answers.size());
    return conference;
}

struct ThreadRun : ProgramRun {
    BoardDir board{"threads"};

    void press(const std::vector<Key>& keys) {
        for (const Key& key : keys)
            backend.press(key);
    }
    void startOn(const ConferenceSpec& conference, bool updateLastRead = false) {
        BaseSpec base;
        base.conferences.push_back(conference);
        start(board, base, updateLastRead);
    }
    // A list row's subject column, its blanks at the end taken off.
    std::string subject(int row) const {
        std::string text = shownText(listScreenRowOf(row), 56, 74);
        return text.erase(text.find_last_not_of(' ') + 1);
    }
    static int listScreenRowOf(int row) { return 5 + row; }
    std::string counter() const { return shownText(2, 40, 55); }
    // The number on the reader's header box.
    std::string readerNumber() const {
        std::string number = shownText(6, 10, 30);
        return number.substr(0, number.find(' '));
    }
};

const Key t = plainKey('t');
const Key c = plainKey('c');

} // namespace

// The tree in the subject column: a thread's first message at the margin, a reply after the
// lines of the levels above it and its own branch, two columns a level, cut to the column.
TEST(ThreadView, DrawsTheTreeBeforeEachSubject) {
    struct Case {
        const char* name;
        std::vector<int> answers;
        std::vector<std::string> subjects; // the rows of the first page, in order
    } cases[] = {
        {"no replies", {0, 0, 0}, {"S101", "S102", "S103"}},
        {"replies in record order under their message",
         {0, 1, 1, 2},
         {"S101", tee + "S102", line + corner + "S104", corner + "S103"}},
        {"a reply to itself and one to a missing number start threads",
         {0, 2, -1, 1},
         {"S101", corner + "S104", "S102", "S103"}},
        {"a loop of two: its first record starts the thread", {2, 1}, {"S101", corner + "S102"}},
        {"a loop of three", {3, 1, 2}, {"S101", corner + "S102", gap + corner + "S103"}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        ThreadRun r;
        r.press({keyEnter, t});
        r.startOn(threaded(k.answers));
        std::vector<std::string> shown;
        for (int row = 1; row <= static_cast<int>(k.subjects.size()); ++row)
            shown.push_back(r.subject(row));
        EXPECT_EQ(shown, k.subjects);
        EXPECT_EQ(r.shownText(1).find("Threads") != std::string::npos, true);
    }
}

// A reply to a number two records carry hangs under the first of them; past ten levels the
// depth stands as a number in place of more indent.
TEST(ThreadView, DuplicateNumbersAndDeepChains) {
    {
        ConferenceSpec conference = threaded({0, 0, 0});
        conference.messages[1].number = 101; // records 1 and 2 both carry 101
        conference.messages[2].replyTo = 101;
        ThreadRun r;
        r.press({keyEnter, t});
        r.startOn(conference);
        EXPECT_EQ(r.subject(1), "S101");
        EXPECT_EQ(r.subject(2), corner + "S103");
        EXPECT_EQ(r.subject(3), "S102");
    }
    std::vector<int> chain = {0};
    for (int record = 2; record <= 13; ++record)
        chain.push_back(record - 1);
    ThreadRun r;
    r.press({keyEnter, t});
    r.startOn(threaded(chain));
    EXPECT_EQ(r.subject(11), std::string(18, ' ') + corner.substr(0, 1)); // depth 10, cut at 19
    EXPECT_EQ(r.subject(12), "11" + corner + "S112");
    EXPECT_EQ(r.subject(13), "12" + corner + "S113");
}

// The bar goes with the message: from the list to the view onto the list's message, and back to
// the list onto the view's, whatever the pages.
TEST(ThreadView, TheBarStaysOnTheSameMessageBetweenTheListAndTheView) {
    // Record 20 replies to record 1, so in thread order it is the second row.
    std::vector<int> answers(20, 0);
    answers[19] = 1;
    ThreadRun r;
    r.press({keyEnter, keyEnd}); // the list's bar on record 20, page 2
    std::string inView, backInList;
    r.press({t});
    r.backend.then([&] { inView = r.counter(); });
    r.press({keyDown, keyDown, t}); // rows 2, 3, 4: records 20, 2, 3
    r.backend.then([&] { backInList = r.counter(); });
    r.startOn(threaded(answers));
    EXPECT_EQ(inView, "000002 of 000020");
    EXPECT_EQ(backInList, "000003 of 000020");
    EXPECT_EQ(r.subject(3), "S103");
}

// "c" folds the thread under the bar to its first message, which shows the thread's count, and
// opens it again; the bar stands on the thread's first message, on whatever page the thread
// began.
TEST(ThreadView, FoldingAThreadAcrossAPageBoundary) {
    std::vector<int> answers(25, 1); // records 2 to 25 reply to 1: one thread over two pages
    answers[0] = 0;
    answers.push_back(0); // record 26, a thread of its own
    ThreadRun r;
    r.press({keyEnter, t, keyPgDn, keyDown}); // page 2, row 2: record 17
    std::string folded, foldedRow2, opened;
    r.press({c});
    r.backend.then([&] {
        folded = r.counter() + " " + r.subject(1);
        foldedRow2 = r.subject(2);
    });
    r.press({c});
    r.backend.then([&] { opened = r.counter() + " " + r.subject(1); });
    r.startOn(threaded(answers));
    EXPECT_EQ(folded, "000001 of 000002 [25] S101");
    EXPECT_EQ(foldedRow2, "S126");
    EXPECT_EQ(opened, "000001 of 000026 S101");
}

// The reader opened here follows the threads' order, folded threads included; Esc comes back
// with the bar on the message shown last, its thread opened; past the end the conference is
// left, as from the list.
TEST(ThreadView, TheReaderStepsThroughTheThreadsOrder) {
    std::vector<int> answers = {0, 0, 1, 2, 1}; // threads: 101 (103, 105), 102 (104)
    ThreadRun r;
    std::vector<std::string> shown;
    auto note = [&] { r.backend.then([&] { shown.push_back(r.readerNumber()); }); };
    r.press({keyEnter, t, c, keyEnter}); // the first thread folded, its first message read
    note();
    for (const Key& key : {keyRight, keyRight, keyRight, keyLeft, keyEnd, keyHome}) {
        r.press({key});
        note();
    }
    r.press({keyRight, keyEsc});
    std::string back;
    r.backend.then([&] { back = r.counter() + " " + r.subject(2); });
    r.press({keyEnd, keyEnter, keyRight}); // past the last: the conference is left
    r.startOn(threaded(answers));
    EXPECT_EQ(shown, (std::vector<std::string>{"101", "103", "105", "102", "105", "104", "101"}));
    EXPECT_EQ(back, "000002 of 000005 " + tee + "S103");
    EXPECT_NE(r.shownText(6).find("Threads"), std::string::npos) << "on the conference list";
}

// Marks set in the view are the list's: the list shows them and Alt-R reads the first of them.
TEST(ThreadView, MarksSetHereAreTheLists) {
    ThreadRun r;
    r.press({keyEnter, t, keyDown, plainKey(' '), t});
    std::string markInList;
    r.backend.then([&] { markInList = r.shownText(8, 5, 5); });
    r.press({keyAltR});
    std::string read;
    r.backend.then([&] { read = r.readerNumber(); });
    r.startOn(threaded({0, 0, 1})); // in the view: 101, 103, 102
    EXPECT_EQ(markInList, "\x10");  // record 3, the list's third row
    EXPECT_EQ(read, "103");
}

// F1 shows the message list's own window, as it is.
TEST(ThreadView, F1ShowsTheMessageListsKeys) {
    ThreadRun list, view;
    list.press({keyEnter, keyF1});
    view.press({keyEnter, t, keyF1});
    list.startOn(threaded({0, 1}));
    view.startOn(threaded({0, 1}));
    for (int row = 5; row <= 21; ++row)
        EXPECT_EQ(view.shownText(row, 21, 59), list.shownText(row, 21, 59)) << row;
}
