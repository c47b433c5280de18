// Colour-only changes in a real terminal under tmux: a window's shadow recolours the cells it
// falls on and leaves their characters, so only a terminal sent colour changes ever shows it.
#include "tmux_session.h"

namespace {

using namespace e2e;

// The help window's shadow runs along this row over blank cells of the conference list.
constexpr int shadowRow = 20;

TEST(TerminalColourEndToEnd, AShadowThatOnlyRecoloursCellsAppearsAndGoesAgain) {
    TmuxSession session;
    ASSERT_TRUE(session.startReader());
    ASSERT_TRUE(pollUntil([&] { return showsStartScreen(session); })) << session.row(25);
    const std::string characters = session.row(shadowRow);
    const std::string colours = session.colouredRow(shadowRow);

    session.sendKeys("F1");
    ASSERT_TRUE(pollUntil([&] { return session.screenContains("Press any key"); }));
    EXPECT_TRUE(pollUntil([&] { return session.colouredRow(shadowRow) != colours; }))
        << "the shadow never reached the terminal";
    EXPECT_EQ(session.row(shadowRow), characters) << "the shadow changed characters";

    session.sendKeys("x");
    EXPECT_TRUE(pollUntil([&] { return session.colouredRow(shadowRow) == colours; }))
        << "the shadow stayed after the window closed";
    EXPECT_EQ(session.row(shadowRow), characters);
}

} // namespace
