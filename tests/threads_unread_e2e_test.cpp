// The thread view and "u" in a real terminal: the tree drawn in box lines, a thread folded and
// opened, and the next unread message found in another conference.
#include "board_dir.h"
#include "tmux_session.h"
#include "tools/base_builder.h"

namespace {

using namespace e2e;

// Conference 1, read to its end: a message, two replies to it and one to the first reply.
// Conference 2, unread from its second message on.
BaseSpec threadsAndUnread() {
    ConferenceSpec threads{.name = "Threads", .highNumber = 4, .lastRead = 4};
    const char* subjects[] = {"Modems", "Re: Modems", "Re: Re: Modems", "Re: Modems again"};
    int replyTo[] = {0, 1, 2, 1};
    for (int at = 0; at < 4; ++at) {
        MessageSpec message{at + 1, "Ann", "All", subjects[at]};
        message.replyTo = replyTo[at];
        message.text = "Text " + std::to_string(at + 1) + "\r";
        threads.messages.push_back(message);
    }
    ConferenceSpec later{.name = "Later", .highNumber = 11, .lastRead = 10};
    for (int number = 10; number <= 11; ++number)
        later.messages.push_back(
            MessageSpec{number, "Bob", "All", "Later " + std::to_string(number)});
    BaseSpec base;
    base.conferences = {threads, later};
    base.configLines = {"", "", "", "N"};
    return base;
}

} // namespace

TEST(TerminalEndToEnd, TheThreadViewDrawsTheTreeAndUFindsTheNextUnreadMessage) {
    TmuxSession session;
    writeBase(threadsAndUnread(), session.dir());
    ASSERT_TRUE(session.startReader());
    ASSERT_TRUE(pollUntil([&] { return session.rowContains(6, "Threads"); })) << session.row(6);

    session.sendKeys("Enter");
    ASSERT_TRUE(pollUntil([&] { return session.rowContains(1, "Threads"); }));
    session.sendKeys("t");
    ASSERT_TRUE(pollUntil([&] { return session.rowContains(7, "\u251c\u2500Re: Modems"); }))
        << session.row(7);
    EXPECT_TRUE(session.rowContains(8, "\u2502 \u2514\u2500Re: Re: Modems")) << session.row(8);
    EXPECT_TRUE(session.rowContains(9, "\u2514\u2500Re: Modems again")) << session.row(9);

    session.sendKeys("c");
    ASSERT_TRUE(pollUntil([&] { return session.rowContains(6, "[4] Modems"); })) << session.row(6);
    EXPECT_FALSE(session.rowContains(7, "Modems")) << session.row(7);
    session.sendKeys("c");
    ASSERT_TRUE(pollUntil([&] { return session.rowContains(7, "Re: Modems"); }));

    session.sendKeys("t");
    session.sendKeys("Escape");
    ASSERT_TRUE(pollUntil([&] { return session.rowContains(7, "Later"); })) << session.row(7);
    session.sendKeys("u");
    ASSERT_TRUE(pollUntil([&] { return session.rowContains(6, "Number : 11 (2 of 2)"); }))
        << session.row(6);
    EXPECT_TRUE(session.rowContains(1, "Later")) << session.row(1);
    session.sendKeys("u");
    session.sendKeys("Escape");
    ASSERT_TRUE(pollUntil([&] { return session.rowContains(1, "Later"); })) << session.row(1);
    EXPECT_TRUE(pollUntil([&] { return session.rowContains(2, "000002 of 000002"); }))
        << session.row(2);
}
