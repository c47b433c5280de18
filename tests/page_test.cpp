#include <gtest/gtest.h>

#include <stdexcept>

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

// Four pages hold three overlays at most; a fourth would write past them.
TEST(Page, AnOverlayPastTheTopPageIsRefusedAtOnce) {
    HeadlessBackend backend;
    Console console = makeConsole(backend);
    showLayer(console, Layer::list);
    openOverlay(console);
    openOverlay(console);
    EXPECT_EQ(console.activePage, 3);
    EXPECT_THROW(openOverlay(console), std::logic_error);
    EXPECT_THROW(layOver(console, Layer::readerOverlay), std::logic_error);
    EXPECT_EQ(console.activePage, 3);
    showLayer(console, Layer::background);
    EXPECT_THROW(closeOverlay(console), std::logic_error);
}
