#pragma once
// A SQLite database being written, and its prepared statements: move-only handles that close
// themselves, so no way out leaves one open. Every call that fails throws a FileError naming the
// database as the user knows it and the reason: the system's (a full disk, the file-size limit)
// where a system call failed, SQLite's otherwise.
#include <cstdint>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

struct SqliteDatabase {
    sqlite3* handle = nullptr;
    std::string name; // for the error line

    SqliteDatabase() = default;
    SqliteDatabase(const SqliteDatabase&) = delete;
    SqliteDatabase& operator=(const SqliteDatabase&) = delete;
    SqliteDatabase(SqliteDatabase&& other) noexcept;
    SqliteDatabase& operator=(SqliteDatabase&& other) noexcept;
    ~SqliteDatabase();
};

// Holds the database's name of its own, so the two may be moved about apart.
struct SqliteStatement {
    sqlite3_stmt* handle = nullptr;
    std::string databaseName; // for the error line

    SqliteStatement() = default;
    SqliteStatement(const SqliteStatement&) = delete;
    SqliteStatement& operator=(const SqliteStatement&) = delete;
    SqliteStatement(SqliteStatement&& other) noexcept;
    SqliteStatement& operator=(SqliteStatement&& other) noexcept;
    ~SqliteStatement();
};

// The file at `path`, which must exist already (the temporary it is written under): SQLite
// creates nothing, and refuses a link at `path` rather than follow it. `name` is the database as
// the errors name it.
SqliteDatabase openSqliteDatabase(const std::string& path, const std::string& name);
// Writes the rest and closes the file.
void closeSqliteDatabase(SqliteDatabase& database);

// One or more statements without parameters.
void executeSql(const SqliteDatabase& database, const char* sql);

SqliteStatement prepareSql(const SqliteDatabase& database, const char* sql);

// The values are not copied: each must stay as it is until the statement has run.
void bindInteger(SqliteStatement& statement, int parameter, std::int64_t value);
void bindText(SqliteStatement& statement, int parameter, std::string_view utf8);
void bindBlob(SqliteStatement& statement, int parameter, std::string_view bytes);
void bindNull(SqliteStatement& statement, int parameter);

// Runs a statement that gives no rows, and makes it ready to run again with new values.
void runStatement(SqliteStatement& statement);

// The longest text or BLOB the database takes as one value.
std::int64_t longestValue(const SqliteDatabase& database);
