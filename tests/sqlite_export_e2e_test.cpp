// The SQLite export as the programs people query it with see it: the sqlite3 shell and Python's
// sqlite3 module read the database back. Every byte of every field comes back, the reply columns
// lead where the reader's `[` does, the full-text index finds words whatever their accents, and
// a database goes only into a regular file of its own.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "board_dir.h"
#include "export_decoding.h"
#include "msgbase/reply_map.h"
#include "screens/reader_search.h"
#include "special_files.h"
#include "tmux_session.h"
#include "tools/base_builder.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

const std::string exportBinary = VEYOMR_EXPORT_BINARY;

// Debian's Python, whose sqlite3 module is the client; not whatever python3 the PATH finds first.
const std::string python = "/usr/bin/python3";

struct Exported {
    int status = -1;
    std::string err;
};

// The command run by sh in dir, what it prints on either output together.
Exported runIn(const BoardDir& dir, const std::string& command) {
    e2e::CommandResult run =
        e2e::runCommand("cd " + e2e::shellQuote(dir.path.string()) + " && " + command + " 2>&1");
    return {run.status, run.output};
}

std::string exportCommand(const std::string& arguments) {
    return e2e::shellQuote(exportBinary) + " " + arguments + " --base base";
}

// Builds `base` into dir/base and runs the export in dir with `arguments`.
Exported exportBoard(const BoardDir& dir, const BaseSpec& base, const std::string& arguments) {
    writeBase(base, dir.path / "base");
    return runIn(dir, exportCommand(arguments));
}

// What the sqlite3 shell prints for `sql`, a line per row, columns separated by '|'.
std::string shell(const fs::path& database, const std::string& sql) {
    return e2e::runCommand("sqlite3 -batch " + e2e::shellQuote(database.string()) + " " +
                           e2e::shellQuote(sql) + " 2>&1")
        .output;
}

// The rows of `sql` as Python's sqlite3 module gives them, each a JSON array; a BLOB comes as
// {"blob": base64}, so it is never taken for text. A text that is not UTF-8 fails the script.
std::vector<json> pythonRows(const fs::path& database, const std::string& sql) {
    const char* script =
        "import base64, json, sqlite3, sys\n"
        "db = sqlite3.connect(sys.argv[1])\n"
        "for row in db.execute(sys.argv[2]):\n"
        "    print(json.dumps([{'blob': base64.b64encode(v).decode()} if isinstance(v, bytes)"
        " else v for v in row]))\n";
    e2e::CommandResult run =
        e2e::runCommand(python + " -c " + e2e::shellQuote(script) + " " +
                        e2e::shellQuote(database.string()) + " " + e2e::shellQuote(sql));
    EXPECT_EQ(run.status, 0) << run.output;
    std::vector<json> rows;
    std::size_t start = 0;
    for (std::size_t end; (end = run.output.find('\n', start)) != std::string::npos;
         start = end + 1)
        rows.push_back(json::parse(run.output.substr(start, end - start)));
    return rows;
}

std::optional<std::string> blobOf(const json& value) {
    if (!value.is_object()) return std::nullopt;
    return decoding::base64(value["blob"].get<std::string>());
}

// The bytes a text column stands for, each glyph read back through the code page and "\n" as the
// CR; "(not glyphs)" for anything else.
std::string bytesOfGlyphs(const std::string& text, bool newlineIsCr) {
    std::string bytes;
    std::string_view rest = text;
    while (!rest.empty()) {
        if (newlineIsCr && rest.front() == '\n') {
            bytes += '\r';
            rest.remove_prefix(1);
            continue;
        }
        bool found = false;
        for (int code = 1; code < 256 && !found; ++code) {
            std::string glyph = decoding::glyphs(std::string(1, static_cast<char>(code)));
            if (rest.substr(0, glyph.size()) != glyph) continue;
            bytes += static_cast<char>(code);
            rest.remove_prefix(glyph.size());
            found = true;
        }
        if (!found) return "(not glyphs)";
    }
    return bytes;
}

// A value's stored bytes: its BLOB where there is one, otherwise what its glyphs give back.
std::string storedBytes(const json& text, const json& blob, bool newlineIsCr) {
    if (std::optional<std::string> bytes = blobOf(blob)) return *bytes;
    return bytesOfGlyphs(text.get<std::string>(), newlineIsCr);
}

// The value a name field holds: the bytes before its NUL, at most its 61.
std::string fieldValue(const std::string& stored) {
    std::string value = stored.substr(0, std::min<std::size_t>(stored.size(), 61));
    return value.substr(0, value.find('\0'));
}

std::string dateStamp(const std::string& stored) {
    return (stored + std::string(15, ' ')).substr(0, 15);
}

// The bytes 0 to 255 from `start` on, round again: a run of `length` of them.
std::string byteRun(int start, int length) {
    std::string bytes;
    for (int i = 0; i < length; ++i)
        bytes += static_cast<char>((start + i) % 256);
    return bytes;
}

// Eighteen messages whose fields, taken together, hold every byte 0 to 255 in each field (a name
// ends at its NUL, as stored), every text all 256 bytes from another start, NULs included.
BaseSpec everyByteBase() {
    ConferenceSpec bytes{"Every \x82 byte \xC9\xCD\xBB"};
    for (int i = 0; i < 18; ++i) {
        MessageSpec message{i + 1, byteRun(61 * i + 1, 61), byteRun(61 * i + 7, 61),
                            byteRun(61 * i + 13, 61), byteRun(15 * i, 15)};
        message.flags = static_cast<std::uint8_t>(1 << (i % 8));
        message.text = byteRun(i * 14, 256);
        bytes.messages.push_back(message);
    }
    MessageSpec plain{19, "Ann", "All", "Plain", "12-22-26 14:30"};
    plain.text = "No NUL here.\r\nSecond line\r";
    bytes.messages.push_back(plain);
    BaseSpec base;
    base.conferences = {bytes, ConferenceSpec{"Empty"}};
    return base;
}

TEST(ExportSqlite, EveryByteOfEveryFieldComesBackThroughPython) {
    BoardDir dir("every-byte");
    BaseSpec base = everyByteBase();
    Exported run = exportBoard(dir, base, "sqlite board.db");
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err.substr(0, 44), "veyomr-export: 19 messages of 2 conferences;");
    fs::path database = dir.path / "board.db";

    std::vector<json> conferences =
        pythonRows(database, "SELECT number, name, high_number, message_count FROM conference");
    ASSERT_EQ(conferences.size(), 2u);
    EXPECT_EQ(conferences[0], json::parse(R"([1, "Every \u00e9 byte \u2554\u2550\u2557", 0, 19])"));
    EXPECT_EQ(conferences[1], json::parse(R"([2, "Empty", 0, 0])"));

    std::vector<json> rows = pythonRows(
        database, "SELECT conference, record, number, sender, addressee, subject, date, "
                  "date_bytes, status_flags, echoed + 2 * replies + 4 * private + 8 * deleted + "
                  "16 * received + 32 * permanent, text, text_bytes FROM message ORDER BY id");
    const std::vector<MessageSpec>& messages = base.conferences[0].messages;
    ASSERT_EQ(rows.size(), messages.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE("record " + std::to_string(i + 1));
        const json& row = rows[i];
        const MessageSpec& stored = messages[i];
        EXPECT_EQ(row[0], 1);
        EXPECT_EQ(row[1], i + 1);
        EXPECT_EQ(row[2], stored.number);
        EXPECT_EQ(row[3], decoding::glyphs(fieldValue(stored.from)));
        EXPECT_EQ(row[4], decoding::glyphs(fieldValue(stored.to)));
        EXPECT_EQ(row[5], decoding::glyphs(fieldValue(stored.subject)));
        std::string stamp = dateStamp(stored.date);
        EXPECT_EQ(row[6], decoding::glyphs(stamp));
        EXPECT_EQ(storedBytes(row[6], row[7], false), stamp);
        // The BLOB is there exactly when the glyphs cannot give the bytes back.
        EXPECT_EQ(row[7].is_null(), stamp.find('\0') == std::string::npos);
        EXPECT_EQ(row[8], stored.flags);
        EXPECT_EQ(row[9], stored.flags & 63);
        EXPECT_EQ(storedBytes(row[10], row[11], true), stored.text);
        EXPECT_EQ(row[11].is_null(), stored.text.find('\0') == std::string::npos);
    }
    // A CR is the line end, an LF its glyph; a NUL shows as the blank beside its BLOB.
    EXPECT_EQ(rows[18][10], "No NUL here.\n\u25d9Second line\n");
    EXPECT_EQ(rows[0][10].get<std::string>().substr(0, 10), " \u263a\u263b\u2665");
}

TEST(ExportSqlite, TheShellFindsTheDatabaseWholeAndItsWordsWhateverTheirAccents) {
    BaseSpec base;
    ConferenceSpec lounge{"Lounge"};
    auto message = [](std::int32_t number, std::string from, std::string subject,
                      std::string text) {
        MessageSpec m{number, std::move(from), "All", std::move(subject), "10-04-26 07:52"};
        m.text = std::move(text);
        return m;
    };
    lounge.messages = {
        message(1, "J\x81rgen M\x81ller", "Coffee", "Caf\x82 cr\x8Ame at the meet.\r"),
        message(2, "Dana", "Modems", "A 14400 modem, \xC9\xCD\xBB boxed.\r"),
        message(3, "Otis", "CAF\x90 NOIR", ""),
    };
    lounge.messages[2].text = std::string("Nothing\0here\r", 13);
    base.conferences = {lounge, ConferenceSpec{"Empty"}};
    BoardDir dir("shell");
    ASSERT_EQ(exportBoard(dir, base, "sqlite board.db").status, 0);
    fs::path database = dir.path / "board.db";

    EXPECT_EQ(shell(database, "PRAGMA integrity_check"), "ok\n");
    EXPECT_EQ(shell(database, "PRAGMA user_version"), "1\n");
    // The full-text index holds exactly the words of the rows it stands for.
    EXPECT_EQ(shell(database, "INSERT INTO message_fts (message_fts) VALUES ('integrity-check')"),
              "");
    struct Search {
        const char* match;
        const char* numbers;
    };
    const Search searches[] = {
        {"cafe", "1\n3\n"},        {"CAFÉ", "1\n3\n"},       {"creme", "1\n"},
        {"sender: jurgen", "1\n"}, {"subject: noir", "3\n"}, {"modem", "2\n"},
        {"14400", "2\n"},          {"here", "3\n"},          {"zyzzyva", ""},
    };
    for (const Search& search : searches) {
        SCOPED_TRACE(search.match);
        EXPECT_EQ(shell(database, "SELECT m.number FROM message_fts JOIN message AS m ON m.id = "
                                  "message_fts.rowid WHERE message_fts MATCH '" +
                                      std::string(search.match) + "' ORDER BY m.number"),
                  search.numbers);
    }
    EXPECT_EQ(shell(database, "SELECT highlight(message_fts, 3, '[', ']') FROM message_fts "
                              "WHERE message_fts MATCH 'creme'"),
              "Caf\u00e9 [cr\u00e8me] at the meet.\n\n");

    // The lookups the database promises go through an index, not through every row.
    struct Lookup {
        const char* where;
        const char* index;
    };
    const Lookup lookups[] = {
        {"conference = 1 AND number = 2", "message_by_number"},
        {"conference = 1 AND record = 2", "message_by_record"},
        {"conference = 1 AND reply_record = 2", "message_by_reply"},
        {"date_time >= '2026-10-01'", "message_by_date"},
        {"sender = 'Dana'", "message_by_sender"},
    };
    for (const Lookup& lookup : lookups) {
        SCOPED_TRACE(lookup.where);
        std::string plan = shell(database, "EXPLAIN QUERY PLAN SELECT * FROM message WHERE " +
                                               std::string(lookup.where));
        EXPECT_NE(plan.find(std::string("INDEX ") + lookup.index), std::string::npos) << plan;
    }
}

// Numbers 1, 2, 2 (twice), 3 and so on: replies to an earlier message, to the repeated number, to
// a number no message has, to itself, and two that answer each other.
BaseSpec threadedBase() {
    auto message = [](std::int32_t number, std::int32_t replyTo, const char* date) {
        MessageSpec m{number, "Writer " + std::to_string(number), "All",
                      "Subject " + std::to_string(number), date};
        m.replyTo = replyTo;
        m.text = "text\r";
        return m;
    };
    ConferenceSpec threads{"Threads"};
    threads.messages = {message(1, 0, "01-02-91 10:00"),  message(2, 1, "02-03-91 11:00"),
                        message(2, 1, "03-04-92 12:00"),  message(3, 2, "04-05-92 13:00"),
                        message(4, 99, "05-06-93 14:00"), message(5, 5, "06-07-93 15:00"),
                        message(6, 7, "not a date"),      message(7, 6, "07-08-93 16:00"),
                        message(8, 3, "08-09-93 17:00")};
    ConferenceSpec other{"Other"};
    other.messages = {message(2, 1, "09-10-94 18:00")}; // 1 is a number of another conference
    BaseSpec base;
    base.conferences = {threads, other};
    return base;
}

TEST(ExportSqlite, RepliesLeadWhereTheReadersBracketKeyLeads) {
    BoardDir dir("threads");
    BaseSpec base = threadedBase();
    ASSERT_EQ(exportBoard(dir, base, "sqlite board.db").status, 0);
    fs::path database = dir.path / "board.db";
    for (std::size_t c = 0; c < base.conferences.size(); ++c) {
        const std::vector<MessageSpec>& messages = base.conferences[c].messages;
        std::vector<std::int32_t> numbers, replies;
        for (const MessageSpec& message : messages) {
            numbers.push_back(message.number);
            replies.push_back(message.replyTo);
        }
        ReplyMap map = makeReplyMap(numbers, replies);
        std::vector<json> rows = pythonRows(
            database, "SELECT record, reply_to, reply_record FROM message WHERE conference = " +
                          std::to_string(c + 1) + " ORDER BY record");
        ASSERT_EQ(rows.size(), messages.size());
        for (std::size_t i = 0; i < rows.size(); ++i) {
            int record = static_cast<int>(i) + 1;
            SCOPED_TRACE("conference " + std::to_string(c + 1) + " record " +
                         std::to_string(record));
            int replied = recordReplied(map, messages[i].replyTo);
            // A message that answers its own number leads nowhere.
            json expected = replied == 0 || replied == record ? json(nullptr) : json(replied);
            EXPECT_EQ(rows[i][1], messages[i].replyTo);
            EXPECT_EQ(rows[i][2], expected);
        }
    }

    // The manual's queries: messages per year, with the stamp that is no date apart, and the
    // longest threads, which the two messages answering each other do not hang from.
    EXPECT_EQ(shell(database, "SELECT substr(date_time, 1, 4) AS year, count(*) FROM message "
                              "GROUP BY year ORDER BY year"),
              "|1\n1991|2\n1992|2\n1993|4\n1994|1\n");
    EXPECT_EQ(shell(database,
                    "WITH RECURSIVE thread (conference, root, record) AS ("
                    " SELECT conference, record, record FROM message WHERE reply_record IS NULL"
                    " UNION ALL"
                    " SELECT m.conference, t.root, m.record FROM message AS m JOIN thread AS t"
                    " ON m.conference = t.conference AND m.reply_record = t.record)"
                    " SELECT conference, root, count(*) AS messages FROM thread"
                    " GROUP BY conference, root ORDER BY messages DESC, conference, root"),
              "1|1|5\n1|5|1\n1|6|1\n2|1|1\n");
}

TEST(ExportSqlite, TheConferencesAndSearchChosenAreWhatTheDatabaseHolds) {
    BoardDir dir("chosen");
    BaseSpec base = threadedBase();
    base.conferences[0].messages[3].text = "A word about modems.\r";
    base.conferences[1].messages[0].text = "Modems again.\r";
    ASSERT_EQ(exportBoard(dir, base, "sqlite one.db --conference 2").status, 0);
    EXPECT_EQ(shell(dir.path / "one.db", "SELECT number, name, message_count FROM conference"),
              "2|Other|1\n");
    EXPECT_EQ(shell(dir.path / "one.db", "SELECT conference, record FROM message"), "2|1\n");

    ASSERT_EQ(exportBoard(dir, base, "sqlite found.db --find MODEM").status, 0);
    EXPECT_EQ(shell(dir.path / "found.db", "SELECT count(*) FROM conference"), "2\n");
    // The reply record names the message the reader's `[` opens, whether or not the search kept it.
    EXPECT_EQ(shell(dir.path / "found.db",
                    "SELECT id, conference, record, reply_record FROM message ORDER BY id"),
              "1|1|4|2\n2|2|1|\n");
    EXPECT_EQ(shell(dir.path / "found.db",
                    "SELECT rowid FROM message_fts WHERE message_fts MATCH 'modems'"),
              "1\n2\n");
}

// A database is written all over its file, again and again: it goes into a regular file of its
// own, never into a device or a FIFO, and only once it is complete.
TEST(ExportSqlite, OnlyARegularFileTakesTheDatabaseAndOnlyWhenComplete) {
    BoardDir dir("destinations");
    BaseSpec base = threadedBase();
    ASSERT_EQ(::mkfifo((dir.path / "fifo").c_str(), 0600), 0);
    fs::create_symlink("fifo", dir.path / "link-to-fifo");
    std::set<std::string> names = {"base", "fifo", "link-to-fifo"};
    std::vector<std::string> refused = {"fifo", "link-to-fifo"};
    if (makeNullDevice(dir.path / "null")) { // only root makes device nodes
        refused.emplace_back("null");
        names.insert("null");
    }
    for (const std::string& name : refused) {
        SCOPED_TRACE(name);
        // A reader waiting at the FIFO is never given a byte, nor is the export kept waiting.
        FifoReader reader(dir.path / "fifo");
        Exported run = exportBoard(dir, base, "sqlite " + name);
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.err, "veyomr-export: " + name +
                               ": not a regular file, so it cannot hold a database\n");
        EXPECT_EQ(reader.drain(), "");
    }
    EXPECT_EQ(kindOf(dir.path / "fifo"), S_IFIFO);
    EXPECT_EQ(dir.names(), names);

    // A link to a regular file stays a link, and the file it leads to is replaced whole.
    dir.write("earlier.db", "not a database");
    fs::create_symlink("earlier.db", dir.path / "link.db");
    ASSERT_EQ(exportBoard(dir, base, "sqlite link.db").status, 0);
    EXPECT_EQ(kindOf(dir.path / "link.db"), S_IFLNK);
    EXPECT_EQ(shell(dir.path / "earlier.db", "SELECT count(*) FROM message"), "10\n");

    // A write that fails leaves the earlier database as it was, and no temporary beside it.
    std::string earlier = dir.read("earlier.db");
    Exported limited = runIn(dir, "ulimit -f 16 && " + exportCommand("sqlite earlier.db"));
    EXPECT_EQ(limited.status, 1);
    EXPECT_EQ(limited.err, "veyomr-export: earlier.db: File too large\n");
    EXPECT_EQ(dir.read("earlier.db"), earlier);
    names.insert({"earlier.db", "link.db"});
    EXPECT_EQ(dir.names(), names);
}

} // namespace
