#pragma once
// M####.HDR, a conference's message headers: a plain run of 1024-byte records, record i (from 1)
// being the i-th message. Read fields: from, to and subject (61 bytes each at 0, 61 and 122, ended
// by their first NUL or filling the slot), the date (15 bytes at 264, kept exactly as stored), the
// text's offset and length in M####.TXT, the message number and the number it replies to (LONGs
// at 295, 299, 303 and 307) and the status flags (the byte at 319). The other bytes are the
// board's and are never looked at.
//
// Limits and broken files: a missing file holds no records, and so does a conference numbered
// above 9999; bytes after the last whole record are ignored; an index outside the file reads as
// an all-zero record. The file is only ever read.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "msgbase/board_file.h"
#include "msgbase/text_field.h"

inline constexpr int headerRecordSize = 1024;
inline constexpr std::size_t textFieldSize = 61;
inline constexpr std::size_t dateStampSize = 15;
// Records a long scan reads at once: a mebibyte, so that going through a whole file costs a few
// large sequential reads, not a system call a record.
inline constexpr int recordsPerRead = 1024;

// The bits of `statusFlags`; bits 6 and 7 mean nothing.
inline constexpr std::uint8_t echoedFlag = 1;
inline constexpr std::uint8_t hasRepliesFlag = 2;
inline constexpr std::uint8_t isPrivateFlag = 4;
inline constexpr std::uint8_t deletedFlag = 8;
inline constexpr std::uint8_t receivedFlag = 16;
inline constexpr std::uint8_t permanentFlag = 32;

// A text field as stored; fieldValue gives its value.
using TextField = std::array<char, textFieldSize>;

struct MessageHeader {
    TextField fromName{};
    TextField toName{};
    TextField subject{};
    std::string dateStamp = std::string(dateStampSize, '\0'); // always 15 bytes, NULs included
    std::int32_t textOffset = 0;
    std::int32_t textLength = 0;
    std::int32_t messageNumber = 0;
    std::int32_t replyTo = 0; // 0: answers no message
    std::uint8_t statusFlags = 0;
};

// Held open by the message list from entering a conference until leaving it. The record count
// is taken once, when the file is opened: a board that appends or purges meanwhile changes what
// a record reads as (a record no longer there reads as all zeros), never how many there are.
struct HeaderFile {
    BoardFile file;
    int count = 0;
};

HeaderFile openHeaderFile(const BoardDirectory& board, int conferenceNumber);
void closeHeaderFile(HeaderFile& headers);

// Whole records in the file when it was opened.
int headerCount(const HeaderFile& headers);

// The number of messages of a conference whose header file is not open.
int readMessageCount(const BoardDirectory& board, int conferenceNumber);

// Record `index`, counted from 1.
MessageHeader readHeader(const HeaderFile& headers, int index);

// The raw bytes of up to `recordCount` records from record `firstIndex` on, in one read: whole
// records only, fewer when the open file's count (or the file itself, cut short meanwhile) ends
// first. Long scans (the index load, the subject search) read through this in large blocks.
std::string readHeaderBlock(const HeaderFile& headers, int firstIndex, int recordCount);
// The same into `bytes`, reusing its storage from block to block.
void readHeaderBlock(const HeaderFile& headers, int firstIndex, int recordCount,
                     std::string& bytes);

// One record's bytes where they lie, read a field at a time without copying: the long scans (the
// index load, the searches, the reply map) look at one or two fields of thousands of records.
// Bytes the view stops short of read as zeros, as decodeHeaderRecord reads a short record.
struct HeaderRecordView {
    std::string_view bytes;

    // Each text field's value, as fieldValue gives it.
    std::string_view fromValue() const;
    std::string_view toValue() const;
    std::string_view subjectValue() const;
    std::string_view dateStamp() const; // up to 15 bytes, NULs included
    std::int32_t textOffset() const;
    std::int32_t textLength() const;
    std::int32_t messageNumber() const;
    std::int32_t replyTo() const; // 0: answers no message
    std::uint8_t statusFlags() const;
};

// Record `at` (from 0) of a block read by readHeaderBlock.
HeaderRecordView recordInBlock(std::string_view block, std::size_t at);

// Just the status byte of record `index`, read by itself; 0 outside the file.
std::uint8_t readStatusFlags(const HeaderFile& headers, int index);

// The value of a stored text field, as fieldValue gives it for any slot.
inline std::string_view fieldValue(const TextField& field) {
    return fieldValue(std::string_view(field.data(), field.size()));
}

// The record's bytes decoded; bytes missing from a short record count as 0.
MessageHeader decodeHeaderRecord(std::string_view record);
