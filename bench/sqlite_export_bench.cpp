// `veyomr-export sqlite` over a generated board of 500 MB of text, beside the sqlite3 shell
// loading the same rows from the board's JSON Lines export into the same tables and building the
// same full-text index and indexes, in the same run: what the engine itself costs is the
// baseline, not a copy of the files. The best of three rounds of each, and the export's peak
// memory. Both databases are then asked the same questions, so the two are seen to hold the same.
//   usage: sqlite_export_bench [scratch-dir] [megabytes of text]
#include <cstdlib>
#include <fstream>

#include "bench_board.h"
#include "export/sqlite_schema.h"

namespace {

using namespace benchboard;

constexpr int conferenceCount = 8;
constexpr int rounds = 3;

// The shell's load: every line of the JSON into a table in memory, then each row taken apart
// with SQL's JSON functions. The reply record is the first record of the conference with the
// number replied to, never the message itself, as the export gives it. The bench board holds no
// NUL, so no value needs its bytes beside it.
std::string shellLoad(const fs::path& json) {
    return std::string("PRAGMA journal_mode = OFF;\n"
                       "PRAGMA synchronous = OFF;\n"
                       "PRAGMA locking_mode = EXCLUSIVE;\n"
                       "PRAGMA temp_store = MEMORY;\n"
                       "BEGIN;\n") +
           sqlite_schema::tables +
           "CREATE TEMP TABLE line (json TEXT);\n"
           ".mode ascii\n"
           ".separator \"\\037\" \"\\n\"\n"
           ".import --schema temp '" +
           json.string() +
           "' line\n"
           "CREATE TEMP TABLE numbered AS SELECT json ->> 'conference' AS conference,"
           " json ->> 'number' AS number, min(json ->> 'record') AS record FROM line"
           " GROUP BY 1, 2;\n"
           "CREATE INDEX temp.numbered_key ON numbered (conference, number);\n"
           "INSERT INTO conference SELECT json ->> 'conference', json ->> 'conferenceName', 0,"
           " count(*) FROM line GROUP BY 1;\n"
           "INSERT INTO message SELECT rowid, json ->> 'conference', json ->> 'record',"
           " json ->> 'number', json ->> 'replyTo',"
           " CASE WHEN json ->> 'replyTo' != 0 THEN nullif((SELECT record FROM numbered AS n"
           " WHERE n.conference = line.json ->> 'conference' AND n.number = line.json ->> "
           "'replyTo'),"
           " json ->> 'record') END,"
           " json ->> 'from', json ->> 'to', json ->> 'subject', json ->> 'date', NULL,"
           " json ->> 'dateTime', json ->> 'statusFlags', (json ->> 'statusFlags') & 1 != 0,"
           " (json ->> 'statusFlags') & 2 != 0, (json ->> 'statusFlags') & 4 != 0,"
           " (json ->> 'statusFlags') & 8 != 0, (json ->> 'statusFlags') & 16 != 0,"
           " (json ->> 'statusFlags') & 32 != 0, json ->> 'textOffset', json ->> 'textLength',"
           " (SELECT group_concat(value, ' ') FROM json_each(line.json, '$.broken')),"
           " json ->> 'text', NULL FROM line ORDER BY rowid;\n"
           "INSERT INTO message_fts (message_fts) VALUES ('rebuild');\n" +
           sqlite_schema::indexes +
           "PRAGMA user_version = " + std::to_string(sqlite_schema::version) + ";\nCOMMIT;\n";
}

// What the two databases must agree on: the rows, their texts, the reply links, and the index.
constexpr const char* sameQuestions =
    "SELECT count(*), sum(length(text)), sum(reply_record), sum(status_flags) FROM message;"
    "SELECT count(*) FROM message_fts WHERE message_fts MATCH 'cafe';"
    "SELECT count(*) FROM message_fts WHERE message_fts MATCH 'modem AND door';";

std::string answers(const fs::path& database) {
    return runCommand({"sqlite3", database.string(), sameQuestions}, true).output;
}

} // namespace

int main(int argc, char** argv) {
    fs::path dir = scratchDirectory(argc, argv, "sqlite-export");
    if (dir.empty()) return 1;
    std::int64_t megabytes = argc > 2 ? std::atoll(argv[2]) : 500;
    fs::path self = fs::canonical("/proc/self/exe");
    std::string exporter = (self.parent_path().parent_path() / "veyomr-export").string();

    Board board = writeBoard(dir / "board", megabytes << 20, conferenceCount);
    fs::path json = dir / "board.json";
    runCommand({exporter, "json", json.string(), "--base", board.dir.string()});
    std::ofstream(dir / "load.sql") << shellLoad(json);

    fs::path ours = dir / "export.db";
    fs::path theirs = dir / "shell.db";
    Run best;
    best.seconds = 1e9;
    double shellSeconds = 1e9;
    for (int round = 0; round < rounds; ++round) {
        fs::remove(ours);
        Run run = runCommand({exporter, "sqlite", ours.string(), "--base", board.dir.string()});
        if (run.status != 0) std::fprintf(stderr, "bench: the sqlite export failed\n");
        if (run.seconds < best.seconds) best.seconds = run.seconds;
        best.peakKib = std::max(best.peakKib, run.peakKib);

        fs::remove(theirs);
        Run shell = runCommand({"sh", "-c",
                                "sqlite3 '" + theirs.string() + "' < '" +
                                    (dir / "load.sql").string() + "' >/dev/null"});
        if (shell.status != 0) std::fprintf(stderr, "bench: the shell's load failed\n");
        shellSeconds = std::min(shellSeconds, shell.seconds);
    }
    if (answers(ours) != answers(theirs))
        std::fprintf(stderr, "bench: the two databases differ:\n%s---\n%s", answers(ours).c_str(),
                     answers(theirs).c_str());
    std::printf("bench export_sqlite: %.2f s (baseline sqlite3 %.2f s, ratio %.2f)\n", best.seconds,
                shellSeconds, best.seconds / shellSeconds);
    std::printf("bench export_sqlite_peak_memory: %.1f MiB\n",
                static_cast<double>(best.peakKib) / 1024);
    fs::remove_all(dir);
    return 0;
}
