#include <gtest/gtest.h>

#include "console/screen_kit.h"
#include "program_run.h"

namespace {

const std::string shade(80, '\xb2');
const std::string line(80, '\xc4');

} // namespace

TEST(Program, StartsOnTheBackgroundWithStatusLineAndClock) {
    ProgramRun p;
    p.start();
    EXPECT_FALSE(p.ended);
    EXPECT_EQ(p.shownLayer(), Layer::list);
    EXPECT_EQ(p.backend.presented, p.page(Layer::list));
    // The background layer holds the bare background only.
    EXPECT_EQ(p.text(Layer::background, 1), std::string(80, ' '));
    EXPECT_EQ(p.text(Layer::background, 2), line);
    EXPECT_EQ(p.cell(Layer::background, 2, 1), (Cell{196, 1, 0, false}));
    for (int row = 3; row <= 23; ++row)
        EXPECT_EQ(p.text(Layer::background, row), shade) << row;
    EXPECT_EQ(p.cell(Layer::background, 3, 80), (Cell{178, 7, 0, false}));
    EXPECT_EQ(p.text(Layer::background, 24), line);
    EXPECT_EQ(p.text(Layer::background, 25), std::string(80, ' '));

    EXPECT_EQ(p.text(Layer::list, 24, 33, 47), "\xb4 F1 for help \xc3");
    EXPECT_EQ(p.text(Layer::list, 25), "12/22/26              " +
                                           std::string(" Ondrel Offline Message Reader v2.0 ") +
                                           "              02:30:05");
    EXPECT_FALSE(p.backend.presentedCursor.visible);
}

TEST(Program, ClockRunsAndTheDateStaysPastMidnight) {
    ProgramRun p;
    p.backend.clock = LocalTime{2026, 12, 22, 23, 59, 58, 0};
    p.backend.tick(3);
    p.start();
    EXPECT_EQ(p.text(Layer::list, 25, 1, 8), "12/22/26");
    EXPECT_EQ(p.text(Layer::list, 25, 73, 80), "00:00:01");
}

TEST(Program, EscShowsTheClosingBoxOnTheBackgroundAndEnds) {
    ProgramRun p;
    p.backend.press(keyEsc);
    p.start();
    ASSERT_TRUE(p.ended);
    EXPECT_EQ(p.status, 0);
    EXPECT_TRUE(p.backend.finished);
    EXPECT_EQ(p.shownLayer(), Layer::background);
    EXPECT_EQ(p.backend.presented, p.page(Layer::background));
    EXPECT_EQ(p.text(Layer::background, 11, 17, 64), "\xda" + std::string(46, '\xc4') + "\xbf");
    EXPECT_EQ(p.text(Layer::background, 13, 17, 64),
              "\xb3 Thank you for using VeyOfflineMessageReader! \xb3");
    EXPECT_EQ(p.cell(Layer::background, 13, 19).fg, 15);
    EXPECT_EQ(p.cell(Layer::background, 13, 39).fg, 11);
    EXPECT_EQ(p.cell(Layer::background, 13, 61).fg, 11);
    EXPECT_EQ(p.cell(Layer::background, 13, 62), (Cell{'!', 15, 0, false}));
    EXPECT_EQ(p.cell(Layer::background, 16, 30), (Cell{178, 8, 0, false})) << "shadow";
    EXPECT_EQ(p.text(Layer::background, 25), std::string(80, ' '))
        << "the status line was never on the background";
    EXPECT_EQ(p.backend.presentedCursor, (CursorState{24, 1, true}));
}

TEST(Program, ShellEscapeRunsOnASparePageAndComesBackUnchanged) {
    ProgramRun p;
    Page before;
    p.backend.then([&] { before = p.page(Layer::list); });
    p.backend.press(keyAltD);
    p.backend.tick();
    p.start();
    ASSERT_EQ(p.backend.shells.size(), 1u);
    const Page& shellPage = p.backend.shells[0].page;
    EXPECT_EQ(shellPage.at(1, 1), (Cell{'T', 7, 0, false}));
    EXPECT_EQ(shellPage.at(1, 24), (Cell{'V', 11, 0, false}));
    EXPECT_EQ(shellPage.at(2, 1), (Cell{' ', 7, 0, false}));
    EXPECT_EQ(shellPage.at(25, 80), (Cell{' ', 7, 0, false}));
    EXPECT_EQ(p.text(Layer::reader, 1, 1, 46), "Type EXIT to return to VeyOfflineMessageReader");
    EXPECT_EQ(p.shownLayer(), Layer::list);
    // Only the clock moved on.
    Page after = p.page(Layer::list);
    for (int column = 73; column <= 80; ++column)
        after.at(25, column) = before.at(25, column);
    EXPECT_EQ(after, before);
    EXPECT_EQ(p.text(Layer::list, 25, 73, 80), "02:30:06");
}

TEST(Program, ShellThatCannotStartShowsANoticeAndReturns) {
    ProgramRun p;
    p.backend.shellResult = ShellResult{false, "/bin/nosuchshell: No such file or directory"};
    p.backend.press(keyAltD);
    p.backend.then([&] {
        EXPECT_EQ(p.shownLayer(), Layer::reader);
        EXPECT_EQ(p.text(Layer::reader, 11, 12, 42), "The shell could not be started:");
        EXPECT_EQ(p.text(Layer::reader, 12, 12, 54), "/bin/nosuchshell: No such file or directory");
    });
    p.backend.press(plainKey('x'));
    p.start();
    EXPECT_FALSE(p.ended) << "the program goes on";
    EXPECT_EQ(p.shownLayer(), Layer::list);
}

TEST(Program, GotoPromptBeepsForANumberAndNotForNothing) {
    struct Case {
        const char* typed;
        int bells;
    } cases[] = {{"", 0}, {"5", 1}, {"abc", 1}};
    for (const Case& c : cases) {
        ProgramRun p;
        Page before;
        p.backend.then([&] { before = p.page(Layer::list); });
        p.backend.press(keyAltG);
        p.backend.then([&] { EXPECT_EQ(p.shownLayer(), Layer::reader); });
        p.backend.type(c.typed);
        p.backend.press(keyEnter);
        p.start();
        EXPECT_EQ(p.backend.bells, c.bells) << c.typed;
        EXPECT_EQ(p.shownLayer(), Layer::list);
        EXPECT_EQ(p.page(Layer::list), before) << "the box left no trace";
        EXPECT_FALSE(p.backend.presentedCursor.visible);
    }
}

// A signal or a lost terminal reaches the program as an end from the key wait, wherever it
// waits, and ends it with that status after the terminal is restored.
TEST(Program, AnEndFromTheKeyWaitRestoresTheTerminalAndEndsWithItsStatus) {
    struct Case {
        const char* name;
        std::initializer_list<Key> keysFirst;
    } cases[] = {
        {"on the conference list", {}},
        {"inside the goto prompt", {keyAltG, plainKey('1')}},
    };
    for (const Case& c : cases) {
        ProgramRun p;
        p.backend.press(c.keysFirst);
        p.backend.endWith(143);
        p.start();
        ASSERT_TRUE(p.ended) << c.name;
        EXPECT_EQ(p.status, 143) << c.name;
        EXPECT_TRUE(p.backend.abandoned) << c.name;
        EXPECT_FALSE(p.backend.finished) << c.name << ": no closing box";
    }
}
