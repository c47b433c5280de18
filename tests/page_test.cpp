#include <gtest/gtest.h>

#include "console/headless_backend.h"

TEST(Page, WritesClipAtTheScreenEdge) {
    HeadlessBackend backend;
    Console console = makeConsole(backend);
    writeText(console, 1, 78, "abcdef", 14, 1);
    EXPECT_EQ(readCharacter(console, 1, 80), 'c');
    EXPECT_EQ(activePage(console).at(2, 1).ch, ' ');
    EXPECT_EQ(activePage(console).at(1, 78).fg, 14);
    EXPECT_EQ(activePage(console).at(1, 78).bg, 1);
}
