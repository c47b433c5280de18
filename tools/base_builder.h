#pragma once
// An in-memory description of a message base and the writer that lays it out on disk as the
// board's own files. Tests build their fixtures with it; veyomr-mkbase parses a text description
// into it.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// Every member has a default so fixtures can name only the fields they need.
struct MessageSpec {
    std::int32_t number = 0;
    // Text fields are raw bytes. A value shorter than its 61-byte slot is written with a NUL after
    // it; a value of 61 bytes or more fills the slot with no NUL (cut to 61).
    std::string from{};
    std::string to{};
    std::string subject{};
    std::string date{}; // 15 bytes, cut or padded with blanks
    std::int32_t replyTo = 0;
    std::uint8_t flags = 0;
    // The message's bytes exactly as stored in the text file, CR line ends included.
    std::string text{};
    // Override the header's text range; by default it points at `text` in the text file.
    std::optional<std::int32_t> textOffset{};
    std::optional<std::int32_t> textLength{};
    // Raw bytes laid over the encoded 1024-byte record at an offset, applied last.
    std::vector<std::pair<int, std::string>> patches{};
};

struct ConferenceSpec {
    // Written NUL-terminated when shorter than 41 bytes; 41 bytes or more fill the field, no NUL.
    std::string name{};
    std::int32_t highNumber = 0;
    std::int32_t lastRead = 0; // the sysop's entry in USERS.SPM
    std::vector<MessageSpec> messages{};
    std::string headerTail{};                           // bytes after the last whole header record
    std::vector<std::pair<int, std::string>> patches{}; // over the 1024-byte MCONF.DAT record
    bool writeHeaderFile = true;                        // false: no M####.HDR at all
    bool writeTextFile = true;                          // false: no M####.TXT at all
    std::optional<std::string> rawText{}; // the whole M####.TXT instead of the messages' texts
};

struct BaseSpec {
    std::vector<ConferenceSpec> conferences{};
    std::string conferenceTail{}; // bytes after the last whole MCONF.DAT record
    bool writeConferenceFile = true;
    std::optional<std::string> rawUsers{}; // the whole USERS.SPM instead of 13 bytes a conference
    bool writeUsersFile = true;
    // The lines of VEYOMR.CFG, written with CR LF ends; empty: no VEYOMR.CFG.
    std::vector<std::string> configLines{};
};

// Writes MCONF.DAT, USERS.SPM, each conference's M####.HDR and M####.TXT into dir (created if
// needed) and VEYOMR.CFG beside them. Conference numbers above 9999 get no files.
void writeBase(const BaseSpec& base, const std::filesystem::path& dir);

// The encoders writeBase uses, for tests that need a single record's bytes.
std::string encodeConferenceRecord(const ConferenceSpec& conference);
std::string encodeHeaderRecord(const MessageSpec& message, std::int32_t textOffset,
                               std::int32_t textLength);
