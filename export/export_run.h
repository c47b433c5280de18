#pragma once
// One export from start to end: the conferences chosen read one after another, each message
// written in the chosen format as it is read. Nothing of a conference is held but its numbers
// (export/board_walk.h), so the memory an export takes does not grow with the board.
#include <optional>
#include <string>
#include <vector>

#include "export/board_walk.h"
#include "export/export_command_line.h"
#include "export/mail_time_zone.h"
#include "export/progress.h"
#include "find/find_text.h"

struct ExportRun {
    ExportOptions options;
    // The prefix of every board file name, with the one listing of its directory that the whole
    // run looks names up in.
    BoardDirectory messageBaseDir;
    std::optional<FindText> find;
    std::optional<MailTimeZone> timeZone;
};

struct ExportSummary {
    long long messages = 0;
    int conferences = 0;
    BrokenCounts broken;
    // The MCONF.DAT looked for, when there was none: an empty export says where it looked.
    std::string missingConferenceFile;
    // An update's: the messages it left as they were, and the files of messages it no longer
    // writes that it removed.
    bool update = false;
    long long unchanged = 0;
    long long removed = 0;
};

// Throws a FileError for a board file that fails, or an output that does.
ExportSummary runExport(const ExportRun& run, Progress& progress);

// "veyomr-export: 41 messages of 5 conferences", what an update left and removed, what was
// broken among them, and a missing MCONF.DAT. A name from VEYOMR.CFG may hold any byte: control
// characters are shown escaped.
std::string summaryLine(const ExportSummary& summary);

// Each format over the conferences chosen.
void exportMbox(const ExportRun& run, const std::vector<ExportConference>& conferences,
                ExportSummary& summary, Progress& progress);
void exportJson(const ExportRun& run, const std::vector<ExportConference>& conferences,
                ExportSummary& summary, Progress& progress);
void exportHtml(const ExportRun& run, const std::vector<ExportConference>& conferences,
                ExportSummary& summary, Progress& progress);
void exportSqlite(const ExportRun& run, const std::vector<ExportConference>& conferences,
                  ExportSummary& summary, Progress& progress);
void exportMaildir(const ExportRun& run, const std::vector<ExportConference>& conferences,
                   ExportSummary& summary, Progress& progress);

// What the formats share about one message read: counting it, and whether the search keeps it.
void countMessage(ExportSummary& summary, const MessageHeader& header, const TextRange& range);
bool isChosen(const ExportRun& run, const MessageHeader& header, const TextFile& text,
              MessageText& message);
