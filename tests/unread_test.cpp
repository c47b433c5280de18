// "u": the next unread message across the board, from the conference list, the message list and
// the reader; the pointers written on every conference left, and none with the write-back off.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "program_run.h"

namespace {

// Conferences of messages numbered 1 to `counts[i]`, each read up to `lastReads[i]`.
BaseSpec conferencesRead(const std::vector<int>& counts, const std::vector<int>& lastReads) {
    BaseSpec base;
    for (std::size_t at = 0; at < counts.size(); ++at) {
        ConferenceSpec conference{"Conference " + std::to_string(at + 1)};
        conference.lastRead = lastReads[at];
        for (int number = 1; number <= counts[at]; ++number)
            conference.messages.push_back(
                MessageSpec{number, "Ann", "All", "Subject " + std::to_string(number)});
        conference.highNumber = counts[at];
        base.conferences.push_back(conference);
    }
    return base;
}

struct UnreadRun : ProgramRun {
    BoardDir board{"conferences-read"};

    void press(const std::vector<Key>& keys) {
        for (const Key& key : keys)
            backend.press(key);
    }
    void startOn(const BaseSpec& base, bool updateLastRead = true) {
        start(board, base, updateLastRead);
    }
    // The reader's area and number, as its header box shows them: "Conference 2 #3".
    std::string readerOn() const {
        std::string area = shownText(1, 10, 66);
        std::string number = shownText(6, 10, 30);
        area.erase(area.find_last_not_of(' ') + 1);
        return area + " #" + number.substr(0, number.find(' '));
    }
    // The conference list's bar: the number in the row it stands on.
    int conferenceBar() const {
        for (int row = 6; row <= 20; ++row)
            if (cell(Layer::list, row, 7).bg == 3) return std::stoi(text(Layer::list, row, 7, 10));
        return 0;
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

const Key u = plainKey('u');

} // namespace

// From the conference list: the first conference round the board from the bar's that has an
// unread message, its reader on the first of them; Esc to its list, Esc to the conference list
// with the bar on it.
TEST(Unread, FromTheConferenceListTheReaderOpensOnTheFirstUnreadRoundTheBoard) {
    struct Case {
        const char* name;
        std::vector<int> lastReads;
        int barDowns; // from conference 1
        std::string reader;
        int bar;
    } cases[] = {
        {"only in the last conference", {3, 3, 3, 1}, 0, "Conference 4 #2", 4},
        {"from the bar on", {1, 0, 3, 3}, 2, "Conference 1 #2", 1},
        {"in the bar's own conference", {3, 3, 2, 3}, 2, "Conference 3 #3", 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UnreadRun r;
        r.press(std::vector<Key>(static_cast<std::size_t>(c.barDowns), keyDown));
        r.press({u});
        std::string reader, list;
        r.backend.then([&] { reader = r.readerOn(); });
        r.press({keyEsc});
        r.backend.then([&] { list = r.shownText(1); });
        r.press({keyEsc});
        r.startOn(conferencesRead({3, 3, 3, 3}, c.lastReads));
        EXPECT_EQ(reader, c.reader);
        EXPECT_NE(list.find(c.reader.substr(0, 12)), std::string::npos) << list;
        EXPECT_EQ(r.shownLayer(), Layer::list);
        EXPECT_EQ(r.conferenceBar(), c.bar);
        EXPECT_EQ(r.backend.bells, 0);
    }
}

// In the reader and the message list: the next unread message after the one stood on, then the
// next conference that has one, the pointer of the one left written as Esc writes it. Past the
// last unread message of the board: one bell, and nothing moves.
TEST(Unread, InTheReaderItGoesOnIntoTheNextConferenceWritingThePointerLeft) {
    UnreadRun r;
    r.press({keyEnter}); // conference 1's list, on message 2, the last read
    std::vector<std::string> shown;
    auto note = [&] { r.backend.then([&] { shown.push_back(r.readerOn()); }); };
    r.press({u}); // the list's u: the reader on 3
    note();
    r.press({u});
    note();
    r.press({u}); // conference 1 done: into conference 3, past conference 2 read to its end
    note();
    r.backend.then([&] { EXPECT_EQ(r.pointer(1), 4); });
    r.press({u});
    note();
    r.press({u}); // nothing left: a bell, the reader stays
    note();
    r.press({keyEsc, keyEsc});
    r.startOn(conferencesRead({4, 2, 2}, {2, 2, 0}));
    EXPECT_EQ(shown,
              (std::vector<std::string>{"Conference 1 #3", "Conference 1 #4", "Conference 3 #1",
                                        "Conference 3 #2", "Conference 3 #2"}));
    EXPECT_EQ(r.backend.bells, 1);
    EXPECT_EQ(r.pointer(1), 4);
    EXPECT_EQ(r.pointer(2), 2);
    EXPECT_EQ(r.pointer(3), 2);
    EXPECT_EQ(r.conferenceBar(), 3);
}

// With the write-back off nothing is written, yet what this run has shown counts as read: "u"
// from the conference list passes over a conference read to its end a moment ago.
TEST(Unread, WithTheWriteBackOffWhatThisRunShowedCountsAsRead) {
    UnreadRun r;
    r.press({keyEnter, keyEnter, keyRight, keyEsc, keyEsc}); // conference 1 read to its end
    r.press({keyUp, keyDown, u});                            // the bar back on conference 1
    std::string reader;
    r.backend.then([&] { reader = r.readerOn(); });
    r.press({keyEsc, keyEsc});
    BaseSpec base = conferencesRead({2, 2}, {1, 0});
    std::string pointers;
    r.startOn(base, false);
    EXPECT_EQ(reader, "Conference 2 #1");
    EXPECT_EQ(r.pointer(1), 1);
    EXPECT_EQ(r.pointer(2), 0);
}

TEST(Unread, NoUnreadMessageAnywhereRingsOnceAndNothingMoves) {
    for (bool fromReader : {false, true}) {
        SCOPED_TRACE(fromReader ? "the reader" : "the conference list");
        UnreadRun r;
        Page before;
        if (fromReader) r.press({keyEnter, keyEnter});
        r.backend.then([&] { before = r.page(r.shownLayer()); });
        r.press({u});
        r.backend.then([&] { EXPECT_EQ(r.page(r.shownLayer()), before); });
        r.startOn(conferencesRead({2, 2}, {2, 2}));
        EXPECT_EQ(r.backend.bells, 1);
    }
}

// A search through conferences that runs long shows its notice, and Esc stops it where it
// stands: nothing moves, no bell, and the Esc is not left over for the list, which it would
// leave.
TEST(Unread, ALongSearchShowsItsNoticeAndEscStopsIt) {
    UnreadRun r;
    r.backend.then([&] { r.backend.steadyStepMs = 600; });
    r.press({u, keyEsc, keyEsc});
    r.backend.then([&] { r.backend.steadyStepMs = 0; });
    std::vector<int> counts(6, 2), lastReads(6, 2);
    lastReads.back() = 0;
    r.startOn(conferencesRead(counts, lastReads));
    bool noticeShown = false;
    for (const Page& page : r.backend.presentedPages) {
        std::string row;
        for (int column = 1; column <= screenColumns; ++column)
            row += static_cast<char>(page.at(12, column).ch);
        noticeShown = noticeShown || row.find("Finding Unread Messages") != std::string::npos;
    }
    EXPECT_TRUE(noticeShown);
    EXPECT_FALSE(r.ended);
    EXPECT_EQ(r.shownLayer(), Layer::list);
    EXPECT_EQ(r.conferenceBar(), 1);
    EXPECT_EQ(r.backend.bells, 0);
}
