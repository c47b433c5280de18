// Finding the messages a text is in over a conference's files and the whole board: which records
// are found, in what order, and what broken files give.
#include <gtest/gtest.h>

#include <fstream>

#include "board_dir.h"
#include "find/message_search.h"

namespace {

const SearchProgressFn goOn = [](const SearchProgress&) { return true; };

MessageSpec message(std::int32_t number, std::string from, std::string subject, std::string text) {
    MessageSpec m{number, std::move(from), "All", std::move(subject)};
    m.text = std::move(text);
    return m;
}

// Records 1 to 6: the text in the sender, the addressee, the subject, the text, nowhere, and
// after a NUL of the subject.
ConferenceSpec conferenceOfPlaces() {
    ConferenceSpec c{"Places"};
    c.messages = {message(11, "Modem Mike", "a", "x\r"),
                  message(12, "Ann", "a", "x\r"),
                  message(13, "Ann", "the MODEM line", "x\r"),
                  message(14, "Ann", "a", "first line\rsecond with a modem in it\r"),
                  message(15, "Ann", "a", "nothing here\r"),
                  message(16, "Ann", std::string("b\0modem", 7), "x\r")};
    c.messages[1].to = "Modemfreund";
    return c;
}

std::vector<int> indexesOf(const BoardSearch& search) {
    std::vector<int> indexes;
    for (const FoundMessage& found : search.found)
        indexes.push_back(found.recordIndex);
    return indexes;
}

} // namespace

TEST(MessageSearch, FindsTheTextInEachFieldAndInTheTextButNotPastANul) {
    BoardDir board("conference-of-places");
    writeBase(BaseSpec{.conferences = {conferenceOfPlaces()}}, board.path);
    BoardSearch search = findInBoard(board.prefix(), 1, makeFindText("modem"), goOn);
    EXPECT_EQ(indexesOf(search), (std::vector<int>{1, 2, 3, 4}));
    EXPECT_FALSE(search.stopped);
}

TEST(MessageSearch, FindsTheFirstRecordEitherWayWithinItsBounds) {
    BoardDir board("conference-of-places-searched-in-parts");
    writeBase(BaseSpec{.conferences = {conferenceOfPlaces()}}, board.path);
    FindText modem = makeFindText("modem");
    struct Case {
        int first, last;
        SearchOrder order;
        int found;
    } cases[] = {
        {1, 6, SearchOrder::forward, 1},  {2, 6, SearchOrder::forward, 2},
        {5, 6, SearchOrder::forward, 0},  {6, 1, SearchOrder::backward, 4},
        {3, 1, SearchOrder::backward, 3}, {6, 5, SearchOrder::backward, 0},
        {4, 4, SearchOrder::forward, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.first) + " to " + std::to_string(c.last));
        bool stopped = true;
        EXPECT_EQ(
            findInConference(board.prefix(), 1, c.first, c.last, c.order, modem, goOn, stopped),
            c.found);
        EXPECT_FALSE(stopped);
    }
}

// Broken files read as the reader reads them: ranges cut to the file, partial records none.
TEST(MessageSearch, BrokenFilesGiveHitsOnlyFromWhatTheReaderWouldShow) {
    ConferenceSpec c{"Broken"};
    c.messages = {message(1, "Ann", "a", "no match\r"), message(2, "Ann", "a", "x\r"),
                  message(3, "Ann", "a", "x\r")};
    c.messages[1].textOffset = -5; // runs from before the file's start into "no match"
    c.messages[1].textLength = 9;
    c.messages[2].textOffset = 3; // past the file's end: nothing of it lies in the file
    c.messages[2].textLength = 1 << 30;
    c.rawText = "no modem\r";
    c.headerTail = "modem in a partial record";
    ConferenceSpec gone{"Gone", 0, 0, {message(1, "modem", "a", "")}};
    gone.writeTextFile = false;
    BoardDir board("broken-files");
    writeBase(BaseSpec{.conferences = {c, gone}}, board.path);
    BoardSearch search = findInBoard(board.prefix(), 2, makeFindText("modem"), goOn);
    EXPECT_EQ(search.found, (std::vector<FoundMessage>{{1, 1}, {1, 3}, {2, 1}}));
}

// A text longer than the window the text file is read through: a match on either side of a
// window's edge, and at the very start and end of the file.
TEST(MessageSearch, FindsMatchesAcrossTheWindowsOfALongText) {
    for (std::size_t at : {std::size_t{0}, (std::size_t{4} << 20) - 3, (std::size_t{9} << 20)}) {
        SCOPED_TRACE(at);
        std::string text(std::size_t{9} << 20, 'x');
        text.replace(at, 5, "MoDeM");
        text += "\r";
        ConferenceSpec c{"Long", 0, 0, {message(1, "Ann", "a", text)}};
        BoardDir board("text-longer-than-the-window");
        writeBase(BaseSpec{.conferences = {c}}, board.path);
        EXPECT_EQ(findInBoard(board.prefix(), 1, makeFindText("modem"), goOn).found.size(), 1u);
    }
}

TEST(MessageSearch, TheProgressFunctionSeesEveryConferenceAndCanStop) {
    std::vector<MessageSpec> many;
    for (int i = 1; i <= 2100; ++i)
        many.push_back(message(i, "Ann", "modem", "x\r"));
    BoardDir board("three-conferences-of-2100");
    writeBase(BaseSpec{.conferences = {{"A", 0, 0, many}, {"B", 0, 0, many}, {"C", 0, 0, many}}},
              board.path);
    std::vector<SearchProgress> seen;
    BoardSearch search =
        findInBoard(board.prefix(), 3, makeFindText("modem"), [&](const SearchProgress& progress) {
            seen.push_back(progress);
            return progress.conferenceNumber < 2;
        });
    EXPECT_TRUE(search.stopped);
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.back().conferenceNumber, 2);
    EXPECT_EQ(search.found.size(), seen.back().found);
    EXPECT_LT(seen.back().bytesDone, seen.back().bytesTotal);
    for (std::size_t i = 1; i < seen.size(); ++i)
        EXPECT_GE(seen[i].bytesDone, seen[i - 1].bytesDone);
}

// The reader drops the bytes after a text's last CR, so the search finds nothing there, in a
// short text and in one read through several windows.
TEST(MessageSearch, NothingIsFoundAfterATextsLastCr) {
    std::string windows(std::size_t{9} << 20, 'x');
    std::string lineEndsTwoWindowsOn = "hiddentail" + windows + "\r";
    std::string afterTheLastCr = windows + "\rhiddentail";
    ConferenceSpec c{"Tails"};
    c.messages = {message(1, "Ann", "a", "visible line\rhiddentail"),
                  message(2, "Ann", "a", "visible line\rhiddentail\r"),
                  message(3, "Ann", "a", afterTheLastCr),
                  message(4, "Ann", "a", lineEndsTwoWindowsOn),
                  message(5, "Ann", "a", "hiddentail")};
    BoardDir board("texts-with-tails");
    writeBase(BaseSpec{.conferences = {c}}, board.path);
    FindText find = makeFindText("hiddentail");
    BoardSearch search = findInBoard(board.prefix(), 1, find, goOn);
    EXPECT_EQ(indexesOf(search), (std::vector<int>{2, 4}));
    bool stopped = false;
    EXPECT_EQ(findInConference(board.prefix(), 1, 3, 5, SearchOrder::forward, find, goOn, stopped),
              4);
    EXPECT_EQ(findInConference(board.prefix(), 1, 5, 3, SearchOrder::backward, find, goOn, stopped),
              4);
}
