/*
 * Checks the console's stack of pages on a headless backend: text is clipped at the right edge,
 * overlays go up and down within the fixed set of layers, and pageOf and layerShown agree with the
 * active page. Opening an overlay shows the next layer up, starting as a copy of the one beneath.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <utility>

#include "console/headless_backend.h"
#include "layer_print.h"

TEST(Page, WritesClipAtTheScreenEdge) {
    HeadlessBackend backend;
    Console console = makeConsole(backend);
    writeText(console, 1, 78, "abcdef", 14, 1);
    // From column 78, 'a', 'b' and 'c' fill 78 to 80. The rest is dropped, so row 2 stays blank
    // instead of receiving 'd'.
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
    // Starting from the list, two overlays reach the top layer. Both ways of going higher must
    // throw and leave the shown layer as it was.
    openOverlay(console);
    openOverlay(console);
    EXPECT_EQ(layerShown(console), Layer::readerOverlay);
    EXPECT_THROW(openOverlay(console), std::logic_error);
    EXPECT_THROW(layOver(console, Layer::readerOverlay), std::logic_error);
    EXPECT_EQ(layerShown(console), Layer::readerOverlay);
    showLayer(console, Layer::background);
    // The background has no layer beneath it to return to.
    EXPECT_THROW(closeOverlay(console), std::logic_error);
}

// Tests and benchmarks read the layers through pageOf and layerShown: each must name the page
// that the screens' own moves between layers write and show.
TEST(Page, PageOfAndLayerShownFollowTheMovesBetweenLayers) {
    HeadlessBackend backend;
    Console console = makeConsole(backend);
    for (Layer layer : {Layer::background, Layer::list, Layer::reader, Layer::readerOverlay}) {
        SCOPED_TRACE(testing::PrintToString(layer));
        showLayer(console, layer);
        EXPECT_EQ(layerShown(console), layer);
        // Addresses are compared, since two different pages could hold equal content.
        EXPECT_EQ(&pageOf(console, layer), &activePage(console));
    }
    showLayer(console, Layer::background);
    writeText(console, 1, 1, "beneath", 7, 0);
    layOver(console, Layer::background);
    EXPECT_EQ(layerShown(console), Layer::list);
    // "over" covers only the first four cells of the copied "beneath", so column 5 still shows its
    // 'a', and the background keeps its 'b'.
    writeText(console, 1, 1, "over", 7, 0);
    openOverlay(console);
    EXPECT_EQ(layerShown(console), Layer::reader);
    EXPECT_EQ(pageOf(std::as_const(console), Layer::background).at(1, 1).ch, 'b');
    EXPECT_EQ(pageOf(std::as_const(console), Layer::list).at(1, 1).ch, 'o');
    EXPECT_EQ(pageOf(std::as_const(console), Layer::list).at(1, 5).ch, 'a')
        << "copied from beneath";
    EXPECT_EQ(pageOf(std::as_const(console), Layer::reader), pageOf(console, Layer::list));
}
