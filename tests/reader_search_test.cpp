// The searches behind "+", "-", "]" and Alt-G, over conferences larger than one read.
#include <gtest/gtest.h>

#include "board_dir.h"
#include "msgbase/header_file.h"
#include "msgbase/reply_map.h"
#include "screens/reader_search.h"
#include "tools/base_builder.h"

namespace {

// 2,100 records, subject "S" at the given indexes and "x" elsewhere: reads of a thousand records
// or so meet their boundaries on the way.
HeaderFile conferenceWithSubjectsAt(const BoardDir& board, const std::vector<int>& indexes,
                                    int count = 2100) {
    // Message numbers equal the 1-based record indexes, so a search result can be read as either.
    ConferenceSpec conference{"Big"};
    for (int i = 1; i <= count; ++i) {
        bool hit = std::find(indexes.begin(), indexes.end(), i) != indexes.end();
        conference.messages.push_back(MessageSpec{i, "", "", hit ? "S" : "x"});
    }
    BaseSpec base;
    base.conferences.push_back(conference);
    writeBase(base, board.path);
    return openHeaderFile(board.directory(), 1);
}

} // namespace

// Records 1024 and 1025 lie on the two sides of a multiple of 1024, and 2049 follows the next one.
// The search starts beside the record it is given: forward from 1024 finds 1025 and not 1024
// itself. A result of 0 means no match.
TEST(FindSameSubject, CrossesTheReadsBoundariesBothWays) {
    BoardDir board("2100-records");
    HeaderFile headers = conferenceWithSubjectsAt(board, {1, 1024, 1025, 2049});
    struct Case {
        int from;
        SearchDirection direction;
        int found;
    } cases[] = {
        {1, SearchDirection::forward, 1024},     {1024, SearchDirection::forward, 1025},
        {1025, SearchDirection::forward, 2049},  {2049, SearchDirection::forward, 0},
        {2100, SearchDirection::backward, 2049}, {2049, SearchDirection::backward, 1025},
        {1025, SearchDirection::backward, 1024}, {1024, SearchDirection::backward, 1},
        {1, SearchDirection::backward, 0},       {2100, SearchDirection::forward, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(findSameSubject(headers, 2100, c.from, c.direction, "S"), c.found)
            << c.from << (c.direction == SearchDirection::forward ? " +" : " -");
}

TEST(FindSameSubject, RecordsTheFileNoLongerHoldsReadAsEmpty) {
    BoardDir board("3-records");
    HeaderFile headers = conferenceWithSubjectsAt(board, {}, 3);
    // The index still counts 5 records; the file was cut to 3 since.
    EXPECT_EQ(findSameSubject(headers, 5, 1, SearchDirection::forward, ""), 4);
    EXPECT_EQ(findSameSubject(headers, 5, 1, SearchDirection::forward, "x"), 2);
    EXPECT_EQ(findSameSubject(headers, 5, 5, SearchDirection::backward, "x"), 3);
}

TEST(FindMessageNumber, FindsTheFirstRecordOfANumber) {
    // Number 20 stands at records 2 and 4, and the lookup must give the lower one. The second list
    // holds the reply targets, all 0 here since this search does not concern them.
    ReplyMap map = makeReplyMap({10, 20, 30, 20, -5}, std::vector<std::int32_t>(5, 0));
    EXPECT_EQ(recordNumbered(map, 20), 2);
    EXPECT_EQ(recordNumbered(map, -5), 5);
    EXPECT_EQ(recordNumbered(map, 0), 0);
    // The value is 4294967296 + 20, so a comparison in 32 bits would wrongly give record 2.
    EXPECT_EQ(recordNumbered(map, 4294967316L), 0); // not 20 once cut to 32 bits
}

TEST(FindFirstReply, CrossesTheReadsBoundariesAndStopsAtTheCount) {
    BoardDir board("2100-records-replying");
    ConferenceSpec conference{"Big"};
    for (int i = 1; i <= 2100; ++i) {
        MessageSpec message{i};
        // Three records answer message 7 and the rest answer 8, placed like the subjects above on
        // both sides of the 1024-record multiples.
        message.replyTo = i == 1024 || i == 1025 || i == 2049 ? 7 : 8;
        conference.messages.push_back(message);
    }
    BaseSpec base;
    base.conferences.push_back(conference);
    writeBase(base, board.path);
    HeaderFile headers = openHeaderFile(board.directory(), 1);
    struct Case {
        int count, from, found;
    } cases[] = {
        {2100, 1, 1024}, {2100, 1024, 1025}, {2100, 1025, 2049},
        {2100, 2049, 0}, {2048, 1025, 0},    {2100, 2100, 0},
    };
    // The map covers just the count asked for. With 2048 records the reply at 2049 lies outside
    // it, so the search from 1025 gives 0, while with 2100 it gives 2049.
    for (const Case& c : cases)
        EXPECT_EQ(firstReplyAfter(readReplyMap(headers, c.count), c.from, 7), c.found) << c.from;
    // Past the file's end, records read as zeros, which reply to nothing.
    ReplyMap longer = readReplyMap(headers, 2200);
    // The map has 100 entries more than the file has records. Their reply field is 0, which stands
    // for no reply, so looking for 0 must not match them.
    EXPECT_EQ(firstReplyAfter(longer, 1, 0), 0);
    // Record 1 answers 8 as well, but the search starts after it, so the result is 2.
    EXPECT_EQ(firstReplyAfter(longer, 1, 8), 2);
}
