/*
 * Appends the HTML tables of three message indexes, by thread, by date and by sender, to the
 * caller's string. The row functions share small cell helpers, and the order of their cells has to
 * match the headings that the table's start function passes. Thread rows take their branches as
 * text made beforehand by nextThreadBranches, which keeps state from row to row and so needs the
 * rows in thread order. The sender table keeps one flag that says whether a group's tbody is still
 * open.
 */
#include "formats/index_rows.h"

#include <algorithm>

#include "console/glyphs.h"
#include "formats/html_pages.h"

namespace {

constexpr char vertical = static_cast<char>(glyph::vertical);
constexpr char horizontal = static_cast<char>(glyph::horizontal);
constexpr char branch = static_cast<char>(glyph::teeRight);
constexpr char lastBranch = '\xC0'; // the corner of a line that turns right and ends

// A cell that links to the message's page: its number or its subject.
void appendLinkCell(std::string& out, std::string_view text, const std::string& href,
                    std::string_view before = {}) {
    out += "<td>";
    appendHtmlText(out, before);
    appendLink(out, {std::string(text), href});
    out += "</td>";
}

void appendNumberCell(std::string& out, const MessageHeader& header, const std::string& href) {
    out += "<td class=\"n\">";
    appendLink(out, {std::to_string(header.messageNumber), href});
    out += "</td>";
}

void appendTextCell(std::string& out, std::string_view bytes) {
    out += "<td>";
    appendHtmlText(out, bytes);
    out += "</td>";
}

} // namespace

// Two siblings at depth 1, the first with one reply, go like this: depth 1, not last, gives "├─"
// and goingOn [true]; the reply at depth 2, last, gives "│ └─" and [true, false]; depth 1, last,
// gives "└─" and [false].
std::string nextThreadBranches(ThreadDrawing& drawing, int depth, bool lastChild) {
    if (depth == 0) {
        drawing.goingOn.clear();
        return {};
    }
    int shown = std::min(depth, threadIndentLimit);
    std::string branches;
    // Only the ancestors' levels are filled here; the row's own level gets its tee or corner after
    // the loop.
    for (int level = 1; level < shown; ++level) {
        // A level with no entry counts as a line that has ended, which keeps the index inside the
        // vector.
        bool goesOn = static_cast<std::size_t>(level) <= drawing.goingOn.size() &&
                      drawing.goingOn[static_cast<std::size_t>(level - 1)];
        branches += goesOn ? std::string{vertical, ' '} : std::string("  ");
    }
    branches += lastChild ? lastBranch : branch;
    branches += horizontal;
    if (depth > threadIndentLimit) branches += "[" + std::to_string(depth) + "]";
    // The rows below this one draw its line at its depth; past the limit no line is drawn.
    if (depth < threadIndentLimit) {
        // Shrinking forgets the levels of a deeper branch that has just ended; growing fills any
        // skipped level with false.
        drawing.goingOn.resize(static_cast<std::size_t>(depth));
        drawing.goingOn.back() = !lastChild;
    }
    return branches;
}

void appendThreadTableStart(std::string& out) {
    appendTableStart(out, {"Number", "Thread", "From", "Date"}, {true, false, false, false});
}

void appendThreadRow(std::string& out, const MessageHeader& header, const std::string& href,
                     const std::string& anchor, std::string_view branches) {
    out += "<tr class=\"c11\" id=\"" + anchor + "\">";
    appendNumberCell(out, header, href);
    appendLinkCell(out, fieldValue(header.subject), href, branches);
    appendTextCell(out, fieldValue(header.fromName));
    appendTextCell(out, header.dateStamp);
    out += "</tr>\n";
}

void appendDateTableStart(std::string& out) {
    appendTableStart(out, {"Date", "Number", "From", "Subject"}, {false, true, false, false});
}

void appendDateRow(std::string& out, const MessageHeader& header, const std::string& href) {
    out += "<tr class=\"c11\">";
    appendTextCell(out, header.dateStamp);
    appendNumberCell(out, header, href);
    appendTextCell(out, fieldValue(header.fromName));
    appendLinkCell(out, fieldValue(header.subject), href);
    out += "</tr>\n";
}

void appendSenderTableStart(std::string& out, SenderTable& table) {
    appendTableStart(out, {"Number", "To", "Subject", "Date"}, {true, false, false, false});
    table.groupOpen = false;
}

void appendSenderGroup(std::string& out, SenderTable& table, std::string_view name, int count) {
    // A group is closed by the start of the next one, and the last by appendSenderTableEnd.
    if (table.groupOpen) out += "</tbody>\n";
    out += "<tbody>\n<tr><th scope=\"rowgroup\" colspan=\"4\">";
    appendHtmlText(out, name);
    out += " (" + std::to_string(count) + (count == 1 ? " message" : " messages") + ")</th></tr>\n";
    table.groupOpen = true;
}

void appendSenderRow(std::string& out, const MessageHeader& header, const std::string& href) {
    out += "<tr class=\"c11\">";
    appendNumberCell(out, header, href);
    appendTextCell(out, fieldValue(header.toName));
    appendLinkCell(out, fieldValue(header.subject), href);
    appendTextCell(out, header.dateStamp);
    out += "</tr>\n";
}

void appendSenderTableEnd(std::string& out, SenderTable& table) {
    if (table.groupOpen) out += "</tbody>\n";
    table.groupOpen = false;
    appendTableEnd(out);
}
