/*
 * Looks through the header file for the nearest record with the same subject, reading a block of
 * records at a time rather than one by one. Both directions share one buffer and compare the
 * records inside it without copying them.
 */
#include "screens/reader_search.h"

#include <algorithm>
#include <string_view>

namespace {

bool subjectMatches(std::string_view record, const std::string& subject) {
    return HeaderRecordView{record}.subjectValue() == subject;
}

// Records `first` to `last` (first <= last) into `block`, any the file no longer holds taken
// as all zeros.
void readRecords(const HeaderFile& headers, int first, int last, std::string& block) {
    readHeaderBlock(headers, first, last - first + 1, block);
    // Filling the block to its full size also keeps every position recordAt is asked for inside
    // it.
    block.resize(static_cast<std::size_t>(last - first + 1) * headerRecordSize, '\0');
}

// The view points into `block` and holds only until the next read.
std::string_view recordAt(const std::string& block, int position) {
    return std::string_view(block).substr(static_cast<std::size_t>(position) * headerRecordSize,
                                          headerRecordSize);
}

} // namespace

int findSameSubject(const HeaderFile& headers, int count, int fromIndex, SearchDirection direction,
                    const std::string& subject) {
    std::string block;
    if (direction == SearchDirection::forward) {
        for (int first = fromIndex + 1; first <= count; first += recordsPerRead) {
            int last = std::min(count, first + recordsPerRead - 1);
            readRecords(headers, first, last, block);
            for (int i = first; i <= last; ++i)
                if (subjectMatches(recordAt(block, i - first), subject)) return i;
        }
        // Records count from 1, so 0 can stand for no match.
        return 0;
    }
    for (int last = fromIndex - 1; last >= 1; last -= recordsPerRead) {
        int first = std::max(1, last - recordsPerRead + 1);
        readRecords(headers, first, last, block);
        // Scanned from the high end down, so the match nearest to fromIndex is returned first.
        for (int i = last; i >= first; --i)
            if (subjectMatches(recordAt(block, i - first), subject)) return i;
    }
    return 0;
}
