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
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "msgbase/board_directory.h"
#include "msgbase/board_file.h"

// A run of lines: it ends after `linesPerBlock` lines, or before the first line that starts
// `blockBytes` or more past the block's own start.
inline constexpr int linesPerBlock = 16;
inline constexpr std::size_t blockBytes = 4096;

struct LineBlock {
    std::uint32_t firstLine; // counted from 1
    std::uint32_t start;     // where that line starts in the text
};

// The lines are held as one buffer and the start of each block of lines, not a string or even
// an offset a line: a line is found by a search over the blocks and a scan of at most 15 lines
// and less than `blockBytes`, and the text costs its own bytes and at most eight for every 16
// lines, so a gigabyte of empty lines takes a gigabyte and a half.
struct MessageLines {
    std::string text; // the complete lines, each with its CR
    std::vector<LineBlock> blocks;
    int count = 0;

    int lineCount() const { return count; }
    // Line `number`, counted from 1, without its CR.
    std::string_view line(int number) const;
};

// Every line in turn, for work over the whole text: cheaper than line() a line.
template <class Visit> void forEachLine(const MessageLines& lines, Visit visit) {
    std::string_view rest = lines.text;
    while (!rest.empty()) {
        std::size_t end = rest.find('\r');
        visit(rest.substr(0, end));
        rest.remove_prefix(end + 1);
    }
}

// Splitting a text as it is read, a piece at a time, so that a long one can be watched and
// stopped: the text grows in `lines.text`, and each splitAddedText finds the lines in what was
// added since the last.
struct LineSplit {
    MessageLines lines;
    std::size_t splitUpTo = 0; // the bytes of lines.text already looked at
    std::size_t lineStart = 0; // where the line not yet ended begins
};

void splitAddedText(LineSplit& split);

// The lines found, the bytes after the last CR dropped.
MessageLines finishLineSplit(LineSplit split);

// The complete lines of a text.
MessageLines splitMessageLines(std::string text);

// A line longer than some width, with its place in the text.
struct WideLine {
    int number;
    std::size_t start;
    std::string_view text;
};

// A walk over the lines longer than `width`, a piece of the text at a time. Blocks whose bytes
// are too few to hold such a line are passed over whole, so a text of many short lines costs a
// step a block, not a look at every byte.
struct WideLineWalk {
    std::size_t width = 0;
    std::size_t nextBlock = 0;
};

// The wide lines of the next blocks, from the walk's place to about `bytes` further on, in order.
// The walk is over once walkDone.
std::vector<WideLine> nextWideLines(const MessageLines& lines, WideLineWalk& walk,
                                    std::size_t bytes);
bool walkDone(const MessageLines& lines, const WideLineWalk& walk);
// How far the walk has come, in bytes of the text.
std::size_t walkedBytes(const MessageLines& lines, const WideLineWalk& walk);

MessageLines loadMessageLines(const BoardDirectory& board, int conferenceNumber,
                              std::int32_t textOffset, std::int32_t textLength);

// A stretch of the text file, [begin, end).
struct TextSpan {
    std::int64_t begin = 0;
    std::int64_t end = 0; // begin when the stretch holds nothing

    std::int64_t size() const { return end - begin; }
};

// The part of a header's text range that lies in a text file of `fileLength` bytes, as every
// reader of the texts takes it: a negative offset starts at 0, a negative length names nothing,
// and nothing past the file's end counts.
TextSpan textSpanInFile(std::int32_t textOffset, std::int32_t textLength, std::int64_t fileLength);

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
