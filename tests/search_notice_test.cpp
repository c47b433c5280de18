// The notices of long searches, in the message list and over the whole board: the share they show
// is of the work the records name and stays within 0 to 100, and Esc or a signal stops the search
// at once however huge and overlapping the text ranges, the Escs typed to stop it going with it.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <regex>

#include "program_run.h"

namespace {

// `count` records that each name the whole of one sparse text of `textBytes` from offset 0, with
// the longest length a header holds.
ConferenceSpec recordsOverOneText(int count, std::int32_t textLength = 2147483647) {
    ConferenceSpec conference{"Huge"};
    for (int i = 1; i <= count; ++i) {
        MessageSpec m{i, "Ann", "All", "Subject " + std::to_string(i)};
        m.textOffset = 0;
        m.textLength = textLength;
        conference.messages.push_back(m);
    }
    conference.rawText = "";
    return conference;
}

void writeBoard(const BoardDir& board, const ConferenceSpec& conference, std::int64_t textBytes) {
    writeBase(BaseSpec{.conferences = {conference}}, board.path);
    std::filesystem::resize_file(board.path / "M0001.TXT", static_cast<std::uintmax_t>(textBytes));
}

void startOn(ProgramRun& p, const BoardDir& board) {
    ReaderConfig config;
    config.messageBaseDir = board.prefix();
    p.start(config);
}

void type(ProgramRun& p, const std::string& text) {
    for (char c : text)
        p.backend.press(plainKey(static_cast<unsigned char>(c)));
}

// "/", the text, and Enter, the search running slow from the first look at the clock on.
void findSlowly(ProgramRun& p, const std::string& text) {
    type(p, "/" + text);
    p.backend.then([&p] { p.backend.steadyStepMs = 600; });
    p.backend.press(keyEnter);
}

std::string rowOf(const Page& page, int row) {
    std::string text;
    for (int column = 1; column <= screenColumns; ++column)
        text += static_cast<char>(page.at(row, column).ch);
    return text;
}

// The shares the notices showed on their bottom line, in the order the pages were sent.
std::vector<int> sharesShown(const ProgramRun& p) {
    std::vector<int> shares;
    std::regex share(" ([0-9]+)% searched, Esc stops ");
    for (const Page& page : p.backend.presentedPages) {
        std::string text = rowOf(page, 13);
        std::smatch found;
        if (std::regex_search(text, found, share)) shares.push_back(std::stoi(found[1]));
    }
    return shares;
}

} // namespace

// Three records over a 64 MiB text: the search from the bar's record 1 reads record 2's range
// first, a third of the work. Checked only between blocks of records, the search would hear the
// user once every record was searched; checked inside each range, it stops inside the first.
TEST(SearchNotice, ASearchInAHugeRangeStopsInsideItOnEscCtrlCSigtermOrAHangUp) {
    struct Case {
        const char* name;
        std::optional<int> endStatus; // nothing: Esc
    } cases[] = {{"Esc", std::nullopt}, {"Ctrl-C", 130}, {"SIGTERM", 143}, {"SIGHUP", 129}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BoardDir board("3-records-over-a-64-MiB-text");
        writeBoard(board, recordsOverOneText(3), 64 << 20);
        ProgramRun p;
        p.backend.press(keyEnter);
        findSlowly(p, "findme");
        // Looks at the keys go by with nothing typed, then the stop.
        for (int look = 0; look < 3; ++look)
            p.backend.tick(0);
        if (c.endStatus)
            p.backend.endWith(*c.endStatus);
        else
            p.backend.press(keyEsc);
        startOn(p, board);
        std::vector<int> shares = sharesShown(p);
        ASSERT_FALSE(shares.empty());
        EXPECT_LT(shares.back(), 33) << "stopped inside record 2's range";
        if (c.endStatus) {
            EXPECT_TRUE(p.ended);
            EXPECT_EQ(p.status, *c.endStatus);
        } else {
            EXPECT_FALSE(p.ended);
            EXPECT_EQ(p.shownLayer(), Layer::list) << "the notice is gone";
            EXPECT_EQ(p.shownText(2, 40, 45), "000001") << "the bar stays";
            EXPECT_EQ(p.backend.bells, 0);
        }
    }
}

// Before the notice is up no key is read, but a signal is heard all the same: the search ends
// in the record's range it is in, not once every record of the board is searched.
TEST(SearchNotice, ASignalEndsASearchBeforeItsNoticeIsUp) {
    struct Case {
        const char* where;
        std::vector<Key> keys; // from the conference list
    } cases[] = {{"the board", {}}, {"the message list", {keyEnter}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        BoardDir board("3-records-over-a-64-MiB-text");
        writeBoard(board, recordsOverOneText(3), 64 << 20);
        ProgramRun p;
        for (const Key& key : c.keys)
            p.backend.press(key);
        type(p, "/findme");
        p.backend.press(keyEnter);
        p.backend.endWith(143);
        startOn(p, board);
        EXPECT_TRUE(p.ended);
        EXPECT_EQ(p.status, 143);
        EXPECT_TRUE(sharesShown(p).empty()) << "never slow";
        EXPECT_EQ(p.backend.bells, 0) << "a search run to its end rings for nothing found";
    }
}

// Every Esc typed while the search ran is taken by the stop. One left over would reach the
// conference list, whose Esc opens the closing box, and the next would end the program.
TEST(SearchNotice, EscsTypedDuringABoardSearchAreTakenByTheStopAndTheListStays) {
    BoardDir board("3-records-over-a-64-MiB-text");
    writeBoard(board, recordsOverOneText(3), 64 << 20);
    ProgramRun p;
    findSlowly(p, "findme");
    p.backend.press({keyEsc, keyEsc, keyEsc});
    startOn(p, board);
    EXPECT_FALSE(p.ended);
    bool noticeShown = false;
    for (const Page& page : p.backend.presentedPages)
        noticeShown =
            noticeShown || rowOf(page, 11).find("Searching conference 1") != std::string::npos;
    EXPECT_TRUE(noticeShown);
    EXPECT_EQ(p.shownLayer(), Layer::list);
    EXPECT_NE(p.shownText(6).find("Huge"), std::string::npos) << p.shownText(6);
}

// Records naming the same text many times over: the share is of what they name, so it grows
// with the work from 0 to 100 and never past it, in the board search as in the list's.
TEST(SearchNotice, TheShareSearchedOfTextsNamedManyTimesStaysWithinAHundred) {
    BoardDir board("300-records-over-one-text");
    writeBoard(board, recordsOverOneText(300, 256 << 10), 256 << 10);
    struct Case {
        const char* name;
        bool inList;
    } cases[] = {{"the board", false}, {"the conference", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ProgramRun p;
        if (c.inList) p.backend.press(keyEnter);
        findSlowly(p, "findme");
        startOn(p, board);
        std::vector<int> shares = sharesShown(p);
        ASSERT_GE(shares.size(), 3u);
        EXPECT_LT(shares.front(), 50) << "the share grows with the work from its start";
        for (std::size_t i = 1; i < shares.size(); ++i)
            EXPECT_GE(shares[i], shares[i - 1]);
        EXPECT_LE(shares.back(), 100);
        EXPECT_GE(shares.back(), 90) << "the last share shown is near the end";
        EXPECT_EQ(p.backend.bells, 1) << "nothing found";
    }
}
