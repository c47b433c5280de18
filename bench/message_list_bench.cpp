// Entering a conference of 32,767 messages (a 32 MiB header file): the time from the conference
// list's hand-over to the drawn list on the headless backend, beside a plain sequential read of
// the same file in 1 MiB blocks, and the peak resident memory of a process that holds the
// conference open.
//   usage: message_list_bench [scratch-dir]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include "app/startup.h"
#include "bench_board.h"
#include "console/headless_backend.h"
#include "screens/message_list.h"
#include "tools/base_builder.h"

namespace {

constexpr int messageCount = 32767;
constexpr int rounds = 15;

void buildBase(const std::filesystem::path& dir) {
    ConferenceSpec conference{.name = "Benchmark"};
    conference.messages.reserve(messageCount);
    for (int i = 1; i <= messageCount; ++i)
        conference.messages.push_back(MessageSpec{.number = 1000 + i,
                                                  .from = "Sender " + std::to_string(i),
                                                  .to = "All",
                                                  .subject = "Subject " + std::to_string(i)});
    conference.lastRead = 1000 + messageCount / 2;
    writeBase(BaseSpec{.conferences = {conference}}, dir);
}

// From the hand-over to the first key wait of the drawn list, where the empty script ends it.
void enterConference(const std::string& prefix) {
    HeadlessBackend backend;
    Console console = makeConsole(backend);
    paintBackground(console);
    BoardContext board;
    board.directory = BoardDirectory(prefix);
    RunPreferences preferences;
    ShownThisRun shown;
    try {
        runMessageList(console, board, preferences, shown,
                       ChosenConference{1, 1000 + messageCount / 2});
    } catch (const ScriptEnded&) {
        return;
    }
    std::fprintf(stderr, "bench: the message list ended by itself\n");
    std::exit(1);
}

std::size_t plainRead(const std::string& path) {
    std::vector<char> buffer(1 << 20);
    int descriptor = open(path.c_str(), O_RDONLY);
    if (descriptor < 0) {
        std::perror(path.c_str());
        std::exit(1);
    }
    std::size_t total = 0;
    for (ssize_t got; (got = read(descriptor, buffer.data(), buffer.size())) > 0;)
        total += static_cast<std::size_t>(got);
    close(descriptor);
    return total;
}

template <class Work> double bestMilliseconds(Work work) {
    double best = 1e30;
    for (int round = 0; round < rounds; ++round) {
        auto start = std::chrono::steady_clock::now();
        work();
        std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
        best = std::min(best, took.count());
    }
    return best;
}

} // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::string(argv[1]) == "--hold-open") {
        enterConference(argv[2]);
        std::printf("%ld\n", benchboard::peakResidentKb());
        return 0;
    }
    std::filesystem::path scratch = argc > 1 ? std::filesystem::path(argv[1])
                                             : std::filesystem::temp_directory_path() /
                                                   ("veyomr-bench-" + std::to_string(getpid()));
    std::filesystem::path board = scratch / "message-list-board";
    std::filesystem::create_directories(board);
    buildBase(board);
    std::string prefix = board.string() + "/";
    std::string headerPath = (board / "M0001.HDR").string();

    plainRead(headerPath); // both runs start from a warm cache
    double entering = bestMilliseconds([&] { enterConference(prefix); });
    double reading = bestMilliseconds([&] { plainRead(headerPath); });
    long peakKb = benchboard::peakResidentOfChild("message_list_bench", prefix);
    if (argc <= 1) std::filesystem::remove_all(scratch);

    std::printf("bench message_list_entry: %.2f ms (baseline %.2f ms, ratio %.2f)\n", entering,
                reading, entering / reading);
    if (peakKb < 0) {
        std::fprintf(stderr, "bench: the child holding the conference open failed\n");
        return 1;
    }
    std::printf("bench message_list_peak_memory: %.1f MiB\n", static_cast<double>(peakKb) / 1024.0);
    return 0;
}
