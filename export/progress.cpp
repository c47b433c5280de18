#include "export/progress.h"

#include <algorithm>
#include <unistd.h>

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
    if (::isatty(descriptor) == 1) progress.descriptor = descriptor;
    return progress;
}

void noteProgress(Progress& progress, long long messages, std::int64_t bytes) {
    progress.messages += messages;
    progress.doneBytes += bytes;
    if (progress.descriptor < 0) return;
    auto now = std::chrono::steady_clock::now();
    if (progress.drawn && now - progress.lastDrawn < redrawInterval) return;
    progress.lastDrawn = now;
    drawProgress(progress);
}

void endProgress(Progress& progress) {
    if (progress.descriptor >= 0 && progress.drawn)
        (void)writeFully(progress.descriptor, "\r\x1b[K");
    progress.drawn = false;
}

std::string progressText(long long messages, std::int64_t doneBytes, std::int64_t totalBytes) {
    // The files may grow while they are read, and texts may share bytes: the share stops at 100.
    long long percent =
        totalBytes > 0 ? std::min<long long>(100, doneBytes * 100 / totalBytes) : 100;
    return "veyomr-export: " + std::to_string(messages) + " messages, " + std::to_string(percent) +
           "%";
}
