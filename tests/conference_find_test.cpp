// "/", "n" (and F3) and "N" in the message list and the reader: the bar moves to, or the reader
// opens, the next record round the conference that holds the text.
#include <gtest/gtest.h>

#include "program_run.h"
#include "reader_fixture.h"

namespace {

// Forty messages over three pages, "modem" in some of them in one case or another.
ConferenceSpec fortyWithModems() {
    // Record i is message 100 + i, so record 22 is message 122. The text "modem" is in a subject,
    // a message text and a from field, in three different cases of letters, so a search has to
    // look in each of them.
    ConferenceSpec conference{"Modems"};
    for (int i = 1; i <= 40; ++i) {
        MessageSpec m{100 + i, "Ann", "All", "Subject " + std::to_string(i)};
        m.text = "line\r";
        conference.messages.push_back(m);
    }
    // Vector indexes are one less than the record numbers: index 4 is record 5.
    conference.messages[4].subject = "my modem";               // record 5, page 1
    conference.messages[21].text = "a line\rthe MODEM here\r"; // record 22, page 2
    conference.messages[37].from = "Modem Mary";               // record 38, page 3
    conference.messages[0].subject = "the first one";
    return conference;
}

// The cast to unsigned char keeps a character above 127 from becoming a negative key code.
std::vector<Key> typed(const std::string& text) {
    std::vector<Key> keys;
    for (char c : text)
        keys.push_back(plainKey(static_cast<unsigned char>(c)));
    return keys;
}

// The keys of a whole search: / opens the Find box, then come the text and Enter.
std::vector<Key> findKeys(const std::string& text) {
    std::vector<Key> keys{plainKey('/')};
    for (const Key& key : typed(text))
        keys.push_back(key);
    keys.push_back(keyEnter);
    return keys;
}

std::vector<Key> operator+(std::vector<Key> a, const std::vector<Key>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

const Key n = plainKey('n');
const Key bigN = plainKey('N');

} // namespace

TEST(ConferenceFind, TheListsBarGoesToTheNextRecordFoundRoundTheConference) {
    // The matches are records 5, 22 and 38, and the bar starts on 1. So / finds 5, and three times
    // n goes to 22, 38 and round to 5, while N from 5 goes back round to 38. The counter shows the
    // record, not the message number, which would be 105.
    struct Case {
        const char* name;
        std::vector<Key> keys;
        std::string counter; // row 2, columns 40 to 45, after the keys
        int bells;
    } cases[] = {
        {"/ finds the first after the bar", findKeys("modem"), "000005", 0},
        {"the case of the text does not matter", findKeys("MoDeM"), "000005", 0},
        {"n goes on, onto another page", findKeys("modem") + std::vector<Key>{n}, "000022", 0},
        {"F3 as n", findKeys("modem") + std::vector<Key>{keyF3, keyF3}, "000038", 0},
        {"n past the last comes round to the first", findKeys("modem") + std::vector<Key>{n, n, n},
         "000005", 0},
        {"N goes back round the end", findKeys("modem") + std::vector<Key>{bigN}, "000038", 0},
        {"a text nowhere beeps, the bar stays", findKeys("fax"), "000001", 1},
        {"n before anything was searched beeps", {n}, "000001", 1},
        {"an empty Find box does nothing", {plainKey('/'), keyEsc}, "000001", 0},
        {"the last text is offered again",
         findKeys("modem") + std::vector<Key>{plainKey('/'), keyEnter}, "000022", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BoardDir board("forty-with-modems");
        ProgramRun p;
        // Enter opens the conference's message list. The keys are queued before start, which works
        // through them.
        p.backend.press(keyEnter);
        for (const Key& key : c.keys)
            p.backend.press(key);
        p.start(board, BaseSpec{.conferences = {fortyWithModems()}});
        EXPECT_EQ(p.shownLayer(), Layer::list);
        EXPECT_EQ(p.shownText(2, 40, 45), c.counter);
        EXPECT_EQ(p.backend.bells, c.bells);
    }
}

TEST(ConferenceFind, TheBarMovesWithinThePageOrTheNewPageIsDrawn) {
    BoardDir board("forty-with-modems-drawn");
    ProgramRun p;
    p.backend.press(keyEnter);
    for (const Key& key : findKeys("modem"))
        p.backend.press(key);
    // Queued between the search and the n, so it sees the screen while the bar is still on record
    // 5.
    p.backend.then([&] {
        EXPECT_EQ(p.cell(Layer::list, 10, 40).bg, 3) << "the bar on row 5 of page 1";
        EXPECT_EQ(p.cell(Layer::list, 6, 40).bg, 0) << "and nowhere else";
    });
    p.backend.press(n);
    p.start(board, BaseSpec{.conferences = {fortyWithModems()}});
    // Record 1 of a page is on row 6 and a page has 15 records, so record 22 is the seventh of
    // page 2, on row 12.
    EXPECT_EQ(p.text(Layer::list, 12, 7, 12), "   122") << "page 2 drawn";
    EXPECT_EQ(p.cell(Layer::list, 12, 40).bg, 3);
}

// The reader opens on message 101. "first one" is in that message's subject and nowhere else, so
// the search goes right round and ends where it began; that counts as found and does not beep,
// unlike "fax".
TEST(ConferenceFind, TheReaderOpensTheNextMessageFound) {
    struct Case {
        const char* name;
        std::vector<Key> keys;
        std::string number;
        int bells;
    } cases[] = {
        {"/ opens the first after the message", findKeys("modem"), "105", 0},
        {"n goes on", findKeys("modem") + std::vector<Key>{n}, "122", 0},
        {"N goes back", findKeys("modem") + std::vector<Key>{n, bigN}, "105", 0},
        {"nothing found beeps and stays", findKeys("fax"), "101", 1},
        {"the record on screen is found last, without a bell", findKeys("first one"), "101", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ReaderRun r("forty-with-modems-read", BaseSpec{.conferences = {fortyWithModems()}});
        for (const Key& key : c.keys)
            r.backend.press(key);
        r.read(1);
        EXPECT_EQ(r.shownText(6, 10, 12), c.number);
        EXPECT_EQ(r.backend.bells, c.bells);
    }
}

// A search that runs long shows how far it is over the screen and stops on Esc: nothing moves.
TEST(ConferenceFind, ALongSearchShowsItsNoticeAndEscStopsIt) {
    ReaderRun r("forty-with-modems-slow", BaseSpec{.conferences = {fortyWithModems()}});
    Page before;
    // Takes the page to compare with at the end, and sets the step just before the keys of the
    // search are read.
    r.backend.then([&] {
        before = r.page(Layer::reader);
        r.backend.steadyStepMs = 600;
    });
    // No message holds "fax", so the search cannot end on a match before the Esc.
    for (const Key& key : findKeys("fax") + std::vector<Key>{keyEsc})
        r.backend.press(key);
    r.read(1);
    bool noticeShown = false;
    // The notice is gone again by the end, so every page presented on the way is looked through.
    for (const Page& page : r.backend.presentedPages) {
        std::string row;
        for (int column = 1; column <= screenColumns; ++column)
            row += static_cast<char>(page.at(12, column).ch);
        noticeShown = noticeShown || row.find("Finding Text") != std::string::npos;
    }
    EXPECT_TRUE(noticeShown);
    // A search that runs to its end without a match rings once, so no bell shows that this one was
    // stopped.
    EXPECT_EQ(r.backend.bells, 0);
    EXPECT_FALSE(r.exit.has_value()) << "the Esc stopped the search, not the reader";
    EXPECT_EQ(r.page(Layer::reader), before);
}

// The reader shows no line of the bytes after a text's last CR, so they are not searched: the
// bar passes a message whose text ends in the query without a CR after it.
TEST(ConferenceFind, TheBarPassesAMessageThatHoldsTheTextOnlyAfterItsLastCr) {
    // Record 2 holds the query after its last CR, record 3 before it. From record 1 the bar must
    // therefore land on 3; a search of the raw text would stop at 2.
    ConferenceSpec conference{"Tails"};
    for (const char* text : {"first\r", "visible line\rhiddentail", "a\rhiddentail\r"}) {
        // The size is read before push_back, which numbers the messages 1, 2, 3. The cast is
        // needed because braces do not allow narrowing from size_t.
        MessageSpec m{static_cast<std::int32_t>(conference.messages.size() + 1), "Ann", "All", "s"};
        m.text = text;
        conference.messages.push_back(m);
    }
    BoardDir board("a-text-ending-in-the-query");
    ProgramRun p;
    p.backend.press(keyEnter);
    for (const Key& key : findKeys("hiddentail"))
        p.backend.press(key);
    p.start(board, BaseSpec{.conferences = {conference}});
    EXPECT_EQ(p.shownText(2, 40, 45), "000003");
    EXPECT_EQ(p.backend.bells, 0);
}
