// The conference list in a real terminal: the list of a small base, and the bar moved with the
// keys a user presses.
#include "board_dir.h"
#include "tmux_session.h"
#include "tools/base_builder.h"

namespace {

using namespace e2e;

// Seventeen conferences: a full first page and two rows on the second.
BaseSpec seventeenConferences() {
    BaseSpec base;
    for (int n = 1; n <= 17; ++n) {
        ConferenceSpec conference;
        conference.name = "Conference " + std::to_string(n);
        conference.highNumber = 100 + n;
        conference.lastRead = n;
        conference.messages = {MessageSpec{.number = n}};
        base.conferences.push_back(conference);
    }
    return base;
}

// The screen row whose text stands on the bar's cyan background, 0 when none does.
int barRow(const TmuxSession& session) {
    std::istringstream lines(session.tmux("capture-pane -p -e -t veyomr"));
    const std::regex cyanBackground("\x1b\\[([0-9]+;)*46m");
    int row = 0;
    for (std::string line; std::getline(lines, line);) {
        ++row;
        if (std::regex_search(line, cyanBackground)) return row;
    }
    return 0;
}

bool showsRow(const TmuxSession& session, int row, const std::string& text) {
    return session.row(row).find("\u2502    " + text) != std::string::npos ||
           session.row(row).find("\u2502   " + text) != std::string::npos;
}

} // namespace

TEST(TerminalEndToEnd, ConferenceListShowsTheBaseAndMovesTheBar) {
    TmuxSession session;
    BaseSpec base = seventeenConferences();
    base.configLines = {"", "", "", "N"}; // the base in the reader's own directory
    writeBase(base, session.dir());
    ASSERT_TRUE(session.startReader());
    ASSERT_TRUE(pollUntil([&] { return showsRow(session, 20, "15   Conference 15"); }))
        << session.row(20);
    EXPECT_TRUE(session.rowContains(5, " Area \u2500 Area Name ")) << session.row(5);
    EXPECT_TRUE(
        showsRow(session, 6, "1   Conference 1" + std::string(28, ' ') + "      1    101      1"))
        << session.row(6);
    EXPECT_EQ(barRow(session), 6);

    struct Step {
        const char* key;
        int firstRowShows; // the conference on the page's first row
        int bar;
    } steps[] = {
        {"Down", 1, 7}, {"Down", 1, 8}, {"Up", 1, 7},    {"NPage", 16, 7},
        {"Up", 16, 6},  {"Up", 1, 20},  {"Down", 16, 6}, {"PPage", 1, 6},
    };
    for (const Step& step : steps) {
        session.sendKeys(step.key);
        std::string first = std::to_string(step.firstRowShows) + "   Conference " +
                            std::to_string(step.firstRowShows) + " ";
        EXPECT_TRUE(pollUntil([&] {
            return showsRow(session, 6, first) && barRow(session) == step.bar;
        })) << step.key
            << ": bar on " << barRow(session) << ", " << session.row(6);
    }

    session.sendKeys("Escape");
    ASSERT_TRUE(pollUntil([&] { return session.readerExitStatus().has_value(); }));
    EXPECT_EQ(session.readerExitStatus(), 0);
    EXPECT_TRUE(session.rowContains(13, closingText));
}

// A base opened by its path needs no VEYOMR.CFG, and reading it never writes the pointer back:
// an archive copy, or a board mounted read-only, stays as it was.
TEST(TerminalEndToEnd, ABaseOpenedByItsPathIsReadWithoutAConfigurationAndNoPointerWritten) {
    TmuxSession session;
    fs::remove(session.dir() / "VEYOMR.CFG");
    fs::path archive = session.dir() / "archive copy";
    fs::create_directory(archive);
    BaseSpec base = seventeenConferences();
    base.conferences[0].lastRead = 0; // reading message 1 would raise it
    writeBase(base, archive);
    std::string pointers = readFileBytes(archive / "USERS.SPM");
    ASSERT_TRUE(session.start("env LANG=C.UTF-8 " + shellQuote(readerBinary) +
                              " --base 'archive copy'; echo $? > exit-status; exec cat"));
    ASSERT_TRUE(pollUntil([&] { return showsRow(session, 6, "1   Conference 1"); }))
        << session.row(6);
    session.sendKeys("Enter");
    ASSERT_TRUE(pollUntil([&] { return session.rowContains(1, "Conference 1"); }));
    session.sendKeys("Enter");
    ASSERT_TRUE(pollUntil([&] { return session.rowContains(6, "Number : 1 (1 of 1)"); }))
        << session.row(6);
    session.sendKeys("Escape");
    session.sendKeys("Escape");
    session.sendKeys("Escape");
    ASSERT_TRUE(pollUntil([&] { return fs::exists(session.dir() / "exit-status"); }));
    EXPECT_EQ(readFileBytes(archive / "USERS.SPM"), pointers);
    EXPECT_FALSE(fs::exists(session.dir() / "VEYOMR.CFG"));
}
