// JSON Lines: every message of the conferences chosen, one object a line, into one file or onto
// standard output.
#include "export/export_output.h"
#include "export/export_run.h"
#include "formats/base64.h"
#include "formats/byte_map.h"
#include "formats/json_message.h"

namespace {

void exportConference(const ExportRun& run, const ExportConference& conference,
                      ExportOutput& output, ExportSummary& summary, Progress& progress) {
    RecordScan scan = openRecordScan(run.messageBaseDir, conference.number);
    TextFile text = openTextFile(run.messageBaseDir, conference.number);
    MessageText message;
    for (int record = 1; record <= conference.recordCount; ++record) {
        MessageHeader header = scanRecord(scan, record);
        loadMessageText(text, header, message);
        if (!isChosen(run, header, text, message)) {
            noteProgress(progress, 0, headerRecordSize + message.range.end - message.range.begin);
            continue;
        }
        countMessage(summary, header, message.range);
        JsonMessage json{conference.number, conference.name, record, &header,
                         brokenNames(header, message.range)};
        appendJsonMessageHead(output.bytes, json);
        bool givenBack = true;
        std::int64_t bytes = forEachTextPiece(text, message, [&](std::string_view piece) {
            givenBack = givenBack && glyphsGiveBack(piece);
            appendJsonTextPiece(output.bytes, piece);
            flushIfLarge(output);
        });
        closeJsonText(output.bytes, givenBack);
        if (!givenBack) {
            Base64Stream stream;
            forEachTextPiece(text, message, [&](std::string_view piece) {
                appendBase64Piece(output.bytes, stream, piece);
                flushIfLarge(output);
            });
            finishBase64(output.bytes, stream);
        }
        finishJsonMessage(output.bytes, givenBack);
        flushIfLarge(output);
        noteProgress(progress, 1, headerRecordSize + bytes);
    }
}

} // namespace

void exportJson(const ExportRun& run, const std::vector<ExportConference>& conferences,
                ExportSummary& summary, Progress& progress) {
    ExportOutput output;
    openExportOutput(output, run.options.destination);
    for (const ExportConference& conference : conferences)
        exportConference(run, conference, output, summary, progress);
    finishExportOutput(output);
}
