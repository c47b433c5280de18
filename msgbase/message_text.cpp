#include "msgbase/message_text.h"

#include <algorithm>
#include <utility>

#include "msgbase/board_file.h"
#include "msgbase/file_names.h"

MessageTextFile openMessageText(const BoardDirectory& board, int conferenceNumber,
                                std::int32_t textOffset, std::int32_t textLength) {
    MessageTextFile source;
    std::string name = conferenceFileName(conferenceNumber, textExtension);
    if (name.empty()) return source;
    // Worked out in 64 bits: offset + length of two 32-bit values may not fit in 32.
    std::int64_t begin = std::max<std::int64_t>(textOffset, 0);
    std::int64_t end = std::int64_t{textOffset} + std::max<std::int32_t>(textLength, 0);
    if (end <= begin) return source;
    source.file = openBoardFile(board, name, BoardOpen::readOnly);
    source.begin = begin;
    source.end = std::max(begin, std::min(end, boardFileLength(source.file)));
    return source;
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

MessageLines splitMessageLines(std::string text) {
    MessageLines result;
    std::size_t lastCr = text.rfind('\r');
    if (lastCr == std::string::npos) return result;
    // The tail after the last CR is no line, so it is not kept either; the text is taken over
    // rather than copied, so a long one is held once.
    text.resize(lastCr + 1);
    result.text = std::move(text);
    result.lineEnds.reserve(
        static_cast<std::size_t>(std::count(result.text.begin(), result.text.end(), '\r')));
    for (std::size_t end = result.text.find('\r'); end != std::string::npos;
         end = result.text.find('\r', end + 1))
        result.lineEnds.push_back(static_cast<std::uint32_t>(end));
    return result;
}

std::string_view MessageLines::line(int number) const {
    auto index = static_cast<std::size_t>(number - 1);
    std::size_t begin = index == 0 ? 0 : lineEnds[index - 1] + 1;
    return std::string_view(text).substr(begin, lineEnds[index] - begin);
}
