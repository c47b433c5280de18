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
#include "msgbase/board_file.h"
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

// A message's text file, open, with the part of the message's range that the file held when it
// was opened: [begin, end), empty when nothing of it lies in the file.
struct MessageTextFile {
    BoardFile file;
    std::int64_t begin = 0;
    std::int64_t end = 0;

    std::int64_t size() const { return end - begin; }
};

MessageTextFile openMessageText(const BoardDirectory& board, int conferenceNumber,
                                std::int32_t textOffset, std::int32_t textLength);

// Appends up to `size` bytes of the range from `from` (counted from the range's start) to `text`;
// gives how many came, fewer when the file was cut short meanwhile.
std::int64_t readMessageTextPiece(const MessageTextFile& source, std::int64_t from,
                                  std::int64_t size, std::string& text);

// The complete lines of a text.
MessageLines splitMessageLines(std::string text);
