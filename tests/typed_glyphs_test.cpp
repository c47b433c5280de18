// Characters typed through the keyboard whose code-page-437 codes are those Backspace, Enter and
// Esc send (◘ 8, ♪ 13, ← 27): on a screen where typed text means nothing they do nothing.
#include <gtest/gtest.h>

#include <optional>

#include "key_text.h"
#include "program_run.h"

namespace {

BaseSpec conferenceOfThree() {
    ConferenceSpec conference{"Three"};
    for (int i = 1; i <= 3; ++i)
        conference.messages.push_back(MessageSpec{100 + i, "Ann", "All", "Subject"});
    return BaseSpec{.conferences = {conference}};
}

} // namespace

TEST(TypedGlyphs, AGlyphOfAKeysCodeIsNoKeyOnTheScreens) {
    struct Case {
        const char* name;
        std::vector<Key> toScreen;
    } cases[] = {
        {"conference list", {}},
        {"message list", {keyEnter}},
        {"reader", {keyEnter, keyEnter}},
    };
    // ← twice: the first would leave the screen, the second end the program from the list.
    const std::vector<Key> glyphs = decodeAll(inputOf("\u266A\u25D8\u2190\u2190"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BoardDir board("conference-of-three");
        ProgramRun p;
        for (const Key& key : c.toScreen)
            p.backend.press(key);
        Page before;
        std::optional<Layer> shownBefore;
        p.backend.then([&] {
            before = activePage(p.console);
            shownBefore = p.shownLayer();
        });
        for (const Key& key : glyphs)
            p.backend.press(key);
        p.start(board, conferenceOfThree());
        EXPECT_FALSE(p.ended) << "the program ended with status " << p.status;
        EXPECT_EQ(p.shownLayer(), shownBefore);
        EXPECT_TRUE(activePage(p.console) == before) << "row 1: " << p.shownText(1);
    }
}
