#pragma once
// M####.TXT, a conference's message texts: plain bytes with no header of their own. A message's
// text is the range its header gives (offset from 0 and length); within it a CR (13) ends a line
// and is the only separator, so LF, 0 and bytes above 127 belong to the line that holds them.
// Bytes after the last CR form no line and are dropped.
//
// Limits and broken files: no limit on the number or length of lines beyond what the file
// holds. A range reaching outside the file (a negative offset or length, or past the end) gives
// the part that lies inside it, possibly nothing; a missing file, or a conference numbered above
// 9999, gives no lines. The file is only ever read.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct MessageLines {
    std::vector<std::string> lines; // each without its CR; their number is the line count
};

MessageLines loadMessageLines(const std::string& messageBaseDir, int conferenceNumber,
                              std::int32_t textOffset, std::int32_t textLength);

// The complete lines of a text.
MessageLines splitMessageLines(std::string_view text);
