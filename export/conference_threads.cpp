/*
 * Shares out numbered work among threads at two levels: exportSideBySide over conferences, and
 * runTogether over the parts of one. In both, threads claim the next index from an atomic counter,
 * so no index is run twice. Stopping is cooperative: a failure sets SharedWork::stop, the jobs
 * notice it by calling checkGoing, and the Stopped it throws unwinds them without being told as a
 * failure of its own.
 */
#include "export/conference_threads.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

#include "export/interruption.h"

namespace {

constexpr unsigned maxThreads = 8;

// Thrown where a thread stops because another failed or a signal came.
struct Stopped {};

// Threads that are joined however the function that started them ends.
struct JoinedThreads {
    // Destroying a std::thread that is still joinable ends the program, so the destructor joins
    // even when starting a later thread throws.
    std::vector<std::thread> threads;
    ~JoinedThreads() {
        for (std::thread& thread : threads)
            if (thread.joinable()) thread.join();
    }
};

unsigned threadCount(std::size_t conferences) {
    // hardware_concurrency may give 0 when the number is unknown, which is taken as one core.
    unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    return static_cast<unsigned>(std::min<std::size_t>({conferences, cores, maxThreads}));
}

} // namespace

void addExportCounts(ExportSummary& summary, const ExportSummary& counted) {
    summary.messages += counted.messages;
    summary.broken.textsOutsideFile += counted.broken.textsOutsideFile;
    summary.broken.fieldsWithoutNul += counted.broken.fieldsWithoutNul;
    summary.unchanged += counted.unchanged;
    summary.removed += counted.removed;
}

// On 12 cores with 20 conferences, 8 run side by side: a full export gets 12 / 8 = 1 thread each,
// an update (12 + 7) / 8 = 2.
std::size_t threadsForEachConference(std::size_t conferences, bool update) {
    std::size_t cores = std::max(1u, std::thread::hardware_concurrency());
    std::size_t sideBySide = std::max<std::size_t>(1, threadCount(conferences));
    std::size_t share = update ? (cores + sideBySide - 1) / sideBySide : cores / sideBySide;
    return std::max<std::size_t>(1, share);
}

void checkGoing(const SharedWork& work) {
    if (work.stop.load() || endingSignal() != 0) throw Stopped{};
}

void runTogether(const std::vector<std::function<void()>>& jobs, std::size_t threads,
                 SharedWork& work) {
    std::vector<std::exception_ptr> failures(jobs.size());
    std::atomic<std::size_t> next{0};
    auto run = [&] {
        for (std::size_t at; (at = next++) < jobs.size();) {
            try {
                jobs[at]();
            } catch (...) {
                failures[at] = std::current_exception();
                work.stop = true;
            }
        }
    };
    {
        JoinedThreads others;
        for (std::size_t started = 1; started < std::min(threads, jobs.size()); ++started)
            others.threads.emplace_back(run);
        run();
    }
    // A part that stopped because another failed threw a Stopped of its own: the failure that
    // stopped it is the one to tell.
    for (const std::exception_ptr& failure : failures) {
        if (!failure) continue;
        try {
            std::rethrow_exception(failure);
        } catch (const Stopped&) {
        }
    }
    // Only a Stopped can be left here; it is passed on so that the calling job stops too.
    for (const std::exception_ptr& failure : failures)
        if (failure) std::rethrow_exception(failure);
}

void exportSideBySide(std::size_t count, ExportSummary& summary, Progress& progress,
                      const ConferenceJob& job) {
    std::vector<ExportSummary> counted(count);
    SharedWork work;
    std::atomic<std::size_t> next{0};
    std::mutex lock;
    std::condition_variable finished;
    std::exception_ptr failure;
    unsigned running = threadCount(count);
    auto writeConferences = [&] {
        for (std::size_t at; (at = next++) < count;) {
            try {
                job(at, counted[at], work);
            } catch (const Stopped&) {
                break;
            } catch (...) {
                std::lock_guard<std::mutex> guard(lock);
                if (!failure) failure = std::current_exception();
                work.stop = true;
                break;
            }
        }
        std::lock_guard<std::mutex> guard(lock);
        --running;
        finished.notify_all();
    };
    {
        JoinedThreads threads;
        // `running` is copied first, as threads already started may count it down while the others
        // are still being made.
        for (unsigned i = 0, started = running; i < started; ++i)
            threads.threads.emplace_back(writeConferences);
        long long shownMessages = 0;
        std::int64_t shownBytes = 0;
        // Declared after `threads`, so an exception here releases the lock before the join; a
        // worker needs the lock to finish.
        std::unique_lock<std::mutex> guard(lock);
        while (running > 0) {
            finished.wait_for(guard, std::chrono::milliseconds(100));
            // Read after the wait, so the round that finds `running` at 0 still notes the last
            // work done.
            long long messages = work.messages.load();
            std::int64_t bytes = work.bytes.load();
            noteProgress(progress, messages - shownMessages, bytes - shownBytes);
            shownMessages = messages;
            shownBytes = bytes;
        }
    }
    if (failure) std::rethrow_exception(failure);
    if (int signalNumber = endingSignal()) throw ExportInterrupted{signalNumber};
    for (const ExportSummary& one : counted)
        addExportCounts(summary, one);
}
