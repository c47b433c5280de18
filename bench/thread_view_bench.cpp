// The thread view and "u" over large conferences on the headless backend.
// - thread_view_open: "t" in the message list of 32,767 messages, from the key to the drawn view,
//   beside entering the same conference's list (the hand-over to the drawn list).
// - thread_view_open_999999: the same for 999,999 messages, and the peak resident memory of a
//   process that has the view open.
// - unread_across_board: "u" in the conference list of a board of 20 conferences of 32,767
//   messages where only the last has an unread message, beside a plain read of their header
//   files.
//   usage: thread_view_bench [scratch-dir]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

#include "app/flow.h"
#include "app/startup.h"
#include "bench_board.h"
#include "console/headless_backend.h"
#include "screens/message_list.h"
#include "tools/base_builder.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int smallCount = 32767;
constexpr int largeCount = 999999;
constexpr int conferences = 20;

// A header file of `count` messages replying as on a busy board: most to one of the few hundred
// before them, some starting a thread, a few naming a number no message carries.
void writeThreadedHeaders(const fs::path& path, int count, std::int32_t firstNumber) {
    std::mt19937 random(7);
    std::ofstream headers(path, std::ios::binary | std::ios::trunc);
    std::string block;
    for (int record = 1; record <= count; ++record) {
        MessageSpec message{firstNumber + record - 1, "Sender " + std::to_string(record % 97),
                            "All", "Subject " + std::to_string(record % 1013)};
        auto roll = static_cast<std::uint32_t>(random() % 100);
        if (roll < 3)
            message.replyTo = firstNumber + count + record;
        else if (roll >= 25 && record > 1)
            message.replyTo =
                firstNumber + record - 2 - static_cast<int>(random() % std::min(record - 1, 300));
        block += encodeHeaderRecord(message, 0, 0);
        if (block.size() >= (1u << 20) || record == count) {
            headers.write(block.data(), static_cast<std::streamsize>(block.size()));
            block.clear();
        }
    }
}

// A board of `conferenceCount` conferences of `count` messages each, read up to `lastRead`
// but the last, read up to none.
void buildBoard(const fs::path& dir, int conferenceCount, int count) {
    BaseSpec base;
    for (int at = 1; at <= conferenceCount; ++at)
        base.conferences.push_back(
            ConferenceSpec{.name = "Conference " + std::to_string(at),
                           .highNumber = 1000 + count,
                           .lastRead = at == conferenceCount ? 0 : 1000 + count});
    writeBase(base, dir);
    for (int at = 1; at <= conferenceCount; ++at) {
        char name[16];
        std::snprintf(name, sizeof name, "M%04d.HDR", at);
        writeThreadedHeaders(dir / name, count, 1001);
    }
}

struct Timed {
    double entering = 0; // the hand-over to the drawn list
    double key = 0;      // the key after it to the next wait
};

// The message list of conference 1 entered, then `key` pressed once it is drawn.
Timed enterAndPress(const std::string& prefix, const Key& key) {
    HeadlessBackend backend;
    Console console = makeConsole(backend);
    paintBackground(console);
    BoardContext board;
    board.directory = BoardDirectory(prefix);
    RunPreferences preferences;
    ShownThisRun shown;
    Clock::time_point start, listed, pressed;
    backend.then([&] { listed = Clock::now(); });
    backend.press(key);
    backend.then([&] { pressed = Clock::now(); });
    start = Clock::now();
    try {
        runMessageList(console, board, preferences, shown, ChosenConference{1, 0});
    } catch (const ScriptEnded&) {
    }
    return {std::chrono::duration<double, std::milli>(listed - start).count(),
            std::chrono::duration<double, std::milli>(pressed - listed).count()};
}

// "u" from the conference list of the whole program, from the key to the reader's first wait.
double unreadMilliseconds(const std::string& prefix) {
    HeadlessBackend backend;
    Console console = makeConsole(backend);
    Clock::time_point listed, found;
    backend.then([&] { listed = Clock::now(); });
    backend.press(plainKey('u'));
    backend.then([&] { found = Clock::now(); });
    ReaderConfig config;
    config.messageBaseDir = prefix;
    try {
        runProgram(console, config);
    } catch (const ScriptEnded&) {
    }
    return std::chrono::duration<double, std::milli>(found - listed).count();
}

template <class Work> double best(int rounds, Work work) {
    double fastest = 1e30;
    for (int round = 0; round < rounds; ++round)
        fastest = std::min(fastest, work());
    return fastest;
}

void report(const char* name, double value, double baseline) {
    std::printf("bench %s: %.2f ms (baseline %.2f ms, ratio %.2f)\n", name, value, baseline,
                value / baseline);
}

} // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::string(argv[1]) == "--hold-open") {
        enterAndPress(argv[2], plainKey('t'));
        std::printf("%ld\n", benchboard::peakResidentKb());
        return 0;
    }
    fs::path scratch = benchboard::scratchDirectory(argc, argv, "thread-view");
    if (scratch.empty()) return 1;

    fs::path small = scratch / "small";
    fs::create_directories(small);
    buildBoard(small, 1, smallCount);
    std::string smallPrefix = small.string() + "/";
    Timed smallBest{1e30, 1e30};
    for (int round = 0; round < 9; ++round) {
        Timed timed = enterAndPress(smallPrefix, plainKey('t'));
        smallBest.entering = std::min(smallBest.entering, timed.entering);
        smallBest.key = std::min(smallBest.key, timed.key);
    }
    report("thread_view_open", smallBest.key, smallBest.entering);

    fs::path board = scratch / "board";
    fs::create_directories(board);
    buildBoard(board, conferences, smallCount);
    std::string boardPrefix = board.string() + "/";
    std::vector<fs::path> headerFiles;
    for (int at = 1; at <= conferences; ++at) {
        char name[16];
        std::snprintf(name, sizeof name, "M%04d.HDR", at);
        headerFiles.push_back(board / name);
    }
    auto readAll = [&] {
        double seconds = 0;
        for (const fs::path& file : headerFiles)
            seconds += benchboard::plainReadSeconds(file);
        return seconds * 1000;
    };
    readAll(); // both from a warm cache
    double unread = best(5, [&] { return unreadMilliseconds(boardPrefix); });
    report("unread_across_board", unread, best(5, readAll));
    fs::remove_all(board);

    fs::path large = scratch / "large";
    fs::create_directories(large);
    buildBoard(large, 1, largeCount);
    std::string largePrefix = large.string() + "/";
    Timed largeBest{1e30, 1e30};
    for (int round = 0; round < 3; ++round) {
        Timed timed = enterAndPress(largePrefix, plainKey('t'));
        largeBest.entering = std::min(largeBest.entering, timed.entering);
        largeBest.key = std::min(largeBest.key, timed.key);
    }
    report("thread_view_open_999999", largeBest.key, largeBest.entering);
    long peakKb = benchboard::peakResidentOfChild("thread_view_bench", largePrefix);
    if (peakKb < 0) {
        std::fprintf(stderr, "bench: the child holding the view open failed\n");
        return 1;
    }
    std::printf("bench thread_view_peak_memory: %.1f MiB\n", static_cast<double>(peakKb) / 1024);
    if (argc <= 1) fs::remove_all(scratch);
    return 0;
}
