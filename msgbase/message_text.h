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

#include "msgbase/board_directory.h"
#include <string_view>
#include <vector>

// The lines are held as one buffer with the place of each line's CR, not as a string a line: a
// text of N bytes costs N bytes and four a line, however many empty lines it holds.
struct MessageLines {
    std::string text;                    // the complete lines, each with its CR
    std::vector<std::uint32_t> lineEnds; // where each line's CR stands in `text`

    int lineCount() const { return static_cast<int>(lineEnds.size()); }
    // Line `number`, counted from 1, without its CR.
    std::string_view line(int number) const;
};

MessageLines loadMessageLines(const BoardDirectory& board, int conferenceNumber,
                              std::int32_t textOffset, std::int32_t textLength);

// The complete lines of a text.
MessageLines splitMessageLines(std::string text);
