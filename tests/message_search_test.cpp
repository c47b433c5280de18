// Finding the messages a text is in over a conference's files and the whole board: which records
// are found, in what order, and what broken files give.
#include <gtest/gtest.h>

#include <filesystem>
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
    BoardSearch search = findInBoard(board.directory(), 1, makeFindText("modem"), goOn);
    EXPECT_EQ(indexesOf(search), (std::vector<int>{1, 2, 3, 4}));
    EXPECT_FALSE(search.stopped);
}

TEST(MessageSearch, FindsTheFirstRecordEitherWayWithinItsBounds) {
    BoardDir board("conference-of-places-searched-in-parts");
    writeBase(BaseSpec{.conferences = {conferenceOfPlaces()}}, board.path);
    FindText modem = makeFindText("modem");
    struct Case {
        int first, last;
        SearchDirection order;
        int found;
    } cases[] = {
        {1, 6, SearchDirection::forward, 1},  {2, 6, SearchDirection::forward, 2},
        {5, 6, SearchDirection::forward, 0},  {6, 1, SearchDirection::backward, 4},
        {3, 1, SearchDirection::backward, 3}, {6, 5, SearchDirection::backward, 0},
        {4, 4, SearchDirection::forward, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.first) + " to " + std::to_string(c.last));
        EXPECT_EQ(findInConference(board.directory(), 1, c.first, c.last, c.order, modem, goOn),
                  std::optional<int>(c.found));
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
    BoardSearch search = findInBoard(board.directory(), 2, makeFindText("modem"), goOn);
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
        EXPECT_EQ(findInBoard(board.directory(), 1, makeFindText("modem"), goOn).found.size(), 1u);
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
    BoardSearch search = findInBoard(board.directory(), 3, makeFindText("modem"),
                                     [&](const SearchProgress& progress) {
                                         seen.push_back(progress);
                                         return progress.conferenceNumber < 2;
                                     });
    EXPECT_TRUE(search.stopped);
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.back().conferenceNumber, 2);
    EXPECT_EQ(search.found.size(), seen.back().found);
    EXPECT_LT(seen.back().workDone, boardWork(board.directory(), 3, [] { return true; }));
    for (std::size_t i = 1; i < seen.size(); ++i)
        EXPECT_GE(seen[i].workDone, seen[i - 1].workDone);
}

namespace {

// `count` records that each name the whole of a sparse text file of `textBytes`, from offset 0
// with the longest length a header holds: ranges that overlap entirely, each searched for its
// own record.
BoardDir recordsOverOneHugeText(const std::string& fixture, int count, std::int64_t textBytes) {
    BoardDir board(fixture);
    ConferenceSpec c{"Huge"};
    for (int i = 1; i <= count; ++i) {
        MessageSpec m = message(i, "Ann", "a", "");
        m.textOffset = 0;
        m.textLength = 2147483647;
        c.messages.push_back(m);
    }
    c.rawText = "";
    writeBase(BaseSpec{.conferences = {c}}, board.path);
    std::filesystem::resize_file(board.path / "M0001.TXT", static_cast<std::uintmax_t>(textBytes));
    return board;
}

} // namespace

// The caller hears from the search inside a record's range, not only between blocks of records:
// 200 records over a 2 GB text would be searched through, 400 GB, before Esc or a signal could
// stop it. Three over 128 MiB show it as well, and end soon without the fix.
TEST(MessageSearch, ASearchOfOverlappingHugeRangesCanBeStoppedInsideTheFirstRange) {
    BoardDir board = recordsOverOneHugeText("3-records-over-a-128-MiB-text", 3, 128 << 20);
    FindText find = makeFindText("findme");
    auto watchThreeTimes = [](std::vector<SearchProgress>& seen) {
        return [&seen](const SearchProgress& progress) {
            seen.push_back(progress);
            return seen.size() < 3;
        };
    };
    std::vector<SearchProgress> boardSeen, conferenceSeen;
    BoardSearch search = findInBoard(board.directory(), 1, find, watchThreeTimes(boardSeen));
    EXPECT_TRUE(search.stopped);
    EXPECT_EQ(findInConference(board.directory(), 1, 1, 3, SearchDirection::forward, find,
                               watchThreeTimes(conferenceSeen)),
              std::nullopt);
    for (const auto* seen : {&boardSeen, &conferenceSeen}) {
        ASSERT_EQ(seen->size(), 3u);
        for (std::size_t i = 0; i < seen->size(); ++i) {
            SearchProgress progress = (*seen)[i];
            EXPECT_LT(progress.workDone, 3 * 1024 + (64 << 20)) << i;
            if (i > 0) {
                EXPECT_GT(progress.workDone, (*seen)[i - 1].workDone) << i;
            }
        }
    }
}

// The work is what the records name, cut to the text file: the same text named by many records
// counts once for each, and a text file no record names counts nothing. A search that runs to
// its end has done exactly that work, never more.
TEST(MessageSearch, TheWorkDoneEndsAtWhatTheRecordsNameCutToTheFile) {
    constexpr std::int64_t shared = 64 << 10;
    ConferenceSpec c{"Shared"};
    for (int i = 1; i <= 300; ++i) {
        MessageSpec m = message(i, "Ann", "a", "");
        m.textOffset = 0;
        m.textLength = shared;
        c.messages.push_back(m);
    }
    MessageSpec pastTheEnd = message(301, "Ann", "a", "");
    pastTheEnd.textOffset = (1 << 20) - 100; // 100 bytes of it in the file
    pastTheEnd.textLength = 1000;
    MessageSpec beforeTheStart = message(302, "Ann", "a", "");
    beforeTheStart.textOffset = -50; // from the file's start, 150 bytes
    beforeTheStart.textLength = 200;
    MessageSpec negative = message(303, "Ann", "a", "");
    negative.textLength = -5;
    c.messages.insert(c.messages.end(), {pastTheEnd, beforeTheStart, negative});
    c.rawText = std::string(std::size_t{1} << 20, 'x'); // a mebibyte, most of it unnamed
    BoardDir board("300-records-over-one-text");
    writeBase(BaseSpec{.conferences = {c, c}}, board.path);

    std::int64_t oneConference = 303 * 1024 + 300 * shared + 100 + 150;
    auto always = [] { return true; };
    EXPECT_EQ(conferenceWork(board.directory(), 1, 1, 303, always), oneConference);
    EXPECT_EQ(conferenceWork(board.directory(), 1, 302, 310, always), 9 * 1024 + 150)
        << "records past the file's end count their 1024 bytes";
    EXPECT_EQ(boardWork(board.directory(), 2, always), 2 * oneConference);
    EXPECT_EQ(boardWork(board.directory(), 2, [] { return false; }), std::nullopt);

    std::vector<SearchProgress> seen;
    findInBoard(board.directory(), 2, makeFindText("absent"), [&](const SearchProgress& progress) {
        seen.push_back(progress);
        return true;
    });
    ASSERT_FALSE(seen.empty());
    for (std::size_t i = 1; i < seen.size(); ++i)
        EXPECT_GE(seen[i].workDone, seen[i - 1].workDone);
    EXPECT_EQ(seen.back().workDone, 2 * oneConference);
    std::int64_t conferenceDone = 0;
    findInConference(board.directory(), 1, 303, 1, SearchDirection::backward,
                     makeFindText("absent"), [&](const SearchProgress& progress) {
                         conferenceDone = progress.workDone;
                         return true;
                     });
    EXPECT_EQ(conferenceDone, oneConference);
}

TEST(MessageSearch, TheShareDoneStaysWithinNoneAndAll) {
    struct Case {
        std::int64_t done, total;
        int percent;
    } cases[] = {{0, 200, 0},       {50, 200, 25}, {199, 200, 99}, {200, 200, 100},
                 {86460, 100, 100}, {-1, 10, 0},   {0, 0, 100}};
    for (const Case& c : cases)
        EXPECT_EQ(percentDone(c.done, c.total), c.percent) << c.done << " of " << c.total;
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
    BoardSearch search = findInBoard(board.directory(), 1, find, goOn);
    EXPECT_EQ(indexesOf(search), (std::vector<int>{2, 4}));
    EXPECT_EQ(findInConference(board.directory(), 1, 3, 5, SearchDirection::forward, find, goOn),
              4);
    EXPECT_EQ(findInConference(board.directory(), 1, 5, 3, SearchDirection::backward, find, goOn),
              4);
}
