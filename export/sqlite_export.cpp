// SQLite: the conferences chosen and their messages as one database file with a full-text index
// (export/sqlite_schema.h), for queries across the whole board.
//
// Written in one transaction of prepared statements, nothing journalled or synced: the database
// is a temporary until it is complete (export/database_file.h), so a journal would only guard
// what is thrown away anyway. The indexes are made at the end, a sort each.
#include <optional>
#include <string>
#include <string_view>

#include "export/conference_walk.h"
#include "export/database_file.h"
#include "export/export_run.h"
#include "export/sqlite_database.h"
#include "export/sqlite_schema.h"
#include "formats/byte_map.h"
#include "formats/date_stamp.h"
#include "msgbase/file_error.h"

namespace {

using namespace sqlite_schema;

// Nothing journalled or synced, and the file locked once rather than at every write. SQLite's
// own page cache and the index's own buffer are kept as they are: larger ones measured no faster
// over a board of 500 MB, only larger.
constexpr const char* writingPragmas = "PRAGMA journal_mode = OFF;"
                                       "PRAGMA synchronous = OFF;"
                                       "PRAGMA locking_mode = EXCLUSIVE;";

struct SqliteWriter {
    SqliteDatabase database;
    SqliteStatement conference;
    SqliteStatement message;
    SqliteStatement search;
    ByteMap textMap; // each byte its glyph, a CR the line end
    std::int64_t longestValue = 0;
    std::int64_t nextId = 1;
};

// One message's values, held while its statements run, which bind them without a copy. The
// strings keep their storage from message to message.
struct MessageRow {
    std::int64_t id = 0;
    int record = 0;
    int repliedTo = 0; // the record it replies to, or 0
    std::string sender, addressee, subject, date, broken;
    std::optional<std::string> dateTime;
    std::string storedText; // a text too long to be read whole, put together from its pieces
    std::string text;
};

SqliteWriter openWriter(const std::string& path, const std::string& name) {
    SqliteWriter writer;
    writer.database = openSqliteDatabase(path, name);
    executeSql(writer.database, writingPragmas);
    executeSql(writer.database, "BEGIN");
    executeSql(writer.database, tables);
    writer.conference = prepareSql(writer.database, insertConference);
    writer.message = prepareSql(writer.database, insertMessage);
    writer.search = prepareSql(writer.database, insertSearch);
    writer.textMap = glyphMap();
    mapByte(writer.textMap, '\r', "\n");
    writer.longestValue = longestValue(writer.database);
    return writer;
}

void finishWriter(SqliteWriter& writer) {
    executeSql(writer.database, indexes);
    executeSql(writer.database,
               ("PRAGMA user_version = " + std::to_string(sqlite_schema::version)).c_str());
    executeSql(writer.database, "COMMIT");
    writer.conference = {};
    writer.message = {};
    writer.search = {};
    closeSqliteDatabase(writer.database);
}

void insertConferenceRow(SqliteWriter& writer, const ExportConference& conference) {
    SqliteStatement& insert = writer.conference;
    std::string name = glyphText(conference.name);
    bindInteger(insert, conferenceNumber, conference.number);
    bindText(insert, conferenceName, name);
    bindInteger(insert, conferenceHighNumber, conference.highNumber);
    bindInteger(insert, conferenceMessageCount, conference.recordCount);
    runStatement(insert);
}

std::string joined(const std::vector<std::string>& names) {
    std::string list;
    for (const std::string& name : names)
        list += (list.empty() ? "" : " ") + name;
    return list;
}

// The text as stored: read whole already, or put together here from its pieces.
std::string_view storedText(const TextFile& text, MessageText& message, MessageRow& row) {
    if (message.whole) return message.wholeText;
    row.storedText.clear();
    forEachTextPiece(text, message, [&](std::string_view piece) { row.storedText.append(piece); });
    return row.storedText;
}

// The stored bytes beside a value whose glyphs do not give them back; NULL beside one that does.
void bindBytesUnlessGivenBack(SqliteStatement& statement, int parameter, std::string_view bytes) {
    if (glyphsGiveBack(bytes))
        bindNull(statement, parameter);
    else
        bindBlob(statement, parameter, bytes);
}

void bindFlags(SqliteStatement& insert, std::uint8_t flags) {
    bindInteger(insert, messageStatusFlags, flags);
    bindInteger(insert, messageEchoed, (flags & echoedFlag) != 0);
    bindInteger(insert, messageReplies, (flags & hasRepliesFlag) != 0);
    bindInteger(insert, messagePrivate, (flags & isPrivateFlag) != 0);
    bindInteger(insert, messageDeleted, (flags & deletedFlag) != 0);
    bindInteger(insert, messageReceived, (flags & receivedFlag) != 0);
    bindInteger(insert, messagePermanent, (flags & permanentFlag) != 0);
}

// The values of the message's columns, but for its text.
void fillRow(MessageRow& row, const MessageHeader& header, const TextRange& range) {
    row.sender = glyphText(fieldValue(header.fromName));
    row.addressee = glyphText(fieldValue(header.toName));
    row.subject = glyphText(fieldValue(header.subject));
    row.date = glyphText(header.dateStamp);
    std::optional<StampTime> time = parseDateStamp(header.dateStamp);
    row.dateTime = time ? std::optional(isoDate(*time)) : std::nullopt;
    row.broken = joined(brokenNames(header, range));
}

void bindMessage(SqliteStatement& insert, int conference, const MessageHeader& header,
                 const MessageRow& row, std::string_view stored) {
    bindInteger(insert, messageId, row.id);
    bindInteger(insert, messageConference, conference);
    bindInteger(insert, messageRecord, row.record);
    bindInteger(insert, messageNumber, header.messageNumber);
    bindInteger(insert, messageReplyTo, header.replyTo);
    if (row.repliedTo != 0)
        bindInteger(insert, messageReplyRecord, row.repliedTo);
    else
        bindNull(insert, messageReplyRecord);
    bindText(insert, messageSender, row.sender);
    bindText(insert, messageAddressee, row.addressee);
    bindText(insert, messageSubject, row.subject);
    bindText(insert, messageDate, row.date);
    bindBytesUnlessGivenBack(insert, messageDateBytes, header.dateStamp);
    if (row.dateTime)
        bindText(insert, messageDateTime, *row.dateTime);
    else
        bindNull(insert, messageDateTime);
    bindFlags(insert, header.statusFlags);
    bindInteger(insert, messageTextOffset, header.textOffset);
    bindInteger(insert, messageTextLength, header.textLength);
    if (!row.broken.empty())
        bindText(insert, messageBroken, row.broken);
    else
        bindNull(insert, messageBroken);
    bindText(insert, messageText, row.text);
    bindBytesUnlessGivenBack(insert, messageTextBytes, stored);
}

// The words of the same values, under the same id.
void bindSearch(SqliteStatement& search, const MessageRow& row) {
    bindInteger(search, searchId, row.id);
    bindText(search, searchSender, row.sender);
    bindText(search, searchAddressee, row.addressee);
    bindText(search, searchSubject, row.subject);
    bindText(search, searchText, row.text);
}

// The message's row and its words; gives the length of its text as stored.
std::int64_t insertMessageRow(SqliteWriter& writer, int conference, const MessageHeader& header,
                              const TextFile& text, MessageText& message, MessageRow& row) {
    std::string_view stored = storedText(text, message, row);
    row.text.clear();
    appendMapped(row.text, stored, writer.textMap);
    if (static_cast<std::int64_t>(row.text.size()) > writer.longestValue)
        throw FileError{text.file.path, "the text of record " + std::to_string(row.record) +
                                            " is longer than a database value may be"};
    fillRow(row, header, message.range);
    row.id = writer.nextId++;
    bindMessage(writer.message, conference, header, row, stored);
    runStatement(writer.message);
    bindSearch(writer.search, row);
    runStatement(writer.search);
    return static_cast<std::int64_t>(stored.size());
}

void exportConference(const ExportRun& run, const ExportConference& conference,
                      SqliteWriter& writer, ExportSummary& summary, Progress& progress) {
    ConferenceWalk walk =
        openConferenceWalk(run, conference, ReplyMapNeed::needed, {.progress = &progress});
    MessageRow row;
    forEachChosenMessage(walk, summary, [&](const ChosenMessage& chosen) {
        row.record = chosen.record;
        row.repliedTo = answeredRecord(chosen.replies, chosen.record);
        return insertMessageRow(writer, conference.number, chosen.header, chosen.text,
                                chosen.message, row);
    });
}

} // namespace

void exportSqlite(const ExportRun& run, const std::vector<ExportConference>& conferences,
                  ExportSummary& summary, Progress& progress) {
    const std::string& destination = run.options.destination;
    // Declared first, so that SQLite has closed the temporary before a failure removes it.
    ReplacingFile file;
    beginDatabaseFile(destination, file);
    SqliteWriter writer = openWriter(file.temporary, destination);
    for (const ExportConference& conference : conferences)
        insertConferenceRow(writer, conference);
    for (const ExportConference& conference : conferences)
        exportConference(run, conference, writer, summary, progress);
    finishWriter(writer);
    commitDatabaseFile(destination, file);
}
