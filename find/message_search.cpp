#include "find/message_search.h"

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "msgbase/board_file.h"
#include "msgbase/file_names.h"
#include "msgbase/header_file.h"
#include "msgbase/message_text.h"

namespace {

// The text file is read through a window of this size: large reads, a few mebibytes held.
constexpr std::int64_t windowBytes = std::int64_t{4} << 20;
// The caller hears from the search at least this often, in bytes read or searched: a few
// milliseconds of work, so that Esc or a signal acts at once.
constexpr std::int64_t reportEveryBytes = std::int64_t{4} << 20;

bool holds(const FindText& find, std::string_view bytes) {
    return findMatch(find, bytes, 0) != std::string_view::npos;
}

// The sender, the addressee or the subject, each up to its first NUL as the lists show it.
bool headerHolds(const FindText& find, const HeaderRecordView& record) {
    return holds(find, record.fromValue()) || holds(find, record.toValue()) ||
           holds(find, record.subjectValue());
}

// Part of a text file held in memory.
struct TextWindow {
    const BoardFile& file;
    std::int64_t fileLength = 0;
    std::string bytes{}; // the file's bytes from `begin` on
    std::int64_t begin = 0;
    std::int64_t read = 0; // bytes read from the file so far
};

bool windowHolds(const TextWindow& window, std::int64_t start, std::int64_t end) {
    return start >= window.begin &&
           end <= window.begin + static_cast<std::int64_t>(window.bytes.size());
}

// The file's bytes from `start` to `end` (at most windowBytes of them). What the window already
// holds of them is kept; the rest comes in one read that fills the window on ahead, where the
// next messages' texts lie, but not past `aheadEnd`, the last byte they need.
std::string_view windowed(TextWindow& window, std::int64_t start, std::int64_t end,
                          std::int64_t aheadEnd) {
    std::int64_t held = window.begin + static_cast<std::int64_t>(window.bytes.size());
    if (windowHolds(window, start, end))
        return std::string_view(window.bytes)
            .substr(static_cast<std::size_t>(start - window.begin),
                    static_cast<std::size_t>(end - start));
    std::int64_t fillEnd =
        std::min(window.fileLength, std::max(end, std::min(aheadEnd, start + windowBytes)));
    std::size_t kept = 0;
    if (start >= window.begin && start < held) {
        kept = static_cast<std::size_t>(held - start);
        window.bytes.erase(0, static_cast<std::size_t>(start - window.begin));
    } else {
        window.bytes.clear();
    }
    window.begin = start;
    window.bytes.resize(static_cast<std::size_t>(std::max<std::int64_t>(fillEnd - start, 0)));
    std::int64_t wanted = static_cast<std::int64_t>(window.bytes.size() - kept);
    std::int64_t got = wanted > 0
                           ? readBoardRange(window.file, start + static_cast<std::int64_t>(kept),
                                            window.bytes.data() + kept, wanted)
                           : 0;
    window.read += got;
    window.bytes.resize(kept + static_cast<std::size_t>(got));
    // A file cut short since its length was taken gives what is left.
    std::int64_t available =
        std::min(end, window.begin + static_cast<std::int64_t>(window.bytes.size()));
    if (available <= start) return {};
    return std::string_view(window.bytes).substr(0, static_cast<std::size_t>(available - start));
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

// One conference being searched, block by block.
struct ConferenceSearch {
    const FindText& find;
    const SearchProgressFn& progress;
    ConferenceFiles& files;
    TextWindow window;
    TextSearch text{};
    std::string records{};
    std::vector<TextRange> ranges{};
    std::vector<int> found{}; // of the block, in record order once it is done
    // Only the first record found, in this order, is wanted: ranges past one found are skipped.
    std::optional<SearchDirection> firstOnly{};
    SearchProgress shown{};
    std::size_t foundBefore = 0; // in the conferences searched before
    std::int64_t unreported = 0; // bytes read or searched since the caller last heard
    bool stopped = false;
};

bool report(ConferenceSearch& search) {
    search.shown.found = search.foundBefore + search.found.size();
    search.unreported = 0;
    search.stopped = search.stopped || !search.progress(search.shown);
    return !search.stopped;
}

// Work done: the caller hears of it once enough has been done since it last did. False when
// it stopped the search.
bool noteEffort(ConferenceSearch& search, std::int64_t bytes) {
    search.unreported += bytes;
    return search.unreported < reportEveryBytes || report(search);
}

// The furthest byte the ranges from `at` on need within a window's reach of its start: the text
// window reads on no further, so records naming bytes far apart cost what they name.
std::int64_t readAheadEnd(const std::vector<TextRange>& ranges, std::size_t at) {
    std::int64_t reach = ranges[at].start + windowBytes;
    std::int64_t end = ranges[at].end;
    for (std::size_t next = at + 1; next < ranges.size() && ranges[next].start < reach; ++next)
        end = std::max(end, ranges[next].end);
    return end;
}

// Whether the text of the block's range `at` holds the query on one of its lines, read a window
// at a time; false also when the caller stopped the search meanwhile.
bool rangeHolds(ConferenceSearch& search, std::size_t at) {
    const TextRange& range = search.ranges[at];
    startTextSearch(search.text);
    std::int64_t doneBefore = search.shown.workDone;
    for (std::int64_t from = range.start; from < range.end && !search.text.found;) {
        std::int64_t to = std::min(range.end, from + windowBytes);
        std::int64_t readBefore = search.window.read;
        // Worked out only for a read, which costs more than looking along the ranges does.
        std::int64_t aheadEnd =
            windowHolds(search.window, from, to) ? to : readAheadEnd(search.ranges, at);
        std::string_view bytes = windowed(search.window, from, to, aheadEnd);
        searchTextPiece(search.find, search.text, bytes);
        search.shown.workDone = doneBefore + (to - range.start);
        if (!noteEffort(search,
                        search.window.read - readBefore + static_cast<std::int64_t>(bytes.size())))
            return false;
        if (static_cast<std::int64_t>(bytes.size()) < to - from) break; // the file was cut short
        from = to;
    }
    search.shown.workDone = doneBefore + (range.end - range.start);
    return search.text.found;
}

bool pastFirstFound(const ConferenceSearch& search, int recordIndex) {
    if (!search.firstOnly || search.found.empty()) return false;
    bool forward = *search.firstOnly == SearchDirection::forward;
    auto [least, most] = std::minmax_element(search.found.begin(), search.found.end());
    return forward ? recordIndex > *least : recordIndex < *most;
}

// The records of one block that hold the text go to `found`, in record order. False when the
// caller stopped the search; `found` then holds what was found before.
bool searchBlock(ConferenceSearch& search, int firstIndex, int count) {
    search.found.clear();
    search.ranges.clear();
    readHeaderBlock(search.files.headers, firstIndex, count, search.records);
    std::string_view block(search.records);
    // Every record asked for counts, one the file no longer holds too.
    search.shown.workDone += std::int64_t{count} * headerRecordSize;
    for (std::size_t at = 0; at + headerRecordSize <= block.size(); at += headerRecordSize) {
        HeaderRecordView record{block.substr(at, headerRecordSize)};
        int index = firstIndex + static_cast<int>(at / headerRecordSize);
        TextSpan span =
            textSpanInFile(record.textOffset(), record.textLength(), search.files.textLength);
        if (headerHolds(search.find, record)) {
            search.found.push_back(index);
            search.shown.workDone += span.size(); // done: its text need not be read
        } else if (span.size() > 0) {
            search.ranges.push_back(TextRange{span.begin, span.end, index});
        }
    }
    std::sort(search.ranges.begin(), search.ranges.end(),
              [](const TextRange& a, const TextRange& b) { return a.start < b.start; });
    for (std::size_t at = 0; at < search.ranges.size(); ++at) {
        const TextRange& range = search.ranges[at];
        if (pastFirstFound(search, range.recordIndex)) {
            search.shown.workDone += range.end - range.start;
            continue;
        }
        if (rangeHolds(search, at)) search.found.push_back(range.recordIndex);
        if (search.stopped) break;
    }
    std::sort(search.found.begin(), search.found.end());
    return !search.stopped;
}

} // namespace

BoardSearch findInBoard(const BoardDirectory& board, int conferenceCount, const FindText& find,
                        const SearchProgressFn& progress) {
    BoardSearch result;
    std::int64_t workDone = 0;
    for (int number = 1; number <= std::min(conferenceCount, largestNamedConference); ++number) {
        ConferenceFiles files = openConferenceFiles(board, number);
        ConferenceSearch search{find, progress, files, TextWindow{files.text, files.textLength}};
        search.shown = SearchProgress{number, workDone, result.found.size()};
        search.foundBefore = result.found.size();
        int count = headerCount(search.files.headers);
        for (int first = 1; first <= count && !search.stopped; first += recordsPerRead) {
            searchBlock(search, first, std::min(recordsPerRead, count - first + 1));
            for (int index : search.found)
                result.found.push_back(FoundMessage{number, index});
            search.found.clear();
            search.foundBefore = result.found.size();
            if (!search.stopped) report(search);
        }
        if (count == 0) report(search); // a board of empty conferences can be stopped too
        if (search.stopped) {
            result.stopped = true;
            return result;
        }
        workDone = search.shown.workDone;
    }
    return result;
}

std::optional<int> findInConference(const BoardDirectory& board, int conferenceNumber, int first,
                                    int last, SearchDirection order, const FindText& find,
                                    const SearchProgressFn& progress) {
    ConferenceFiles files = openConferenceFiles(board, conferenceNumber);
    ConferenceSearch search{find, progress, files, TextWindow{files.text, files.textLength}};
    search.firstOnly = order;
    search.shown.conferenceNumber = conferenceNumber;
    bool forward = order == SearchDirection::forward;
    int total = (forward ? last - first : first - last) + 1;
    int found = 0;
    for (int done = 0; done < total && found == 0; done += recordsPerRead) {
        int records = std::min(recordsPerRead, total - done);
        int blockFirst = forward ? first + done : first - done - records + 1;
        if (!searchBlock(search, blockFirst, records)) break;
        if (!search.found.empty())
            found = forward ? search.found.front() : search.found.back();
        else
            report(search);
    }
    if (search.stopped) return std::nullopt;
    return found;
}
