#include "find/search_work.h"

#include <algorithm>
#include <string>

#include "msgbase/board_file.h"
#include "msgbase/file_names.h"
#include "msgbase/header_file.h"
#include "msgbase/message_text.h"

namespace {

std::int64_t textFileLength(const BoardDirectory& board, int conferenceNumber) {
    std::string name = conferenceFileName(conferenceNumber, textExtension);
    if (name.empty()) return 0;
    return boardFileLength(openBoardFile(board, name, BoardOpen::readOnly));
}

// Records first to last of open files; nothing when stopped.
std::optional<std::int64_t> recordsWork(const HeaderFile& headers, std::int64_t textLength,
                                        int first, int last, const CountGoesOn& goOn) {
    std::int64_t work = 0;
    std::string block;
    for (int at = first; at <= last; at += recordsPerRead) {
        if (!goOn()) return std::nullopt;
        int count = std::min(recordsPerRead, last - at + 1);
        readHeaderBlock(headers, at, count, block);
        work += std::int64_t{count} * headerRecordSize;
        for (std::size_t held = 0; held < block.size() / headerRecordSize; ++held) {
            HeaderRecordView record = recordInBlock(block, held);
            work += textSpanInFile(record.textOffset(), record.textLength(), textLength).size();
        }
    }
    return work;
}

} // namespace

std::optional<std::int64_t> conferenceWork(const BoardDirectory& board, int conferenceNumber,
                                           int first, int last, const CountGoesOn& goOn) {
    HeaderFile headers = openHeaderFile(board, conferenceNumber);
    return recordsWork(headers, textFileLength(board, conferenceNumber), first, last, goOn);
}

std::optional<std::int64_t> boardWork(const BoardDirectory& board, int conferenceCount,
                                      const CountGoesOn& goOn) {
    std::int64_t work = 0;
    for (int number = 1; number <= std::min(conferenceCount, largestNamedConference); ++number) {
        if (!goOn()) return std::nullopt;
        HeaderFile headers = openHeaderFile(board, number);
        std::optional<std::int64_t> conference =
            recordsWork(headers, textFileLength(board, number), 1, headerCount(headers), goOn);
        if (!conference) return std::nullopt;
        work += *conference;
    }
    return work;
}

int percentDone(std::int64_t done, std::int64_t total) {
    if (total <= 0) return 100;
    return static_cast<int>(std::clamp<std::int64_t>(done, 0, total) * 100 / total);
}
