/*
 * Reads message headers out of a conference's file of fixed-size records. openHeaderFile fixes the
 * record count, and the single-record and block readers check their indexes against it before they
 * touch the file. Raw bytes then go either to a HeaderRecordView, which picks out single fields in
 * place, or to decodeHeaderRecord, which copies the fields into a MessageHeader that owns them.
 * Both share the offsets below and the helpers that fill in for missing bytes.
 */
#include "msgbase/header_file.h"

#include <algorithm>

#include "msgbase/file_names.h"
#include "msgbase/little_endian.h"

namespace {

constexpr std::size_t fromNameOffset = 0;
constexpr std::size_t toNameOffset = 61;
constexpr std::size_t subjectOffset = 122;
constexpr std::size_t dateStampOffset = 264;
constexpr std::size_t textOffsetOffset = 295;
constexpr std::size_t textLengthOffset = 299;
constexpr std::size_t messageNumberOffset = 303;
constexpr std::size_t replyToOffset = 307;
constexpr std::size_t statusFlagsOffset = 319;

// Up to `size` bytes from `offset`: what of them the bytes hold.
std::string_view bytesAt(std::string_view bytes, std::size_t offset, std::size_t size) {
    // substr throws when its offset lies past the end, so a record too short to reach the field is
    // caught here and gives an empty view.
    return offset < bytes.size() ? bytes.substr(offset, size) : std::string_view();
}

// The LONG at `offset`, its bytes past the end of `bytes` taken as zeros.
std::int32_t longAt(std::string_view bytes, std::size_t offset) {
    // In a record cut to 300 bytes, the LONG at 295 is whole (295 + 4 = 299), while the one at 299
    // has a single byte left, which becomes its lowest byte under three zeros.
    if (offset + 4 <= bytes.size()) return decodeLong(bytes, offset);
    char padded[4] = {};
    std::string_view there = bytesAt(bytes, offset, 4);
    std::copy(there.begin(), there.end(), padded);
    return decodeLong(std::string_view(padded, 4), 0);
}

TextField textFieldAt(std::string_view record, std::size_t offset) {
    TextField field{};
    std::string_view there = bytesAt(record, offset, textFieldSize);
    std::copy(there.begin(), there.end(), field.begin());
    return field;
}

// The product is taken in 64 bits because a large file outgrows an int: record 2097153 starts at
// byte 2147483648, one past the largest 32-bit value.
std::int64_t recordOffset(int index) {
    return std::int64_t{index - 1} * headerRecordSize;
}

} // namespace

HeaderFile openHeaderFile(const BoardDirectory& board, int conferenceNumber) {
    std::string name = conferenceFileName(conferenceNumber, headerExtension);
    // The default HeaderFile has a count of 0, so the readers below turn down every index without
    // needing a file.
    if (name.empty()) return {};
    HeaderFile headers{openBoardFile(board, name, BoardOpen::readOnly)};
    headers.count = wholeRecordCount(headers.file, headerRecordSize);
    return headers;
}

// Zeroing the count makes a later read through the same object give empty results instead of
// reaching for the closed file.
void closeHeaderFile(HeaderFile& headers) {
    closeBoardFile(headers.file);
    headers.count = 0;
}

int headerCount(const HeaderFile& headers) {
    return headers.count;
}

int readMessageCount(const BoardDirectory& board, int conferenceNumber) {
    HeaderFile headers = openHeaderFile(board, conferenceNumber);
    int count = headerCount(headers);
    closeHeaderFile(headers);
    return count;
}

MessageHeader readHeader(const HeaderFile& headers, int index) {
    // A partial record past the last whole one belongs to no message.
    if (index < 1 || index > headerCount(headers)) return {};
    return decodeHeaderRecord(readBoardBytes(headers.file, recordOffset(index), headerRecordSize));
}

std::string readHeaderBlock(const HeaderFile& headers, int firstIndex, int recordCount) {
    std::string bytes;
    readHeaderBlock(headers, firstIndex, recordCount, bytes);
    return bytes;
}

void readHeaderBlock(const HeaderFile& headers, int firstIndex, int recordCount,
                     std::string& bytes) {
    // The buffer is cleared, not left alone, since a caller that reuses it would otherwise take
    // the previous block for this one. An empty block is also how readReplyMapBlock learns that
    // the records have run out.
    if (firstIndex < 1 || firstIndex > headerCount(headers) || recordCount <= 0) {
        bytes.clear();
        return;
    }
    // With 2500 records, asking for 1024 from record 2049 gives 2500 - 2049 + 1 = 452.
    int records = std::min(recordCount, headerCount(headers) - firstIndex + 1);
    readBoardBytesInto(headers.file, recordOffset(firstIndex),
                       std::int64_t{records} * headerRecordSize, bytes);
    // A file cut short since it was opened may end inside a record. If 3000 bytes came, the last
    // 952 are dropped and two whole records stay.
    bytes.resize(bytes.size() - bytes.size() % headerRecordSize);
}

std::uint8_t readStatusFlags(const HeaderFile& headers, int index) {
    if (index < 1 || index > headerCount(headers)) return 0;
    std::string flags = readBoardBytes(headers.file, recordOffset(index) + statusFlagsOffset, 1);
    // The index was within the count taken at opening, but the file may have shrunk since then, so
    // the byte can still be missing.
    if (flags.empty()) return 0;
    return static_cast<std::uint8_t>(flags[0]);
}

std::string_view HeaderRecordView::fromValue() const {
    return fieldValue(bytesAt(bytes, fromNameOffset, textFieldSize));
}

std::string_view HeaderRecordView::toValue() const {
    return fieldValue(bytesAt(bytes, toNameOffset, textFieldSize));
}

std::string_view HeaderRecordView::subjectValue() const {
    return fieldValue(bytesAt(bytes, subjectOffset, textFieldSize));
}

std::string_view HeaderRecordView::dateStamp() const {
    return bytesAt(bytes, dateStampOffset, dateStampSize);
}

std::int32_t HeaderRecordView::textOffset() const {
    return longAt(bytes, textOffsetOffset);
}

std::int32_t HeaderRecordView::textLength() const {
    return longAt(bytes, textLengthOffset);
}

std::int32_t HeaderRecordView::messageNumber() const {
    return longAt(bytes, messageNumberOffset);
}

std::int32_t HeaderRecordView::replyTo() const {
    return longAt(bytes, replyToOffset);
}

std::uint8_t HeaderRecordView::statusFlags() const {
    return statusFlagsOffset < bytes.size() ? static_cast<std::uint8_t>(bytes[statusFlagsOffset])
                                            : 0;
}

// The view points into the block's own storage, so it must not be used after the block is refilled
// or destroyed. `at` must be below the number of records in the block; substr throws once the
// start passes the block's end.
HeaderRecordView recordInBlock(std::string_view block, std::size_t at) {
    return {block.substr(at * headerRecordSize, headerRecordSize)};
}

MessageHeader decodeHeaderRecord(std::string_view record) {
    HeaderRecordView view{record.substr(0, headerRecordSize)};
    MessageHeader header;
    header.fromName = textFieldAt(view.bytes, fromNameOffset);
    header.toName = textFieldAt(view.bytes, toNameOffset);
    header.subject = textFieldAt(view.bytes, subjectOffset);
    // Copied over the 15 NULs the header starts with, not assigned, so that a short record still
    // leaves a date stamp of 15 bytes.
    std::copy_n(view.dateStamp().begin(), view.dateStamp().size(), header.dateStamp.begin());
    header.textOffset = view.textOffset();
    header.textLength = view.textLength();
    header.messageNumber = view.messageNumber();
    header.replyTo = view.replyTo();
    header.statusFlags = view.statusFlags();
    return header;
}
