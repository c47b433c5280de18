/*
 * Builds one message's JSON line on a string that the caller takes through four steps in order:
 * appendJsonMessageHead, the text's pieces, closeJsonText and finishJsonMessage. The head leaves
 * the text's string open so that the pieces can follow. Two byte maps do the escaping and differ
 * only in what a CR becomes.
 */
#include "formats/json_message.h"

#include <optional>

#include "formats/base64.h"
#include "formats/byte_map.h"
#include "formats/date_stamp.h"
#include "formats/status_flags.h"

namespace {

// The escapes replace entries of the glyph map, so one pass both converts and escapes. The CR's
// entry is two characters, a backslash and an n, which keeps the message on one line.
ByteMap jsonMap(bool crIsLineEnd) {
    ByteMap map = glyphMap();
    mapByte(map, '"', "\\\"");
    mapByte(map, '\\', "\\\\");
    if (crIsLineEnd) mapByte(map, '\r', "\\n");
    return map;
}

const ByteMap& valueMap() {
    static const ByteMap map = jsonMap(false);
    return map;
}

const ByteMap& textMap() {
    static const ByteMap map = jsonMap(true);
    return map;
}

// The last byte written tells whether a comma is due: none straight after '{', one after a
// finished value. So `out` must not be empty, and the value before must be complete.
void appendKey(std::string& out, std::string_view key) {
    out += out.back() == '{' ? "\"" : ",\"";
    out.append(key);
    out += "\":";
}

void appendNumber(std::string& out, std::string_view key, long long value) {
    appendKey(out, key);
    out += std::to_string(value);
}

// The value, and its stored bytes beside it when the value does not give them back.
void appendText(std::string& out, std::string_view key, std::string_view bytes) {
    appendKey(out, key);
    appendJsonString(out, bytes);
    if (glyphsGiveBack(bytes)) return;
    appendKey(out, std::string(key) + "Base64");
    out += '"';
    appendBase64(out, bytes);
    out += '"';
}

void appendStringList(std::string& out, std::string_view key,
                      const std::vector<std::string>& values) {
    appendKey(out, key);
    out += '[';
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (i > 0) out += ',';
        appendJsonString(out, values[i]);
    }
    out += ']';
}

} // namespace

void appendJsonString(std::string& out, std::string_view bytes) {
    out += '"';
    appendMapped(out, bytes, valueMap());
    out += '"';
}

void appendJsonMessageHead(std::string& out, const JsonMessage& message) {
    const MessageHeader& header = *message.header;
    out += '{';
    appendNumber(out, "conference", message.conferenceNumber);
    appendText(out, "conferenceName", message.conferenceName);
    appendNumber(out, "record", message.record);
    appendNumber(out, "number", header.messageNumber);
    appendNumber(out, "replyTo", header.replyTo);
    appendText(out, "from", fieldValue(header.fromName));
    appendText(out, "to", fieldValue(header.toName));
    appendText(out, "subject", fieldValue(header.subject));
    appendText(out, "date", header.dateStamp);
    appendKey(out, "dateTime");
    std::optional<StampTime> time = parseDateStamp(header.dateStamp);
    out += time ? "\"" + isoDate(*time) + "\"" : "null";
    appendNumber(out, "statusFlags", header.statusFlags);
    appendStringList(out, "flags", statusFlagNames(header.statusFlags));
    appendNumber(out, "textOffset", header.textOffset);
    appendNumber(out, "textLength", header.textLength);
    if (!message.broken.empty()) appendStringList(out, "broken", message.broken);
    appendKey(out, "text");
    out += '"';
}

void appendJsonTextPiece(std::string& out, std::string_view bytes) {
    appendMapped(out, bytes, textMap());
}

void closeJsonText(std::string& out, bool textGivenBack) {
    out += textGivenBack ? "\"" : "\",\"textBase64\":\"";
}

// `textGivenBack` must be what closeJsonText was given: with false a base64 string is still open,
// and its quote has to come before the brace.
void finishJsonMessage(std::string& out, bool textGivenBack) {
    out += textGivenBack ? "}\n" : "\"}\n";
}
