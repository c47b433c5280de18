// A message of one line of 1 MiB with no blank, read with long lines wrapped: opening it, and End,
// which opens it again as the conference's last message. Each is timed beside the same with the
// line cut, in the same run. Target: under 100 ms each, whatever the ratio.
//   usage: wrapped_line_bench [scratch-dir]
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

constexpr int rounds = 7;

void writeConference(const fs::path& dir) {
    MessageSpec message{1, "Ann", "Bob", "One long line"};
    message.text = std::string(std::size_t{1} << 20, 'm') + "\r";
    ConferenceSpec conference{"Wide"};
    conference.messages = {message};
    BaseSpec base;
    base.conferences.push_back(std::move(conference));
    writeBase(base, dir);
}

struct Times {
    double open, end;
};

// From entering the reader to its first wait, and from the End key to the next wait.
Times readerTimes(const std::string& prefix, bool wrapped) {
    HeadlessBackend backend;
    Console console = makeConsole(backend);
    BoardContext board;
    board.directory = BoardDirectory(prefix);
    RunPreferences preferences;
    ShownThisRun shown;
    preferences.wrapLongLines = wrapped;
    OpenConference conference;
    conference.index.conferenceNumber = 1;
    conference.headers = openHeaderFile(board.directory, 1);
    conference.index.replyMap = makeReplyMap({1}, {0});
    conference.index.readMarks.assign(1, noMark);
    conference.index.selectMarks.assign(1, noMark);
    conference.position = positionOfIndex(1, 1);
    layOver(console, Layer::list);

    Clock::time_point start, opened, endPressed, reopened;
    backend.then([&] { opened = Clock::now(); });
    backend.then([&] { endPressed = Clock::now(); });
    backend.press(keyEnd);
    backend.then([&] { reopened = Clock::now(); });
    backend.press(keyEsc);
    start = Clock::now();
    runReader(console, board, preferences, shown,
              Reading{ReadingPlace{&conference, 1}, recordOrder()});
    std::uint8_t continued = wrapped ? 'm' : ' ';
    if (pageOf(console, Layer::reader).at(10, 1).ch != continued)
        std::fprintf(stderr, "bench: the line is not shown as asked\n");
    return {std::chrono::duration<double>(opened - start).count(),
            std::chrono::duration<double>(reopened - endPressed).count()};
}

} // namespace

int main(int argc, char** argv) {
    fs::path dir = benchboard::scratchDirectory(argc, argv, "wrapped-line");
    if (dir.empty()) return 1;
    fs::create_directories(dir);
    writeConference(dir);
    std::string prefix = dir.string() + "/";

    readerTimes(prefix, true); // the files into the page cache
    Times wrapped{1e9, 1e9}, cut{1e9, 1e9};
    for (int round = 0; round < rounds; ++round) {
        Times w = readerTimes(prefix, true), c = readerTimes(prefix, false);
        wrapped = {std::min(wrapped.open, w.open), std::min(wrapped.end, w.end)};
        cut = {std::min(cut.open, c.open), std::min(cut.end, c.end)};
    }
    if (argc <= 1) fs::remove_all(dir);
    std::printf("bench wrapped_line_open: %.2f ms (baseline %.2f ms, ratio %.2f)\n",
                wrapped.open * 1000, cut.open * 1000, wrapped.open / cut.open);
    std::printf("bench wrapped_line_end: %.2f ms (baseline %.2f ms, ratio %.2f)\n",
                wrapped.end * 1000, cut.end * 1000, wrapped.end / cut.end);
    return 0;
}
