/*
 * Builds the HTML of static pages by appending to the caller's string, so a page comes out in the
 * order of the calls: page start, navigation, main start, content, page end. Board bytes pass
 * through appendHtmlText, which gives glyphs and entities; hrefs and the language tag are written
 * as the caller gives them. The header box is first drawn into a grid of cells, where later writes
 * cover earlier ones, and then written row by row as coloured runs. Message text comes in pieces,
 * and what must be remembered between them stays in the caller's HtmlText.
 */
#include "formats/html_pages.h"

#include <array>
#include <cstring>

#include "console/glyphs.h"
#include "formats/byte_map.h"
#include "formats/header_box.h"
#include "formats/quote_colour.h"

namespace {

// The DOS colours the pages use, as the terminal shows them. What is wider than the window (the
// header box's 80 columns, a long line of text, a table) scrolls inside its own box, and a
// heading or a line of links wraps anywhere, so no page is wider than the window it is read in.
constexpr const char* styleSheet =
    "body{background:#000;color:#aaa;font-family:\"DejaVu Sans Mono\",\"Liberation Mono\","
    "monospace;margin:1em}"
    "pre{font-family:inherit;margin:0;overflow-x:auto}"
    "a{color:inherit}"
    "h1{color:#fff;font-size:1em;font-weight:normal;margin:1em 0;overflow-wrap:anywhere}"
    "h2{color:#ff5;font-size:1em;margin:1em 0 0}"
    ".wide{overflow-x:auto}"
    "table{border-collapse:collapse}"
    "th{color:#ff5;text-align:left}"
    "td,th{padding:0 1ch;white-space:pre;vertical-align:top}"
    "td.n,th.n{text-align:right}"
    "nav{margin:1em 0;overflow-wrap:anywhere}"
    ".c1{color:#00a}.c7{color:#aaa}.c11{color:#5ff}.c14{color:#ff5}.c15{color:#fff}";

// Five entities are within the eight ASCII exceptions a map can list, so where SSE2 is there,
// ordinary text is still skipped sixteen bytes at a time. The longest, "&quot;", takes six of a
// slot's eight bytes.
const ByteMap& htmlMap() {
    static const ByteMap map = [] {
        ByteMap m = glyphMap();
        mapByte(m, '&', "&amp;");
        mapByte(m, '<', "&lt;");
        mapByte(m, '>', "&gt;");
        mapByte(m, '"', "&quot;");
        mapByte(m, '\'', "&#39;");
        return m;
    }();
    return map;
}

// The header box as the reader's cells: 80 columns of a code, a colour and a link each, in the
// rows of the box and its rule.
constexpr int boxColumns = 80;
constexpr int boxRows = headerBox::ruleRow;
// These numbers end up in class names, 14 as "c14", so a colour added here needs its rule in the
// style sheet.
constexpr int frameColour = 1;
constexpr int labelColour = 7;
constexpr int valueColour = 14;

struct BoxCell {
    unsigned char code = ' ';
    unsigned char colour = labelColour;
    bool link = false;
};

struct Box {
    std::array<std::array<BoxCell, boxColumns>, boxRows> cells{};
};

// Writes at row and column from 1, cut at the box's edge, as the reader's writes are at the
// screen's.
void put(Box& box, int row, int column, std::string_view bytes, int colour, bool link = false) {
    // Only the right edge cuts: the row must be 1 to 8 and the column at least 1. From column 10
    // there is room for 71 bytes, to column 80, so a long value runs over the bar and the flag.
    for (std::size_t i = 0; i < bytes.size() && column + static_cast<int>(i) <= boxColumns; ++i)
        box.cells[row - 1][column - 1 + i] = {static_cast<unsigned char>(bytes[i]),
                                              static_cast<unsigned char>(colour), link};
}

void repeat(Box& box, int row, int column, unsigned char code, int count, int colour) {
    put(box, row, column, std::string(static_cast<std::size_t>(count), static_cast<char>(code)),
        colour);
}

// The box as the reader draws a message it opens for the first time since entering the
// conference: its own marks, shown and marked for reading, are N, as nothing of a session
// reaches a page.
Box drawBox(const MessagePage& page) {
    using namespace headerBox;
    const MessageHeader& header = *page.header;
    Box box;
    for (int row = 1; row <= rowCount; ++row)
        repeat(box, row, barColumn, glyph::vertical, 1, frameColour);
    repeat(box, ruleRow, 1, glyph::horizontal, barColumn - 1, frameColour);
    repeat(box, ruleRow, barColumn, glyph::teeUp, 1, frameColour);
    repeat(box, ruleRow, barColumn + 1, glyph::horizontal, boxColumns - barColumn, frameColour);
    for (int row = 1; row <= rowCount; ++row) {
        put(box, row, 1, rows[row - 1].label, labelColour);
        put(box, row, flagLabelColumn, rows[row - 1].flagLabel, labelColour);
    }

    // In the reader's order: a long value covers what came before it, never what comes after.
    put(box, rowOf(Value::area), valueColumn, page.conferenceName, valueColour);
    // The first two rows have a mask of 0 and so give N whatever the status byte holds. Drawn
    // after the area, the flag's value survives a long conference name: one of 71 bytes loses its
    // last to the N in column 80.
    for (int row = 1; row <= rowCount; ++row)
        put(box, row, flagValueColumn, (header.statusFlags & rows[row - 1].statusMask) ? "Y" : "N",
            valueColour);
    put(box, rowOf(Value::date), valueColumn, header.dateStamp, valueColour);
    put(box, rowOf(Value::from), valueColumn, fieldValue(header.fromName), valueColour);
    put(box, rowOf(Value::to), valueColumn, fieldValue(header.toName), valueColour);
    put(box, rowOf(Value::subject), valueColumn, fieldValue(header.subject), valueColour);
    put(box, rowOf(Value::number), valueColumn, std::to_string(header.messageNumber), valueColour);
    std::string_view privacy = (header.statusFlags & isPrivateFlag) ? privateText : publicText;
    int statusRow = rowOf(Value::status);
    put(box, statusRow, valueColumn, privacy, valueColour);
    if (header.replyTo != 0) {
        // The label follows the privacy text: after "Private " (8 bytes) it starts at column 18
        // and the number at 27, after "Public " (7) at 17 and 26.
        int column = valueColumn + static_cast<int>(privacy.size());
        put(box, statusRow, column, replyToLabel, labelColour);
        put(box, statusRow, column + static_cast<int>(replyToLabel.size()),
            std::to_string(header.replyTo), valueColour, !page.replyToHref.empty());
    }
    return box;
}

void appendBoxRow(std::string& out, const std::array<BoxCell, boxColumns>& cells,
                  const std::string& linkHref) {
    // Blanks and NULs at the end of a row are left out, as both show as nothing there, unless they
    // belong to a link.
    int last = boxColumns;
    while (last > 0 && (cells[last - 1].code == ' ' || cells[last - 1].code == 0) &&
           !cells[last - 1].link)
        --last;
    for (int start = 0; start < last;) {
        // A blank looks the same in any colour, so it joins the run it stands in.
        auto joins = [&](const BoxCell& cell) {
            // The run takes its colour from its first cell. After a short value in colour 14 the
            // default blanks up to column 66 stay in its span, and the bar in colour 1 starts the
            // next. A link's run takes no cell of another colour and none without the link.
            bool blank = (cell.code == ' ' || cell.code == 0) && !cell.link;
            return cell.link == cells[start].link &&
                   (cell.colour == cells[start].colour || (blank && !cells[start].link));
        };
        int end = start;
        while (end < last && joins(cells[end]))
            ++end;
        std::string bytes;
        for (int i = start; i < end; ++i)
            bytes += static_cast<char>(cells[i].code);
        std::string colourClass = "c" + std::to_string(cells[start].colour);
        appendLink(out, {bytes, cells[start].link ? linkHref : ""}, colourClass.c_str());
        start = end;
    }
    out += '\n';
}

// A line's colour is known once its first bytes are: six of them, or all of a shorter line.
void openLine(std::string& out, HtmlText& text) {
    out += "<span class=\"c" + std::to_string(quoteLineColour(text.head)) + "\">";
    appendHtmlText(out, text.head);
    text.head.clear();
    text.atLineStart = false;
}

// An empty line gets no span, only its line break. A line shorter than six bytes is still waiting
// in the head and is opened here, its colour chosen from what there is.
void closeLine(std::string& out, HtmlText& text) {
    if (text.atLineStart && !text.head.empty()) openLine(out, text);
    if (!text.atLineStart) out += "</span>";
    out += '\n';
    text.atLineStart = true;
}

} // namespace

void appendHtmlText(std::string& out, std::string_view bytes) {
    appendMapped(out, bytes, htmlMap());
}

// The text is escaped, the href and the class are written as given. Without a href, a class still
// needs a span to carry it; without either, the bare text is enough.
void appendLink(std::string& out, const Link& link, const char* cssClass) {
    std::string classAttribute = cssClass ? std::string(" class=\"") + cssClass + "\"" : "";
    if (link.href.empty()) {
        if (cssClass) out += "<span" + classAttribute + ">";
        appendHtmlText(out, link.text);
        if (cssClass) out += "</span>";
        return;
    }
    out += "<a" + classAttribute + " href=\"" + link.href + "\">";
    appendHtmlText(out, link.text);
    out += "</a>";
}

// Leaves the body open for appendPageEnd to close; appendMainStart must come between, as that end
// closes main too.
void appendPageStart(std::string& out, const PageHead& head) {
    out += "<!DOCTYPE html>\n<html lang=\"";
    out += head.lang;
    out += "\">\n<head>\n<meta charset=\"utf-8\">\n"
           "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
           "<meta name=\"color-scheme\" content=\"dark\">\n<title>";
    appendHtmlText(out, head.title);
    out += "</title>\n";
    if (!head.feedHref.empty()) {
        out += "<link rel=\"alternate\" type=\"application/atom+xml\" title=\"";
        appendHtmlText(out, head.feedTitle);
        out += "\" href=\"" + head.feedHref + "\">\n";
    }
    out += "<style>";
    out += styleSheet;
    out += "</style>\n</head>\n<body>\n";
}

void appendMainStart(std::string& out, std::string_view heading) {
    out += "<main>\n<h1>";
    appendHtmlText(out, heading);
    out += "</h1>\n";
}

void appendPageEnd(std::string& out) {
    out += "</main>\n</body>\n</html>\n";
}

void appendNavigation(std::string& out, const std::vector<Link>& links) {
    out += "<nav>";
    for (std::size_t i = 0; i < links.size(); ++i) {
        if (i > 0) out += " | ";
        appendLink(out, links[i]);
    }
    out += "</nav>\n";
}

void appendLinkList(std::string& out, std::string_view label, const std::vector<Link>& links) {
    out += "<nav>";
    appendHtmlText(out, label);
    for (const Link& link : links) {
        out += ' ';
        appendLink(out, link);
    }
    out += "</nav>\n";
}

// `numeric` needs an entry for each column. The div and the table stay open for the rows until
// appendTableEnd.
void appendTableStart(std::string& out, const std::vector<std::string_view>& columns,
                      const std::vector<bool>& numeric) {
    out += "<div class=\"wide\">\n<table>\n<thead><tr>";
    for (std::size_t at = 0; at < columns.size(); ++at) {
        out += numeric[at] ? "<th scope=\"col\" class=\"n\">" : "<th scope=\"col\">";
        appendHtmlText(out, columns[at]);
        out += "</th>";
    }
    out += "</tr></thead>\n";
}

void appendTableEnd(std::string& out) {
    out += "</table>\n</div>\n";
}

void appendIndexTable(std::string& out, const std::vector<IndexRow>& rows) {
    // The first row decides for the whole table, so either all rows carry a found count or none
    // does. No rows give a head of four columns.
    bool searched = !rows.empty() && rows.front().foundCount >= 0;
    std::vector<std::string_view> columns = {"Area", "Area Name", "Msgs", "High"};
    std::vector<bool> numeric = {true, false, true, true};
    if (searched) {
        columns.emplace_back("Found");
        numeric.push_back(true);
    }
    appendTableStart(out, columns, numeric);
    for (const IndexRow& row : rows) {
        out += "<tr class=\"c11\"><td class=\"n\">" + std::to_string(row.number) + "</td><td>";
        appendLink(out, {row.name, row.href});
        out += "</td><td class=\"n\">" + std::to_string(row.messageCount) +
               "</td><td class=\"n\">" + std::to_string(row.highNumber) + "</td>";
        if (searched) out += "<td class=\"n\">" + std::to_string(row.foundCount) + "</td>";
        out += "</tr>\n";
    }
    appendTableEnd(out);
}

void appendListTableStart(std::string& out) {
    appendTableStart(out, {"Number", "From", "To", "Subject", "Date"},
                     {true, false, false, false, false});
}

// The five cells keep the order of the head in appendListTableStart.
void appendListRow(std::string& out, const MessageHeader& header, const std::string& href) {
    out += "<tr class=\"c11\"><td class=\"n\">";
    appendLink(out, {std::to_string(header.messageNumber), href});
    out += "</td><td>";
    appendHtmlText(out, fieldValue(header.fromName));
    out += "</td><td>";
    appendHtmlText(out, fieldValue(header.toName));
    out += "</td><td>";
    appendLink(out, {std::string(fieldValue(header.subject)), href});
    out += "</td><td>";
    appendHtmlText(out, header.dateStamp);
    out += "</td></tr>\n";
}

void appendHeaderBox(std::string& out, const MessagePage& page) {
    Box box = drawBox(page);
    out += "<pre class=\"box\">\n";
    for (const auto& row : box.cells)
        appendBoxRow(out, row, page.replyToHref);
    out += "</pre>\n";
}

void appendTextStart(std::string& out) {
    // The line break after the tag belongs to the tag, so an empty first line is kept.
    out += "<pre class=\"text\">\n";
}

// In "Ab\rHello world" the CR opens the first line with the head "Ab" and closes it; "Hello " then
// fills the head and opens the second, and "world" goes straight out. The head and an open span
// carry over to the next call, so where the pieces are cut makes no difference to the output.
void appendTextPiece(std::string& out, HtmlText& text, std::string_view bytes) {
    while (!bytes.empty()) {
        while (text.atLineStart && !bytes.empty() && bytes.front() != '\r') {
            text.head += bytes.front();
            bytes.remove_prefix(1);
            if (text.head.size() == quoteColourBytes) openLine(out, text);
        }
        if (bytes.empty()) break;
        // If the line is still unopened here, the next byte is the CR itself, so nothing is
        // written before closeLine opens the span. Only a CR ends a line; a line feed is mapped
        // like other bytes.
        const void* cr = std::memchr(bytes.data(), '\r', bytes.size());
        std::size_t lineEnd =
            cr ? static_cast<std::size_t>(static_cast<const char*>(cr) - bytes.data())
               : bytes.size();
        appendHtmlText(out, bytes.substr(0, lineEnd));
        // With no CR left the span stays open, for the next piece or for finishText.
        if (lineEnd == bytes.size()) break;
        closeLine(out, text);
        bytes.remove_prefix(lineEnd + 1);
    }
}

void finishText(std::string& out, HtmlText& text) {
    // A text that ends in a CR gets no further empty line: "Hi" and a CR give one line, "Yo" after
    // it a second.
    if (!text.atLineStart || !text.head.empty()) closeLine(out, text);
    out += "</pre>\n";
    text = HtmlText{};
}
