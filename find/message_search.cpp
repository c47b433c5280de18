#include "find/message_search.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <utility>

#include "msgbase/board_file.h"
#include "msgbase/file_names.h"
#include "msgbase/header_file.h"
#include "msgbase/little_endian.h"

namespace {

// A mebibyte of records a read, as the index load and the subject search read them.
constexpr int recordsPerBlock = 1024;
// The text file is read through a window of this size: large reads, a few mebibytes held.
constexpr std::int64_t windowBytes = std::int64_t{4} << 20;

constexpr std::size_t fromOffset = 0;
constexpr std::size_t toOffset = 61;
constexpr std::size_t subjectOffset = 122;
constexpr std::size_t fieldSize = 61;
constexpr std::size_t textOffsetAt = 295;
constexpr std::size_t textLengthAt = 299;

// A field's value as the lists show it: up to its first NUL.
std::string_view fieldAt(std::string_view record, std::size_t offset) {
    std::string_view field = record.substr(offset, fieldSize);
    return field.substr(0, field.find('\0'));
}

bool holds(const FindText& find, std::string_view bytes) {
    return findMatch(find, bytes, 0) != std::string_view::npos;
}

bool headerHolds(const FindText& find, std::string_view record) {
    return holds(find, fieldAt(record, fromOffset)) || holds(find, fieldAt(record, toOffset)) ||
           holds(find, fieldAt(record, subjectOffset));
}

// Part of a text file held in memory.
struct TextWindow {
    const BoardFile& file;
    std::int64_t fileLength = 0;
    std::string bytes; // the file's bytes from `begin` on
    std::int64_t begin = 0;
    std::int64_t read = 0; // bytes read from the file so far
};

// The file's bytes from `start` to `end` (at most windowBytes of them). What the window already
// holds of them is kept; the rest comes in one read that fills the window on ahead, where the
// next messages' texts lie.
std::string_view windowed(TextWindow& window, std::int64_t start, std::int64_t end) {
    std::int64_t held = window.begin + static_cast<std::int64_t>(window.bytes.size());
    if (start >= window.begin && end <= held)
        return std::string_view(window.bytes)
            .substr(static_cast<std::size_t>(start - window.begin),
                    static_cast<std::size_t>(end - start));
    std::int64_t wanted = std::min(std::max(windowBytes, end - start), window.fileLength - start);
    std::size_t kept = 0;
    if (start >= window.begin && start < held) {
        kept = static_cast<std::size_t>(held - start);
        window.bytes.erase(0, static_cast<std::size_t>(start - window.begin));
    } else {
        window.bytes.clear();
    }
    window.begin = start;
    window.bytes.resize(static_cast<std::size_t>(wanted));
    std::int64_t got =
        readBoardRange(window.file, start + static_cast<std::int64_t>(kept),
                       window.bytes.data() + kept, wanted - static_cast<std::int64_t>(kept));
    window.read += got;
    window.bytes.resize(kept + static_cast<std::size_t>(got));
    // A file cut short since its length was taken gives what is left.
    std::int64_t available =
        std::min(end, window.begin + static_cast<std::int64_t>(window.bytes.size()));
    if (available <= start) return {};
    return std::string_view(window.bytes).substr(0, static_cast<std::size_t>(available - start));
}

// Whether the text between `start` and `end` holds the query on one of its lines. A range
// longer than the window is searched a window at a time, the search carrying the end of one
// window into the next, so a match across two windows is found all the same.
bool textHolds(const FindText& find, TextWindow& window, std::int64_t start, std::int64_t end) {
    TextSearch text;
    for (std::int64_t from = start; from < end && !text.found;) {
        std::int64_t to = std::min(end, from + windowBytes);
        std::string_view bytes = windowed(window, from, to);
        searchTextPiece(find, text, bytes);
        if (static_cast<std::int64_t>(bytes.size()) < to - from) break; // the file was cut short
        from = to;
    }
    return text.found;
}

struct TextRange {
    std::int64_t start;
    std::int64_t end;
    int recordIndex;
};

// A conference's files, open for one search.
struct ConferenceFiles {
    HeaderFile headers;
    BoardFile text;
    std::int64_t textLength = 0;
};

ConferenceFiles openConferenceFiles(const BoardDirectory& board, int conferenceNumber) {
    ConferenceFiles files;
    files.headers = openHeaderFile(board, conferenceNumber);
    std::string textName = conferenceFileName(conferenceNumber, textExtension);
    if (!textName.empty()) files.text = openBoardFile(board, textName, BoardOpen::readOnly);
    files.textLength = boardFileLength(files.text);
    return files;
}

// The records of one block that hold the text, in record order.
struct BlockSearch {
    const FindText& find;
    ConferenceFiles& files;
    TextWindow window;
    std::string records;
    std::vector<TextRange> ranges;
    std::vector<int> found;
};

BlockSearch startBlockSearch(const FindText& find, ConferenceFiles& files) {
    TextWindow window{files.text, files.textLength, {}, 0, 0};
    return BlockSearch{find, files, std::move(window), {}, {}, {}};
}

void searchBlock(BlockSearch& search, int firstIndex, int count) {
    search.found.clear();
    search.ranges.clear();
    readHeaderBlock(search.files.headers, firstIndex, count, search.records);
    std::string_view block(search.records);
    for (std::size_t at = 0; at + headerRecordSize <= block.size(); at += headerRecordSize) {
        std::string_view record = block.substr(at, headerRecordSize);
        int index = firstIndex + static_cast<int>(at / headerRecordSize);
        if (headerHolds(search.find, record)) {
            search.found.push_back(index);
            continue;
        }
        // The text range as the reader cuts it to the file.
        std::int32_t offset = decodeLong(record, textOffsetAt);
        std::int32_t length = decodeLong(record, textLengthAt);
        std::int64_t start = std::max<std::int64_t>(offset, 0);
        std::int64_t end = std::min(std::int64_t{offset} + std::max<std::int32_t>(length, 0),
                                    search.files.textLength);
        if (end > start) search.ranges.push_back(TextRange{start, end, index});
    }
    std::sort(search.ranges.begin(), search.ranges.end(),
              [](const TextRange& a, const TextRange& b) { return a.start < b.start; });
    for (const TextRange& range : search.ranges)
        if (textHolds(search.find, search.window, range.start, range.end))
            search.found.push_back(range.recordIndex);
    std::sort(search.found.begin(), search.found.end());
}

std::int64_t fileBytes(const ConferenceFiles& files) {
    return boardFileLength(files.headers.file) + files.textLength;
}

} // namespace

BoardSearch findInBoard(const BoardDirectory& board, int conferenceCount, const FindText& find,
                        const SearchProgressFn& progress) {
    BoardSearch result;
    SearchProgress shown;
    for (int number = 1; number <= std::min(conferenceCount, largestNamedConference); ++number)
        shown.bytesTotal += fileBytes(openConferenceFiles(board, number));
    for (int number = 1; number <= std::min(conferenceCount, largestNamedConference); ++number) {
        ConferenceFiles files = openConferenceFiles(board, number);
        BlockSearch search = startBlockSearch(find, files);
        shown.conferenceNumber = number;
        std::int64_t doneBefore = shown.bytesDone;
        int count = headerCount(files.headers);
        for (int first = 1; first <= count; first += recordsPerBlock) {
            int records = std::min(recordsPerBlock, count - first + 1);
            searchBlock(search, first, records);
            for (int index : search.found)
                result.found.push_back(FoundMessage{number, index});
            shown.found = result.found.size();
            shown.bytesDone = doneBefore + std::int64_t{first - 1 + records} * headerRecordSize +
                              search.window.read;
            if (!progress(shown)) {
                result.stopped = true;
                return result;
            }
        }
        shown.bytesDone = doneBefore + fileBytes(files);
        if (!progress(shown)) {
            result.stopped = true;
            return result;
        }
    }
    return result;
}

int findInConference(const BoardDirectory& board, int conferenceNumber, int first, int last,
                     SearchOrder order, const FindText& find, const SearchProgressFn& progress,
                     bool& stopped) {
    stopped = false;
    ConferenceFiles files = openConferenceFiles(board, conferenceNumber);
    BlockSearch search = startBlockSearch(find, files);
    bool forward = order == SearchOrder::forward;
    int total = (forward ? last - first : first - last) + 1;
    SearchProgress shown{conferenceNumber, 0, std::int64_t{std::max(total, 0)} * headerRecordSize,
                         0};
    for (int done = 0; done < total; done += recordsPerBlock) {
        int records = std::min(recordsPerBlock, total - done);
        int blockFirst = forward ? first + done : first - done - records + 1;
        searchBlock(search, blockFirst, records);
        if (!search.found.empty()) return forward ? search.found.front() : search.found.back();
        shown.bytesDone = std::int64_t{done + records} * headerRecordSize;
        if (!progress(shown)) {
            stopped = true;
            return 0;
        }
    }
    return 0;
}
