#pragma once
// Reading the board for an export: the conferences chosen, each conference's records in large
// blocks, each message's text in pieces, and what the export counts as broken. Everything goes
// through the readers of msgbase/, so the board is opened exactly as the reader opens it and
// never written or locked. Broken records are read as the reader reads them: a partial record at
// a file's end is no record, a text range reaching outside the text file gives the part inside
// it, a field without a NUL is all its 61 bytes.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "find/find_text.h"
#include "msgbase/board_file.h"
#include "msgbase/header_file.h"
#include "msgbase/reply_map.h"

struct BrokenCounts {
    long long partialRecords = 0;   // a record cut short at the end of MCONF.DAT or M####.HDR
    long long textsOutsideFile = 0; // a text range that is not all inside M####.TXT
    long long fieldsWithoutNul = 0; // a sender, addressee or subject that fills its field
};

struct ExportConference {
    int number = 0;
    std::string name;
    std::int32_t highNumber = 0;
    int recordCount = 0;
};

// The conferences of MCONF.DAT in order, or only those `wanted`; a wanted number the file does
// not hold is refused with a FileError naming MCONF.DAT.
std::vector<ExportConference> readExportConferences(const BoardDirectory& board,
                                                    const std::vector<int>& wanted,
                                                    BrokenCounts& broken);

// A conference's header records, one after another, read in blocks of many.
struct RecordScan {
    HeaderFile headers;
    std::string block{};
    int blockFirst = 0; // the index of the block's first record; 0 before the first read
    int blockRecords = 0;
};

RecordScan openRecordScan(const BoardDirectory& board, int conferenceNumber);
// A scan of its own over the same header file, for another thread.
RecordScan sameRecordScan(const RecordScan& scan);
// Record `index` (from 1); records are asked for in ascending order for the blocks to serve.
MessageHeader scanRecord(RecordScan& scan, int index);

// The reply map of records 1 to `recordCount`, the count the conference was listed with, which
// Message-IDs, reply links and the replies of a message are made from: a record the file no
// longer holds (the board cut it short since) is mapped as an all-zero record, so every record
// the export walks has its place in the map. Numbers only, never texts, so a conference of any
// size costs a few bytes a message.
ReplyMap readConferenceMap(RecordScan& scan, int recordCount);

// A conference's text file and one message's text in it.
struct TextFile {
    BoardFile file;
    std::int64_t length = 0;
};
TextFile openTextFile(const BoardDirectory& board, int conferenceNumber);
// The same text file, for a reader on another thread.
TextFile sameTextFile(const TextFile& text);

struct TextRange {
    std::int64_t begin = 0;
    std::int64_t end = 0;     // the part of the header's range inside the file
    bool outsideFile = false; // the header's range reaches outside the file
};
TextRange textRangeOf(const MessageHeader& header, std::int64_t fileLength);

// Texts up to this size are read whole; a longer one is read and handed on in pieces of it, so a
// text of any length costs no more memory than this.
inline constexpr std::int64_t textPieceSize = 1 << 20;

// One message's text: its range, and its bytes when it is short enough to be read whole. The
// buffers keep their storage from message to message.
struct MessageText {
    TextRange range;
    bool whole = false;
    std::string_view wholeText; // the whole text, when `whole`: in `bytes` or in `window`
    std::string bytes;
    std::string piece; // a piece of a longer one
    // A board appends its texts one after another, so a walk in record order reads short texts
    // that follow each other a window at a time, not a read each. Read ahead only while the
    // texts go on forwards from the last one, so a board of texts in any other order costs no
    // more than a read each.
    std::string window;
    std::int64_t windowBegin = 0;
    std::int64_t lastEnd = -1; // where the text loaded before ended
};

void loadMessageText(const TextFile& text, const MessageHeader& header, MessageText& message);

// Hands the text to `piece` in order; a file cut short meanwhile ends it early. Gives the number
// of bytes handed on.
std::int64_t forEachTextPiece(const TextFile& text, MessageText& message,
                              const std::function<void(std::string_view)>& piece);

// messageMatches over a text of any length: a longer one is searched piece by piece, each
// carrying the end of the one before it, so a match across two pieces is found too. As in the
// reader, the bytes after the text's last CR are not searched, though the pages keep them.
bool messageFound(const FindText& find, const MessageHeader& header, const TextFile& text,
                  MessageText& message);

// The fields without NUL of a record.
int fieldsWithoutNul(const MessageHeader& header);
// What is broken about a record, by name, for the JSON's "broken".
std::vector<std::string> brokenNames(const MessageHeader& header, const TextRange& range);
