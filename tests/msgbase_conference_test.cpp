/*
 * Checks how the conference file is counted and decoded, and how a conference number becomes a
 * file name. Records are 1024 bytes and numbered from 1; a cut-off record at the end counts for
 * nothing, and a number outside the whole records reads as an empty record. The tests build the
 * file from a BaseSpec, then open, read and close it through one handle. The last two tests cover
 * numbers with more than four digits, which have no file name and therefore no messages.
 */
#include <gtest/gtest.h>

#include <string>

#include "msgbase/conference_file.h"
#include "msgbase/file_names.h"
#include "msgbase/header_file.h"
#include "msgbase/message_text.h"
#include "tests/board_dir.h"

namespace {

// Gives the handle back before returning, so callers deal only with the number.
int conferenceCountOf(const BoardDir& board) {
    ConferenceFile conferences = openConferenceFile(board.directory());
    int count = readConferenceCount(conferences);
    closeConferenceFile(conferences);
    return count;
}

} // namespace

TEST(ConferenceFile, CountsWholeRecordsOnly) {
    struct Case {
        const char* fixture;
        int records;
        // These bytes follow the whole records. The count is the size divided by 1024 and rounded
        // down: 2048 + 100 bytes give 2, and 1023 bytes give 0.
        std::string tail;
        int expected;
    } cases[] = {
        {"conference-file-empty", 0, "", 0},
        {"conference-file-of-1023-bytes", 0, std::string(1023, 'x'), 0},
        {"conference-file-of-one-record", 1, "", 1},
        {"conference-file-of-2048-and-100-bytes", 2, std::string(100, 'x'), 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fixture);
        BoardDir board(c.fixture);
        BaseSpec base;
        // The records' contents don't matter here, so the specs keep their default values.
        base.conferences.resize(c.records);
        base.conferenceTail = c.tail;
        writeBase(base, board.path);
        EXPECT_EQ(conferenceCountOf(board), c.expected);
    }
}

TEST(ConferenceFile, DecodesNameAndHighNumberOfEachRecord) {
    struct Case {
        const char* what;
        ConferenceSpec conference;
        // The name slot is 41 bytes, and at most 40 of them are used: 40 'A's followed by 'Z' with
        // no 0 byte still give only the 40 'A's. In the "Ab" case the 0 byte is at offset 2 and
        // the junk starts at 3, so it must not show.
        std::string name;
        std::int32_t highNumber;
    } cases[] = {
        {"short name", {.name = "Modem Talk", .highNumber = 0x01020304}, "Modem Talk", 0x01020304},
        {"first byte 0", {.name = "", .highNumber = 7}, "", 7},
        {"40 characters and the 0 byte",
         {.name = std::string(40, 'N'), .highNumber = 1},
         std::string(40, 'N'),
         1},
        {"no 0 byte in 41",
         {.name = std::string(40, 'A') + "Z", .highNumber = 2},
         std::string(40, 'A'),
         2},
        {"bytes after the 0 byte", {.name = "Ab", .patches = {{3, "junk"}}}, "Ab", 0},
        {"negative high number", {.name = "x", .highNumber = -2}, "x", -2},
        {"code page 437 letters",
         {.name = "Caf\x82 \xc4\xc4", .highNumber = 0},
         "Caf\x82 \xc4\xc4",
         0},
    };
    // All cases go into one file, one record each, so a wrong record offset would show as a
    // neighbour's name or number.
    BoardDir board("conference-names-and-high-numbers");
    BaseSpec base;
    for (const Case& c : cases)
        base.conferences.push_back(c.conference);
    writeBase(base, board.path);

    ConferenceFile conferences = openConferenceFile(board.directory());
    // Conferences count from 1 and the array from 0, hence the n - 1 below.
    for (int n = 1; n <= static_cast<int>(std::size(cases)); ++n) {
        const Case& c = cases[n - 1];
        SCOPED_TRACE(c.what);
        ConferenceRecord record = readConferenceRecord(conferences, n);
        EXPECT_EQ(record.name, c.name);
        EXPECT_EQ(record.highNumber, c.highNumber);
    }
    closeConferenceFile(conferences);
}

TEST(ConferenceFile, RecordOutsideTheFileIsEmpty) {
    BoardDir board("two-conferences-and-a-partial-record");
    BaseSpec base;
    base.conferences = {{.name = "One", .highNumber = 5}, {.name = "Two", .highNumber = 6}};
    // A third record cut short: its name and high number are there, but it is no conference.
    base.conferenceTail = encodeConferenceRecord({.name = "Three", .highNumber = 9}).substr(0, 60);
    writeBase(base, board.path);

    ConferenceFile conferences = openConferenceFile(board.directory());
    // 0 and -1 lie before the first record, 3 is the partial one, and 4 is past the end of the
    // file.
    for (int n : {0, -1, 3, 4}) {
        SCOPED_TRACE(n);
        ConferenceRecord record = readConferenceRecord(conferences, n);
        EXPECT_EQ(record.name, "");
        EXPECT_EQ(record.highNumber, 0);
    }
    // The handle must still read a proper record after the requests that found none.
    EXPECT_EQ(readConferenceRecord(conferences, 2).name, "Two");
    closeConferenceFile(conferences);
}

TEST(ConferenceFileName, FourDigitsOrNoName) {
    struct Case {
        int number;
        const char* extension;
        // An empty string stands for "no file". 9999 is the last number that fits in four digits;
        // 10000 must not be cut or widened, and 0 and negative numbers have no name either.
        std::string expected;
    } cases[] = {
        {1, ".HDR", "M0001.HDR"},
        {7, ".TXT", "M0007.TXT"},
        {1234, ".HDR", "M1234.HDR"},
        {9999, ".TXT", "M9999.TXT"},
        {10000, ".HDR", ""},
        {123456, ".TXT", ""},
        {0, ".HDR", ""},
        {-7, ".HDR", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.number);
        EXPECT_EQ(conferenceFileName(c.number, c.extension), c.expected);
    }
}

// Files a careless naming of five-digit numbers would find: the digits in full, or cut to four.
TEST(ConferenceFileName, ConferenceAboveTheNamingSchemeHasNoFiles) {
    BoardDir board("conference-10000-beside-lookalike-files");
    // Exactly one header record long, so opening any of the lookalikes would give a count of 1
    // instead of 0.
    std::string record(1024, 'r');
    for (const char* name : {"M10000.HDR", "M1000.HDR", "M0000.HDR", "M0001.HDR"})
        board.write(name, record);
    for (const char* name : {"M10000.TXT", "M1000.TXT", "M0000.TXT", "M0001.TXT"})
        board.write(name, "line\r");

    EXPECT_EQ(readMessageCount(board.directory(), 10000), 0);
    // Opening must succeed even without a name, giving a handle with no records in it.
    HeaderFile headers = openHeaderFile(board.directory(), 10000);
    EXPECT_EQ(headerCount(headers), 0);
    EXPECT_EQ(readStatusFlags(headers, 1), 0);
    closeHeaderFile(headers);
    // The range 0 to 5 covers all of "line\r", so a lookalike text file would give one line.
    EXPECT_EQ(loadMessageLines(board.directory(), 10000, 0, 5).lineCount(), 0);
}
