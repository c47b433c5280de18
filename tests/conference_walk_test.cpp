// The walk the record-order formats share, on a thread of conferences written side by side: once
// the threads are to stop, it stops before the next record, so a failed or signalled export does
// not write the rest of a conference first.
#include <gtest/gtest.h>

#include <cstdint>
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
