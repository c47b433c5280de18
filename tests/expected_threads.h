#pragma once
// Who answers whom in a small conference, and the threads a reader draws from it, worked out
// here from the messages' numbers alone and apart from the program's own tree: a reply answers
// the first record carrying the number it names, never itself; a message that answers none
// starts a thread, and so does the earliest record of messages that answer one another round a
// loop. Threads in record order, replies under a message in record order, each row drawn with
// the lines of its ancestors that have later siblings. Meant for fixtures of a few dozen
// messages: it asks every record of every record and draws by recursion.
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

struct NumberedMessage {
    std::int32_t number = 0;
    std::int32_t replyTo = 0;
};

// The index of the first message of `messages` numbered `number`, or -1.
inline int firstNumbered(const std::vector<NumberedMessage>& messages, std::int32_t number) {
    for (std::size_t at = 0; at < messages.size(); ++at)
        if (messages[at].number == number) return static_cast<int>(at);
    return -1;
}

// The index of the message that message `at` answers, or -1: it names no number, one no
// message carries, or its own.
inline int answeredIndex(const std::vector<NumberedMessage>& messages, int at) {
    std::int32_t replyTo = messages[static_cast<std::size_t>(at)].replyTo;
    if (replyTo == 0) return -1;
    int answered = firstNumbered(messages, replyTo);
    return answered == at ? -1 : answered;
}

struct ExpectedThreadRow {
    int message = 0;      // index into the messages
    std::string branches; // UTF-8: "│ ├─", "└─[12]"
};

namespace expected_threads {

// Replies deeper than this are drawn at it, their depth written after their branch.
inline constexpr int indentLimit = 10;

inline void drawRows(const std::vector<std::vector<int>>& replies, int message, int depth,
                     bool lastChild, std::vector<bool>& laterSibling,
                     std::vector<ExpectedThreadRow>& rows) {
    std::string branches;
    if (depth > 0) {
        int shown = std::min(depth, indentLimit);
        for (int level = 1; level < shown; ++level)
            branches += laterSibling[static_cast<std::size_t>(level - 1)] ? "\u2502 " : "  ";
        branches += lastChild ? "\u2514\u2500" : "\u251C\u2500";
        if (depth > indentLimit) branches += "[" + std::to_string(depth) + "]";
        laterSibling.resize(static_cast<std::size_t>(depth));
        laterSibling.back() = !lastChild;
    }
    rows.push_back({message, branches});
    const std::vector<int>& below = replies[static_cast<std::size_t>(message)];
    for (std::size_t at = 0; at < below.size(); ++at)
        drawRows(replies, below[at], depth + 1, at + 1 == below.size(), laterSibling, rows);
}

} // namespace expected_threads

// Every message once, in the order and with the branches of the threads.
inline std::vector<ExpectedThreadRow>
expectedThreads(const std::vector<NumberedMessage>& messages) {
    int count = static_cast<int>(messages.size());
    std::vector<int> parent(messages.size());
    for (int at = 0; at < count; ++at)
        parent[static_cast<std::size_t>(at)] = answeredIndex(messages, at);
    // A message whose answers lead back to it lies on a loop; the loop's earliest starts it.
    std::vector<int> loopStarts;
    for (int at = 0; at < count; ++at) {
        int earliest = at, walk = parent[static_cast<std::size_t>(at)];
        for (int step = 0; walk != -1 && walk != at && step < count; ++step) {
            earliest = std::min(earliest, walk);
            walk = parent[static_cast<std::size_t>(walk)];
        }
        if (walk == at && earliest == at) loopStarts.push_back(at);
    }
    for (int start : loopStarts)
        parent[static_cast<std::size_t>(start)] = -1;

    std::vector<std::vector<int>> replies(messages.size());
    for (int at = 0; at < count; ++at)
        if (parent[static_cast<std::size_t>(at)] != -1)
            replies[static_cast<std::size_t>(parent[static_cast<std::size_t>(at)])].push_back(at);
    std::vector<ExpectedThreadRow> rows;
    for (int at = 0; at < count; ++at) {
        if (parent[static_cast<std::size_t>(at)] != -1) continue;
        std::vector<bool> laterSibling;
        expected_threads::drawRows(replies, at, 0, true, laterSibling, rows);
    }
    return rows;
}
