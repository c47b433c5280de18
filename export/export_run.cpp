/*
 * Runs one export and reports on it. runExport reads the chosen conferences, counts the work for
 * the progress display, and hands both to the function of the chosen format, which fills in the
 * same summary. The formats use isChosen and countMessage for single messages, and summaryLine
 * turns the totals into the closing line.
 */
#include "export/export_run.h"

#include <cerrno>
#include <sys/stat.h>

#include "board/fatal_error.h"
#include "msgbase/file_error.h"
#include "msgbase/file_names.h"

namespace {

// Only 1 takes the singular, so none reads "0 messages".
std::string counted(long long count, const std::string& one, const std::string& many) {
    return std::to_string(count) + " " + (count == 1 ? one : many);
}

// The name MCONF.DAT was looked for under, when nothing is there; empty when it is.
std::string missingConferenceFile(const BoardDirectory& board) {
    std::string path = findBoardFile(board, conferenceFileNameOnDisk);
    struct stat status;
    // errno means something only once stat has failed, hence the order of the tests. Any other
    // failure, such as a directory that may not be searched, also gives an empty name: the file is
    // not known to be missing.
    return ::stat(path.c_str(), &status) != 0 && errno == ENOENT ? path : std::string();
}

} // namespace

ExportSummary runExport(const ExportRun& run, Progress& progress) {
    ExportSummary summary;
    // Takes summary.broken along, so damage met while the conferences are read can be counted with
    // the messages'.
    std::vector<ExportConference> conferences =
        readExportConferences(run.messageBaseDir, run.options.conferences, summary.broken);
    summary.conferences = static_cast<int>(conferences.size());
    // No conferences need not mean no file: the name stays empty when the file is there but
    // nothing was chosen from it.
    if (conferences.empty())
        summary.missingConferenceFile = missingConferenceFile(run.messageBaseDir);
    countExportWork(progress, run.messageBaseDir, conferences);
    // There is no default: a format added to the enum without a case here would write nothing and
    // still return a summary.
    switch (run.options.format) {
    case ExportFormat::mbox: exportMbox(run, conferences, summary, progress); break;
    case ExportFormat::json: exportJson(run, conferences, summary, progress); break;
    case ExportFormat::html: exportHtml(run, conferences, summary, progress); break;
    case ExportFormat::sqlite: exportSqlite(run, conferences, summary, progress); break;
    case ExportFormat::maildir: exportMaildir(run, conferences, summary, progress); break;
    }
    return summary;
}

std::string summaryLine(const ExportSummary& summary) {
    std::string line = counted(summary.messages, "message", "messages") + " of " +
                       counted(summary.conferences, "conference", "conferences");
    if (summary.update)
        line += ", " + std::to_string(summary.unchanged) + " unchanged, " +
                counted(summary.removed, "file", "files") + " removed";
    const BrokenCounts& broken = summary.broken;
    std::string parts;
    // Skips zero counts and puts a comma only between parts: counts of 2, 0 and 1 give "2 partial
    // records, 1 field without NUL".
    auto add = [&](long long count, const std::string& one, const std::string& many) {
        if (count == 0) return;
        parts += (parts.empty() ? "" : ", ") + counted(count, one, many);
    };
    add(broken.partialRecords, "partial record", "partial records");
    add(broken.textsOutsideFile, "text range outside its file", "text ranges outside their file");
    add(broken.fieldsWithoutNul, "field without NUL", "fields without NUL");
    if (!parts.empty()) line += "; broken: " + parts;
    if (!summary.missingConferenceFile.empty())
        line += "; " + summary.missingConferenceFile + " not found";
    return errorLine(line, "veyomr-export");
}

// A message adds at most one text range but may add several fields. The counts are plain numbers,
// so threads must each count into a summary of their own.
void countMessage(ExportSummary& summary, const MessageHeader& header, const TextRange& range) {
    ++summary.messages;
    summary.broken.textsOutsideFile += range.outsideFile ? 1 : 0;
    summary.broken.fieldsWithoutNul += fieldsWithoutNul(header);
}

// Without a search every message is chosen, and neither `text` nor `message` is touched.
bool isChosen(const ExportRun& run, const MessageHeader& header, const TextFile& text,
              MessageText& message) {
    return !run.find || messageFound(*run.find, header, text, message);
}
