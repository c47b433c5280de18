#include "find/unread_search.h"

#include <string>

#include "msgbase/header_file.h"

std::optional<std::optional<UnreadMessage>> findUnread(const BoardDirectory& board,
                                                       const std::vector<int>& conferences,
                                                       const PointerOf& pointerOf,
                                                       const WorkProgressFn& progress) {
    // Counted first, each file opened only while it is read: a board may have thousands.
    std::int64_t total = 0;
    for (int number : conferences)
        total += readMessageCount(board, number);
    std::int64_t done = 0;
    std::string block;
    for (std::size_t at = 0; at < conferences.size(); ++at) {
        HeaderFile file = openHeaderFile(board, conferences[at]);
        int count = headerCount(file);
        if (count == 0) continue;
        std::int32_t pointer = pointerOf(conferences[at]);
        for (int first = 1; first <= count; first += recordsPerRead) {
            readHeaderBlock(file, first, recordsPerRead, block);
            std::size_t records = block.size() / headerRecordSize;
            for (std::size_t record = 0; record < records; ++record)
                if (recordInBlock(block, record).messageNumber() > pointer)
                    return UnreadMessage{conferences[at], first + static_cast<int>(record)};
            done += std::min(recordsPerRead, count - first + 1);
            if (!progress(done, total)) return std::nullopt;
            if (block.size() < std::size_t{recordsPerRead} * headerRecordSize) break; // cut short
        }
    }
    return std::optional<UnreadMessage>{};
}

int firstUnreadAfter(const std::vector<std::int32_t>& numbers, int afterIndex,
                     std::int32_t pointer) {
    for (auto at = static_cast<std::size_t>(afterIndex); at < numbers.size(); ++at)
        if (numbers[at] > pointer) return static_cast<int>(at) + 1;
    return 0;
}
