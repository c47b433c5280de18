// The threads of a conference of 999,999 messages (a header file of almost a gigabyte): the reply
// map read from the header file and the thread tree made from it, beside a plain sequential read
// of the same file in 1 MiB blocks, the best of a few rounds of each, and what the map holds.
// The messages reply as on a busy board: most to one of the few hundred before them, some start
// a thread, a few name a number no message carries, and now and then a number comes twice.
//   usage: thread_tree_bench [scratch-dir]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "bench_board.h"
#include "msgbase/header_file.h"
#include "msgbase/thread_tree.h"
#include "tools/base_builder.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int messageCount = 999999;
constexpr int rounds = 3;

void writeHeaderFile(const fs::path& path) {
    std::mt19937 random(11);
    std::ofstream headers(path, std::ios::binary);
    std::string block;
    for (int record = 1; record <= messageCount; ++record) {
        MessageSpec message{record % 5000 == 0 ? record - 1 : record, "Ann", "Bob", "Busy"};
        auto roll = static_cast<std::uint32_t>(random() % 100);
        if (roll < 3)
            message.replyTo = messageCount + 1 + record; // no message carries it
        else if (roll >= 25 && record > 1)
            message.replyTo = record - 1 - static_cast<int>(random() % std::min(record - 1, 300));
        block += encodeHeaderRecord(message, 0, 0);
        if (block.size() >= (1u << 20) || record == messageCount) {
            headers.write(block.data(), static_cast<std::streamsize>(block.size()));
            block.clear();
        }
    }
}

template <class Vector> std::size_t bytesHeld(const Vector& vector) {
    return vector.capacity() * sizeof(typename Vector::value_type);
}

} // namespace

int main(int argc, char** argv) {
    fs::path dir = benchboard::scratchDirectory(argc, argv, "thread-tree");
    if (dir.empty()) return 1;
    fs::create_directories(dir);
    writeHeaderFile(dir / "M0001.HDR");
    BoardDirectory board(dir.string() + "/");

    benchboard::plainReadSeconds(dir / "M0001.HDR"); // into the page cache, for both
    double tree = 1e9, plain = 1e9;
    std::size_t mapBytes = 0;
    for (int round = 0; round < rounds; ++round) {
        auto start = Clock::now();
        HeaderFile headers = openHeaderFile(board, 1);
        ReplyMap map = readReplyMap(headers, headerCount(headers));
        ThreadTree threads = makeThreadTree(map);
        tree = std::min(tree, std::chrono::duration<double>(Clock::now() - start).count());
        if (threads.rows.size() != static_cast<std::size_t>(messageCount))
            std::fprintf(stderr, "bench: the tree lost messages\n");
        mapBytes = bytesHeld(map.numbers) + bytesHeld(map.replyTo) + bytesHeld(map.byNumber) +
                   bytesHeld(map.byReplyTo);
        plain = std::min(plain, benchboard::plainReadSeconds(dir / "M0001.HDR"));
    }
    fs::remove_all(dir);
    std::printf("bench thread_tree: %.0f ms (baseline %.0f ms, ratio %.2f)\n", tree * 1000,
                plain * 1000, tree / plain);
    std::printf("bench thread_tree_reply_map: %.1f MiB\n",
                static_cast<double>(mapBytes) / (1 << 20));
    return 0;
}
