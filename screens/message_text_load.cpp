#include "screens/message_text_load.h"

#include <cerrno>
#include <cstring>
#include <new>
#include <utility>

#include "msgbase/file_error.h"

namespace {

// Nothing when the user stopped it. Each piece is split as soon as it is read, so the notice,
// which comes up only once the work has run long enough to be worth watching, tells the whole of
// it and Esc stops either.
std::optional<MessageLines> readInPieces(const MessageTextFile& source,
                                         const WorkProgressFn& progress) {
    LineSplit split;
    split.lines.text.reserve(static_cast<std::size_t>(source.size()));
    std::int64_t done = 0;
    while (done < source.size()) {
        std::int64_t got = readMessageTextPiece(source, done, textPieceBytes, split.lines.text);
        if (got == 0) break; // the file was cut short meanwhile
        done += got;
        splitAddedText(split);
        if (!progress(done, source.size())) return std::nullopt;
    }
    return finishLineSplit(std::move(split));
}

} // namespace

std::optional<MessageLines> loadMessageText(const BoardDirectory& board, int conferenceNumber,
                                            const MessageHeader& header,
                                            const WorkProgressFn& progress) {
    MessageTextFile source =
        openMessageText(board, conferenceNumber, header.textOffset, header.textLength);
    try {
        std::optional<MessageLines> lines;
        if (source.size() <= longTextBytes) {
            std::string text;
            readMessageTextPiece(source, 0, source.size(), text);
            lines = splitMessageLines(std::move(text));
        } else {
            lines = readInPieces(source, progress);
        }
        return lines;
    } catch (const std::bad_alloc&) {
        // Handled as the failure to read the file that it is: the reader writes the pointer of
        // the messages shown, and the one line names the file.
        throw FileError{source.file.path, std::strerror(ENOMEM)};
    }
}
