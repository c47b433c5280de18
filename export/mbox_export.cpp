// The mbox format: a file per conference, M0001.mbox ..., or every conference on standard output.

#include "export/conference_mail.h"
#include "export/conference_walk.h"
#include "export/destination.h"
#include "export/export_output.h"
#include "export/export_run.h"
#include "export/message_ids.h"
#include "formats/mbox_message.h"

namespace {

// Writes into an `output` the caller has opened and will finish, which lets the same code serve
// one stream for several conferences or a file for each.
void exportConference(const ExportRun& run, const ExportConference& conference,
                      ExportOutput& output, ExportSummary& summary, Progress& progress) {
    ConferenceWalk walk =
        openConferenceWalk(run, conference, ReplyMapNeed::needed, {.progress = &progress});
    // One body state serves the whole walk and carries over from piece to piece of a text, so
    // finishMboxBody has to come after a message's last piece and before the next header.
    MboxBody body;
    forEachChosenMessage(walk, summary, [&](const ChosenMessage& chosen) {
        appendMboxHeader(output.bytes, conferenceMail(run, conference, chosen));
        std::int64_t bytes =
            forEachTextPiece(chosen.text, chosen.message, [&](std::string_view piece) {
                // The size check follows each piece, not just each message, so a long text need
                // not gather whole in output.bytes.
                appendMboxBody(output.bytes, body, piece);
                flushIfLarge(output);
            });
        finishMboxBody(output.bytes, body);
        flushIfLarge(output);
        return bytes;
    });
}

} // namespace

void exportMbox(const ExportRun& run, const std::vector<ExportConference>& conferences,
                ExportSummary& summary, Progress& progress) {
    if (run.options.destination == "-") {
        // Opened and finished once around the loop: the conferences follow one another in a single
        // mbox stream.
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
        // The same `output` is opened anew for each conference, so finishExportOutput must have
        // ended the previous file first.
        openExportOutputIn(output, directory, conferenceStem(conference.number) + ".mbox");
        exportConference(run, conference, output, summary, progress);
        finishExportOutput(output);
    }
}
