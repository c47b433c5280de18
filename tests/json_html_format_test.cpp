// A message as a JSON line and as web pages: valid for every byte, and the stored bytes to be had
// back from what is written.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "board_dir.h"
#include "console/cp437.h"
#include "export_decoding.h"
#include "formats/base64.h"
#include "formats/byte_map.h"
#include "formats/html_pages.h"
#include "formats/json_message.h"
#include "formats/quote_colour.h"
#include "reader_fixture.h"

namespace {

using nlohmann::json;

std::string allBytes() {
    std::string bytes;
    for (int b = 0; b < 256; ++b)
        bytes += static_cast<char>(b);
    return bytes;
}

// Text as the JSON gives it, read back through the code page: "\n" is the CR it stands for.
std::string storedBytesOf(const std::string& text) {
    std::string lines = text;
    std::string bytes;
    for (std::size_t at = lines.find('\n'); at != std::string::npos; at = lines.find('\n', at))
        lines.replace(at, 1, "\u266A"); // the CR's own glyph
    EXPECT_TRUE(cp437FromUtf8(lines, bytes)) << text;
    return bytes;
}

std::string jsonLineOf(const MessageHeader& header, std::string_view text,
                       std::string_view conferenceName = "Lounge") {
    std::string out;
    JsonMessage message{2, conferenceName, 9, &header, {}};
    appendJsonMessageHead(out, message);
    appendJsonTextPiece(out, text);
    bool givenBack = glyphsGiveBack(text);
    closeJsonText(out, givenBack);
    if (!givenBack) appendBase64(out, text);
    finishJsonMessage(out, givenBack);
    return out;
}

void setField(TextField& field, const std::string& value) {
    field.fill('\0');
    std::copy_n(value.begin(), std::min(value.size(), textFieldSize), field.begin());
}

TEST(JsonFormat, EveryByteGivesValidJsonThatLeadsBackToIt) {
    std::string bytes = allBytes();
    MessageHeader header;
    setField(header.fromName, bytes.substr(1, 61));
    setField(header.toName, bytes.substr(128, 61));
    setField(header.subject, bytes.substr(190, 61));
    header.dateStamp = bytes.substr(0, 15);
    std::string line = jsonLineOf(header, bytes, bytes.substr(33, 40));
    ASSERT_EQ(line.back(), '\n');
    ASSERT_EQ(line.find('\n'), line.size() - 1); // one line, whatever the bytes
    json object = json::parse(line);

    EXPECT_EQ(storedBytesOf(object["from"]), bytes.substr(1, 61));
    EXPECT_EQ(storedBytesOf(object["to"]), bytes.substr(128, 61));
    EXPECT_EQ(storedBytesOf(object["subject"]), bytes.substr(190, 61));
    EXPECT_EQ(storedBytesOf(object["conferenceName"]), bytes.substr(33, 40));
    // The text and the stamp hold a NUL, which reads back as a blank: their bytes come beside.
    EXPECT_EQ(decoding::base64(object["textBase64"].get<std::string>()), bytes);
    EXPECT_EQ(decoding::base64(object["dateBase64"].get<std::string>()), bytes.substr(0, 15));
    std::string blanked = bytes;
    blanked[0] = ' ';
    EXPECT_EQ(storedBytesOf(object["text"]), blanked);
    EXPECT_FALSE(object.contains("fromBase64"));
}

// "Not valid as text" is exactly: the characters, read back through the code page, are not the
// stored bytes. Of all single bytes only the NUL is so; a text's CR is its line end "\n".
TEST(JsonFormat, OnlyBytesThatDoNotReadBackCarryBase64) {
    for (int b = 0; b < 256; ++b) {
        std::string text = std::string(1, static_cast<char>(b));
        json object = json::parse(jsonLineOf(MessageHeader{}, text));
        EXPECT_EQ(object.contains("textBase64"), b == 0) << "byte " << b;
        if (b != 0) {
            EXPECT_EQ(storedBytesOf(object["text"]), text) << "byte " << b;
        }
    }
    json lines = json::parse(jsonLineOf(MessageHeader{}, "one\r\ntwo\r"));
    EXPECT_EQ(lines["text"], "one\n\u25D9two\n");
}

TEST(JsonFormat, HeaderFieldsAreDecoded) {
    MessageHeader header;
    setField(header.fromName, "Dana");
    setField(header.toName, "All");
    setField(header.subject, "Modems");
    header.dateStamp = "12-22-26 14:30 ";
    header.messageNumber = -7;
    header.replyTo = 2147483647;
    header.textOffset = -1;
    header.textLength = 100;
    header.statusFlags = 0xff;
    json object = json::parse(jsonLineOf(header, ""));
    EXPECT_EQ(object["conference"], 2);
    EXPECT_EQ(object["record"], 9);
    EXPECT_EQ(object["number"], -7);
    EXPECT_EQ(object["replyTo"], 2147483647);
    EXPECT_EQ(object["date"], "12-22-26 14:30 ");
    EXPECT_EQ(object["dateTime"], "2026-12-22T14:30:00");
    EXPECT_EQ(object["statusFlags"], 255);
    EXPECT_EQ(object["flags"], json({"echoed", "replies", "private", "deleted", "received",
                                     "permanent", "64", "128"}));
    EXPECT_EQ(object["textOffset"], -1);
    EXPECT_EQ(object["textLength"], 100);
    EXPECT_EQ(object["text"], "");

    header.dateStamp = "yesterday      ";
    header.statusFlags = 0;
    json other = json::parse(jsonLineOf(header, ""));
    EXPECT_TRUE(other["dateTime"].is_null());
    EXPECT_EQ(other["flags"], json::array());
}

TEST(HtmlFormat, NoByteMakesMarkup) {
    std::string bytes = allBytes() + "</pre><script>alert(1)</script><a href=\"x\">&amp;'";
    std::string out;
    appendHtmlText(out, bytes);
    EXPECT_EQ(decoding::htmlText(out), decoding::glyphs(bytes));
    EXPECT_EQ(out.find('<'), std::string::npos);
    EXPECT_EQ(out.find('>'), std::string::npos);
    EXPECT_EQ(out.find('"'), std::string::npos);

    std::string text;
    HtmlText lines;
    appendTextStart(text);
    appendTextPiece(text, lines, bytes);
    finishText(text, lines);
    std::string inner = text.substr(std::string("<pre class=\"text\">\n").size());
    inner.resize(inner.size() - std::string("</pre>\n").size());
    std::string expected = decoding::glyphs(bytes);
    expected.replace(expected.find("\u266A"), 3, "\n"); // the one CR ends the first line
    EXPECT_EQ(decoding::htmlText(inner), expected + "\n");
}

std::string textLinesOf(std::string_view text, std::size_t pieceSize) {
    std::string out;
    HtmlText lines;
    while (!text.empty()) {
        appendTextPiece(out, lines, text.substr(0, pieceSize));
        text.remove_prefix(std::min(pieceSize, text.size()));
    }
    finishText(out, lines);
    return out;
}

TEST(HtmlFormat, LinesTakeTheQuoteColourWhateverThePieces) {
    std::string text =
        "plain\r> quoted\rDW> quoted\rMrs.W> quoted\r<g> > not\r}braced\r\rabcdef>late\rtail";
    std::string expected = "<span class=\"c11\">plain</span>\n"
                           "<span class=\"c15\">&gt; quoted</span>\n"
                           "<span class=\"c15\">DW&gt; quoted</span>\n"
                           "<span class=\"c15\">Mrs.W&gt; quoted</span>\n"
                           "<span class=\"c11\">&lt;g&gt; &gt; not</span>\n"
                           "<span class=\"c15\">}braced</span>\n"
                           "\n"
                           "<span class=\"c11\">abcdef&gt;late</span>\n"
                           "<span class=\"c11\">tail</span>\n"
                           "</pre>\n";
    for (std::size_t piece = 1; piece <= text.size(); ++piece)
        EXPECT_EQ(textLinesOf(text, piece), expected) << "pieces of " << piece;
}

// The reader's rule, stated here apart from the code: a '>' among the first six bytes makes a
// line bright unless a '<' stands among the first three; otherwise a '}' among the six does.
int quoteColourByRule(std::string_view line) {
    std::string_view head6 = line.substr(0, 6);
    std::string_view head3 = line.substr(0, 3);
    if (head6.find('>') != std::string_view::npos)
        return head3.find('<') == std::string_view::npos ? 15 : 11;
    return head6.find('}') != std::string_view::npos ? 15 : 11;
}

// The pages colour lines by the reader's rule, over every line start of the characters that
// rule looks at.
TEST(HtmlFormat, QuoteColourIsTheReadersRule) {
    const std::string alphabet = "><}a";
    std::vector<std::string> lines = {""};
    for (std::size_t length = 1; length <= 7; ++length) {
        std::vector<std::string> longer;
        for (const std::string& line : lines)
            for (char c : alphabet)
                if (line.size() == length - 1) longer.push_back(line + c);
        for (const std::string& line : longer) {
            ASSERT_EQ(quoteLineColour(line), quoteColourByRule(line)) << line;
            ASSERT_EQ(quoteLineColour(line + "xyz"), quoteColourByRule(line + "xyz")) << line;
        }
        lines.insert(lines.end(), longer.begin(), longer.end());
    }
    EXPECT_EQ(quoteLineColour("<}>"), 11);
    EXPECT_EQ(quoteLineColour("abc<}"), 15);
}

// A row of the site's header box as cells: each glyph with the colour class of the span or link
// it stands in.
struct BoxCell {
    std::string glyph;
    int colour = -1;
};

std::vector<BoxCell> boxCells(std::string_view html) {
    std::vector<BoxCell> cells;
    int colour = -1;
    while (!html.empty()) {
        if (html.front() == '<') {
            std::string_view tag = html.substr(0, html.find('>') + 1);
            std::size_t at = tag.find("class=\"c");
            if (at != std::string_view::npos) colour = std::stoi(std::string(tag.substr(at + 8)));
            if (tag.starts_with("</")) colour = -1;
            html.remove_prefix(tag.size());
            continue;
        }
        std::size_t length = 1;
        if (html.front() == '&') {
            length = html.find(';') + 1;
        } else {
            auto lead = static_cast<unsigned char>(html.front());
            length = lead < 0x80 ? 1 : lead < 0xe0 ? 2 : lead < 0xf0 ? 3 : 4;
        }
        std::optional<std::string> glyph = decoding::htmlText(html.substr(0, length));
        cells.push_back({glyph.value_or("?"), colour});
        html.remove_prefix(length);
    }
    return cells;
}

} // namespace

// The header box is the reader's, as the reader draws a message it opens for the first time:
// every row, its labels, values, flags and frame, in the same columns and the same colours.
TEST(HtmlFormat, HeaderBoxIsTheReadersBox) {
    MessageSpec stored{311, "Jerry Dunmore", "Dana Whitlock", std::string(61, 'S'),
                       "10-04-26 07:52"};
    stored.replyTo = 310;
    stored.flags = isPrivateFlag | echoedFlag | receivedFlag | permanentFlag;
    BaseSpec base;
    base.conferences.push_back(ConferenceSpec{"Sysop's Lounge"});
    base.conferences[0].messages = {MessageSpec{310, "Dana"}, stored};
    ReaderRun reader("header-box", base);
    reader.read(2);

    MessageHeader header = readHeader(openHeaderFile(reader.board.directory(), 1), 2);
    MessagePage page{"Sysop's Lounge", &header, "message-1.html"};
    std::string box;
    appendHeaderBox(box, page);
    std::vector<std::string> rows;
    std::string_view rest = std::string_view(box).substr(box.find('\n') + 1);
    for (std::size_t end; (end = rest.find('\n')) != std::string_view::npos;
         rest.remove_prefix(end + 1))
        rows.emplace_back(rest.substr(0, end));
    rows.pop_back(); // "</pre>"
    ASSERT_EQ(rows.size(), 8u);
    for (int row = 1; row <= 8; ++row) {
        SCOPED_TRACE(row);
        std::string shown = decoding::glyphs(reader.shownText(row));
        const std::string place = " (2 of 2) ";
        std::size_t placeColumn = row == 6 ? shown.find(place) + 1 : 0;
        if (row == 6) shown.replace(placeColumn - 1, place.size(), std::string(place.size(), ' '));
        std::optional<std::string> text = decoding::htmlText(rows[row - 1]);
        ASSERT_TRUE(text) << rows[row - 1];
        std::string drawn = *text + std::string(80, ' ');
        EXPECT_EQ(drawn.substr(0, shown.size()), shown);
        std::vector<BoxCell> cells = boxCells(rows[row - 1]);
        ASSERT_LE(cells.size(), 80u);
        for (int column = 1; column <= 80; ++column) {
            const Cell& cell = reader.cell(Layer::reader, row, column);
            if (cell.ch == ' ') continue; // a blank looks the same in any colour
            if (placeColumn != 0 && static_cast<std::size_t>(column) >= placeColumn &&
                static_cast<std::size_t>(column) < placeColumn + place.size())
                continue;
            ASSERT_LT(static_cast<std::size_t>(column), cells.size() + 1) << column;
            EXPECT_EQ(cells[column - 1].colour, cell.fg) << "column " << column;
        }
    }
    EXPECT_NE(rows[6].find("<a class=\"c14\" href=\"message-1.html\">310</a>"), std::string::npos);
    EXPECT_NE(rows[2].find("<span class=\"c14\">Jerry Dunmore"), std::string::npos);
    EXPECT_NE(rows[0].find("<span class=\"c7\">Area   : </span>"), std::string::npos);
}
