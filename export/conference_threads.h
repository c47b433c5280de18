#pragma once
// Conferences written side by side, for a format of a file per message. Making a file costs the
// file system far more than the message costs the program, and files made in one directory wait
// for each other, so up to eight threads write a conference each, into a directory of its own,
// taking the next conference when done with one; the calling thread keeps the progress line
// meanwhile. Nothing of a conference is shared between threads but the counts, and a stop that a
// thread's failure, or a signal (deferred, export/interruption.h), raises for all: each thread
// ends between two messages, and the first failure is thrown once every thread has stopped.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "export/export_run.h"

struct SharedWork {
    std::atomic<long long> messages{0};
    std::atomic<std::int64_t> bytes{0}; // of the work the progress line counts
    std::atomic<bool> stop{false};
};

// Throws where a thread is to stop: another failed, or an ending signal came.
void checkGoing(const SharedWork& work);

// Writes conference `index`, counting what it wrote in `counted`.
using ConferenceJob =
    std::function<void(std::size_t index, ExportSummary& counted, SharedWork& work)>;

// What a part of the work counted, added to the whole.
void addExportCounts(ExportSummary& summary, const ExportSummary& counted);

// How many threads each of `conferences` written side by side may take for its own parts: its
// share of the cores, at least one. Each thread holds buffers of its own, so a machine whose cores
// the conferences already fill gets no more threads than it has cores. An `update` draws few
// pages and spends its time reading and comparing, not making files, so its share is rounded up:
// the cores a full export leaves idle go to it, for a few megabytes more.
std::size_t threadsForEachConference(std::size_t conferences, bool update);

// Runs the jobs of one conference's parts on up to `threads` threads, the calling one among
// them, each taking the next job when done with one: once all have ended, throws the first
// failure. A failure raises the stop for the others, which end at their next checkGoing.
void runTogether(const std::vector<std::function<void()>>& jobs, std::size_t threads,
                 SharedWork& work);

// Runs `job` for conferences 0 to `count` - 1 and adds what each counted to `summary`. Throws
// the first failure, or ExportInterrupted for a signal.
void exportSideBySide(std::size_t count, ExportSummary& summary, Progress& progress,
                      const ConferenceJob& job);
