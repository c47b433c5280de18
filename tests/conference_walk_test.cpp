// The walk the record-order formats share, on a thread of conferences written side by side: once
// the threads are to stop, it stops before the next record, so a failed or signalled export does
// not write the rest of a conference first.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "board_dir.h"
#include "export/conference_walk.h"
#include "tools/base_builder.h"

TEST(ConferenceWalk, AThreadToStopHandsOnNoFurtherMessage) {
    BoardDir board("conference-with-4-messages");
    ConferenceSpec conference{"Four"};
    for (int number = 1; number <= 4; ++number) {
        MessageSpec message{number, "Ann", "All", "Subject"};
        message.text = "Text\r";
        conference.messages.push_back(message);
    }
    writeBase(BaseSpec{.conferences = {conference}}, board.path);
    ExportRun run;
    run.messageBaseDir = board.prefix();
    BrokenCounts broken;
    std::vector<ExportConference> conferences =
        readExportConferences(run.messageBaseDir, {}, broken);
    ASSERT_EQ(conferences.size(), 1u);

    SharedWork work;
    ConferenceWalk walk =
        openConferenceWalk(run, conferences[0], ReplyMapNeed::notNeeded, {.shared = &work});
    ExportSummary summary;
    std::vector<int> handed;
    EXPECT_ANY_THROW(forEachChosenMessage(walk, summary, [&](const ChosenMessage& chosen) {
        handed.push_back(chosen.record);
        if (chosen.record == 2) work.stop = true;
        return std::int64_t{5};
    }));
    EXPECT_EQ(handed, (std::vector<int>{1, 2}));
    EXPECT_EQ(summary.messages, 2);
    EXPECT_EQ(work.messages.load(), 2);
    EXPECT_EQ(work.bytes.load(), 2 * (headerRecordSize + 5));
}

// Texts read through the window ahead come out as a read of each range would give them, whatever
// order the records name them in. A file cut short meanwhile gives the texts the window read
// before the cut as they were then, and what is left of any other.
TEST(ConferenceWalk, TextsReadAheadAreTheBytesOfTheirRanges) {
    BoardDir board("texts-read-ahead");
    ConferenceSpec conference{"One"};
    conference.messages.push_back(MessageSpec{1, "Ann", "All", "Subject"});
    writeBase(BaseSpec{.conferences = {conference}}, board.path);
    std::string bytes(600 << 10, '\0');
    for (std::size_t at = 0; at < bytes.size(); ++at)
        bytes[at] = static_cast<char>((at * 7 + at / 251) & 0xff);
    std::ofstream(board.path / "M0001.TXT", std::ios::binary | std::ios::trunc) << bytes;

    struct Range {
        std::int32_t offset;
        std::int32_t length;
    };
    struct Case {
        const char* what;
        std::vector<Range> ranges;
        std::int64_t cutTo = -1; // the file cut to this length after the second text
    };
    // The texts read after the cut that the window held from before it.
    auto heldFromBefore = [](const Case& c, std::size_t at) { return c.cutTo >= 0 && at < 4; };
    const Case cases[] = {
        {"one after another", {{0, 100}, {100, 4000}, {4100, 60000}, {64100, 1}, {64101, 0}}},
        {"gaps and the window's end",
         {{0, 10}, {10 + 16000, 50000}, {262000, 3000}, {265000, 60000}, {325000, 64 << 10}}},
        {"backwards and overlapping",
         {{300000, 100}, {300100, 500}, {1000, 500}, {1200, 500}, {300050, 2000}, {1500, 10}}},
        {"longer than read ahead", {{0, 10}, {10, 200000}, {200010, 20}}},
        {"past the file's end", {{0, 10}, {614000, 3000}, {617000, 5}}},
        {"the file cut short meanwhile",
         {{0, 10}, {10, 100}, {110, 60000}, {60110, 100}, {400000, 100}, {29990, 100}},
         30000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::ofstream(board.path / "M0001.TXT", std::ios::binary | std::ios::trunc) << bytes;
        TextFile text = openTextFile(BoardDirectory(board.prefix()), 1);
        MessageText message;
        for (std::size_t at = 0; at < c.ranges.size(); ++at) {
            if (at == 2 && c.cutTo >= 0)
                std::filesystem::resize_file(board.path / "M0001.TXT",
                                             static_cast<std::uintmax_t>(c.cutTo));
            MessageHeader header;
            header.textOffset = c.ranges[at].offset;
            header.textLength = c.ranges[at].length;
            loadMessageText(text, header, message);
            std::string got;
            forEachTextPiece(text, message, [&](std::string_view piece) { got += piece; });
            std::int64_t fileEnd = c.cutTo >= 0 && at >= 2 && !heldFromBefore(c, at)
                                       ? c.cutTo
                                       : std::int64_t(bytes.size());
            std::int64_t begin = std::min<std::int64_t>(c.ranges[at].offset, fileEnd);
            std::int64_t end = std::min<std::int64_t>(
                std::int64_t(c.ranges[at].offset) + c.ranges[at].length, fileEnd);
            EXPECT_EQ(
                got, bytes.substr(static_cast<std::size_t>(begin),
                                  static_cast<std::size_t>(std::max<std::int64_t>(0, end - begin))))
                << "text " << at;
        }
    }
}
