// The reply map: a message found by its number, the message a reply names, and the replies of a
// message, in record order, whatever the numbers and however many of one there are.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <random>
#include <vector>

#include "msgbase/reply_map.h"

namespace {

// Record r (from 1) carries number 10 * r unless told otherwise, so a record index taken for a
// number, or a number for an index, shows.
struct Record {
    std::int32_t number, replyTo;
};

ReplyMap mapOf(const std::vector<Record>& records) {
    std::vector<std::int32_t> numbers, replyTo;
    for (const Record& record : records) {
        numbers.push_back(record.number);
        replyTo.push_back(record.replyTo);
    }
    return makeReplyMap(numbers, replyTo);
}

} // namespace

TEST(ReplyMap, LinksEachReplyToTheFirstRecordOfItsNumber) {
    ReplyMap map = mapOf({
        {10, 0},  // 1
        {20, 10}, // 2
        {30, 20}, // 3
        {20, 10}, // 4: a second record numbered 20
        {50, 20}, // 5: a reply to 20, meant for record 2
        {60, 99}, // 6: names a number no record carries
        {70, 70}, // 7: replies to itself
        {0, 0},   // 8: number 0, as a purged record reads
        {90, 10}, // 9
    });
    struct Case {
        int record;
        int answered;
        std::vector<int> replies;
    } cases[] = {
        {1, 0, {2, 4, 9}}, {2, 1, {3, 5}}, {3, 2, {}}, {4, 1, {}}, {5, 2, {}},
        {6, 0, {}},        {7, 0, {}},     {8, 0, {}}, {9, 1, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.record);
        EXPECT_EQ(answeredRecord(map, c.record), c.answered);
        EXPECT_EQ(repliesOf(map, c.record), c.replies);
    }
    EXPECT_EQ(recordNumbered(map, 20), 2);
    EXPECT_EQ(recordNumbered(map, 0), 8); // a number like any other when it is asked for
    EXPECT_EQ(recordNumbered(map, 99), 0);
    EXPECT_EQ(recordReplied(map, 70), 7); // "[" on a reply to itself opens it again
    EXPECT_EQ(recordReplied(map, 0), 0);  // but a reply number of 0 names none
    // "]": the first later record whose reply number is the number, whichever record it meant.
    EXPECT_EQ(firstReplyAfter(map, 1, 10), 2);
    EXPECT_EQ(firstReplyAfter(map, 2, 10), 4);
    EXPECT_EQ(firstReplyAfter(map, 4, 20), 5);
    EXPECT_EQ(firstReplyAfter(map, 6, 70), 7);
    EXPECT_EQ(firstReplyAfter(map, 9, 10), 0);
    EXPECT_EQ(firstReplyAfter(map, 1, 0), 0);
    EXPECT_EQ(answeredChain(map, 3, 10), (std::vector<int>{2, 1}));
    EXPECT_EQ(answeredChain(map, 3, 1), (std::vector<int>{2}));
}

TEST(ReplyMap, AChainRoundALoopStopsWhereItComesBack) {
    ReplyMap map = mapOf({{10, 30}, {20, 10}, {30, 20}, {40, 20}});
    EXPECT_EQ(answeredChain(map, 1, 10), (std::vector<int>{3, 2}));
    EXPECT_EQ(answeredChain(map, 4, 10), (std::vector<int>{2, 1, 3}));
}

// Numbers of every size and sign, many of them repeated, in no order: every lookup answers what a
// plain walk over the records would.
TEST(ReplyMap, AnswersAsAPlainWalkOverTheRecordsDoes) {
    const std::int32_t edges[] = {INT_MIN, INT_MIN + 1, -65536, -256,  -1,      0,      1,
                                  255,     256,         65535,  65536, 1 << 24, INT_MAX};
    std::mt19937 random(7);
    auto anyNumber = [&] {
        switch (random() % 3) {
        case 0: return edges[random() % std::size(edges)];
        case 1: return static_cast<std::int32_t>(random() % 40);
        default: return static_cast<std::int32_t>(random());
        }
    };
    std::vector<std::int32_t> numbers, replyTo;
    for (int i = 0; i < 3000; ++i) {
        numbers.push_back(anyNumber());
        replyTo.push_back(anyNumber());
    }
    ReplyMap map = makeReplyMap(numbers, replyTo);
    std::vector<std::int32_t> answeredAll = answeredRecords(map);
    auto firstOf = [&](std::int32_t number, int after) {
        for (int record = after + 1; record <= map.count(); ++record)
            if (numbers[record - 1] == number) return record;
        return 0;
    };
    for (int record = 1; record <= map.count(); record += 7) {
        SCOPED_TRACE(record);
        std::int32_t number = numbers[record - 1];
        EXPECT_EQ(recordNumbered(map, number), firstOf(number, 0));
        int answered = replyTo[record - 1] == 0 ? 0 : firstOf(replyTo[record - 1], 0);
        EXPECT_EQ(answeredRecord(map, record), answered == record ? 0 : answered);
        EXPECT_EQ(answeredAll[record - 1], answeredRecord(map, record));
        int later = 0;
        for (int next = record + 1; next <= map.count() && later == 0; ++next)
            if (replyTo[next - 1] == number) later = next;
        EXPECT_EQ(firstReplyAfter(map, record, number), number == 0 ? 0 : later);
        std::vector<int> replies;
        for (int other = 1; other <= map.count(); ++other)
            if (answeredRecord(map, other) == record) replies.push_back(other);
        EXPECT_EQ(repliesOf(map, record), replies);
    }
}

TEST(ReplyMap, RecordsAddedLaterReadAsAllZeroRecords) {
    ReplyMap map = mapOf({{5, 0}, {6, 5}});
    extendReplyMap(map, 4);
    EXPECT_EQ(map.count(), 4);
    EXPECT_EQ(recordNumbered(map, 0), 3);
    EXPECT_EQ(recordNumbered(map, 6), 2);
    EXPECT_EQ(firstReplyAfter(map, 1, 5), 2);
    EXPECT_EQ(answeredRecord(map, 4), 0);
}
