#include "screens/message_text_load.h"

#include <cerrno>
#include <cstring>
#include <new>
#include <utility>

#include "console/screen_kit.h"
#include "msgbase/file_error.h"
#include "screens/long_work.h"

namespace {

constexpr std::int64_t pieceBytes = std::int64_t{8} << 20;

int percentOf(std::int64_t done, std::int64_t total) {
    return total > 0 ? static_cast<int>(done * 100 / total) : 100;
}

// Nothing when the user stopped it. The notice comes up only once the read has run long enough
// to be worth watching, over whatever the screen shows.
std::optional<std::string> readInPieces(Console& console, const MessageTextFile& source) {
    std::string text;
    text.reserve(static_cast<std::size_t>(source.size()));
    LongWork work = startLongWork(console);
    std::int64_t done = 0;
    while (done < source.size()) {
        std::int64_t got = readMessageTextPiece(source, done, pieceBytes, text);
        if (got == 0) break; // the file was cut short meanwhile
        done += got;
        if (!noticeOnceSlow(console, work, "Loading Message Text", 30)) continue;
        if (longWorkStopped(console, work, percentOf(done, source.size()))) {
            closeOverlay(console);
            return std::nullopt;
        }
    }
    endLongWork(console, work);
    return text;
}

} // namespace

std::optional<MessageLines> loadMessageText(Console& console, const BoardDirectory& board,
                                            int conferenceNumber, const MessageHeader& header) {
    MessageTextFile source =
        openMessageText(board, conferenceNumber, header.textOffset, header.textLength);
    try {
        if (source.size() <= longTextBytes) {
            std::string text;
            readMessageTextPiece(source, 0, source.size(), text);
            return splitMessageLines(std::move(text));
        }
        std::optional<std::string> text = readInPieces(console, source);
        if (!text) return std::nullopt;
        return splitMessageLines(std::move(*text));
    } catch (const std::bad_alloc&) {
        // Handled as the failure to read the file that it is: the reader writes the pointer of
        // the messages shown, and the one line names the file.
        throw FileError{source.file.path, std::strerror(ENOMEM)};
    }
}
