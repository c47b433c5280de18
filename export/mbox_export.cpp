// The mbox format: a file per conference, M0001.mbox ..., or every conference on standard output.

#include "export/destination.h"
#include "export/export_output.h"
#include "export/export_run.h"
#include "export/message_ids.h"
#include "formats/mbox_message.h"

namespace {

// Enough of a thread for any mail reader; a longer chain is cut at its far end.
constexpr int referenceLimit = 32;

void exportConference(const ExportRun& run, const ExportConference& conference,
                      ExportOutput& output, ExportSummary& summary, Progress& progress) {
    RecordScan scan = openRecordScan(run.messageBaseDir, conference.number);
    ReplyMap map = readConferenceMap(scan, conference.recordCount);
    TextFile text = openTextFile(run.messageBaseDir, conference.number);
    MessageText message;
    MboxBody body;
    for (int record = 1; record <= conference.recordCount; ++record) {
        MessageHeader header = scanRecord(scan, record);
        loadMessageText(text, header, message);
        if (!isChosen(run, header, text, message)) {
            noteProgress(progress, 0, headerRecordSize + message.range.end - message.range.begin);
            continue;
        }
        countMessage(summary, header, message.range);
        MboxMessage mail{conference.number, conference.name, &header,
                         messageId(conference.number, map, record)};
        mail.utcOffsetMinutes = dateOffset(run.timeZone, header);
        std::vector<int> chain = answeredChain(map, record, referenceLimit);
        for (auto at = chain.rbegin(); at != chain.rend(); ++at)
            mail.references.push_back(messageId(conference.number, map, *at));
        appendMboxHeader(output.bytes, mail);
        std::int64_t bytes = forEachTextPiece(text, message, [&](std::string_view piece) {
            appendMboxBody(output.bytes, body, piece);
            flushIfLarge(output);
        });
        finishMboxBody(output.bytes, body);
        flushIfLarge(output);
        noteProgress(progress, 1, headerRecordSize + bytes);
    }
}

} // namespace

void exportMbox(const ExportRun& run, const std::vector<ExportConference>& conferences,
                ExportSummary& summary, Progress& progress) {
    if (run.options.destination == "-") {
        ExportOutput output;
        openExportOutput(output, "-");
        for (const ExportConference& conference : conferences)
            exportConference(run, conference, output, summary, progress);
        finishExportOutput(output);
        return;
    }
    // Declared first, so the directory is still open while a file left unfinished removes its
    // temporary from it.
    ExportDirectory directory = prepareDirectory(run.options.destination);
    ExportOutput output;
    for (const ExportConference& conference : conferences) {
        openExportOutputIn(output, directory, conferenceStem(conference.number) + ".mbox");
        exportConference(run, conference, output, summary, progress);
        finishExportOutput(output);
    }
}
