// "[" and "]" in the reader: up a thread to the message replied to, down it to the first later
// reply, one key at a time, loops included.
#include <gtest/gtest.h>

#include "reader_fixture.h"

namespace {

const Key up = plainKey('[');
const Key down = plainKey(']');

struct Record {
    std::int32_t number, replyTo;
};

// Record i (from 1) of the list below.
BaseSpec threads() {
    const Record records[] = {
        {10, 0},  // 1: a thread's start
        {11, 10}, // 2
        {12, 11}, // 3
        {13, 10}, // 4: a second reply to 10
        {14, 99}, // 5: replies to a message no record carries
        {15, 16}, // 6: 15 and 16 reply to each other
        {16, 15}, // 7
        {11, 0},  // 8: a second record numbered 11
        {0, 0},   // 9: number 0, as a record the board purged reads
        {20, 0},  // 10: replies to nothing, which is not a reply to 0
        {21, 21}, // 11: replies to itself
    };
    ConferenceSpec conference{"Threads"};
    for (const Record& record : records) {
        MessageSpec message{record.number};
        message.replyTo = record.replyTo;
        message.text = "text of " + std::to_string(record.number) + "\r";
        conference.messages.push_back(message);
    }
    BaseSpec base;
    base.conferences.push_back(conference);
    return base;
}

// The record on screen, read from row 6: "Number : 11 (8 of 11) ".
int shownRecord(const Harness& h) {
    std::string row = h.shownText(6);
    std::size_t open = row.find('(');
    return std::stoi(row.substr(open + 1));
}

} // namespace

TEST(ReaderThread, BracketsFollowTheReplyNumbersOneKeyAtATime) {
    struct Case {
        const char* name;
        int start;
        std::vector<Key> keys;
        int record; // on screen at the end
        int bells;
    } cases[] = {
        {"[ opens the message replied to", 2, {up}, 1, 0},
        {"[ opens the first record of the number", 3, {up}, 2, 0},
        {"[ twice climbs the thread", 3, {up, up}, 1, 0},
        {"[ without a reply number beeps", 1, {up}, 1, 1},
        {"[ to a number no record carries beeps", 5, {up}, 5, 1},
        {"] opens the first later reply", 1, {down}, 2, 0},
        {"] twice goes down the thread", 1, {down, down}, 3, 0},
        {"] after [ comes back down the first branch", 4, {up, down}, 2, 0},
        {"] without a later reply beeps", 3, {down}, 3, 1},
        {"] finds only later records", 7, {down}, 7, 1},
        {"] on message 0 beeps: replying to 0 is replying to none", 9, {down}, 9, 1},
        {"a loop is followed a key at a time", 6, {up, up, up}, 7, 0},
        {"down a loop", 6, {down}, 7, 0},
        {"[ on a reply to itself opens it again", 11, {up}, 11, 0},
        {"] on the last record beeps", 11, {down}, 11, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ReaderRun r("threads", threads());
        for (const Key& key : c.keys)
            r.backend.press(key);
        r.read(c.start);
        EXPECT_FALSE(r.exit.has_value());
        EXPECT_EQ(shownRecord(r), c.record);
        EXPECT_EQ(r.backend.bells, c.bells);
    }
}

TEST(ReaderThread, AMoveAlongTheThreadOpensTheMessageOnItsFirstPage) {
    BaseSpec base = threads();
    base.conferences[0].messages[0].text = numberedLines(20);
    ReaderRun r("threads", base);
    r.backend.press({up, keyPgDn});
    r.read(2);
    ASSERT_EQ(shownRecord(r), 1);
    EXPECT_EQ(r.shownText(9, 1, 7), "line 16");
    EXPECT_EQ(r.conference.index.readMarks[0], readMarkCharacter);
    EXPECT_EQ(currentIndex(r.conference.position), 1);
}
