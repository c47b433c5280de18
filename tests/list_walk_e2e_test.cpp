// A user's walk through the two lists in a real terminal: from the conference list into a
// conference and back, with the arrow, page and Alt keys as tmux sends them.
#include "board_dir.h"
#include "tmux_session.h"

namespace {

using namespace e2e;

// Conference 1 of twenty messages, numbered 101 to 120, whose last-read pointer names the
// message of record 17; conference 2 is empty.
BaseSpec twentyMessageBase() {
    BaseSpec base;
    ConferenceSpec lounge;
    lounge.name = "Sysop Lounge";
    lounge.lastRead = 117;
    for (int i = 1; i <= 20; ++i) {
        MessageSpec message;
        message.number = 100 + i;
        message.from = "Writer " + std::to_string(i);
        message.to = "All";
        message.subject = "Subject " + std::to_string(i);
        message.text = "Line of message " + std::to_string(i) + "\r";
        lounge.messages.push_back(message);
    }
    base.conferences.push_back(lounge);
    base.conferences.push_back(ConferenceSpec{"Empty Corner"});
    base.configLines = {"", "", "", "Y"};
    return base;
}

// The bar is drawn on a cyan background.
bool barOn(const TmuxSession& session, int row) {
    return std::regex_search(session.colouredRow(row), std::regex("\x1b\\[[0-9;]*46m"));
}

TEST(ListWalkEndToEnd, IntoAConferenceAndBackWithTheKeysAUserPresses) {
    TmuxSession session;
    writeBase(twentyMessageBase(), session.dir());
    const std::string pointerBefore = readFileBytes(session.dir() / "USERS.SPM");
    ASSERT_TRUE(session.startReader());
    ASSERT_TRUE(pollUntil([&] { return session.rowContains(6, "   1   Sysop Lounge"); }))
        << session.row(6);
    EXPECT_TRUE(session.rowContains(7, "   2   Empty Corner"));
    EXPECT_TRUE(barOn(session, 6));

    session.sendKeys("Down");
    ASSERT_TRUE(pollUntil([&] { return barOn(session, 7) && !barOn(session, 6); }));
    session.sendKeys("Enter");
    ASSERT_TRUE(pollUntil([&] { return session.screenContains("This message area is empty!"); }));
    session.sendKeys("x");
    ASSERT_TRUE(pollUntil([&] { return !session.screenContains("This message area is empty!"); }));
    session.sendKeys("Up");
    ASSERT_TRUE(pollUntil([&] { return barOn(session, 6); }));

    // The list opens on page 2 at the last message read: record 17 on its row 2.
    session.sendKeys("Enter");
    ASSERT_TRUE(pollUntil([&] {
        return session.rowContains(2, "Message Number 000017 of 000020");
    })) << session.row(2);
    EXPECT_TRUE(session.rowContains(1, "Sysop Lounge"));
    EXPECT_TRUE(session.rowContains(7, "   117   Writer 17"));
    EXPECT_TRUE(barOn(session, 7));
    EXPECT_FALSE(session.screenContains("Loading Header Information"));

    session.sendKeys("PgUp");
    ASSERT_TRUE(pollUntil([&] { return session.rowContains(2, "Message Number 000002 of"); }));
    EXPECT_TRUE(session.rowContains(6, "   101   Writer 1"));
    session.sendKeys("Space");
    ASSERT_TRUE(pollUntil([&] { return session.rowContains(7, "\u25ba    102"); }))
        << session.row(7);
    session.sendKeys("End");
    ASSERT_TRUE(pollUntil([&] { return session.rowContains(2, "Message Number 000020 of"); }));
    session.sendKeys("Down");
    ASSERT_TRUE(pollUntil([&] { return session.rowContains(2, "Message Number 000001 of"); }));
    EXPECT_TRUE(session.rowContains(7, "\u25ba    102")) << "the mark stays across pages";

    session.sendKeys("F1");
    ASSERT_TRUE(pollUntil([&] { return session.screenContains("Mark/Unmark messages"); }));
    session.sendKeys("Escape");
    ASSERT_TRUE(pollUntil([&] { return !session.screenContains("Mark/Unmark messages"); }));
    session.sendKeys("M-g");
    ASSERT_TRUE(pollUntil([&] { return session.rowContains(13, "Message Number:"); }));
    session.sendKeys("Escape");
    ASSERT_TRUE(pollUntil([&] { return !session.rowContains(13, "Message Number:"); }));

    // Back on the conference list, on the row it showed; nothing written to the pointer file.
    session.sendKeys("Escape");
    ASSERT_TRUE(pollUntil([&] { return session.rowContains(6, "   1   Sysop Lounge"); }));
    EXPECT_TRUE(barOn(session, 6));
    session.sendKeys("Escape");
    ASSERT_TRUE(pollUntil([&] { return session.readerExitStatus().has_value(); }));
    EXPECT_EQ(session.readerExitStatus(), 0);
    EXPECT_EQ(readFileBytes(session.dir() / "USERS.SPM"), pointerBefore);
}

} // namespace

namespace {

// An old-style mouse report carries its button and position as bytes that would otherwise be
// typed: a left click at the top left corner sends a space, which marks a message here.
TEST(ListWalkEndToEnd, AnX10MouseReportIsNoKeys) {
    TmuxSession session;
    writeBase(twentyMessageBase(), session.dir());
    ASSERT_TRUE(session.startReader());
    ASSERT_TRUE(pollUntil([&] { return session.rowContains(6, "   1   Sysop Lounge"); }));
    session.sendKeys("Enter");
    ASSERT_TRUE(pollUntil([&] { return session.rowContains(7, "   117   Writer 17"); }));

    session.tmux("send-keys -t veyomr -H 1b 5b 4d 20 21 21");
    session.sendKeys("Space");
    ASSERT_TRUE(pollUntil([&] { return session.rowContains(7, "\u25ba    117"); }))
        << session.row(7);
    EXPECT_TRUE(session.rowContains(2, "Message Number 000017 of 000020")) << session.row(2);
    EXPECT_FALSE(session.readerExitStatus().has_value());
}

} // namespace
