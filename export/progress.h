#pragma once
// The progress line on standard error while an export runs: messages written and the share done
// of the work the records name, counted as the reader's search counts it (find/search_work.h):
// each record and the part of its text range inside the text file, so records naming the same
// text count it each time and a text file no record names counts nothing. Redrawn in place at
// most ten times a second. Only a terminal gets it; a log or a pipe gets nothing but the summary
// at the end, and the export then reads nothing to count the work.
#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "export/board_walk.h"

struct Progress {
    int descriptor = -1; // -1: no progress line
    std::int64_t totalBytes = 0;
    std::int64_t doneBytes = 0;
    long long messages = 0;
    std::chrono::steady_clock::time_point lastDrawn{};
    bool drawn = false;
};

// A progress line on `descriptor` when it is a terminal.
Progress startProgress(int descriptor, std::int64_t totalBytes);
// For a progress line, the work of exporting `conferences`, added to its total: their header
// files read once more. A signal noted meanwhile ends it (ExportInterrupted).
void countExportWork(Progress& progress, const BoardDirectory& board,
                     const std::vector<ExportConference>& conferences);
// `bytes` of that work done, and `messages` more written.
void noteProgress(Progress& progress, long long messages, std::int64_t bytes);
// Takes the line away, so the summary stands alone.
void endProgress(Progress& progress);

std::string progressText(long long messages, std::int64_t doneBytes, std::int64_t totalBytes);
