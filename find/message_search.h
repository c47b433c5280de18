#pragma once
// Finding the messages a text is in, over a conference's own files as the board keeps them. The
// header file is read in blocks of records; each record's sender, addressee and subject are
// searched where they lie in the block, and its text where it lies in the text file, which is
// read through a window of large blocks: the text ranges of a block of records are taken in the
// order they lie in the file, so a board whose texts follow one another is read once, straight
// through, whatever the number of messages.
//
// Broken files are read as the reader reads them: a text range is cut to the part of it that
// lies in the text file, a missing file is empty, a header file's partial last record is no
// record. The files are only read.
#include <cstdint>
#include <functional>
#include <vector>

#include "find/find_text.h"
#include "msgbase/board_directory.h"

// How far a search has got, handed to the caller between blocks.
struct SearchProgress {
    int conferenceNumber = 0; // the conference being searched
    std::int64_t bytesDone = 0;
    std::int64_t bytesTotal = 0; // of the header and text files being searched
    std::size_t found = 0;
};

// Called between blocks; false stops the search where it is.
using SearchProgressFn = std::function<bool(const SearchProgress&)>;

struct FoundMessage {
    int conferenceNumber = 0;
    int recordIndex = 0;
    bool operator==(const FoundMessage&) const = default;
};

struct BoardSearch {
    std::vector<FoundMessage> found; // in conference order, then record order
    bool stopped = false;            // the progress function stopped it before the end
};

// Every message of conferences 1 to conferenceCount that holds the text.
BoardSearch findInBoard(const BoardDirectory& board, int conferenceCount, const FindText& find,
                        const SearchProgressFn& progress);

enum class SearchOrder { forward, backward };

// The first record, going from `first` to `last` in `order` (first <= last forward, first >=
// last backward, both from 1 to the header file's records), that holds the text; 0 when none
// does or when the progress function stopped the search (then `stopped` is set).
int findInConference(const BoardDirectory& board, int conferenceNumber, int first, int last,
                     SearchOrder order, const FindText& find, const SearchProgressFn& progress,
                     bool& stopped);
