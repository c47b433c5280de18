// Finding text in a real UTF-8 terminal: an accented letter typed as UTF-8 finds its code page
// pair in another case, a message found opens from the list of messages found, and a search of
// huge overlapping text ranges stops on the Escs typed at it or on SIGTERM.
#include <csignal>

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

// 200 records that each name the whole of a sparse 2 GB text file: 400 GB to search.
void writeHugeRangesBase(const fs::path& dir) {
    BaseSpec base;
    ConferenceSpec conference{"Huge"};
    for (int i = 1; i <= 200; ++i) {
        MessageSpec m{i, "Ann", "All", "Subject"};
        m.textOffset = 0;
        m.textLength = 2147483647;
        conference.messages.push_back(m);
    }
    conference.rawText = "";
    base.conferences.push_back(conference);
    base.configLines = {"", "", "", "N"};
    writeBase(base, dir);
    fs::resize_file(dir / "M0001.TXT", std::uintmax_t{2047} << 20);
}

bool startBoardSearch(TmuxSession& session) {
    writeHugeRangesBase(session.dir());
    if (!session.startReader() || !pollUntil([&] { return showsStartScreen(session); }))
        return false;
    session.sendKeys("/");
    if (!pollUntil([&] { return session.rowContains(13, "Find:"); })) return false;
    session.sendKeys("findme Enter");
    return pollUntil([&] { return session.rowContains(11, "Searching conference 1"); });
}

} // namespace

// The Escs pressed at a search that took its time all go with the stop: the conference list
// stays, and the next key acts on it rather than on a closing box an Esc left over opened.
TEST(FindE2e, EscsPressedAtASearchOfHugeRangesStopItAndTheListStays) {
    TmuxSession session;
    ASSERT_TRUE(startBoardSearch(session)) << session.row(11);
    session.sendKeys("Escape Escape Escape");
    ASSERT_TRUE(pollUntil([&] { return !session.rowContains(11, "Searching conference"); }));
    session.sendKeys("?");
    ASSERT_TRUE(pollUntil([&] { return session.screenContains("These keys"); }));
    EXPECT_FALSE(session.readerExitStatus().has_value());
}

TEST(FindE2e, SigtermEndsASearchOfHugeRanges) {
    TmuxSession session;
    ASSERT_TRUE(startBoardSearch(session)) << session.row(11);
    kill(session.readerPid(), SIGTERM);
    ASSERT_TRUE(pollUntil([&] { return session.readerExitStatus().has_value(); }));
    EXPECT_EQ(session.readerExitStatus(), 143);
}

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
