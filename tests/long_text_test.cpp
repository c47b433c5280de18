// Texts of tens of megabytes or more (a broken header's range over a huge text file): read under
// a notice that can be stopped, and a text too large for memory ending the reader as a file error
// of its text file does.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "msgbase/file_error.h"
#include "program_run.h"
#include "reader_fixture.h"
#include "screens/message_text_load.h"

namespace {

constexpr std::int32_t hugeTextAt = 4096;

// Messages 10, 20 and 30, the pointer at 5; 20's text runs over `hugeLength` bytes of the
// text file, which growHugeText then makes nearly all hole, "head" its first line and "tail" its
// last.
BaseSpec hugeTextBase(std::int32_t hugeLength) {
    BaseSpec base;
    ConferenceSpec conference{"Huge"};
    conference.lastRead = 5;
    conference.messages = {MessageSpec{10, "Ann", "All", "first", "", 0, 0, "one\r"},
                           MessageSpec{20, "Bob", "All", "huge"},
                           MessageSpec{30, "Cy", "All", "last", "", 0, 0, "three\r"}};
    conference.messages[1].textOffset = hugeTextAt;
    conference.messages[1].textLength = hugeLength;
    base.conferences.push_back(conference);
    return base;
}

void growHugeText(const BoardDir& board, std::int32_t hugeLength) {
    std::fstream text(board.path / "M0001.TXT", std::ios::in | std::ios::out | std::ios::binary);
    text.seekp(hugeTextAt);
    text << "head\r";
    text.seekp(std::int64_t{hugeTextAt} + hugeLength - 5);
    text << "tail\r";
}

constexpr std::int32_t longLength = static_cast<std::int32_t>(longTextBytes + (16 << 20));

bool anyPageShows(const std::vector<Page>& pages, int row, const std::string& text) {
    for (const Page& page : pages) {
        std::string shown;
        for (int column = 1; column <= screenColumns; ++column)
            shown += static_cast<char>(page.at(row, column).ch);
        if (shown.find(text) != std::string::npos) return true;
    }
    return false;
}

} // namespace

TEST(LongText, ALongTextIsReadUnderANoticeAndEscKeepsTheMessageOnScreen) {
    ReaderRun r("text-of-80-MiB-stopped", hugeTextBase(longLength), 1, true);
    growHugeText(r.board, longLength);
    r.backend.steadyStepMs = 600;
    Page before;
    r.backend.then([&] { before = r.page(Layer::reader); });
    r.backend.press({keyRight, keyEsc}); // the Esc stops the read, it does not leave the reader
    r.backend.then([&] {
        EXPECT_EQ(r.shownLayer(), Layer::reader);
        EXPECT_EQ(r.page(Layer::reader), before) << "the first message stays as it was";
    });
    r.backend.press(keyEsc);
    r.read(1);
    EXPECT_TRUE(anyPageShows(r.backend.presentedPages, 12, "Loading Message Text"));
    EXPECT_TRUE(anyPageShows(r.backend.presentedPages, 13, "% loaded, Esc stops"));
    ASSERT_EQ(r.exit, ReaderEnd::esc);
    EXPECT_EQ(currentIndex(r.conference.position), 1);
    EXPECT_EQ(r.conference.highestRead, 10);
    EXPECT_EQ(r.conference.index.readMarks[1], noMark);
}

TEST(LongText, ALongTextReadToItsEndIsShownAndKeysTypedMeanwhileActOnIt) {
    ReaderRun r("text-of-80-MiB-read", hugeTextBase(longLength), 1, true);
    growHugeText(r.board, longLength);
    r.backend.steadyStepMs = 600;
    Page shown;
    r.backend.press(keyRight);
    r.backend.then([&] { shown = r.page(Layer::reader); });
    r.backend.press(keyRight); // typed during the read: it moves on once the text is shown
    r.read(1);
    EXPECT_FALSE(r.exit.has_value());
    EXPECT_TRUE(anyPageShows(r.backend.presentedPages, 12, "Loading Message Text"));
    EXPECT_TRUE(anyPageShows({r.page(Layer::reader)}, 6, "30 (3 of 3)"));
    EXPECT_TRUE(anyPageShows(r.backend.presentedPages, 6, "20 (2 of 3)"));
    EXPECT_TRUE(anyPageShows(r.backend.presentedPages, 9, "head"));
    EXPECT_EQ(r.conference.highestRead, 30);
}

// Stopped on the first message the list opens, the reader is not entered at all: the list's
// bar stays where it was and nothing is written.
TEST(LongText, StoppingTheFirstMessageGoesBackToTheListAsItWas) {
    BoardDir board("text-of-80-MiB-from-the-list");
    writeBase(hugeTextBase(longLength), board.path);
    growHugeText(board, longLength);
    ProgramRun run;
    run.backend.press(keyEnter);
    run.backend.then([&] { run.backend.steadyStepMs = 600; }); // the list is up: reads are slow
    run.backend.press({keyAltG, Key("2"), Key("0"), keyEnter, keyEsc});
    ReaderConfig config;
    config.messageBaseDir = board.prefix();
    config.updateLastRead = true;
    run.start(config);
    EXPECT_FALSE(run.ended);
    EXPECT_TRUE(anyPageShows(run.backend.presentedPages, 12, "Loading Message Text"));
    EXPECT_EQ(run.shownLayer(), Layer::list);
    EXPECT_EQ(run.shownText(2, 40, 55), "000001 of 000003");
    EXPECT_EQ(run.backend.bells, 0);
    EXPECT_EQ(board.read("USERS.SPM").substr(0, 4), longBytes(5));
}

#if !defined(__SANITIZE_ADDRESS__)
// Before, a text range of 1 GB under a memory limit ended the program with "out of memory" and
// the pointer of the messages shown was lost. The limit is set in a child process.
TEST(LongText, ATextTooLargeForMemoryIsAFileErrorAndThePointerIsWrittenFirst) {
    ReaderRun r("text-of-1-GB-under-a-memory-limit", hugeTextBase(1 << 30), 1, true);
    growHugeText(r.board, 1 << 30);
    pid_t child = ::fork();
    if (child == 0) {
        rlimit limit{512 << 20, 512 << 20};
        ::setrlimit(RLIMIT_AS, &limit);
        r.backend.press(keyRight);
        try {
            r.read(1);
        } catch (const FileError& error) {
            bool named = error.path == r.board.prefix() + "M0001.TXT" &&
                         error.reason == "Cannot allocate memory";
            _exit(named ? 0 : 2);
        }
        _exit(1);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(r.board.read("USERS.SPM").substr(0, 4), longBytes(10));
}
#endif

namespace {

const Key wrapKey = plainKey('w');

// Line k of 100 cells: "L" and k's last two digits, 77 a's; "R", the digits again, 17 b's past
// column 80. No blank, so wrapped, line k stands on rows 2k - 1 and 2k.
std::string lineOfTwoRows(int k) {
    std::string digits = std::to_string(100 + k % 100).substr(1);
    return "L" + digits + std::string(77, 'a') + "R" + digits + std::string(17, 'b');
}

// Message 2 holds 17 MiB of lines wider than a row: enough that wrapping them takes three
// pieces, though the text is read in one go. Messages 1 and 3 are short; 3 is one line of 100
// cells that begins "M3".
BaseSpec wideTextBase() {
    MessageSpec wide{2, "Bob", "All", "wide"};
    for (int k = 1; wide.text.size() < (std::size_t{17} << 20); ++k)
        wide.text += lineOfTwoRows(k) + "\r";
    ConferenceSpec conference{"Wide"};
    conference.messages = {
        MessageSpec{1, "Ann", "All", "first", "", 0, 0, "short\r"}, wide,
        MessageSpec{3, "Cy", "All", "last", "", 0, 0, "M3" + std::string(98, 'c') + "\r"}};
    BaseSpec base;
    base.conferences.push_back(conference);
    return base;
}

// The percentages the notice showed, in the order shown.
std::vector<int> percentsShown(const std::vector<Page>& pages) {
    std::vector<int> percents;
    for (const Page& page : pages) {
        std::string row;
        for (int column = 1; column <= screenColumns; ++column)
            row += static_cast<char>(page.at(13, column).ch);
        std::size_t sign = row.find("% loaded");
        if (sign == std::string::npos) continue;
        std::size_t digits = row.find_last_not_of("0123456789", sign - 1) + 1;
        int percent = std::stoi(row.substr(digits, sign - digits));
        if (percents.empty() || percents.back() != percent) percents.push_back(percent);
    }
    return percents;
}

} // namespace

// Before, w on a text of a gigabyte of line ends worked for seconds with no notice and no way to
// stop it.
TEST(LongText, WrappingAHugeTextIsUnderTheNoticeAndEscLeavesItCut) {
    ReaderRun r("text-of-17-MiB-of-wide-lines-stopped", wideTextBase());
    r.backend.steadyStepMs = 600;
    Page before;
    r.backend.then([&] { before = r.page(Layer::reader); });
    r.backend.press({wrapKey, keyEsc});
    r.backend.then([&] {
        EXPECT_EQ(r.shownLayer(), Layer::reader);
        EXPECT_EQ(r.page(Layer::reader), before) << "the page stays as it was";
        EXPECT_FALSE(r.preferences.wrapLongLines);
    });
    r.backend.press(keyRight); // the next message comes cut too
    r.read(2);
    EXPECT_FALSE(r.exit.has_value());
    EXPECT_TRUE(anyPageShows(r.backend.presentedPages, 12, "Loading Message Text"));
    EXPECT_TRUE(anyPageShows(r.backend.presentedPages, 13, "% loaded, Esc stops"));
    EXPECT_TRUE(anyPageShows({r.page(Layer::reader)}, 6, "3 (3 of 3)"));
    EXPECT_EQ(r.shownText(10, 1, 3), "   ");
}

TEST(LongText, WrappingAHugeTextToItsEndShowsItWrappedAndKeysTypedMeanwhileActOnIt) {
    ReaderRun r("text-of-17-MiB-of-wide-lines-wrapped", wideTextBase());
    r.backend.steadyStepMs = 600;
    r.backend.press({wrapKey, keyPgDn}); // the PgDn is typed during the wrap
    r.read(2);
    EXPECT_TRUE(anyPageShows(r.backend.presentedPages, 12, "Loading Message Text"));
    EXPECT_TRUE(r.preferences.wrapLongLines);
    EXPECT_EQ(r.shownLayer(), Layer::reader) << "the notice is gone";
    EXPECT_EQ(r.shownText(9, 1, 3), "R08");
    EXPECT_EQ(r.shownText(10, 1, 3), "L09");
}

// Wrapped, a message's rows are laid out as part of opening it: Esc there is Esc during its
// read, the message before stays on screen.
TEST(LongText, EscWhileAHugeTextIsWrappedOnOpeningKeepsTheMessageBefore) {
    ReaderRun r("text-of-17-MiB-of-wide-lines-opened-wrapped", wideTextBase());
    r.preferences.wrapLongLines = true;
    r.backend.steadyStepMs = 600;
    Page before;
    r.backend.then([&] { before = r.page(Layer::reader); });
    r.backend.press({keyRight, keyEsc});
    r.backend.then([&] { EXPECT_EQ(r.page(Layer::reader), before); });
    r.read(1);
    EXPECT_FALSE(r.exit.has_value());
    EXPECT_TRUE(anyPageShows(r.backend.presentedPages, 12, "Loading Message Text"));
    EXPECT_TRUE(anyPageShows({r.page(Layer::reader)}, 6, "1 (1 of 3)"));
    EXPECT_EQ(r.conference.highestRead, 1);
    EXPECT_EQ(r.conference.index.readMarks[1], noMark);
}

// One notice over the read, the split and the wrap of a long text: its percentage runs once up
// to the end, the wrap's share after the read's, and the message then shows wrapped.
TEST(LongText, ALongTextOpenedWrappedShowsOneNoticeWhosePercentageNeverGoesBack) {
    ReaderRun r("text-of-80-MiB-opened-wrapped", hugeTextBase(longLength));
    growHugeText(r.board, longLength);
    r.preferences.wrapLongLines = true;
    r.backend.steadyStepMs = 600;
    r.backend.press(keyRight);
    r.read(1);
    std::vector<int> percents = percentsShown(r.backend.presentedPages);
    ASSERT_FALSE(percents.empty());
    EXPECT_TRUE(std::is_sorted(percents.begin(), percents.end()));
    EXPECT_LT(percents.front(), 50) << "the read";
    EXPECT_GT(percents.back(), 50) << "the wrap";
    EXPECT_LE(percents.back(), 100);
    EXPECT_TRUE(anyPageShows({r.page(Layer::reader)}, 6, "20 (2 of 3)"));
    EXPECT_EQ(r.shownText(9, 1, 5), std::string("head") + ' ');
    EXPECT_EQ(r.cell(Layer::reader, 10, 1).ch, 0) << "the line of the hole wraps";
}
