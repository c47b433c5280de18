#include <gtest/gtest.h>

#include <string>

#include "msgbase/header_file.h"
#include "tests/board_dir.h"

// A long scan reads block after block into one buffer; each block must hold exactly its own
// records, however long the block before it was.
TEST(HeaderBlockRead, ABufferReusedAcrossBlocksHoldsOnlyEachBlocksRecords) {
    BoardDir board("conference-with-5-messages-and-a-tail");
    ConferenceSpec conference{.name = "c", .headerTail = std::string(300, 't')};
    for (int number = 11; number <= 15; ++number)
        conference.messages.push_back(MessageSpec{.number = number});
    writeBase(BaseSpec{.conferences = {conference}}, board.path);
    HeaderFile headers = openHeaderFile(board.directory(), 1);

    struct Case {
        int first, records;
        std::vector<std::int32_t> numbers;
    } cases[] = {
        // clang-format off
        {1, 3, {11, 12, 13}},
        {4, 1024, {14, 15}}, // the tail past the last record is no record
        {5, 1, {15}},
        {6, 1, {}},
        {1, 5, {11, 12, 13, 14, 15}},
        {2, 1, {12}}, // a short block after a long one, within the file
        {0, 2, {}},
        // clang-format on
    };
    std::string block;
    for (const Case& c : cases) {
        readHeaderBlock(headers, c.first, c.records, block);
        std::vector<std::int32_t> numbers;
        for (std::size_t at = 0; at < block.size(); at += headerRecordSize)
            numbers.push_back(HeaderRecordView{std::string_view(block).substr(at)}.messageNumber());
        EXPECT_EQ(block.size(), c.numbers.size() * headerRecordSize) << c.first;
        EXPECT_EQ(numbers, c.numbers) << c.first;
        EXPECT_EQ(block, readHeaderBlock(headers, c.first, c.records)) << c.first;
    }
}
