#pragma once
// One message of the board as one line of JSON (JSON Lines), with every field of its header
// decoded and its text:
//
//   {"conference":1,"conferenceName":"...","record":1,"number":101,"replyTo":100,
//    "from":"...","to":"...","subject":"...","date":"12-22-26 14:30 ",
//    "dateTime":"2026-12-22T14:30:00","statusFlags":5,"flags":["echoed","private"],
//    "textOffset":0,"textLength":120,"broken":[...],"text":"..."}
//
// Text values are the bytes' glyphs in UTF-8 (cp437ToUnicode), so any byte value gives valid JSON:
// the glyphs hold no control code, and '"' and '\' are escaped. In "text", a CR is the line end
// "\n"; in the other values it is its glyph. "dateTime" is null for a stamp in no known form
// (formats/date_stamp.h); "broken" is there only when the record is. A value is "not valid as
// text" when its characters, each read back through the code page ("\n" as CR in the text), do
// not give the stored bytes, which happens exactly when the bytes hold a NUL (its glyph is the
// blank's); then "<name>Base64" follows it with the stored bytes in base64. The text is made a
// piece at a time, so a text of any length passes through a small buffer.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "msgbase/header_file.h"

struct JsonMessage {
    int conferenceNumber = 0;
    std::string_view conferenceName;
    int record = 0; // the record index in the header file, from 1
    const MessageHeader* header = nullptr;
    std::vector<std::string> broken{}; // what is wrong with the record, for scripts to tell
};

// Everything up to the text's opening quote.
void appendJsonMessageHead(std::string& out, const JsonMessage& message);
// A piece of the text, escaped.
void appendJsonTextPiece(std::string& out, std::string_view bytes);
// Closes the text; with `textGivenBack` false, "textBase64" follows, opened for its pieces.
void closeJsonText(std::string& out, bool textGivenBack);
// Closes "textBase64" when it was opened, then the object and its line.
void finishJsonMessage(std::string& out, bool textGivenBack);

// A string value for any bytes, in quotes, glyphs and escapes as above (a CR as its glyph).
void appendJsonString(std::string& out, std::string_view bytes);
