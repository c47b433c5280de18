// What one message's text costs in memory, measured in a child process so nothing else the tests
// allocate is counted: about the text's own bytes and half a byte a line (as much again for a
// while, as the table of blocks grows), whatever its header claims. Four bytes a line made a
// gigabyte of line ends cost five.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <fstream>
#include <string>

#include "board_dir.h"
#include "msgbase/message_text.h"

namespace {

constexpr long mebibyte = 1L << 20;

long statusKilobytes(const char* field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind(field, 0) == 0) return std::stol(line.substr(std::string(field).size()));
    return -1;
}

struct Growth {
    long peakBytes = -1; // how far the peak rose above what the process held before the load
    int lineCount = -1;
};

// Forks, loads the text in the child and reports how far its peak resident memory rose.
Growth loadInAChild(const std::string& prefix, std::int32_t offset, std::int32_t length) {
    int report[2];
    if (pipe(report) != 0) return {};
    pid_t child = fork();
    if (child == 0) {
        close(report[0]);
        long before = statusKilobytes("VmRSS:");
        MessageLines lines = loadMessageLines(BoardDirectory(prefix), 1, offset, length);
        long peak = statusKilobytes("VmHWM:");
        long result[2] = {(peak - before) * 1024, lines.lineCount()};
        [[maybe_unused]] ssize_t written = write(report[1], result, sizeof result);
        _exit(0);
    }
    close(report[1]);
    long result[2] = {-1, -1};
    ssize_t got = read(report[0], result, sizeof result);
    close(report[0]);
    waitpid(child, nullptr, 0);
    if (got != static_cast<ssize_t>(sizeof result)) return {};
    return {result[0], static_cast<int>(result[1])};
}

} // namespace

TEST(MessageTextMemory, PeakStaysNearTheTextAndUnderAByteALine) {
    struct Case {
        const char* fixture;
        std::string file;        // the whole M0001.TXT
        std::int64_t sparseSize; // > 0: the file is first made this long with a hole
        std::int32_t offset, length;
        int lineCount;
        long allowedBytes; // text bytes kept plus a byte a line
    } cases[] = {
        {"text-of-32-MiB-of-CRs", std::string(32 * mebibyte, '\r'), 0, 0, 32 * mebibyte,
         32 * mebibyte, 32 * mebibyte + 32 * mebibyte},
        {"text-length-of-2-GB-over-a-small-file", std::string(mebibyte, 'a') + "\r", 0, 0, INT_MAX,
         1, mebibyte},
        {"text-offset-near-2-GB-in-a-sparse-file", "line one\rline two\r", INT_MAX - 100,
         INT_MAX - 100, INT_MAX, 2, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fixture);
        BoardDir board(c.fixture);
        BaseSpec base;
        base.conferences.push_back({.name = "c", .rawText = c.file});
        writeBase(base, board.path);
        if (c.sparseSize > 0) {
            // The text lies at the far end of a file that is nearly all hole.
            std::filesystem::resize_file(board.path / "M0001.TXT", 0);
            std::fstream file(board.path / "M0001.TXT",
                              std::ios::in | std::ios::out | std::ios::binary);
            file.seekp(c.sparseSize);
            file << c.file;
        }
        Growth growth = loadInAChild(board.prefix(), c.offset, c.length);
        EXPECT_EQ(growth.lineCount, c.lineCount);
        ASSERT_GE(growth.peakBytes, 0);
        // With room for the allocator.
        EXPECT_LE(growth.peakBytes, c.allowedBytes + c.allowedBytes / 4 + 8 * mebibyte);
    }
}
