#pragma once
// The progress line on standard error while an export runs: messages written and the share of
// the board's bytes read, redrawn in place at most ten times a second. Only a terminal gets it;
// a log or a pipe gets nothing but the summary at the end.
#include <chrono>
#include <cstdint>
#include <string>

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
void noteProgress(Progress& progress, long long messages, std::int64_t bytes);
// Takes the line away, so the summary stands alone.
void endProgress(Progress& progress);

std::string progressText(long long messages, std::int64_t doneBytes, std::int64_t totalBytes);
