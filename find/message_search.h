#pragma once
// Finding the messages a text is in, over a conference's own files as the board keeps them. The
// header file is read in blocks of records; each record's sender, addressee and subject are
// searched where they lie in the block, and its text where it lies in the text file, which is
// read through a window of large blocks: the text ranges of a block of records are taken in the
// order they lie in the file, so a board whose texts follow one another is read once, straight
// through, whatever the number of messages. Each record's range is searched for it alone, so
// the work is what the records name (find/search_work.h), and the caller hears how far it has
// got every few mebibytes of it, inside a long range too: however the records overlap or how
// long their ranges, the search can be stopped at once.
//
// Broken files are read as the reader reads them: a text range is cut to the part of it that
// lies in the text file, a missing file is empty, a header file's partial last record is no
// record. The files are only read.
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "find/find_text.h"
#include "find/search_work.h"
#include "msgbase/board_directory.h"

// How far a search has got.
struct SearchProgress {
    int conferenceNumber = 0;  // the conference being searched
    std::int64_t workDone = 0; // of the records searched so far, as search_work.h counts it
    std::size_t found = 0;
};

// Called every few mebibytes read or searched, and at the end of every block of records and of
// every conference; false stops the search where it is.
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

// Which way a search or a step goes: towards the last record or towards the first.
enum class SearchDirection { forward, backward };

// The first record, going from `first` to `last` in `order` (first <= last forward, first >=
// last backward, both from 1 to the header file's records), that holds the text; 0 when none
// does, nothing when the progress function stopped the search. The work done counts from 0 at
// `first`.
std::optional<int> findInConference(const BoardDirectory& board, int conferenceNumber, int first,
                                    int last, SearchDirection order, const FindText& find,
                                    const SearchProgressFn& progress);
