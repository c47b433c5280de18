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

TextField textFieldAt(std::string_view record, std::size_t offset) {
    TextField field{};
    std::copy_n(record.begin() + static_cast<std::ptrdiff_t>(offset), textFieldSize, field.begin());
    return field;
}

std::int64_t recordOffset(int index) {
    return std::int64_t{index - 1} * headerRecordSize;
}

} // namespace

HeaderFile openHeaderFile(const BoardDirectory& board, int conferenceNumber) {
    std::string name = conferenceFileName(conferenceNumber, headerExtension);
    if (name.empty()) return {};
    HeaderFile headers{openBoardFile(board, name, BoardOpen::readOnly)};
    headers.count = wholeRecordCount(headers.file, headerRecordSize);
    return headers;
}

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
    if (firstIndex < 1 || firstIndex > headerCount(headers) || recordCount <= 0) {
        bytes.clear();
        return;
    }
    int records = std::min(recordCount, headerCount(headers) - firstIndex + 1);
    readBoardBytesInto(headers.file, recordOffset(firstIndex),
                       std::int64_t{records} * headerRecordSize, bytes);
    bytes.resize(bytes.size() - bytes.size() % headerRecordSize);
}

std::int32_t decodeMessageNumber(std::string_view record) {
    if (record.size() < messageNumberOffset + 4) return 0;
    return decodeLong(record, messageNumberOffset);
}

std::int32_t decodeReplyTo(std::string_view record) {
    if (record.size() < replyToOffset + 4) return 0;
    return decodeLong(record, replyToOffset);
}

std::string_view decodeSubjectValue(std::string_view record) {
    if (record.size() < subjectOffset + textFieldSize) return {};
    std::string_view field = record.substr(subjectOffset, textFieldSize);
    return field.substr(0, field.find('\0'));
}

std::uint8_t readStatusFlags(const HeaderFile& headers, int index) {
    if (index < 1 || index > headerCount(headers)) return 0;
    std::string flags = readBoardBytes(headers.file, recordOffset(index) + statusFlagsOffset, 1);
    if (flags.empty()) return 0;
    return static_cast<std::uint8_t>(flags[0]);
}

std::string fieldValue(const TextField& field) {
    auto end = std::find(field.begin(), field.end(), '\0');
    return std::string(field.begin(), end);
}

MessageHeader decodeHeaderRecord(std::string_view record) {
    std::string padded(record.substr(0, headerRecordSize));
    padded.resize(headerRecordSize, '\0');

    MessageHeader header;
    header.fromName = textFieldAt(padded, fromNameOffset);
    header.toName = textFieldAt(padded, toNameOffset);
    header.subject = textFieldAt(padded, subjectOffset);
    header.dateStamp = padded.substr(dateStampOffset, dateStampSize);
    header.textOffset = decodeLong(padded, textOffsetOffset);
    header.textLength = decodeLong(padded, textLengthOffset);
    header.messageNumber = decodeLong(padded, messageNumberOffset);
    header.replyTo = decodeLong(padded, replyToOffset);
    header.statusFlags = static_cast<std::uint8_t>(padded[statusFlagsOffset]);
    return header;
}
