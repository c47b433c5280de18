/*
 * Lists the conferences to export, then serves each one's header records and message texts through
 * buffers the caller keeps in a RecordScan and a MessageText. For a message the order is
 * scanRecord, then loadMessageText, then messageFound and forEachTextPiece, which both rely on the
 * range, the `whole` flag and the view that loadMessageText left behind. File lengths are taken
 * once at opening, so a file that shrinks later shows up as a short read, which ends a text early
 * or gives an empty header.
 */
#include "export/board_walk.h"

#include <algorithm>

#include "msgbase/conference_file.h"
#include "msgbase/file_error.h"
#include "msgbase/file_names.h"
#include "msgbase/message_text.h"

namespace {

// Up to eight conferences are exported at once, each holding a block of its records all the
// while: a quarter of the usual read keeps the export's memory down.
constexpr int recordsPerScanRead = recordsPerRead / 4;

bool hasNoNul(const TextField& field) {
    return fieldValue(field).size() == field.size();
}

// A file of two whole records and 5 stray bytes leaves a remainder of 5; an empty file leaves 0
// and has no partial record.
bool endsInPartialRecord(const BoardFile& file, int recordSize) {
    return boardFileLength(file) % recordSize != 0;
}

ExportConference describeConference(const BoardDirectory& board, const ConferenceFile& conferences,
                                    int number, BrokenCounts& broken) {
    ConferenceRecord record = readConferenceRecord(conferences, number);
    ExportConference conference{number, record.name, record.highNumber};
    HeaderFile headers = openHeaderFile(board, number);
    conference.recordCount = headerCount(headers);
    if (endsInPartialRecord(headers.file, headerRecordSize)) ++broken.partialRecords;
    // Its text file is opened now too: one that cannot be read ends the export before anything
    // is written.
    openTextFile(board, number);
    return conference;
}

} // namespace

// `wanted` must be in ascending order, since it is looked up by binary search; empty, it chooses
// every conference. Walking 1 to `count` instead of `wanted` lists a number given twice only once.
// With `wanted` 2 and 5 and a count of 4, the 5 is refused before any conference is opened.
std::vector<ExportConference> readExportConferences(const BoardDirectory& board,
                                                    const std::vector<int>& wanted,
                                                    BrokenCounts& broken) {
    ConferenceFile conferences = openConferenceFile(board);
    int count = readConferenceCount(conferences);
    if (endsInPartialRecord(conferences.file, conferenceRecordSize)) ++broken.partialRecords;
    for (int number : wanted)
        if (number > count)
            throw FileError{findBoardFile(board, conferenceFileNameOnDisk),
                            "no conference " + std::to_string(number) + " (it holds " +
                                std::to_string(count) + ")"};
    std::vector<ExportConference> chosen;
    for (int number = 1; number <= count; ++number)
        if (wanted.empty() || std::binary_search(wanted.begin(), wanted.end(), number))
            chosen.push_back(describeConference(board, conferences, number, broken));
    return chosen;
}

RecordScan openRecordScan(const BoardDirectory& board, int conferenceNumber) {
    return RecordScan{openHeaderFile(board, conferenceNumber)};
}

RecordScan sameRecordScan(const RecordScan& scan) {
    return RecordScan{HeaderFile{sameBoardFile(scan.headers.file), scan.headers.count}};
}

// The block is read anew from `index` itself when `index` lies outside it, so walking backwards
// costs a read for each record. With records 101 to 103 in the block, 103 is served from offset 2
// * headerRecordSize and 104 starts a new block.
MessageHeader scanRecord(RecordScan& scan, int index) {
    if (scan.blockFirst == 0 || index < scan.blockFirst ||
        index >= scan.blockFirst + scan.blockRecords) {
        readHeaderBlock(scan.headers, index, recordsPerScanRead, scan.block);
        scan.blockFirst = index;
        // Integer division drops a partial record at the block's end, so the decoder is handed
        // only whole ones.
        scan.blockRecords = static_cast<int>(scan.block.size() / headerRecordSize);
    }
    // A record the file no longer holds (cut short meanwhile) reads as all zeros, as in the reader.
    if (index >= scan.blockFirst + scan.blockRecords) return {};
    auto offset = static_cast<std::size_t>(index - scan.blockFirst) * headerRecordSize;
    return decodeHeaderRecord(std::string_view(scan.block).substr(offset, headerRecordSize));
}

ReplyMap readConferenceMap(RecordScan& scan, int recordCount) {
    return readReplyMap(scan.headers, recordCount, recordsPerScanRead);
}

TextFile openTextFile(const BoardDirectory& board, int conferenceNumber) {
    std::string name = conferenceFileName(conferenceNumber, textExtension);
    // No name gives a file of length 0, against which textRangeOf marks any range of positive
    // length as outside.
    if (name.empty()) return {};
    TextFile text{openBoardFile(board, name, BoardOpen::readOnly)};
    text.length = boardFileLength(text.file);
    return text;
}

TextFile sameTextFile(const TextFile& text) {
    return TextFile{sameBoardFile(text.file), text.length};
}

TextRange textRangeOf(const MessageHeader& header, std::int64_t fileLength) {
    std::int64_t offset = header.textOffset;
    std::int64_t length = header.textLength;
    TextSpan span = textSpanInFile(header.textOffset, header.textLength, fileLength);
    TextRange range;
    range.begin = span.begin;
    range.end = span.end;
    // In a file of 1000 bytes, offset 900 and length 200 reach 1100 and so lie outside, while a
    // length of 0 never does, whatever the offset. The sum is made in 64 bits.
    range.outsideFile = length < 0 || (length > 0 && (offset < 0 || offset + length > fileLength));
    return range;
}

namespace {

constexpr std::int64_t readAheadSize = 256 << 10;
// How far past the last text the next may start, and how long it may be, to come from a window.
constexpr std::int64_t readAheadGap = 16 << 10;
constexpr std::int64_t readAheadText = 64 << 10;

// Whether the text from `begin` to `end` comes from the window, read anew when it does not hold
// it. A window read short (the file cut meanwhile) holds what was there.
void readThroughWindow(const TextFile& text, MessageText& message, std::int64_t begin,
                       std::int64_t end) {
    // A function, not a stored value, because the refill below moves the end.
    auto windowEnd = [&] {
        return message.windowBegin + static_cast<std::int64_t>(message.window.size());
    };
    if (begin < message.windowBegin || end > windowEnd()) {
        message.windowBegin = begin;
        readBoardBytesInto(text.file, begin, std::min(readAheadSize, text.length - begin),
                           message.window);
    }
    std::int64_t available = std::clamp<std::int64_t>(windowEnd() - begin, 0, end - begin);
    message.wholeText = std::string_view(message.window)
                            .substr(static_cast<std::size_t>(begin - message.windowBegin),
                                    static_cast<std::size_t>(available));
}

} // namespace

// `wholeText` is a view into `bytes` or `window`, both reused, so it holds only until the next
// load.
void loadMessageText(const TextFile& text, const MessageHeader& header, MessageText& message) {
    message.range = textRangeOf(header, text.length);
    std::int64_t begin = message.range.begin;
    std::int64_t size = message.range.end - begin;
    message.whole = size <= textPieceSize;
    // Judged before `lastEnd` is overwritten; its starting value of -1 sends the first text to a
    // read of its own. After a text ending at 5000, one of up to 64 KiB that starts anywhere from
    // 5000 to 21384 goes through the window. The window is larger than that limit, so one refill
    // has room for the whole text.
    bool goesOn = message.lastEnd >= 0 && begin >= message.lastEnd &&
                  begin - message.lastEnd <= readAheadGap && size <= readAheadText;
    message.lastEnd = message.range.end;
    message.wholeText = {};
    if (!message.whole) return;
    if (goesOn) {
        readThroughWindow(text, message, begin, message.range.end);
    } else {
        readBoardBytesInto(text.file, begin, size, message.bytes);
        message.wholeText = message.bytes;
    }
}

// A text of 2.5 MiB is handed on as 1 MiB, 1 MiB and 0.5 MiB, each read into the same buffer, so a
// piece is valid only during its call. Nothing is used up: a text can be gone through again after
// a search.
std::int64_t forEachTextPiece(const TextFile& text, MessageText& message,
                              const std::function<void(std::string_view)>& piece) {
    if (message.whole) {
        if (!message.wholeText.empty()) piece(message.wholeText);
        return static_cast<std::int64_t>(message.wholeText.size());
    }
    std::int64_t done = 0;
    for (std::int64_t at = message.range.begin; at < message.range.end;) {
        std::int64_t wanted = std::min(textPieceSize, message.range.end - at);
        readBoardBytesInto(text.file, at, wanted, message.piece);
        if (message.piece.empty()) break;
        piece(message.piece);
        done += static_cast<std::int64_t>(message.piece.size());
        if (static_cast<std::int64_t>(message.piece.size()) < wanted) break;
        at += wanted;
    }
    return done;
}

bool messageFound(const FindText& find, const MessageHeader& header, const TextFile& text,
                  MessageText& message) {
    if (message.whole) return messageMatches(find, header, message.wholeText);
    // The header is tried first with an empty text: a match there saves reading a long text.
    if (messageMatches(find, header, {})) return true;
    TextSearch search;
    forEachTextPiece(text, message,
                     [&](std::string_view piece) { searchTextPiece(find, search, piece); });
    return search.found;
}

int fieldsWithoutNul(const MessageHeader& header) {
    return hasNoNul(header.fromName) + hasNoNul(header.toName) + hasNoNul(header.subject);
}

std::vector<std::string> brokenNames(const MessageHeader& header, const TextRange& range) {
    std::vector<std::string> names;
    if (hasNoNul(header.fromName)) names.emplace_back("from-without-nul");
    if (hasNoNul(header.toName)) names.emplace_back("to-without-nul");
    if (hasNoNul(header.subject)) names.emplace_back("subject-without-nul");
    if (range.outsideFile) names.emplace_back("text-outside-file");
    return names;
}
