#include "formats/mbox_message.h"

#include <cstring>
#include <optional>

#include "formats/byte_map.h"
#include "formats/date_stamp.h"
#include "formats/mail_header.h"
#include "formats/status_flags.h"

namespace {

// The "From " line needs a date; a stamp in no known form gets the earliest of the epoch.
constexpr const char* unknownMboxDate = "Thu Jan  1 00:00:00 1970";

// Every byte its glyph, but a CR the line end.
const ByteMap& bodyGlyphs() {
    static const ByteMap map = [] {
        ByteMap glyphs = glyphMap();
        mapByte(glyphs, '\r', "\n");
        return glyphs;
    }();
    return map;
}

// Whether a line that starts with this byte needs a closer look: an LF that goes with the CR
// before it, or in an mbox the start of ">From " or "From ".
bool needsLook(const MboxBody& body, char first) {
    return first == '\n' || (body.inMbox && (first == '>' || first == 'F'));
}

// The end of the stretch of `text` that can be converted in one go: up to and including the
// first CR whose next line needs a closer look (or that ends the text), else all of it.
std::size_t stretchEnd(const MboxBody& body, std::string_view text, bool& lineEnded) {
    std::size_t at = 0;
    while (true) {
        const void* cr = std::memchr(text.data() + at, '\r', text.size() - at);
        if (cr == nullptr) {
            lineEnded = false;
            return text.size();
        }
        std::size_t next = static_cast<std::size_t>(static_cast<const char*>(cr) - text.data()) + 1;
        if (next == text.size() || needsLook(body, text[next])) {
            lineEnded = true;
            return next;
        }
        at = next;
    }
}

constexpr std::string_view fromWord = "From";

void flushHead(std::string& out, MboxBody& body, bool quote) {
    out.append(body.headQuotes + (quote ? 1 : 0), '>');
    out.append(fromWord.substr(0, body.headFrom));
    body.headQuotes = 0;
    body.headFrom = 0;
    body.atLineStart = false;
}

bool holdsHead(const MboxBody& body) {
    return body.headQuotes > 0 || body.headFrom > 0;
}

// Takes one byte of a line's start; false once the line's start is decided and written. The
// glyph of a NUL is a blank, so "From" and a NUL is quoted too.
bool takeHeadByte(std::string& out, MboxBody& body, char byte) {
    if (body.headFrom == 0 && byte == '>') {
        ++body.headQuotes;
        return true;
    }
    if (body.headFrom < fromWord.size() && byte == fromWord[body.headFrom]) {
        ++body.headFrom;
        return true;
    }
    bool quote = body.headFrom == fromWord.size() && (byte == ' ' || byte == '\0');
    flushHead(out, body, quote);
    appendMapped(out, std::string_view(&byte, 1), bodyGlyphs());
    return false;
}

void appendReferences(std::string& out, const MboxMessage& message) {
    if (message.references.empty()) return;
    out += "In-Reply-To: <" + message.references.back() + ">\n";
    out += "References:";
    for (const std::string& id : message.references)
        out += " <" + id + ">";
    out += '\n';
}

} // namespace

void appendMboxHeader(std::string& out, const MboxMessage& message) {
    const MessageHeader& header = *message.header;
    std::optional<StampTime> time = parseDateStamp(header.dateStamp);
    out += "From " + boardAddress(fieldValue(header.fromName)) + " " +
           (time ? mboxDate(*time) : unknownMboxDate) + "\n";
    appendMailHeader(out, message);
}

void appendMailHeader(std::string& out, const MboxMessage& message) {
    const MessageHeader& header = *message.header;
    std::string_view from = fieldValue(header.fromName);
    std::optional<StampTime> time = parseDateStamp(header.dateStamp);
    appendPersonField(out, "From", from);
    appendPersonField(out, "To", fieldValue(header.toName));
    appendTextField(out, "Subject", fieldValue(header.subject));
    if (time) out += "Date: " + mailDate(*time, message.utcOffsetMinutes) + "\n";
    out += "Message-ID: <" + message.messageId + ">\n";
    appendReferences(out, message);
    out += "MIME-Version: 1.0\n"
           "Content-Type: text/plain; charset=UTF-8\n"
           "Content-Transfer-Encoding: 8bit\n";
    if ((header.statusFlags & receivedFlag) != 0) out += "Status: RO\n";
    appendTextField(out, "X-Conference",
                    std::to_string(message.conferenceNumber) + " " +
                        std::string(message.conferenceName));
    out += "X-Ondrel-Number: " + std::to_string(header.messageNumber) + "\n";
    if (header.replyTo != 0) out += "X-Ondrel-Reply-To: " + std::to_string(header.replyTo) + "\n";
    appendTextField(out, "X-Ondrel-Date", header.dateStamp);
    std::string flags = statusFlagList(header.statusFlags);
    if (!flags.empty()) out += "X-Ondrel-Flags: " + flags + "\n";
    out += '\n';
}

void appendMboxBody(std::string& out, MboxBody& body, std::string_view text) {
    while (!text.empty()) {
        if (body.afterCr) {
            body.afterCr = false;
            if (text.front() == '\n') {
                text.remove_prefix(1);
                continue;
            }
        }
        // A line's first bytes decide whether it is quoted; they are held until they do.
        while (body.inMbox && body.atLineStart && !text.empty() && text.front() != '\r') {
            char byte = text.front();
            text.remove_prefix(1);
            if (!takeHeadByte(out, body, byte)) break;
        }
        if (text.empty()) break;
        if (body.atLineStart) flushHead(out, body, false); // the line ended undecided
        // Lines that start with nothing to look at go through in one stretch.
        bool lineEnded = false;
        std::size_t end = stretchEnd(body, text, lineEnded);
        appendMapped(out, text.substr(0, end), bodyGlyphs());
        text.remove_prefix(end);
        body.atLineStart = lineEnded;
        body.afterCr = lineEnded;
    }
}

void finishMboxBody(std::string& out, MboxBody& body) {
    bool openLine = !body.atLineStart || holdsHead(body);
    if (holdsHead(body)) flushHead(out, body, false);
    if (openLine) out += '\n';
    if (body.inMbox) out += '\n';
    body = MboxBody{body.inMbox};
}
