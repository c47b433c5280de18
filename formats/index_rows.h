#pragma once
// The rows of a conference's indexes beside its list by record: by thread (each message under the
// one it answers, drawn with the code page's box lines), by date and by sender (in groups, one a
// sender). Each row links to the message's page, and the thread rows carry the anchor the
// message pages' "Thread" link leads to. Text is the board's bytes, written as the pages write
// them (formats/html_pages.h).
#include <string>
#include <string_view>
#include <vector>

#include "msgbase/header_file.h"

// Replies deeper than this are drawn at this depth, their own depth shown as a number ("[23]")
// instead of more indent, so a long chain does not push its subjects off any screen.
inline constexpr int threadIndentLimit = 10;

// The lines that go on down past the rows being drawn, carried from row to row in thread order,
// as much of them as a drawing shows. A row's lines come from its ancestors alone, so drawing row
// by row costs the same however deep the thread (asking each row's ancestors would cost a chain
// of a million replies a million steps a row).
struct ThreadDrawing {
    std::vector<bool> goingOn; // by depth - 1: a line goes on down at that depth
};

// The branches left of the next row in thread order, at `depth` (0 for a thread's first message)
// and with no later sibling when `lastChild`: two cells a depth, in code-page bytes ("\xB3
// \xC3\xC4" is "│ ├─"), with the depth after them when it is past threadIndentLimit.
std::string nextThreadBranches(ThreadDrawing& drawing, int depth, bool lastChild);

void appendThreadTableStart(std::string& out);
void appendThreadRow(std::string& out, const MessageHeader& header, const std::string& href,
                     const std::string& anchor, std::string_view branches);

void appendDateTableStart(std::string& out);
void appendDateRow(std::string& out, const MessageHeader& header, const std::string& href);

// The sender index: a table whose groups each start with the sender's name and count.
struct SenderTable {
    bool groupOpen = false;
};
void appendSenderTableStart(std::string& out, SenderTable& table);
void appendSenderGroup(std::string& out, SenderTable& table, std::string_view name, int count);
void appendSenderRow(std::string& out, const MessageHeader& header, const std::string& href);
void appendSenderTableEnd(std::string& out, SenderTable& table);
