/*
 * Counts an export's work and draws it as one line that overwrites itself. startProgress decides
 * by the descriptor whether there is a line, countExportWork then sets the total, noteProgress
 * adds to the counts and redraws, and endProgress wipes the line. A descriptor of -1 turns the
 * drawing and the counting of the total off.
 */
#include "export/progress.h"

#include <optional>
#include <unistd.h>

#include "export/interruption.h"
#include "find/search_work.h"
#include "io/system_io.h"

namespace {

constexpr auto redrawInterval = std::chrono::milliseconds(100);

void drawProgress(Progress& progress) {
    std::string line =
        "\r\x1b[K" + progressText(progress.messages, progress.doneBytes, progress.totalBytes);
    // The line is only a courtesy: a terminal that refuses it does not stop the export.
    (void)writeFully(progress.descriptor, line);
    progress.drawn = true;
}

} // namespace

Progress startProgress(int descriptor, std::int64_t totalBytes) {
    Progress progress;
    progress.totalBytes = totalBytes;
    // Left at -1 for anything but a terminal.
    if (::isatty(descriptor) == 1) progress.descriptor = descriptor;
    return progress;
}

void countExportWork(Progress& progress, const BoardDirectory& board,
                     const std::vector<ExportConference>& conferences) {
    if (progress.descriptor < 0) return;
    // The site's threads are not started yet: a deferred signal is looked for here.
    auto goOn = [] { return endingSignal() == 0; };
    for (const ExportConference& conference : conferences) {
        std::optional<std::int64_t> work =
            conferenceWork(board, conference.number, 1, conference.recordCount, goOn);
        // No value means that `goOn` stopped the count, so the signal is passed on as an
        // exception.
        if (!work) throw ExportInterrupted{endingSignal()};
        progress.totalBytes += *work;
    }
}

void noteProgress(Progress& progress, long long messages, std::int64_t bytes) {
    progress.messages += messages;
    progress.doneBytes += bytes;
    if (progress.descriptor < 0) return;
    auto now = std::chrono::steady_clock::now();
    // The first line is drawn at once; after that, calls within 100 ms of the last drawing only
    // add to the counts.
    if (progress.drawn && now - progress.lastDrawn < redrawInterval) return;
    progress.lastDrawn = now;
    drawProgress(progress);
}

void endProgress(Progress& progress) {
    // Nothing is erased unless a line was drawn.
    if (progress.descriptor >= 0 && progress.drawn)
        (void)writeFully(progress.descriptor, "\r\x1b[K");
    progress.drawn = false;
}

std::string progressText(long long messages, std::int64_t doneBytes, std::int64_t totalBytes) {
    return "veyomr-export: " + std::to_string(messages) + " messages, " +
           std::to_string(percentDone(doneBytes, totalBytes)) + "%";
}
