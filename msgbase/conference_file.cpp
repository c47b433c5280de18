/*
 * Reads conferences by number: the number is checked against the count of whole records, turned
 * into a byte offset, and the bytes there are decoded into a name and a high number. No record is
 * kept between calls, and the count is taken from the file's current length at each read.
 */
#include "msgbase/conference_file.h"

#include "msgbase/file_names.h"
#include "msgbase/little_endian.h"
#include "msgbase/text_field.h"

namespace {

constexpr std::size_t nameFieldSize = 41;
constexpr std::size_t highNumberOffset = 47;

} // namespace

ConferenceFile openConferenceFile(const BoardDirectory& board) {
    return {openBoardFile(board, conferenceFileNameOnDisk, BoardOpen::readOnly)};
}

void closeConferenceFile(ConferenceFile& conferences) {
    closeBoardFile(conferences.file);
}

int readConferenceCount(const ConferenceFile& conferences) {
    return wholeRecordCount(conferences.file, conferenceRecordSize);
}

ConferenceRecord readConferenceRecord(const ConferenceFile& conferences, int conferenceNumber) {
    // A partial record past the last whole one describes no conference.
    if (conferenceNumber < 1 || conferenceNumber > readConferenceCount(conferences)) return {};
    // Widened before multiplying: record 2097153 starts at byte 2147483648, one more than a 32-bit
    // int holds.
    std::int64_t offset = std::int64_t{conferenceNumber - 1} * conferenceRecordSize;
    return decodeConferenceRecord(readBoardBytes(conferences.file, offset, conferenceRecordSize));
}

ConferenceRecord decodeConferenceRecord(std::string_view record) {
    std::string padded(record.substr(0, conferenceRecordSize));
    // Padding keeps both fixed offsets inside the buffer, even for an empty record.
    padded.resize(conferenceRecordSize, '\0');
    std::string_view field = std::string_view(padded).substr(0, nameFieldSize);

    ConferenceRecord decoded;
    decoded.name = fieldValue(field).substr(0, conferenceNameLength);
    decoded.highNumber = decodeLong(padded, highNumberOffset);
    return decoded;
}
