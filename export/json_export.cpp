// JSON Lines: every message of the conferences chosen, one object a line, into one file or onto
// standard output.
#include "export/conference_walk.h"
#include "export/export_output.h"
#include "export/export_run.h"
#include "formats/base64.h"
#include "formats/byte_map.h"
#include "formats/json_message.h"

namespace {

// flushIfLarge runs after each piece, so a long text need not gather whole in output.bytes before
// any of it is written.
void exportConference(const ExportRun& run, const ExportConference& conference,
                      ExportOutput& output, ExportSummary& summary, Progress& progress) {
    ConferenceWalk walk =
        openConferenceWalk(run, conference, ReplyMapNeed::notNeeded, {.progress = &progress});
    forEachChosenMessage(walk, summary, [&](const ChosenMessage& chosen) {
        JsonMessage json{conference.number, conference.name, chosen.record, &chosen.header,
                         brokenNames(chosen.header, chosen.message.range)};
        appendJsonMessageHead(output.bytes, json);
        // Stays false after the first failing piece: && then skips the test, but the remaining
        // pieces are still written as text.
        bool givenBack = true;
        std::int64_t bytes =
            forEachTextPiece(chosen.text, chosen.message, [&](std::string_view piece) {
                givenBack = givenBack && glyphsGiveBack(piece);
                appendJsonTextPiece(output.bytes, piece);
                flushIfLarge(output);
            });
        closeJsonText(output.bytes, givenBack);
        // The verdict is known only once the whole text has been passed on, so the text is walked
        // a second time. One stream spans the pieces, since base64 takes three bytes at a time and
        // a piece may end in between.
        if (!givenBack) {
            Base64Stream stream;
            forEachTextPiece(chosen.text, chosen.message, [&](std::string_view piece) {
                appendBase64Piece(output.bytes, stream, piece);
                flushIfLarge(output);
            });
            finishBase64(output.bytes, stream);
        }
        finishJsonMessage(output.bytes, givenBack);
        flushIfLarge(output);
        // The first pass's count: a text written twice counts once.
        return bytes;
    });
}

} // namespace

void exportJson(const ExportRun& run, const std::vector<ExportConference>& conferences,
                ExportSummary& summary, Progress& progress) {
    ExportOutput output;
    openExportOutput(output, run.options.destination);
    for (const ExportConference& conference : conferences)
        exportConference(run, conference, output, summary, progress);
    // Reached only when no conference threw; an empty list still opens and finishes the output.
    finishExportOutput(output);
}
