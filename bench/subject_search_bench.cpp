// "+" in the reader with no later match, from record 1 of a conference of 32,767 messages: the
// search reads every header record after the message once. "]" there finds no reply either, in
// the reply numbers loaded on entry as the message list loads them. Each is timed beside the
// cheapest way to read the same file, plain reads of 1 MiB, in the same run.
//   usage: subject_search_bench [scratch-dir]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "bench_board.h"
#include "console/headless_backend.h"
#include "msgbase/header_file.h"
#include "screens/reader.h"
#include "tools/base_builder.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int messageCount = 32767;
constexpr int rounds = 7;

void writeConference(const fs::path& dir) {
    ConferenceSpec conference{"Search"};
    conference.messages.reserve(messageCount);
    for (int number = 1; number <= messageCount; ++number)
        conference.messages.push_back(
            MessageSpec{number, "Ann", "Bob", number == 1 ? "Only once" : "Everything else"});
    BaseSpec base;
    base.conferences.push_back(std::move(conference));
    writeBase(base, dir);
}

// Enters the reader on record 1, then times `key` alone: from the wait that takes it to the next
// wait, when the search has beeped.
double searchSeconds(const std::string& prefix, const Key& key) {
    HeadlessBackend backend;
    Console console = makeConsole(backend);
    BoardContext board;
    board.directory = BoardDirectory(prefix);
    RunPreferences preferences;
    ShownThisRun shown;
    OpenConference conference;
    conference.index.conferenceNumber = 1;
    conference.headers = openHeaderFile(board.directory, 1);
    int count = headerCount(conference.headers);
    conference.index.replyMap = readReplyMap(conference.headers, count);
    conference.index.readMarks.assign(static_cast<std::size_t>(count), noMark);
    conference.index.selectMarks.assign(static_cast<std::size_t>(count), noMark);
    conference.position = positionOfIndex(count, 1);
    layOver(console, Layer::list);

    Clock::time_point start, end;
    backend.then([&] { start = Clock::now(); });
    backend.press(key);
    backend.then([&] { end = Clock::now(); });
    backend.press(keyEsc);
    runReader(console, board, preferences, shown,
              Reading{ReadingPlace{&conference, 1}, recordOrder()});
    if (backend.bells != 1) std::fprintf(stderr, "bench: the search found a match\n");
    return std::chrono::duration<double>(end - start).count();
}

} // namespace

int main(int argc, char** argv) {
    fs::path dir = benchboard::scratchDirectory(argc, argv, "subject-search");
    if (dir.empty()) return 1;
    fs::create_directories(dir);
    writeConference(dir);
    std::string prefix = dir.string() + "/";
    fs::path headerPath = dir / "M0001.HDR";

    // Both start from a file already in the page cache; the best of several rounds of each.
    benchboard::plainReadSeconds(headerPath);
    double plus = 1e9, reply = 1e9, plain = 1e9;
    for (int round = 0; round < rounds; ++round) {
        plus = std::min(plus, searchSeconds(prefix, "+"));
        reply = std::min(reply, searchSeconds(prefix, "]"));
        plain = std::min(plain, benchboard::plainReadSeconds(headerPath));
    }
    if (argc <= 1) fs::remove_all(dir);
    std::printf("bench subject_search: %.2f ms (baseline %.2f ms, ratio %.2f)\n", plus * 1000,
                plain * 1000, plus / plain);
    std::printf("bench reply_search: %.2f ms (baseline %.2f ms, ratio %.2f)\n", reply * 1000,
                plain * 1000, reply / plain);
    return 0;
}
