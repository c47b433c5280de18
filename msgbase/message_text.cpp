#include "msgbase/message_text.h"

#include <algorithm>

#include "msgbase/board_file.h"
#include "msgbase/file_names.h"

MessageLines loadMessageLines(const std::string& messageBaseDir, int conferenceNumber,
                              std::int32_t textOffset, std::int32_t textLength) {
    std::string name = conferenceFileName(conferenceNumber, textExtension);
    if (name.empty()) return {};
    // Worked out in 64 bits: offset + length of two 32-bit values may not fit in 32.
    std::int64_t begin = std::max<std::int64_t>(textOffset, 0);
    std::int64_t end = std::int64_t{textOffset} + std::max<std::int32_t>(textLength, 0);
    if (end <= begin) return {};

    BoardFile file = openBoardFile(messageBaseDir, name, BoardOpen::readOnly);
    std::string text = readBoardBytes(file, begin, end - begin);
    closeBoardFile(file);
    return splitMessageLines(text);
}

MessageLines splitMessageLines(std::string_view text) {
    MessageLines result;
    std::size_t lineStart = 0;
    for (std::size_t end = text.find('\r'); end != std::string_view::npos;
         end = text.find('\r', lineStart)) {
        result.lines.emplace_back(text.substr(lineStart, end - lineStart));
        lineStart = end + 1;
    }
    return result;
}
