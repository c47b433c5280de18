#include "msgbase/message_text.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <utility>

#include "msgbase/board_file.h"
#include "msgbase/file_names.h"

namespace {

// The first CR in [from, end), or end. The next few bytes are looked at first: in a run of empty
// lines the CR is the very next byte, and a call of memchr for each would cost more than the
// look itself.
const char* findCr(const char* from, const char* end) {
    for (const char* near = std::min(end, from + 8); from < near; ++from)
        if (*from == '\r') return from;
    const void* found = std::memchr(from, '\r', static_cast<std::size_t>(end - from));
    return found != nullptr ? static_cast<const char*>(found) : end;
}

struct BlockSpan {
    std::size_t start;
    std::size_t end; // just past the CR of its last line
    int firstLine;
    int lastLine;
};

BlockSpan blockSpan(const MessageLines& lines, std::size_t at) {
    const LineBlock& block = lines.blocks[at];
    bool last = at + 1 == lines.blocks.size();
    return {block.start, last ? lines.text.size() : lines.blocks[at + 1].start,
            static_cast<int>(block.firstLine),
            last ? lines.count : static_cast<int>(lines.blocks[at + 1].firstLine) - 1};
}

} // namespace

MessageTextFile openMessageText(const BoardDirectory& board, int conferenceNumber,
                                std::int32_t textOffset, std::int32_t textLength) {
    MessageTextFile source;
    std::string name = conferenceFileName(conferenceNumber, textExtension);
    if (name.empty()) return source;
    // A range that names no byte in a file of any length opens no file at all.
    if (textSpanInFile(textOffset, textLength, std::numeric_limits<std::int64_t>::max()).size() ==
        0)
        return source;
    source.file = openBoardFile(board, name, BoardOpen::readOnly);
    TextSpan span = textSpanInFile(textOffset, textLength, boardFileLength(source.file));
    source.begin = span.begin;
    source.end = span.end;
    return source;
}

TextSpan textSpanInFile(std::int32_t textOffset, std::int32_t textLength, std::int64_t fileLength) {
    // Worked out in 64 bits: offset + length of two 32-bit values may not fit in 32.
    std::int64_t offset = textOffset;
    TextSpan span;
    span.begin = std::min(std::max<std::int64_t>(offset, 0), fileLength);
    span.end = std::clamp(offset + std::max<std::int64_t>(textLength, 0), span.begin, fileLength);
    return span;
}

std::int64_t readMessageTextPiece(const MessageTextFile& source, std::int64_t from,
                                  std::int64_t size, std::string& text) {
    size = std::min(size, source.size() - from);
    if (size <= 0) return 0;
    std::size_t had = text.size();
    text.resize(had + static_cast<std::size_t>(size));
    std::int64_t got = readBoardRange(source.file, source.begin + from, text.data() + had, size);
    text.resize(had + static_cast<std::size_t>(got));
    return got;
}

MessageLines loadMessageLines(const BoardDirectory& board, int conferenceNumber,
                              std::int32_t textOffset, std::int32_t textLength) {
    MessageTextFile source = openMessageText(board, conferenceNumber, textOffset, textLength);
    std::string text;
    readMessageTextPiece(source, 0, source.size(), text);
    return splitMessageLines(std::move(text));
}

void splitAddedText(LineSplit& split) {
    MessageLines& lines = split.lines;
    const char* text = lines.text.data();
    const char* end = text + lines.text.size();
    // Held in locals for the loop, which runs once a line: a text of empty lines is nothing but.
    int count = lines.count;
    std::size_t lineStart = split.lineStart;
    LineBlock open = lines.blocks.empty() ? LineBlock{0, 0} : lines.blocks.back();
    for (const char* cr = findCr(text + split.splitUpTo, end); cr != end;
         cr = findCr(cr + 1, end)) {
        ++count;
        // A line ended: it opens a block when the block it would join is full or has run long.
        if (count == 1 || count - static_cast<int>(open.firstLine) >= linesPerBlock ||
            lineStart - open.start >= blockBytes) {
            open = {static_cast<std::uint32_t>(count), static_cast<std::uint32_t>(lineStart)};
            lines.blocks.push_back(open);
        }
        lineStart = static_cast<std::size_t>(cr - text) + 1;
    }
    lines.count = count;
    split.lineStart = lineStart;
    split.splitUpTo = lines.text.size();
}

MessageLines finishLineSplit(LineSplit split) {
    // The tail after the last CR is no line, so it is not kept either; the text is taken over
    // rather than copied, so a long one is held once.
    split.lines.text.resize(split.lineStart);
    return std::move(split.lines);
}

MessageLines splitMessageLines(std::string text) {
    LineSplit split;
    split.lines.text = std::move(text);
    splitAddedText(split);
    return finishLineSplit(std::move(split));
}

std::string_view MessageLines::line(int number) const {
    auto after = std::upper_bound(blocks.begin(), blocks.end(), number,
                                  [](int wanted, const LineBlock& block) {
                                      return wanted < static_cast<int>(block.firstLine);
                                  });
    BlockSpan block = blockSpan(*this, static_cast<std::size_t>(after - blocks.begin()) - 1);
    const char* base = text.data();
    const char* blockEnd = base + block.end;
    const char* begin = base + block.start;
    auto cr = [&](const char* from) {
        return static_cast<const char*>(
            std::memchr(from, '\r', static_cast<std::size_t>(blockEnd - from)));
    };
    for (int before = block.firstLine; before < number; ++before)
        begin = cr(begin) + 1;
    // The last line of a block may be any length; it ends where the next block starts.
    const char* end = number == block.lastLine ? blockEnd - 1 : cr(begin);
    return {begin, static_cast<std::size_t>(end - begin)};
}

std::vector<WideLine> nextWideLines(const MessageLines& lines, WideLineWalk& walk,
                                    std::size_t bytes) {
    std::vector<WideLine> found;
    if (walkDone(lines, walk)) return found;
    const char* base = lines.text.data();
    std::size_t from = walkedBytes(lines, walk);
    while (!walkDone(lines, walk) && walkedBytes(lines, walk) - from < bytes) {
        BlockSpan block = blockSpan(lines, walk.nextBlock++);
        // Its bytes less its CRs: no line of the block is longer than that.
        auto cells = block.end - block.start -
                     static_cast<std::size_t>(block.lastLine - block.firstLine + 1);
        if (cells <= walk.width) continue;
        std::size_t start = block.start;
        for (int number = block.firstLine; number <= block.lastLine; ++number) {
            std::size_t end =
                number == block.lastLine
                    ? block.end - 1
                    : static_cast<std::size_t>(findCr(base + start, base + block.end) - base);
            if (end - start > walk.width)
                found.push_back({number, start, std::string_view(base + start, end - start)});
            start = end + 1;
        }
    }
    return found;
}

bool walkDone(const MessageLines& lines, const WideLineWalk& walk) {
    return walk.nextBlock >= lines.blocks.size();
}

std::size_t walkedBytes(const MessageLines& lines, const WideLineWalk& walk) {
    return walkDone(lines, walk) ? lines.text.size() : lines.blocks[walk.nextBlock].start;
}
