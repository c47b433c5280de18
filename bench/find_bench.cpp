// Finding text over generated boards, each beside grep -c -F -i over the same files in the same
// run, warm cache, the best of a few rounds: the whole board (500 MB of text in 20 conferences),
// and one conference of 32,767 messages from its first record; the board search's peak memory,
// measured in a process of its own. ripgrep's figure is printed beside them when it is there.
//   usage: find_bench [scratch-dir] [megabytes of text]
#include <cstdlib>
#include <cstring>

#include "bench_board.h"
#include "find/message_search.h"

namespace {

using namespace benchboard;

constexpr int rounds = 3;
constexpr const char* absentText = "Zyzzyva";

const SearchProgressFn goOn = [](const SearchProgress&) { return true; };

double boardSearchSeconds(const fs::path& dir, int conferences, std::size_t& found) {
    auto start = Clock::now();
    BoardSearch search = findInBoard(BoardDirectory(dir.string() + "/"), conferences,
                                     makeFindText(absentText), goOn);
    found = search.found.size();
    return std::chrono::duration<double>(Clock::now() - start).count();
}

double conferenceSearchSeconds(const fs::path& dir, int count, int& found) {
    auto start = Clock::now();
    found = findInConference(BoardDirectory(dir.string() + "/"), 1, 1, count,
                             SearchDirection::forward, makeFindText(absentText), goOn)
                .value_or(0);
    return std::chrono::duration<double>(Clock::now() - start).count();
}

double bestOf(const std::function<double()>& measure) {
    double best = 1e9;
    for (int round = 0; round < rounds; ++round)
        best = std::min(best, measure());
    return best;
}

double toolSeconds(const std::string& tool, const std::string& files) {
    return bestOf([&] {
        return runCommand(
                   {"sh", "-c",
                    "LC_ALL=C " + tool + " -c -F -i '" + absentText + "'" + files + " >/dev/null"})
            .seconds;
    });
}

bool haveRipgrep() {
    return runCommand({"sh", "-c", "command -v rg >/dev/null"}).status == 0;
}

void report(const char* name, double seconds, double grepSeconds, const std::string& files) {
    std::printf("bench %s: %.3f s (baseline grep -c -F -i %.3f s, ratio %.2f)\n", name, seconds,
                grepSeconds, seconds / grepSeconds);
    if (haveRipgrep())
        std::printf("bench %s_ripgrep: %.3f s\n", name, toolSeconds("rg --no-ignore", files));
}

} // namespace

int main(int argc, char** argv) {
    // The board search alone, in a process of its own, for its peak memory.
    if (argc == 4 && std::strcmp(argv[1], "--search-board") == 0) {
        std::size_t found = 0;
        boardSearchSeconds(argv[2], std::atoi(argv[3]), found);
        return found == 0 ? 0 : 1;
    }
    fs::path dir = scratchDirectory(argc, argv, "find");
    if (dir.empty()) return 1;
    std::int64_t megabytes = argc > 2 ? std::atoll(argv[2]) : 500;
    constexpr int boardConferences = 20;

    Board board = writeBoard(dir / "board", megabytes << 20, boardConferences);
    std::printf("bench find board: %d messages, %.0f MB of text in %d conferences\n",
                board.messages, static_cast<double>(board.textBytes) / 1e6, boardConferences);
    std::string boardFiles = quotedFiles(board.dir, {".TXT", ".HDR"});
    std::size_t found = 0;
    boardSearchSeconds(board.dir, boardConferences, found); // into the page cache
    double ours = bestOf([&] { return boardSearchSeconds(board.dir, boardConferences, found); });
    if (found != 0) std::fprintf(stderr, "bench: the absent text was found\n");
    report("board_find", ours, toolSeconds("grep", boardFiles), boardFiles);
    Run alone = runCommand({fs::canonical("/proc/self/exe").string(), "--search-board",
                            board.dir.string(), std::to_string(boardConferences)});
    std::printf("bench board_find_peak_memory: %.1f MiB\n",
                static_cast<double>(alone.peakKib) / 1024);
    fs::remove_all(board.dir);

    constexpr int conferenceMessages = 32767;
    Board conference = writeBoard(dir / "conference", 0, 1, conferenceMessages);
    std::string conferenceFiles = quotedFiles(conference.dir, {".TXT", ".HDR"});
    int foundIndex = 0;
    conferenceSearchSeconds(conference.dir, conferenceMessages, foundIndex);
    double inConference = bestOf(
        [&] { return conferenceSearchSeconds(conference.dir, conferenceMessages, foundIndex); });
    if (foundIndex != 0) std::fprintf(stderr, "bench: the absent text was found\n");
    report("conference_find", inConference, toolSeconds("grep", conferenceFiles), conferenceFiles);
    fs::remove_all(dir);
    return 0;
}
