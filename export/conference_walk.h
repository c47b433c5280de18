#pragma once
// One walk over a conference's records in record order, for the formats that write each message
// as it is read (mbox, maildir, JSON Lines, SQLite): each record's header and text read, the
// search asked whether it keeps the message, a message kept counted in the summary and handed to
// the format, and the work of every record, kept or not, counted for the progress line.
#include <cstdint>
#include <functional>

#include "export/board_walk.h"
#include "export/conference_threads.h"
#include "export/export_run.h"
#include "export/progress.h"

// Where a walk counts the work done: the progress line itself, or, on a thread writing
// conferences side by side, the counts the calling thread draws the line from. A walk counted
// there also checks before each record that its thread is to go on.
struct WorkCount {
    Progress* progress = nullptr;
    SharedWork* shared = nullptr;
};

// `bytes` of the work done, and `messages` more written.
void countWork(const WorkCount& count, long long messages, std::int64_t bytes);

// Whether a format says what a message answers, which costs a read of the header file first.
enum class ReplyMapNeed { notNeeded, needed };

// A conference's files open for a walk. Opened apart from the walk itself, so a format makes
// files of its own for the conference only once the board's have opened.
struct ConferenceWalk {
    const ExportRun& run;
    const ExportConference& conference;
    WorkCount count;
    RecordScan scan;
    ReplyMap replies; // empty unless needed
    TextFile text;
};

ConferenceWalk openConferenceWalk(const ExportRun& run, const ExportConference& conference,
                                  ReplyMapNeed need, WorkCount count);

// A message the search kept, as the walk hands it to the format.
struct ChosenMessage {
    int record = 0;
    const MessageHeader& header;
    const TextFile& text;
    MessageText& message;
    const ReplyMap& replies;
};

// Writes a message kept; gives the bytes of its text handed on (forEachTextPiece).
using WriteChosen = std::function<std::int64_t(const ChosenMessage&)>;
// What a format does about a record the search passed over.
using PassOver = std::function<void(int record)>;

void forEachChosenMessage(ConferenceWalk& walk, ExportSummary& summary, const WriteChosen& write,
                          const PassOver& passOver = nullptr);
