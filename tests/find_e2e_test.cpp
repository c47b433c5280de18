// Finding text in a real UTF-8 terminal: an accented letter typed as UTF-8 finds its code page
// pair in another case, and a message found opens from the list of messages found.
#include "tmux_session.h"
#include "tools/base_builder.h"

namespace {

using namespace e2e;

void writeFindBase(const fs::path& dir) {
    BaseSpec base;
    base.conferences.push_back({"Lounge", 0, 0, {MessageSpec{11, "Ann", "All", "Hello"}}});
    MessageSpec cafe{21, "Bob", "All", "Meeting place"};
    cafe.text = "See you at the CAF\x90 on Main Street.\r"; // É in code page 437
    base.conferences.push_back({"Town", 0, 0, {MessageSpec{20, "Cy", "All", "Other"}, cafe}});
    base.configLines = {"", "", "", "N"};
    writeBase(base, dir);
}

} // namespace

TEST(FindE2e, AnAccentedLetterTypedInUtf8FindsItsPairAndTheMessageOpens) {
    TmuxSession session;
    writeFindBase(session.dir());
    ASSERT_TRUE(session.startReader());
    ASSERT_TRUE(pollUntil([&] { return showsStartScreen(session); }));
    session.sendKeys("/");
    ASSERT_TRUE(pollUntil([&] { return session.rowContains(13, "Find:"); }));
    session.sendKeys("-l " + shellQuote("café"));
    ASSERT_TRUE(pollUntil([&] { return session.rowContains(13, "café"); }));
    session.sendKeys("Enter");
    ASSERT_TRUE(pollUntil([&] { return session.rowContains(1, "café  1 found"); }))
        << session.row(1);
    EXPECT_TRUE(session.rowContains(6, "2       21    Bob"));
    session.sendKeys("Enter");
    ASSERT_TRUE(pollUntil([&] { return session.rowContains(6, "Number : 21 (2 of 2)"); }));
    EXPECT_TRUE(session.rowContains(1, "Area   : Town"));
    EXPECT_TRUE(session.rowContains(9, "See you at the CAFÉ on Main Street."));
    session.sendKeys("Escape");
    ASSERT_TRUE(pollUntil([&] { return session.rowContains(1, "café  1 found"); }));
    session.sendKeys("Escape");
    ASSERT_TRUE(pollUntil([&] { return showsStartScreen(session); }));
}
