/*
 * Wraps an SQLite connection and its prepared statements in owning types and turns failed calls
 * into FileErrors that carry the database's name. A statement is prepared once, then bound and run
 * as often as needed: runStatement resets it after each run. Statements have to be gone before
 * closeSqliteDatabase, which reports a failed close; the destructor closes without reporting.
 */
#include "export/sqlite_database.h"

#include <cerrno>
#include <cstring>
#include <sqlite3.h>
#include <utility>

#include "msgbase/file_error.h"

namespace {

// The reason as the other exports give it, where a system call is behind it: "File too large"
// rather than "disk I/O error". SQLite keeps the failed call's errno for some failures only (not
// for a write that fails as a transaction commits), so the errno the call left is the fallback;
// a full disk SQLite reports as a code of its own.
std::string reasonOf(sqlite3* handle, int errnoAfter) {
    // The low byte of an extended code is its primary code: a failed write, 778, becomes 10,
    // SQLITE_IOERR.
    int code = sqlite3_extended_errcode(handle) & 0xff;
    if (code == SQLITE_FULL) return std::strerror(ENOSPC);
    int systemError = sqlite3_system_errno(handle);
    if (systemError == 0) systemError = errnoAfter;
    // For other failures, a broken constraint for instance, an errno would say nothing of the
    // cause, so SQLite's own message is used.
    if ((code == SQLITE_IOERR || code == SQLITE_CANTOPEN) && systemError != 0)
        return std::strerror(systemError);
    return sqlite3_errmsg(handle);
}

// Each call into SQLite starts with errno cleared, so what it leaves is the call's own.
template <typename Call> int callSqlite(Call call) {
    errno = 0;
    return call();
}

[[noreturn]] void throwSqliteError(const SqliteDatabase& database, int errnoAfter) {
    throw FileError{database.name, reasonOf(database.handle, errnoAfter)};
}

[[noreturn]] void throwStatementError(const SqliteStatement& statement, int errnoAfter) {
    // The connection is found through the statement, so the statement's handle must not be null
    // here.
    throw FileError{statement.databaseName,
                    reasonOf(sqlite3_db_handle(statement.handle), errnoAfter)};
}

void check(const SqliteStatement& statement, int result) {
    // The binds don't go through callSqlite: reasonOf uses the errno only for input, output and
    // open failures, which binding a value doesn't give.
    if (result != SQLITE_OK) throwStatementError(statement, errno);
}

// SQLite takes a null pointer for NULL, whatever the length: an empty value needs a real one.
const char* valueBytes(std::string_view value) {
    return value.data() != nullptr ? value.data() : "";
}

} // namespace

// The source is left with a null handle, which its destructor can close without effect, so the
// connection has one owner.
SqliteDatabase::SqliteDatabase(SqliteDatabase&& other) noexcept
    : handle(std::exchange(other.handle, nullptr)), name(std::move(other.name)) {}

SqliteDatabase& SqliteDatabase::operator=(SqliteDatabase&& other) noexcept {
    // Assigning to itself would otherwise close the very connection it is to keep.
    if (this != &other) {
        sqlite3_close_v2(handle);
        handle = std::exchange(other.handle, nullptr);
        name = std::move(other.name);
    }
    return *this;
}

SqliteDatabase::~SqliteDatabase() {
    // With statements still open, close_v2 puts off the real close until the last is finalized, so
    // the two types may be destroyed in either order.
    sqlite3_close_v2(handle);
}

SqliteStatement::SqliteStatement(SqliteStatement&& other) noexcept
    : handle(std::exchange(other.handle, nullptr)), databaseName(std::move(other.databaseName)) {}

SqliteStatement& SqliteStatement::operator=(SqliteStatement&& other) noexcept {
    if (this != &other) {
        sqlite3_finalize(handle);
        handle = std::exchange(other.handle, nullptr);
        databaseName = std::move(other.databaseName);
    }
    return *this;
}

SqliteStatement::~SqliteStatement() {
    sqlite3_finalize(handle);
}

// Opens a file that already exists, as no create flag is given, and refuses a symbolic link.
// `name` is what errors call it, which may differ from `path`.
SqliteDatabase openSqliteDatabase(const std::string& path, const std::string& name) {
    SqliteDatabase database;
    database.name = name;
    int result = callSqlite([&] {
        return sqlite3_open_v2(path.c_str(), &database.handle,
                               SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOFOLLOW, nullptr);
    });
    // Saved at once, before the calls below can change errno.
    int errnoAfter = errno;
    // SQLite gives a handle even when opening fails, except when it can't allocate one; then only
    // the result code is left to explain it. Otherwise the handle holds the reason, and `database`
    // closes it as the error is thrown.
    if (database.handle == nullptr) throw FileError{name, sqlite3_errstr(result)};
    sqlite3_extended_result_codes(database.handle, 1);
    if (result != SQLITE_OK) throwSqliteError(database, errnoAfter);
    return database;
}

void closeSqliteDatabase(SqliteDatabase& database) {
    // Unlike close_v2, this fails while a statement is unfinalized. The handle is then kept, so
    // the error can be read from it and the destructor still closes it.
    if (callSqlite([&] { return sqlite3_close(database.handle); }) != SQLITE_OK)
        throwSqliteError(database, errno);
    database.handle = nullptr;
}

// `sql` may hold several statements, run in order up to the first failure; rows they give are
// dropped.
void executeSql(const SqliteDatabase& database, const char* sql) {
    if (callSqlite([&] { return sqlite3_exec(database.handle, sql, nullptr, nullptr, nullptr); }) !=
        SQLITE_OK)
        throwSqliteError(database, errno);
}

SqliteStatement prepareSql(const SqliteDatabase& database, const char* sql) {
    SqliteStatement statement;
    statement.databaseName = database.name;
    if (callSqlite([&] {
            // The flag tells SQLite the statement will be kept and reused. Only the first
            // statement in `sql` is compiled.
            return sqlite3_prepare_v3(database.handle, sql, -1, SQLITE_PREPARE_PERSISTENT,
                                      &statement.handle, nullptr);
        }) != SQLITE_OK)
        throwSqliteError(database, errno);
    return statement;
}

// Parameters count from 1, here and in the other binds.
void bindInteger(SqliteStatement& statement, int parameter, std::int64_t value) {
    check(statement, sqlite3_bind_int64(statement.handle, parameter, value));
}

// SQLITE_STATIC means the bytes are not copied: they must stay in place and unchanged until the
// statement has run or the parameter is bound anew.
void bindText(SqliteStatement& statement, int parameter, std::string_view utf8) {
    check(statement, sqlite3_bind_text64(statement.handle, parameter, valueBytes(utf8), utf8.size(),
                                         SQLITE_STATIC, SQLITE_UTF8));
}

// The bytes must outlive the run as in bindText. An empty value is stored as a blob of length 0,
// not as NULL.
void bindBlob(SqliteStatement& statement, int parameter, std::string_view bytes) {
    check(statement, sqlite3_bind_blob64(statement.handle, parameter, valueBytes(bytes),
                                         bytes.size(), SQLITE_STATIC));
}

// A reset keeps the bindings, so a parameter without a value this time must be set to NULL or it
// repeats the last row's.
void bindNull(SqliteStatement& statement, int parameter) {
    check(statement, sqlite3_bind_null(statement.handle, parameter));
}

// For statements that give no rows: a row counts as a failure, as does anything but SQLITE_DONE.
void runStatement(SqliteStatement& statement) {
    int result = callSqlite([&] { return sqlite3_step(statement.handle); });
    if (result == SQLITE_DONE) {
        sqlite3_reset(statement.handle);
        return;
    }
    // The reason is taken before the reset, which may change errno. The reset still follows, so
    // the statement can be bound and run again.
    FileError error{statement.databaseName, reasonOf(sqlite3_db_handle(statement.handle), errno)};
    sqlite3_reset(statement.handle);
    throw error;
}

std::int64_t longestValue(const SqliteDatabase& database) {
    // A limit of -1 changes nothing and only returns the current one, in bytes.
    return sqlite3_limit(database.handle, SQLITE_LIMIT_LENGTH, -1);
}
