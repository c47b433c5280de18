#include "find/unread_search.h"

#include <string>
#include <string_view>

#include "msgbase/header_file.h"

namespace {

// 1 MiB a read, as the index load reads.
constexpr int blockRecords = 1024;

} // namespace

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
        for (int first = 1; first <= count; first += blockRecords) {
            readHeaderBlock(file, first, blockRecords, block);
            for (std::size_t offset = 0; offset + headerRecordSize <= block.size();
                 offset += headerRecordSize) {
                std::string_view record = std::string_view(block).substr(offset, headerRecordSize);
                if (decodeMessageNumber(record) > pointer)
                    return UnreadMessage{conferences[at],
                                         first + static_cast<int>(offset / headerRecordSize)};
            }
            done += std::min(blockRecords, count - first + 1);
            if (!progress(done, total)) return std::nullopt;
            if (block.size() < std::size_t{blockRecords} * headerRecordSize) break; // cut short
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
