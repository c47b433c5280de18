/*
 * Holds the SQL an export runs in turn: the tables, the inserts once per row, then the indexes.
 * Each insert takes its values by position, counted from 1 by the enums in the header, so a column
 * added or moved must change in the table, the insert's column list, its placeholders and the enum
 * together. No trigger ties the full-text index to the message table, so the writer fills both.
 */
#include "export/sqlite_schema.h"

namespace sqlite_schema {

// `text` and `text_bytes` come last: a row's columns are stored in order, and a query of the
// short ones then never reads a text's overflow pages.
const char* const tables = R"sql(
CREATE TABLE conference (
    number INTEGER PRIMARY KEY,
    name TEXT NOT NULL,
    high_number INTEGER NOT NULL,
    message_count INTEGER NOT NULL
);
CREATE TABLE message (
    id INTEGER PRIMARY KEY,
    conference INTEGER NOT NULL REFERENCES conference (number),
    record INTEGER NOT NULL,
    number INTEGER NOT NULL,
    reply_to INTEGER NOT NULL,
    reply_record INTEGER,
    sender TEXT NOT NULL,
    addressee TEXT NOT NULL,
    subject TEXT NOT NULL,
    date TEXT NOT NULL,
    date_bytes BLOB,
    date_time TEXT,
    status_flags INTEGER NOT NULL,
    echoed INTEGER NOT NULL,
    replies INTEGER NOT NULL,
    private INTEGER NOT NULL,
    deleted INTEGER NOT NULL,
    received INTEGER NOT NULL,
    permanent INTEGER NOT NULL,
    text_offset INTEGER NOT NULL,
    text_length INTEGER NOT NULL,
    broken TEXT,
    text TEXT NOT NULL,
    text_bytes BLOB
);
CREATE VIRTUAL TABLE message_fts USING fts5 (
    sender, addressee, subject, text,
    content = 'message', content_rowid = 'id',
    tokenize = 'unicode61 remove_diacritics 2'
);
)sql";

// The unique index is also a check: a record stored twice in one conference fails here, after all
// the inserts but before the commit.
const char* const indexes = R"sql(
CREATE UNIQUE INDEX message_by_record ON message (conference, record);
CREATE INDEX message_by_number ON message (conference, number);
CREATE INDEX message_by_reply ON message (conference, reply_record);
CREATE INDEX message_by_date ON message (date_time);
CREATE INDEX message_by_sender ON message (sender);
)sql";

// The number is the primary key, so a conference listed twice fails at its second insert.
const char* const insertConference =
    "INSERT INTO conference (number, name, high_number, message_count) VALUES (?, ?, ?, ?)";

// For example, date_bytes is the eleventh column and messageDateBytes is 11; swapping two columns
// here alone would store values under the wrong names without an error.
const char* const insertMessage =
    "INSERT INTO message (id, conference, record, number, reply_to, reply_record, sender, "
    "addressee, subject, date, date_bytes, date_time, status_flags, echoed, replies, private, "
    "deleted, received, permanent, text_offset, text_length, broken, text, text_bytes) VALUES "
    "(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)";

// The rowid must equal the message's id, or a hit would show another message's words.
const char* const insertSearch =
    "INSERT INTO message_fts (rowid, sender, addressee, subject, text) VALUES (?, ?, ?, ?, ?)";

} // namespace sqlite_schema
