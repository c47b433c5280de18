// veyomr-export over a generated board of 500 MB of text: each format's time beside `cat` of the
// board's files to the same destination in the same run, an update of a maildir that nothing
// changed beside the same, the export's peak memory, and the matcher's throughput over the text
// files beside `grep -c -F -i`. Then the update of a site of 100,000 messages after 100 new
// ones, beside the full export of the same board.
//   usage: export_bench [scratch-dir] [megabytes of text]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "bench_board.h"
#include "find/find_text.h"

namespace {

using namespace benchboard;

constexpr int conferenceCount = 8;
constexpr int rounds = 3;
constexpr const char* absentQuery = "Zyzzyva";

std::string boardFiles(const Board& board) {
    std::string files;
    for (const auto& entry : fs::directory_iterator(board.dir))
        files += " '" + entry.path().string() + "'";
    return files;
}

struct Measured {
    Run export_;
    double catSeconds = 1e9;
};

// The best of several rounds of each, the destination removed before each.
Measured measureFormat(const std::string& exporter, const Board& board, const std::string& format,
                       const fs::path& destination) {
    Measured measured;
    measured.export_.seconds = 1e9;
    bool isFile = format == "json";
    for (int round = 0; round < rounds; ++round) {
        fs::remove_all(destination);
        Run run =
            runCommand({exporter, format, destination.string(), "--base", board.dir.string()});
        if (run.status != 0) std::fprintf(stderr, "bench: the %s export failed\n", format.c_str());
        if (run.seconds < measured.export_.seconds) measured.export_ = run;
        measured.export_.peakKib = std::max(measured.export_.peakKib, run.peakKib);

        fs::remove_all(destination);
        std::string target = isFile ? destination.string() : (destination / "board.cat").string();
        if (!isFile) fs::create_directories(destination);
        Run cat = runCommand({"sh", "-c", "cat" + boardFiles(board) + " > '" + target + "'"});
        measured.catSeconds = std::min(measured.catSeconds, cat.seconds);
    }
    fs::remove_all(destination);
    return measured;
}

// An update of a maildir that the same board was just exported into: every message compared with
// its file and none written, the best of several rounds.
double updateSeconds(const std::string& exporter, const Board& board, const fs::path& destination) {
    fs::remove_all(destination);
    std::vector<std::string> arguments = {exporter, "maildir", destination.string(), "--base",
                                          board.dir.string()};
    runCommand(arguments);
    arguments.push_back("--update");
    double best = 1e9;
    for (int round = 0; round < rounds; ++round) {
        Run run = runCommand(arguments);
        if (run.status != 0) std::fprintf(stderr, "bench: the maildir update failed\n");
        best = std::min(best, run.seconds);
    }
    fs::remove_all(destination);
    return best;
}

// Each text file read in blocks of 1 MiB, each block searched from the end of the one before it
// (less the query's length), every match counted.
double findSeconds(const Board& board, const FindText& find, long long& matches) {
    auto start = Clock::now();
    std::string block(1 << 20, '\0');
    std::size_t carried = find.folded.size() - 1;
    for (int c = 1; c <= conferenceCount; ++c) {
        char name[16];
        std::snprintf(name, sizeof name, "M%04d.TXT", c);
        int descriptor = ::open((board.dir / name).c_str(), O_RDONLY);
        std::string window;
        for (ssize_t got; (got = ::read(descriptor, block.data(), block.size())) > 0;) {
            window.append(block.data(), static_cast<std::size_t>(got));
            for (std::size_t at = findMatch(find, window, 0); at != std::string::npos;
                 at = findMatch(find, window, at + 1))
                ++matches;
            window.erase(0, window.size() - std::min(window.size(), carried));
        }
        ::close(descriptor);
    }
    return std::chrono::duration<double>(Clock::now() - start).count();
}

constexpr int updateMessagesEach = 12500; // 100,000 messages in the eight conferences
constexpr int newMessages = 100;

std::string stemOf(int conference) {
    char stem[16];
    std::snprintf(stem, sizeof stem, "M%04d", conference);
    return stem;
}

// The board as it was written: each conference's files cut back to these sizes.
struct BoardSizes {
    std::vector<std::uintmax_t> headers, texts;
};

BoardSizes sizesOf(const Board& board) {
    BoardSizes sizes;
    for (int c = 1; c <= conferenceCount; ++c) {
        sizes.headers.push_back(fs::file_size(board.dir / (stemOf(c) + ".HDR")));
        sizes.texts.push_back(fs::file_size(board.dir / (stemOf(c) + ".TXT")));
    }
    return sizes;
}

void restoreSizes(const Board& board, const BoardSizes& sizes) {
    for (int c = 1; c <= conferenceCount; ++c) {
        fs::resize_file(board.dir / (stemOf(c) + ".HDR"), sizes.headers[c - 1]);
        fs::resize_file(board.dir / (stemOf(c) + ".TXT"), sizes.texts[c - 1]);
    }
}

// New messages at the ends of the conferences, in turn, as a board appends them: every other one
// a reply to an old message, so old threads and their pages change too.
void appendMessages(const Board& board, int count) {
    std::mt19937 random(11);
    for (int at = 0; at < count; ++at) {
        int c = 1 + at % conferenceCount;
        fs::path headers = board.dir / (stemOf(c) + ".HDR");
        fs::path texts = board.dir / (stemOf(c) + ".TXT");
        auto records = static_cast<std::int32_t>(fs::file_size(headers) / 1024);
        auto offset = static_cast<std::int32_t>(fs::file_size(texts));
        std::string text = "A new message on an old subject.\r> quoted\rThanks.\r";
        std::int32_t replyTo = at % 2 == 0 ? 1 + static_cast<std::int32_t>(random() % records) : 0;
        MessageSpec message{records + 1,      "Newcomer", "All", "New " + std::to_string(at),
                            "12-23-26 09:00", replyTo};
        std::ofstream(headers, std::ios::binary | std::ios::app)
            << encodeHeaderRecord(message, offset, static_cast<std::int32_t>(text.size()));
        std::ofstream(texts, std::ios::binary | std::ios::app) << text;
    }
}

// The full site of a board of 100,000 messages, and its update after 100 new ones, the best of
// three runs of each; the update of each round starts from the site as the board was.
void measureUpdate(const std::string& exporter, const fs::path& dir) {
    Board board = writeBoard(dir / "update-board", 0, conferenceCount, updateMessagesEach);
    BoardSizes sizes = sizesOf(board);
    fs::path site = dir / "update-site";
    std::vector<std::string> full = {exporter, "html", site.string(), "--base", board.dir.string()};
    std::vector<std::string> update = full;
    update.emplace_back("--update");
    double fullSeconds = 1e9;
    for (int round = 0; round < rounds; ++round) {
        fs::remove_all(site);
        Run run = runCommand(full);
        if (run.status != 0) std::fprintf(stderr, "bench: the full site export failed\n");
        fullSeconds = std::min(fullSeconds, run.seconds);
    }
    double updateSeconds = 1e9;
    for (int round = 0; round < rounds; ++round) {
        restoreSizes(board, sizes);
        runCommand(update);
        appendMessages(board, newMessages);
        Run run = runCommand(update);
        if (run.status != 0) std::fprintf(stderr, "bench: the update failed\n");
        updateSeconds = std::min(updateSeconds, run.seconds);
    }
    std::printf("bench export_html_update: %.2f s (baseline full export %.2f s, ratio %.2f)\n",
                updateSeconds, fullSeconds, updateSeconds / fullSeconds);
    fs::remove_all(site);
    fs::remove_all(board.dir);
}

void printRatio(const char* name, double seconds, double baseline) {
    std::printf("bench %s: %.2f s (baseline cat %.2f s, ratio %.2f)\n", name, seconds, baseline,
                seconds / baseline);
}

} // namespace

int main(int argc, char** argv) {
    fs::path dir = scratchDirectory(argc, argv, "export");
    if (dir.empty()) return 1;
    std::int64_t megabytes = argc > 2 ? std::atoll(argv[2]) : 500;
    fs::path self = fs::canonical("/proc/self/exe");
    std::string exporter = (self.parent_path().parent_path() / "veyomr-export").string();

    Board board = writeBoard(dir / "board", megabytes << 20, conferenceCount);
    std::printf("bench export board: %d messages, %.0f MB of text in %d conferences\n",
                board.messages, static_cast<double>(board.textBytes) / 1e6, conferenceCount);
    long peakKib = 0;
    const char* formats[] = {"mbox", "json", "html", "maildir"};
    double catSeconds = 0;
    for (const char* format : formats) {
        Measured measured = measureFormat(exporter, board, format, dir / "out");
        printRatio((std::string("export_") + format).c_str(), measured.export_.seconds,
                   measured.catSeconds);
        peakKib = std::max(peakKib, measured.export_.peakKib);
        catSeconds = measured.catSeconds;
    }
    printRatio("export_maildir_update", updateSeconds(exporter, board, dir / "out"), catSeconds);
    std::printf("bench export_peak_memory: %.1f MiB\n", static_cast<double>(peakKib) / 1024);

    long long matches = 0;
    FindText find = makeFindText(absentQuery);
    double ours = 1e9;
    for (int round = 0; round < rounds; ++round)
        ours = std::min(ours, findSeconds(board, find, matches));
    double grep = 1e9;
    std::string texts;
    for (int c = 1; c <= conferenceCount; ++c) {
        char name[16];
        std::snprintf(name, sizeof name, "M%04d.TXT", c);
        texts += " '" + (board.dir / name).string() + "'";
    }
    for (int round = 0; round < rounds; ++round)
        grep = std::min(grep, runCommand({"sh", "-c",
                                          std::string("LC_ALL=C grep -c -F -i '") + absentQuery +
                                              "'" + texts + " >/dev/null"})
                                  .seconds);
    double gigabytes = static_cast<double>(board.textBytes) / 1e9;
    std::printf("bench find_match: %.2f GB/s (baseline grep -c -F -i %.2f GB/s, ratio %.2f)\n",
                gigabytes / ours, gigabytes / grep, ours / grep);
    if (matches != 0) std::fprintf(stderr, "bench: the absent query was found\n");
    fs::remove_all(board.dir);
    measureUpdate(exporter, dir);
    fs::remove_all(dir);
    return 0;
}
