/*
 * Opens a conference's files and walks its records from 1 to the listed count, handing each kept
 * message to the format's callback. One MessageText serves the whole walk, so the text a callback
 * receives is valid only during its call. countWork reports to whichever of the two counts in
 * WorkCount is set.
 */
#include "export/conference_walk.h"

void countWork(const WorkCount& count, long long messages, std::int64_t bytes) {
    if (count.progress != nullptr) noteProgress(*count.progress, messages, bytes);
    if (count.shared != nullptr) {
        count.shared->messages += messages;
        count.shared->bytes += bytes;
    }
}

// The result refers to `run` and `conference`, which must outlive it.
ConferenceWalk openConferenceWalk(const ExportRun& run, const ExportConference& conference,
                                  ReplyMapNeed need, WorkCount count) {
    RecordScan scan = openRecordScan(run.messageBaseDir, conference.number);
    ReplyMap replies;
    if (need == ReplyMapNeed::needed) replies = readConferenceMap(scan, conference.recordCount);
    TextFile text = openTextFile(run.messageBaseDir, conference.number);
    return {run, conference, count, std::move(scan), std::move(replies), std::move(text)};
}

void forEachChosenMessage(ConferenceWalk& walk, ExportSummary& summary, const WriteChosen& write,
                          const PassOver& passOver) {
    MessageText message;
    for (int record = 1; record <= walk.conference.recordCount; ++record) {
        if (walk.count.shared != nullptr) checkGoing(*walk.count.shared);
        MessageHeader header = scanRecord(walk.scan, record);
        loadMessageText(walk.text, header, message);
        if (!isChosen(walk.run, header, walk.text, message)) {
            if (passOver) passOver(record);
            // A record passed over counts its whole text range as work, so the progress line moves
            // on even when nothing is kept.
            countWork(walk.count, 0, headerRecordSize + message.range.end - message.range.begin);
            continue;
        }
        countMessage(summary, header, message.range);
        std::int64_t bytes = write({record, header, walk.text, message, walk.replies});
        countWork(walk.count, 1, headerRecordSize + bytes);
    }
}
