#pragma once
// The database that `veyomr-export sqlite` writes: what its tables hold and the statements that
// fill them. One conference row per conference chosen; one message row per message kept, in
// conference and record order, its rowid `id` counted from 1; and a full-text table over the
// message's sender, addressee, subject and text whose rowid is that same id.
//
// The full-text table is external-content: it holds only the index and reads the words it shows
// (highlight, snippet, the columns selected from it) from `message`, so the texts are stored
// once. A contentless table would be no smaller and could show nothing; a table of its own
// content would hold every text twice. The index is filled row by row as the messages go in,
// from the same values, so it never has to read the texts back out of the database.
//
// Text columns are the stored bytes' glyphs in UTF-8, as the JSON export gives them; in `text`
// a CR is the line end "\n". Where a value's glyphs do not give its bytes back (a NUL among them,
// whose glyph is the blank's), `date_bytes` and `text_bytes` hold the bytes as stored; otherwise
// they are NULL. The names end at their first NUL, so they always give their bytes back.
//
// The bench's baseline builds the same tables and indexes from the JSON export, through these
// very statements.
namespace sqlite_schema {

// PRAGMA user_version of a database of these tables; raised whenever a table changes.
inline constexpr int version = 1;

// The tables, made before any row goes in.
extern const char* const tables;
// The indexes, made once every row is in: one sort each, not a tree grown row by row.
extern const char* const indexes;

// Inserts a conference; its parameters, in order:
extern const char* const insertConference;
enum ConferenceParameter : int {
    conferenceNumber = 1,
    conferenceName,
    conferenceHighNumber,
    conferenceMessageCount,
};

// Inserts a message; its parameters, in order, the long values last, where the columns before
// them are read without reading the text.
extern const char* const insertMessage;
enum MessageParameter : int {
    messageId = 1,
    messageConference,
    messageRecord,
    messageNumber,
    messageReplyTo,
    messageReplyRecord,
    messageSender,
    messageAddressee,
    messageSubject,
    messageDate,
    messageDateBytes,
    messageDateTime,
    messageStatusFlags,
    messageEchoed,
    messageReplies,
    messagePrivate,
    messageDeleted,
    messageReceived,
    messagePermanent,
    messageTextOffset,
    messageTextLength,
    messageBroken,
    messageText,
    messageTextBytes,
};

// Indexes a message's words under its id; its parameters, in order:
extern const char* const insertSearch;
enum SearchParameter : int {
    searchId = 1,
    searchSender,
    searchAddressee,
    searchSubject,
    searchText,
};

} // namespace sqlite_schema
