#include "screens/message_index_load.h"

#include <string>
#include <string_view>

#include "screens/long_work.h"

namespace {

// 1 MiB a read: the file is taken in a few large sequential reads, not one call per record.
constexpr int blockRecords = 1024;

} // namespace

void showLoadingNotice(Console& console) {
    showLongWorkNotice(console, "Loading Header Information", 27);
}

std::optional<std::vector<std::int32_t>> readMessageNumbers(const HeaderFile& headers,
                                                            const WorkProgressFn& progress) {
    int count = headerCount(headers);
    std::vector<std::int32_t> numbers;
    numbers.reserve(static_cast<std::size_t>(count));
    std::string block;
    while (static_cast<int>(numbers.size()) < count) {
        readHeaderBlock(headers, static_cast<int>(numbers.size()) + 1, blockRecords, block);
        // A file cut short since it was opened: the records no longer there read as zeros.
        if (block.empty()) numbers.resize(static_cast<std::size_t>(count), 0);
        for (std::size_t at = 0; at < block.size(); at += headerRecordSize)
            numbers.push_back(
                decodeMessageNumber(std::string_view(block).substr(at, headerRecordSize)));
        if (!progress(static_cast<std::int64_t>(numbers.size()), count)) return std::nullopt;
    }
    return numbers;
}
