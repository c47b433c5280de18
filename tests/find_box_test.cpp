// The "Find:" box as the three screens that open it use it: what ends it and what is searched.
#include <gtest/gtest.h>

#include <optional>

#include "program_run.h"

namespace {

// "modem" in records 2 and 4 of the one conference.
BaseSpec conferenceWithModems() {
    ConferenceSpec conference{"Modems"};
    for (int i = 1; i <= 5; ++i) {
        MessageSpec m{100 + i, "Ann", "All", "Subject " + std::to_string(i)};
        m.text = i % 2 == 0 ? "a modem here\r" : "line\r";
        conference.messages.push_back(m);
    }
    return BaseSpec{.conferences = {conference}};
}

std::vector<Key> findKeys(const std::string& text) {
    std::vector<Key> keys{plainKey('/')};
    for (char c : text)
        keys.push_back(plainKey(static_cast<unsigned char>(c)));
    keys.push_back(keyEnter);
    return keys;
}

std::vector<Key> operator+(std::vector<Key> a, const std::vector<Key>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

} // namespace

// The box offers the last text searched; Esc must leave it unsearched, or "/" and Esc, the way
// to look at the box and change one's mind, would move the bar, open a message or search the
// whole board.
TEST(FindBox, EscClosesTheBoxAndNothingIsSearched) {
    struct Case {
        const char* name;
        std::vector<Key> toScreen; // from the start to the screen, the text searched once
    } cases[] = {
        {"conference list", findKeys("modem") + std::vector<Key>{keyEsc}},
        {"message list", std::vector<Key>{keyEnter} + findKeys("modem")},
        {"reader", std::vector<Key>{keyEnter, keyEnter} + findKeys("modem")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BoardDir board("conference-with-modems");
        ProgramRun p;
        for (const Key& key : c.toScreen)
            p.backend.press(key);
        Page before;
        std::optional<Layer> shownBefore;
        p.backend.then([&] {
            before = activePage(p.console);
            shownBefore = p.shownLayer();
        });
        p.backend.press({plainKey('/'), keyEsc});
        p.start(board, conferenceWithModems());
        EXPECT_EQ(p.shownLayer(), shownBefore);
        EXPECT_TRUE(activePage(p.console) == before) << "row 1: " << p.shownText(1);
        EXPECT_EQ(p.backend.bells, 0);
    }
}
