// The threads of a conference as a tree view draws them: starts, replies under the message they
// answer, loops cut, and the lines a drawing carries down, at any depth and any size.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "msgbase/thread_tree.h"

namespace {

// Record r (from 1) is numbered 10 * r, and a reply names its message by that number, so a tree
// that took a number for a record index shows. `answers[r - 1]`: the record r replies to, 0 for
// none, -1 for a number no record carries.
ReplyMap conference(const std::vector<int>& answers) {
    std::vector<std::int32_t> numbers, replyTo;
    for (std::size_t at = 0; at < answers.size(); ++at) {
        numbers.push_back(10 * static_cast<std::int32_t>(at + 1));
        replyTo.push_back(answers[at] < 0 ? 99999 : 10 * answers[at]);
    }
    return makeReplyMap(numbers, replyTo);
}

// The tree as lines of record indexes: a thread's start at the margin, a reply after its
// ancestors' lines ('|' where a line goes on down, else a blank) and its own branch ('+', or '`'
// for the last reply under its message).
std::string drawn(const ThreadTree& tree) {
    std::string text;
    for (std::size_t row = 0; row < tree.rows.size(); ++row) {
        const ThreadRow& shown = tree.rows[row];
        for (bool goesOn : linesGoingOn(tree, static_cast<int>(row)))
            text += goesOn ? '|' : ' ';
        if (shown.depth > 0) text += isLastChild(tree, static_cast<int>(row)) ? '`' : '+';
        text += std::to_string(shown.record) + "\n";
    }
    return text;
}

std::vector<int> threadSizes(const ThreadTree& tree) {
    std::vector<int> sizes;
    for (int row = 0; row < static_cast<int>(tree.rows.size()); ++row)
        if (tree.rows[static_cast<std::size_t>(row)].depth == 0) {
            sizes.push_back(threadMessageCount(tree, row));
            EXPECT_EQ(threadStartRow(tree, row + sizes.back() - 1), row);
        }
    return sizes;
}

std::vector<int> chainOf(int length) {
    std::vector<int> answers;
    for (int record = 1; record <= length; ++record)
        answers.push_back(record - 1);
    return answers;
}

// A chain from record 1 down: every row one deeper under the row before it, no line going on.
void expectChain(const ThreadTree& tree, int length) {
    ASSERT_EQ(tree.rows.size(), static_cast<std::size_t>(length));
    for (int row = 0; row < length; ++row) {
        const ThreadRow& shown = tree.rows[static_cast<std::size_t>(row)];
        ASSERT_EQ(shown.record, row + 1);
        ASSERT_EQ(shown.depth, row);
        ASSERT_EQ(parentRowOf(tree, row), row - 1);
        ASSERT_TRUE(isLastChild(tree, row));
    }
    EXPECT_EQ(linesGoingOn(tree, length - 1), std::vector<bool>(length - 2, false));
}

} // namespace

TEST(ThreadTree, HangsEachReplyUnderTheMessageItNames) {
    std::vector<int> rootWithReplies(1001, 1);
    rootWithReplies[0] = 0;
    std::vector<int> deep = chainOf(12);
    deep.push_back(3);  // 13: a later reply to 3, beside 4
    deep.push_back(11); // 14: a later reply to 11, beside 12
    struct Case {
        const char* name;
        ReplyMap map;
        std::string tree;         // drawn, for the small ones
        std::vector<int> threads; // messages in each
        std::function<void(const ThreadTree&)> check{};
    } cases[] = {
        {"no replies", conference({0, 0, 0}), "1\n2\n3\n", {1, 1, 1}},
        {"a reply to itself starts a thread", conference({1, 1}), "1\n`2\n", {2}},
        {"a reply to a missing number starts a thread",
         conference({0, -1, 1}),
         "1\n`3\n2\n",
         {2, 1}},
        {"replies come in record order", conference({0, 1, 1, 2, 1}), "1\n+2\n|`4\n+3\n`5\n", {5}},
        {"a reply comes before its message", conference({2, 0}), "2\n`1\n", {2}},
        {"a loop of two starts at its first record", conference({0, 3, 2}), "1\n2\n`3\n", {1, 2}},
        {"a loop entered from a reply to it", conference({3, 3, 2}), "2\n`3\n `1\n", {3}},
        {"a loop of three, a reply hanging on it",
         conference({3, 1, 2, 2}),
         "1\n`2\n +3\n `4\n",
         {4}},
        // Of the records carrying a number, the first is the message a reply to it answers.
        {"a reply to a number two records carry",
         makeReplyMap({10, 10, 30, 40}, {0, 0, 10, 10}),
         "1\n+3\n`4\n2\n",
         {3, 1}},
        {"a chain in reverse record order",
         conference({2, 3, 4, 5, 0}),
         "5\n`4\n `3\n  `2\n   `1\n",
         {5}},
        {"depth past 10",
         conference(deep),
         "1\n`2\n `3\n  +4\n  |`5\n  | `6\n  |  `7\n  |   `8\n  |    `9\n  |     `10\n"
         "  |      `11\n  |       +12\n  |       `14\n  `13\n",
         {14}},
        {"a chain of 50",
         conference(chainOf(50)),
         "",
         {50},
         [](const ThreadTree& tree) { expectChain(tree, 50); }},
        {"a chain of 100,000",
         conference(chainOf(100000)),
         "",
         {100000},
         [](const ThreadTree& tree) { expectChain(tree, 100000); }},
        {"a root with 1,000 replies",
         conference(rootWithReplies),
         "",
         {1001},
         [](const ThreadTree& tree) {
             ASSERT_EQ(tree.rows.size(), 1001u);
             for (int row = 1; row <= 1000; ++row) {
                 const ThreadRow& shown = tree.rows[static_cast<std::size_t>(row)];
                 ASSERT_EQ(shown.record, row + 1);
                 ASSERT_EQ(shown.depth, 1);
                 ASSERT_EQ(parentRowOf(tree, row), 0);
                 ASSERT_EQ(isLastChild(tree, row), row == 1000);
             }
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ThreadTree tree = makeThreadTree(c.map);
        if (!c.tree.empty()) {
            EXPECT_EQ(drawn(tree), c.tree);
        }
        EXPECT_EQ(threadSizes(tree), c.threads);
        if (c.check) c.check(tree);
    }
}

// Lines carried from row to row in thread order are the lines each row looks up for itself,
// whatever row the carrying starts from.
TEST(ThreadTree, LinesCarriedRowToRowAreTheLinesLookedUp) {
    ReplyMap map = conference({0, 1, 1, 2, 4, 2, 0, 7, 3, 9, 9, 1, 5, 5});
    ThreadTree tree = makeThreadTree(map);
    auto rows = static_cast<int>(tree.rows.size());
    for (int start = 0; start < rows; ++start) {
        TreeLines lines;
        for (int row = start; row < rows; ++row) {
            moveTreeLines(tree, lines, row);
            std::vector<bool> carried = lines.goingOn;
            carried.resize(static_cast<std::size_t>(std::max(tree.rows[row].depth - 1, 0)));
            ASSERT_EQ(carried, linesGoingOn(tree, row)) << "from " << start << " at " << row;
        }
    }
}
