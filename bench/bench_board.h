#pragma once
// Boards generated for the benchmarks: conferences of board-like messages of 1 to 7 KB, their
// texts one after another in each text file, as a board writes them; and a command timed with
// its peak memory.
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

#include "tools/base_builder.h"

namespace benchboard {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// A directory of its own under the one given on the command line, or a new one in /tmp.
inline fs::path scratchDirectory(int argc, char** argv, const std::string& name) {
    if (argc > 1) return fs::path(argv[1]) / name;
    std::string pattern = (fs::temp_directory_path() / (name + "-bench-XXXXXX")).string();
    return mkdtemp(pattern.data()) ? fs::path(pattern) : fs::path();
}

// 64 MiB of board-like text: lines of words up to 72 columns, quoted lines, now and then an
// accented letter, and a box-line signature every thirty lines or so; CR line ends. Messages
// are slices of it.
inline std::string textPool() {
    static const char* const words[] = {
        "the",    "modem",  "board",  "baud",  "sysop", "call", "line", "init",  "string",
        "door",   "game",   "upload", "files", "night", "node", "echo", "mail",  "reply",
        "thanks", "anyone", "know",   "how",   "to",    "set",  "up",   "a",     "new",
        "and",    "of",     "is",     "it",    "for",   "with", "that", "14400", "v.42bis"};
    std::mt19937 random(42);
    std::string pool;
    pool.reserve(64 << 20);
    while (pool.size() < (64u << 20)) {
        std::string line = random() % 7 == 0 ? "> " : "";
        if (random() % 30 == 0) line += std::string(40, '\xC4');
        while (line.size() < 60)
            line +=
                std::string(random() % 200 == 0 ? "caf\x82" : words[random() % std::size(words)]) +
                " ";
        pool += line + "\r";
    }
    return pool;
}

struct Board {
    fs::path dir;
    std::int64_t textBytes = 0;
    int messages = 0;
};

// `conferenceCount` conferences of `totalTextBytes` of text in all, or of `messagesEach`
// messages each when that is given.
inline Board writeBoard(const fs::path& dir, std::int64_t totalTextBytes, int conferenceCount,
                        int messagesEach = 0) {
    Board board{dir};
    fs::create_directories(dir);
    std::string pool = textPool();
    std::mt19937 random(7);
    std::ofstream conferences(dir / "MCONF.DAT", std::ios::binary);
    std::size_t poolAt = 0;
    for (int c = 1; c <= conferenceCount; ++c) {
        ConferenceSpec conference{"Conference " + std::to_string(c)};
        conferences << encodeConferenceRecord(conference);
        char stem[16];
        std::snprintf(stem, sizeof stem, "M%04d", c);
        std::ofstream headers(dir / (std::string(stem) + ".HDR"), std::ios::binary);
        std::ofstream texts(dir / (std::string(stem) + ".TXT"), std::ios::binary);
        std::int64_t offset = 0;
        for (int number = 1;
             messagesEach > 0 ? number <= messagesEach : offset < totalTextBytes / conferenceCount;
             ++number) {
            std::size_t length = 1024 + random() % (6 * 1024);
            if (poolAt + length > pool.size()) poolAt = 0;
            std::size_t end = pool.rfind('\r', poolAt + length);
            if (end == std::string::npos || end < poolAt) end = poolAt + length - 1;
            std::string_view text(pool.data() + poolAt, end + 1 - poolAt);
            poolAt = end + 1;
            MessageSpec message{number,
                                "Writer " + std::to_string(number % 97),
                                "All",
                                "Subject " + std::to_string(number / 3),
                                "12-22-26 14:30",
                                number % 3 == 0 ? number - 1 : 0};
            headers << encodeHeaderRecord(message, static_cast<std::int32_t>(offset),
                                          static_cast<std::int32_t>(text.size()));
            texts.write(text.data(), static_cast<std::streamsize>(text.size()));
            offset += static_cast<std::int64_t>(text.size());
            ++board.messages;
        }
        board.textBytes += offset;
    }
    return board;
}

struct Run {
    double seconds = 0;
    long peakKib = 0;
    int status = -1;
    std::string output; // what it printed, when asked for
};

// Runs a program, its standard error discarded, its standard output kept when `keepOutput`.
inline Run runCommand(const std::vector<std::string>& arguments, bool keepOutput = false) {
    std::vector<char*> argv;
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    int output[2] = {-1, -1};
    if (keepOutput && pipe(output) != 0) return {};
    auto start = Clock::now();
    pid_t child = fork();
    if (child == 0) {
        int null = open("/dev/null", O_WRONLY);
        dup2(null, STDERR_FILENO);
        if (keepOutput) {
            dup2(output[1], STDOUT_FILENO);
            close(output[0]);
        }
        execvp(argv[0], argv.data());
        _exit(127);
    }
    Run run;
    if (keepOutput) {
        close(output[1]);
        char buffer[4096];
        for (ssize_t got; (got = read(output[0], buffer, sizeof buffer)) > 0;)
            run.output.append(buffer, static_cast<std::size_t>(got));
        close(output[0]);
    }
    int status = 0;
    struct rusage usage {};
    wait4(child, &status, 0, &usage);
    run.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    run.peakKib = usage.ru_maxrss;
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

// The cheapest way to read a file whole, plain reads of 1 MiB: the baseline of the benchmarks
// that read a header file.
inline double plainReadSeconds(const fs::path& file) {
    auto start = Clock::now();
    int descriptor = ::open(file.c_str(), O_RDONLY);
    std::vector<char> block(1 << 20);
    long long total = 0;
    for (ssize_t got; (got = ::read(descriptor, block.data(), block.size())) > 0;)
        total += got;
    ::close(descriptor);
    if (total == 0) std::fprintf(stderr, "bench: nothing read\n");
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// The board's files with `extension` (".TXT", ".HDR"), each quoted for a shell.
inline std::string quotedFiles(const fs::path& dir, const std::vector<std::string>& extensions) {
    std::string files;
    for (const auto& entry : fs::directory_iterator(dir))
        for (const std::string& extension : extensions)
            if (entry.path().extension() == extension) files += " '" + entry.path().string() + "'";
    return files;
}

// This process's peak resident memory in KiB, from the kernel's own count.
inline long peakResidentKb() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmHWM:", 0) == 0) return std::strtol(line.c_str() + 6, nullptr, 10);
    return -1;
}

// The peak resident memory of a fresh process of this benchmark run as `name --hold-open
// argument`, which prints its own peakResidentKb: nothing the benchmark itself built counts.
inline long peakResidentOfChild(const char* name, const std::string& argument) {
    int output[2];
    if (pipe(output) != 0) return -1;
    pid_t child = fork();
    if (child == 0) {
        dup2(output[1], STDOUT_FILENO);
        close(output[0]);
        execl("/proc/self/exe", name, "--hold-open", argument.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    close(output[1]);
    char text[64] = {};
    ssize_t got = read(output[0], text, sizeof text - 1);
    close(output[0]);
    int status = 0;
    waitpid(child, &status, 0);
    return got > 0 && WIFEXITED(status) && WEXITSTATUS(status) == 0 ? std::atol(text) : -1;
}

} // namespace benchboard
