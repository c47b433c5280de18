/*
 * Turns a described message base into the files of a directory: the conference list, the last-read
 * pointers, a header and a text file per conference, and the configuration. writeBase drives it:
 * each file is first built whole as a string, records by way of the put functions, and then
 * written in one go. Fields go into zero-filled records, and byte patches come last, so a test can
 * start from a well-formed record and spoil chosen bytes. A file the description switches off is
 * removed. Failures to write or remove, and patches that do not fit, end the build with an
 * exception, leaving the files already written in place.
 */
#include "tools/base_builder.h"

#include <algorithm>
#include <cerrno>
#include <fstream>
#include <stdexcept>
#include <system_error>

namespace {

// The layout is stated here again rather than shared with the readers, so that a wrong offset
// on either side shows up in the tests that pit one against the other.
constexpr std::size_t recordSize = 1024;
constexpr std::size_t conferenceNameSize = 41;
constexpr std::size_t highNumberOffset = 47;
// From, to and subject lie back to back in slots of this size: 0, 61 and 122.
constexpr std::size_t textFieldSize = 61;
constexpr std::size_t fromOffset = 0;
constexpr std::size_t toOffset = 61;
constexpr std::size_t subjectOffset = 122;
constexpr std::size_t dateOffset = 264;
constexpr std::size_t dateSize = 15;
// Four 32-bit values follow one another from here: 295, 299, 303 and 307.
constexpr std::size_t textOffsetOffset = 295;
constexpr std::size_t textLengthOffset = 299;
constexpr std::size_t messageNumberOffset = 303;
constexpr std::size_t replyToOffset = 307;
constexpr std::size_t statusFlagsOffset = 319;
constexpr std::size_t userEntrySize = 13;
constexpr int largestNamedConference = 9999;

// Byte by byte, so the files come out the same on any host.
void putLong(std::string& record, std::size_t offset, std::int32_t value) {
    // Unsigned, so that shifting a negative value is well defined; the low byte comes first, 258
    // giving 02 01 00 00.
    auto bits = static_cast<std::uint32_t>(value);
    for (int i = 0; i < 4; ++i)
        record[offset + i] = static_cast<char>((bits >> (8 * i)) & 0xff);
}

// The record is zero-filled, so a value shorter than its slot already has its NUL after it.
void putField(std::string& record, std::size_t offset, std::size_t size, const std::string& value) {
    // Both counts stop at the slot's size, so the record keeps its length and the next field its
    // place. A value that fills the slot is stored without a NUL.
    record.replace(offset, std::min(size, value.size()), value, 0, size);
}

void applyPatches(std::string& record, const std::vector<std::pair<int, std::string>>& patches) {
    for (const auto& [offset, bytes] : patches) {
        // Without this check, replace would lengthen the record and shift all that follows it.
        // Four bytes at 1020 fit, five throw.
        if (offset < 0 || static_cast<std::size_t>(offset) + bytes.size() > record.size())
            throw std::invalid_argument("patch at offset " + std::to_string(offset) +
                                        " does not fit in a 1024-byte record");
        record.replace(static_cast<std::size_t>(offset), bytes.size(), bytes);
    }
}

void writeFile(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    if (file) file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Closing flushes the buffer, so a write that fails only then is still caught by the check
    // below.
    if (file) file.close();
    if (!file) throw std::system_error(errno, std::generic_category(), path.string());
}

// A file switched off must really be absent, even when the directory was used before.
void removeFile(const std::filesystem::path& path) {
    std::error_code error;
    // A file that is already absent sets no error.
    std::filesystem::remove(path, error);
    if (error) throw std::system_error(error, path.string());
}

std::string conferenceStem(int number) {
    std::string digits = std::to_string(number);
    // Needs a number of at most four digits, or the unsigned subtraction wraps; 7 gives M0007.
    return "M" + std::string(4 - digits.size(), '0') + digits;
}

std::string encodeUsers(const BaseSpec& base) {
    if (base.rawUsers) return *base.rawUsers;
    std::string users(base.conferences.size() * userEntrySize, '\0');
    // An entry's place is its conference's number: the third starts at byte 26. Bytes after the
    // pointer stay zero.
    for (std::size_t i = 0; i < base.conferences.size(); ++i)
        putLong(users, i * userEntrySize, base.conferences[i].lastRead);
    return users;
}

std::string encodeConferenceFile(const BaseSpec& base) {
    std::string bytes;
    for (const ConferenceSpec& conference : base.conferences)
        bytes += encodeConferenceRecord(conference);
    return bytes + base.conferenceTail;
}

void writeConferenceFiles(const ConferenceSpec& conference, int number,
                          const std::filesystem::path& dir) {
    std::filesystem::path headerPath = dir / (conferenceStem(number) + ".HDR");
    std::filesystem::path textPath = dir / (conferenceStem(number) + ".TXT");
    std::string headers;
    std::string texts;
    for (const MessageSpec& message : conference.messages) {
        // Taken before the text is appended: texts of 5 and 7 bytes start at 0 and 5. An override
        // changes only what the header claims, not where later texts go.
        auto offset = static_cast<std::int32_t>(texts.size());
        auto length = static_cast<std::int32_t>(message.text.size());
        headers += encodeHeaderRecord(message, message.textOffset.value_or(offset),
                                      message.textLength.value_or(length));
        texts += message.text;
    }
    headers += conference.headerTail;
    // Replaced after the headers are built, so they still describe the messages' own texts.
    if (conference.rawText) texts = *conference.rawText;

    if (conference.writeHeaderFile)
        writeFile(headerPath, headers);
    else
        removeFile(headerPath);
    if (conference.writeTextFile)
        writeFile(textPath, texts);
    else
        removeFile(textPath);
}

std::string encodeConfig(const std::vector<std::string>& lines) {
    std::string bytes;
    for (const std::string& line : lines)
        bytes += line + "\r\n";
    return bytes;
}

} // namespace

std::string encodeConferenceRecord(const ConferenceSpec& conference) {
    std::string record(recordSize, '\0');
    putField(record, 0, conferenceNameSize, conference.name);
    putLong(record, highNumberOffset, conference.highNumber);
    applyPatches(record, conference.patches);
    return record;
}

std::string encodeHeaderRecord(const MessageSpec& message, std::int32_t textOffset,
                               std::int32_t textLength) {
    std::string record(recordSize, '\0');
    putField(record, fromOffset, textFieldSize, message.from);
    putField(record, toOffset, textFieldSize, message.to);
    putField(record, subjectOffset, textFieldSize, message.subject);
    // Cut or padded with spaces to exactly 15 bytes, so no NUL ends the date within its slot.
    std::string date = message.date.substr(0, dateSize);
    date.resize(dateSize, ' ');
    putField(record, dateOffset, dateSize, date);
    putLong(record, textOffsetOffset, textOffset);
    putLong(record, textLengthOffset, textLength);
    putLong(record, messageNumberOffset, message.number);
    putLong(record, replyToOffset, message.replyTo);
    record[statusFlagsOffset] = static_cast<char>(message.flags);
    applyPatches(record, message.patches);
    return record;
}

void writeBase(const BaseSpec& base, const std::filesystem::path& dir) {
    std::filesystem::create_directories(dir);
    if (base.writeConferenceFile)
        writeFile(dir / "MCONF.DAT", encodeConferenceFile(base));
    else
        removeFile(dir / "MCONF.DAT");
    if (base.writeUsersFile)
        writeFile(dir / "USERS.SPM", encodeUsers(base));
    else
        removeFile(dir / "USERS.SPM");
    for (std::size_t i = 0; i < base.conferences.size(); ++i) {
        int number = static_cast<int>(i) + 1;
        // Conferences past 9999 keep their record and pointer but get no message files, as their
        // number does not fit the four-digit name.
        if (number > largestNamedConference) break;
        writeConferenceFiles(base.conferences[i], number, dir);
    }
    // No lines means no file, while one empty line still gives a file holding just CR LF.
    if (base.configLines.empty())
        removeFile(dir / "VEYOMR.CFG");
    else
        writeFile(dir / "VEYOMR.CFG", encodeConfig(base.configLines));
}
