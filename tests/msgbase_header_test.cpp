/*
 * Checks how message headers are counted, decoded and addressed in a file of 1024-byte records.
 * Most tests write a base from specs and read it back through a header handle; patches put chosen
 * bytes at chosen offsets of a record, to show a field that is read from the wrong place or too
 * far. Messages are found by their position from 1, never by the number stored in them. The last
 * test compares the two ways of reading a record, the full decoder and the view over raw bytes, at
 * many cut-off lengths.
 */
#include <gtest/gtest.h>

#include <string>

#include "msgbase/header_file.h"
#include "tests/board_dir.h"

namespace {

// Writes a base with this single message, reads the message back from the file, and closes the
// handle before returning, so the cases test the stored form and not the spec.
MessageHeader onlyHeaderOf(const MessageSpec& message) {
    BoardDir board("one-message");
    BaseSpec base;
    base.conferences.push_back({.name = "c", .messages = {message}});
    writeBase(base, board.path);
    HeaderFile headers = openHeaderFile(board.directory(), 1);
    MessageHeader header = readHeader(headers, 1);
    closeHeaderFile(headers);
    return header;
}

} // namespace

TEST(HeaderFile, CountsWholeRecordsOnly) {
    struct Case {
        const char* fixture;
        int messages;
        // The bytes after the whole records. 1500 - 1024 leaves 476, too few for a second record,
        // so the count stays 1; at 2047 bytes it is one byte short of 2.
        std::string tail;
        int expected;
    } cases[] = {
        {"header-file-of-0-bytes", 0, "", 0},
        {"header-file-of-1023-bytes", 0, std::string(1023, 'h'), 0},
        {"header-file-of-1500-bytes", 1, std::string(1500 - 1024, 'h'), 1},
        {"header-file-of-2047-bytes", 1, std::string(1023, 'h'), 1},
        {"header-file-of-3-records", 3, "", 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fixture);
        BoardDir board(c.fixture);
        BaseSpec base;
        base.conferences.push_back({.name = "c", .headerTail = c.tail});
        base.conferences[0].messages.resize(c.messages);
        writeBase(base, board.path);

        // The count can be had by conference number or from an open handle, and the two must
        // agree.
        EXPECT_EQ(readMessageCount(board.directory(), 1), c.expected);
        HeaderFile headers = openHeaderFile(board.directory(), 1);
        EXPECT_EQ(headerCount(headers), c.expected);
        closeHeaderFile(headers);
    }
}

TEST(HeaderFile, TextFieldsEndAtTheirFirstNulOrFillTheSlot) {
    // A text slot is 61 bytes, so this value leaves no room for a NUL and only the width of the
    // slot can end it.
    const std::string letters61(61, 'L');
    struct Case {
        const char* what;
        // The slots start at 0, 61 and 122. In the "bytes after the nul" case the two-letter
        // values have their NULs at 2, 63 and 124, and the patches start one byte later, at 3, 64
        // and 125.
        MessageSpec message;
        std::string from, to, subject;
    } cases[] = {
        {"header-without-nul",
         {.from = letters61, .to = letters61, .subject = letters61},
         letters61,
         letters61,
         letters61},
        {"first byte nul", {.from = "", .to = "", .subject = ""}, "", "", ""},
        {"carriage return inside the subject",
         {.from = "Dana", .to = "All", .subject = "Hello\rAbcd"},
         "Dana",
         "All",
         "Hello\rAbcd"},
        // A value ending at its NUL must not run on into the next field's bytes.
        {"bytes after the nul",
         {.from = "Al",
          .to = "Bo",
          .subject = "Cy",
          .patches = {{3, "xxxx"}, {64, "yyyy"}, {125, "zzzz"}}},
         "Al",
         "Bo",
         "Cy"},
        {"code page 437 bytes",
         {.from = "J\x94rg", .to = "\xb0\xb1\xb2", .subject = "\xff"},
         "J\x94rg",
         "\xb0\xb1\xb2",
         "\xff"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MessageHeader header = onlyHeaderOf(c.message);
        EXPECT_EQ(fieldValue(header.fromName), c.from);
        EXPECT_EQ(fieldValue(header.toName), c.to);
        EXPECT_EQ(fieldValue(header.subject), c.subject);
    }
}

TEST(HeaderFile, DateStampIsAlwaysItsFifteenBytes) {
    struct Case {
        const char* what;
        // The length 15 is given where a value holds NULs, because a string built from the literal
        // alone would stop at the first one.
        std::string stored;
    } cases[] = {
        {"ordinary date", "12-22-26 14:30 "},
        {"last byte nul", std::string("12-22-26 14:30\0", 15)},
        {"all nul", std::string(15, '\0')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The date takes up bytes 264 to 278. The patch at 279 sits right behind it, so reading
        // one byte too many would pick up the 'a' of "after".
        MessageHeader header = onlyHeaderOf({.patches = {{264, c.stored}, {279, "after"}}});
        // Unlike the names and the subject, the date is not cut at a NUL.
        EXPECT_EQ(header.dateStamp, c.stored);
    }
}

// Each number gets bytes of its own, so a field read from a neighbour's offset or in the wrong
// byte order shows.
TEST(HeaderFile, NumbersAreLittleEndianLongsAtTheirOffsets) {
    MessageSpec message;
    // Stored low byte first, as 34 33 32 31; the opposite order would read back as 0x34333231.
    message.number = 0x31323334;
    // A negative value checks that all four bytes take part and that the sign survives.
    message.replyTo = -2;
    message.flags = 0xa5;
    message.textOffset = 0x11121314;
    // The top bit is set, so the literal is unsigned and needs the cast; as a signed number it is
    // negative and must come back unchanged.
    message.textLength = static_cast<std::int32_t>(0x81828384);
    MessageHeader header = onlyHeaderOf(message);

    EXPECT_EQ(header.textOffset, 0x11121314);
    EXPECT_EQ(header.textLength, static_cast<std::int32_t>(0x81828384));
    EXPECT_EQ(header.messageNumber, 0x31323334);
    EXPECT_EQ(header.replyTo, -2);
    // 0xa5 has its top bit set and must come back as 165, not as a negative number.
    EXPECT_EQ(header.statusFlags, 0xa5);
}

TEST(HeaderFile, StatusFlagsReadAloneMatchTheRecord) {
    BoardDir board("conference-with-4-flagged-messages");
    BaseSpec base;
    base.conferences.push_back({.name = "c"});
    // 192 uses the two highest bits, so a reader that masked or sign-extended the byte would fail
    // on it.
    for (std::uint8_t flags :
         {std::uint8_t{0x01}, std::uint8_t{0x3f}, std::uint8_t{0x15}, std::uint8_t{192}})
        base.conferences[0].messages.push_back(
            // The neighbouring reserved bytes differ, so reading one byte off shows.
            {.number = 10 * flags, .flags = flags, .patches = {{318, "\x77"}, {320, "\x66"}}});
    writeBase(base, board.path);

    HeaderFile headers = openHeaderFile(board.directory(), 1);
    // In file order, so message index is compared with element index - 1.
    const std::uint8_t expected[] = {0x01, 0x3f, 0x15, 192};
    for (int index = 1; index <= 4; ++index) {
        SCOPED_TRACE(index);
        // The status byte can be read by itself or as part of the whole header; both ways must
        // find offset 319.
        EXPECT_EQ(readStatusFlags(headers, index), expected[index - 1]);
        EXPECT_EQ(readHeader(headers, index).statusFlags, expected[index - 1]);
    }
    closeHeaderFile(headers);
}

TEST(HeaderFile, RecordsAreAddressedByIndexNotByNumber) {
    BoardDir board("conference-with-numbers-10-7-300");
    BaseSpec base;
    base.conferences.push_back({.name = "c"});
    // The numbers are neither sorted nor equal to the positions, so the header at index 2 is the
    // one numbered 7. The sender repeats the number as text, which ties the name to its record.
    for (std::int32_t number : {10, 7, 300})
        base.conferences[0].messages.push_back({.number = number, .from = std::to_string(number)});
    // A partial record long enough to hold a status byte that belongs to no message.
    base.conferences[0].headerTail = std::string(400, 'p');
    writeBase(base, board.path);

    HeaderFile headers = openHeaderFile(board.directory(), 1);
    EXPECT_EQ(readHeader(headers, 1).messageNumber, 10);
    EXPECT_EQ(readHeader(headers, 2).messageNumber, 7);
    EXPECT_EQ(fieldValue(readHeader(headers, 3).fromName), "300");
    // Outside the whole records, the partial tail included: an all-zero record.
    for (int index : {0, -1, 4, 5}) {
        SCOPED_TRACE(index);
        MessageHeader header = readHeader(headers, index);
        // Zero is also what a caller sees for a message that does not exist, so no exception is
        // expected.
        EXPECT_EQ(header.messageNumber, 0);
        EXPECT_EQ(fieldValue(header.fromName), "");
        // For index 4 the status byte would be at 3 * 1024 + 319 = 3391, inside the 3472-byte
        // file. Only the check against the count of whole records keeps the tail's 'p' from being
        // read.
        EXPECT_EQ(readStatusFlags(headers, index), 0);
    }
    closeHeaderFile(headers);
}

// A scan reads a field where it lies in the record's bytes; whatever length the bytes stop at
// (inside a name, inside a number), it reads what decoding the whole record would.
TEST(HeaderRecordView, ReadsEachFieldAsTheDecoderDoesWhereverTheBytesStop) {
    // No base is written here: the record is encoded in memory and cut to length directly.
    MessageSpec message{.number = 0x31323334,
                        .from = "Ann\rB",
                        .to = std::string(61, 'T'),
                        .subject = "Sub",
                        .date = "12-22-26 14:30",
                        .replyTo = -2,
                        .flags = 0xa5};
    // The text offset and length are given separately from the spec; -7 checks that the view keeps
    // the sign.
    std::string record = encodeHeaderRecord(message, 0x11121314, -7);
    // 2 stops inside the sender, 61 exactly at its end, 100 inside the recipient and 270 inside
    // the date. 319 leaves the status byte out and 320 is the first length to include it.
    for (std::size_t length : {0, 2, 61, 100, 130, 270, 297, 301, 305, 309, 319, 320, 1024}) {
        SCOPED_TRACE(length);
        std::string_view bytes = std::string_view(record).substr(0, length);
        // The view reads these bytes where they are and makes no copy, so the record has to
        // outlive it.
        HeaderRecordView view{bytes};
        MessageHeader decoded = decodeHeaderRecord(bytes);
        EXPECT_EQ(view.fromValue(), fieldValue(decoded.fromName));
        EXPECT_EQ(view.toValue(), fieldValue(decoded.toName));
        EXPECT_EQ(view.subjectValue(), fieldValue(decoded.subject));
        // The view's date may be shorter than the decoder's when the bytes stop inside it, so only
        // the part the view has is compared.
        EXPECT_EQ(decoded.dateStamp.substr(0, view.dateStamp().size()), view.dateStamp());
        EXPECT_EQ(view.textOffset(), decoded.textOffset);
        EXPECT_EQ(view.textLength(), decoded.textLength);
        EXPECT_EQ(view.messageNumber(), decoded.messageNumber);
        EXPECT_EQ(view.replyTo(), decoded.replyTo);
        EXPECT_EQ(view.statusFlags(), decoded.statusFlags);
    }
    // The loop only shows that both readers agree. These fixed values show that they agree on the
    // right thing.
    HeaderRecordView whole{record};
    EXPECT_EQ(whole.fromValue(), "Ann\rB");
    // With no NUL in the slot, the value must stop at 61 bytes and not run into the subject.
    EXPECT_EQ(whole.toValue(), std::string(61, 'T'));
    EXPECT_EQ(whole.textLength(), -7);
    EXPECT_EQ(whole.replyTo(), -2);
}
