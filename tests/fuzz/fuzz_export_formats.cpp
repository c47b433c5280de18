// The export's writers over any bytes: a mail header that stays printable ASCII and decodes to
// the values' glyphs, an mbox body that gives the text back once unquoted and a maildir's that is
// the text's lines, a JSON line that parses and leads back to the stored bytes, and HTML with no
// markup of the bytes' own. Each text is also written in two pieces split where the input says,
// which must change nothing.
// Input: a split position, then three fields and a text separated by 0xFF 0xFE.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "console/cp437.h"
#include "console/utf8.h"
#include "formats/html_pages.h"
#include "formats/json_message.h"
#include "formats/mail_header.h"
#include "formats/mbox_message.h"
#include "tests/export_decoding.h"
#include "tests/fuzz/fuzz_check.h"

namespace {

using decoding::glyphs;
using decoding::pageLines;
using decoding::textLines;

std::vector<std::string_view> parts(std::string_view input) {
    std::vector<std::string_view> found;
    while (found.size() < 3) {
        std::size_t end = input.find("\xFF\xFE");
        if (end == std::string_view::npos) break;
        found.push_back(input.substr(0, end));
        input.remove_prefix(end + 2);
    }
    while (found.size() < 3)
        found.emplace_back();
    found.push_back(input);
    return found;
}

void setField(TextField& field, std::string_view value) {
    std::copy_n(value.begin(), std::min(value.size(), textFieldSize), field.begin());
}

std::string fieldValue(std::string_view value) {
    value = value.substr(0, std::min(value.size(), textFieldSize));
    return std::string(value.substr(0, value.find('\0')));
}

void checkMail(const MessageHeader& header, std::string_view text, std::size_t split) {
    std::string out;
    MboxMessage message{1, "x", &header, "1.c1@ondrel.invalid", {}};
    appendMboxHeader(out, message);
    for (unsigned char byte : out)
        FUZZ_CHECK(byte == '\n' || (byte >= 0x20 && byte < 0x7f));
    std::optional<std::string> subject = decoding::field(out, "Subject");
    FUZZ_CHECK(subject && decoding::headerValue(*subject) ==
                              glyphs(fieldValue({header.subject.data(), textFieldSize})));

    std::string body;
    MboxBody state;
    appendMboxBody(body, state, text.substr(0, split));
    appendMboxBody(body, state, text.substr(split));
    finishMboxBody(body, state);
    FUZZ_CHECK(!body.empty() && body.back() == '\n');
    std::string lines = body.substr(0, body.size() - 1);
    FUZZ_CHECK(decoding::unquoteMboxrd(lines) == textLines(text));
    FUZZ_CHECK(lines.substr(0, 5) != "From " && lines.find("\nFrom ") == std::string::npos);

    // A maildir's message file: the text's lines as they are.
    std::string file;
    MboxBody fileState{false};
    appendMboxBody(file, fileState, text.substr(0, split));
    appendMboxBody(file, fileState, text.substr(split));
    finishMboxBody(file, fileState);
    FUZZ_CHECK(file == textLines(text));
}

void checkJson(const MessageHeader& header, std::string_view text, std::size_t split) {
    std::string out;
    JsonMessage message{1, "x", 1, &header, {}};
    appendJsonMessageHead(out, message);
    appendJsonTextPiece(out, text.substr(0, split));
    appendJsonTextPiece(out, text.substr(split));
    bool givenBack = text.find('\0') == std::string_view::npos;
    closeJsonText(out, givenBack);
    finishJsonMessage(out, givenBack);
    FUZZ_CHECK(out.find('\n') == out.size() - 1);
    nlohmann::json object = nlohmann::json::parse(out.substr(0, out.size() - 1));
    std::string lines;
    for (unsigned char byte : text)
        lines += byte == '\r' ? std::string("\n") : glyphs(std::string(1, static_cast<char>(byte)));
    FUZZ_CHECK(object["text"] == lines);
    FUZZ_CHECK(object["from"] == glyphs(fieldValue({header.fromName.data(), textFieldSize})));
}

void checkHtml(std::string_view text, std::size_t split) {
    std::string escaped;
    appendHtmlText(escaped, text);
    FUZZ_CHECK(decoding::htmlText(escaped) == glyphs(text));
    std::string page;
    HtmlText state;
    appendTextPiece(page, state, text.substr(0, split));
    appendTextPiece(page, state, text.substr(split));
    finishText(page, state);
    std::optional<std::string> shown = decoding::htmlText(page);
    FUZZ_CHECK(shown && *shown == pageLines(text) + "\n"); // the one after </pre>
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    std::string_view input(reinterpret_cast<const char*>(data) + 1, size - 1);
    std::vector<std::string_view> pieces = parts(input);
    MessageHeader header;
    setField(header.fromName, pieces[0]);
    setField(header.toName, pieces[1]);
    setField(header.subject, pieces[2]);
    header.dateStamp.assign(pieces[2].substr(0, std::min<std::size_t>(15, pieces[2].size())));
    header.dateStamp.resize(15, ' ');
    std::string_view text = pieces[3];
    std::size_t split = std::min<std::size_t>(data[0], text.size());
    checkMail(header, text, split);
    checkJson(header, text, split);
    checkHtml(text, split);
    return 0;
}
