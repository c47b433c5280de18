// The maildir format: a maildir per conference, DEST/M0001, a file per message in its cur/
// (export/maildir_folder.h), named by its record (formats/maildir_names.h), with the mbox's
// header and body but no "From " line and no quoting.
//
// A message has one file in its maildir. Its seen flag is the board's received flag; any other
// flag a mail reader gave an earlier file of the message (flagged, replied) goes over to the new
// one, and the earlier file, once the new one is in place, goes. An update (--update) writes only
// what changed: a message whose file already holds its bytes is left as it is, its name and time
// of change included, and the files of messages this export does not write, gone from the board
// or not chosen, are removed.
#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <optional>

#include "export/conference_mail.h"
#include "export/conference_threads.h"
#include "export/conference_walk.h"
#include "export/maildir_folder.h"
#include "export/message_ids.h"
#include "formats/mbox_message.h"
#include "formats/same_bytes_file.h"
#include "msgbase/file_error.h"

namespace {

constexpr std::size_t largePiece = 1 << 20;

// The earlier files of one message: a stretch of the conference's list.
struct EarlierFiles {
    std::vector<MaildirFile>::const_iterator begin, end;
};

// What a conference's messages are written through: its maildir, the earlier files there, and
// the bytes of the message being written on their way, compared with an earlier file while they
// match it and written from the first difference.
struct ConferenceMaildir {
    const ExportRun& run;
    const ExportConference& conference;
    Maildir maildir;
    std::vector<MaildirFile> earlier{};
    std::size_t nextEarlier = 0; // the first earlier file of a record not yet come to
    std::string pending{};
    SameBytesCheck check{};
    bool comparing = false;
    MaildirDelivery delivery{};
    bool delivering = false;
    long long unchanged = 0; // messages an update left as they were
    long long removed = 0;   // files
};

std::string fileName(const ConferenceMaildir& folder, int record, MaildirFlags flags) {
    return maildirName(folder.conference.number, record, flags);
}

// The earlier files of `record`; the walk comes to the records in order.
EarlierFiles earlierFilesOf(ConferenceMaildir& folder, int record) {
    auto begin = folder.earlier.cbegin() + static_cast<std::ptrdiff_t>(folder.nextEarlier);
    auto end = begin;
    while (end != folder.earlier.cend() && end->record <= record)
        ++end;
    folder.nextEarlier = static_cast<std::size_t>(end - folder.earlier.cbegin());
    return {begin, end};
}

// Removes the files but the one of the flags `kept`, if any.
void removeFiles(ConferenceMaildir& folder, EarlierFiles files,
                 std::optional<MaildirFlags> kept = std::nullopt) {
    for (auto file = files.begin; file != files.end; ++file)
        if (file->flags != kept &&
            removeMaildirFile(folder.maildir, fileName(folder, file->record, file->flags)))
            ++folder.removed;
}

void startDelivery(ConferenceMaildir& folder, int record) {
    beginDelivery(folder.maildir, maildirStem(folder.conference.number, record), folder.delivery);
    folder.delivering = true;
    // The bytes that matched the earlier file are its own: they are copied from it.
    if (folder.comparing && !forMatchedBytes(folder.check, [&](std::string_view piece) {
            appendDelivery(folder.delivery, piece);
        }))
        throwFileError(folder.maildir.cur.path, errno);
}

void sendPending(ConferenceMaildir& folder, int record) {
    if (folder.comparing && !folder.delivering && compareSameBytes(folder.check, folder.pending)) {
        folder.pending.clear();
        return;
    }
    if (!folder.delivering) startDelivery(folder, record);
    appendDelivery(folder.delivery, folder.pending);
    folder.pending.clear();
}

// Writes the message unless an update finds it as it is. Gives the text's bytes.
std::int64_t writeMessage(ConferenceMaildir& folder, const ChosenMessage& chosen,
                          const SharedWork& work) {
    int record = chosen.record;
    EarlierFiles files = earlierFilesOf(folder, record);
    MaildirFlags readerFlags = files.begin == files.end ? 0 : files.begin->flags & ~seenFlag;
    MaildirFlags flags =
        readerFlags | ((chosen.header.statusFlags & receivedFlag) != 0 ? seenFlag : 0);

    // An update compares with the earlier file of the same flags, or else with the first.
    folder.comparing = false;
    folder.delivering = false;
    MaildirFlags compared = flags;
    if (folder.run.options.update && files.begin != files.end) {
        auto same = std::find_if(files.begin, files.end,
                                 [&](const MaildirFile& file) { return file.flags == flags; });
        compared = same != files.end ? same->flags : files.begin->flags;
        folder.comparing = beginSameBytesCheck(folder.maildir.cur.descriptor,
                                               fileName(folder, record, compared), folder.check);
    }

    folder.pending.clear();
    appendMailHeader(folder.pending, conferenceMail(folder.run, folder.conference, chosen));
    MboxBody body{false};
    std::int64_t bytes = forEachTextPiece(chosen.text, chosen.message, [&](std::string_view piece) {
        appendMboxBody(folder.pending, body, piece);
        if (folder.pending.size() < largePiece) return;
        checkGoing(work);
        sendPending(folder, record);
    });
    finishMboxBody(folder.pending, body);
    sendPending(folder, record);

    if (folder.comparing && !folder.delivering && endSameBytesCheck(folder.check)) {
        removeFiles(folder, files, compared); // duplicates of the one left as it is
        ++folder.unchanged;
        return bytes;
    }
    if (!folder.delivering) startDelivery(folder, record);
    deliver(folder.maildir, folder.delivery, fileName(folder, record, flags));
    removeFiles(folder, files, flags);
    return bytes;
}

void exportConference(const ExportRun& run, const ExportDirectory& destination,
                      const ExportConference& conference, ExportSummary& summary,
                      SharedWork& work) {
    ConferenceWalk walk =
        openConferenceWalk(run, conference, ReplyMapNeed::needed, {.shared = &work});
    ConferenceMaildir folder{run, conference,
                             prepareMaildir(destination, conferenceStem(conference.number))};
    folder.earlier = listMaildirFiles(folder.maildir, conference.number);
    forEachChosenMessage(
        walk, summary,
        [&](const ChosenMessage& chosen) { return writeMessage(folder, chosen, work); },
        [&](int record) {
            EarlierFiles files = earlierFilesOf(folder, record);
            if (run.options.update) removeFiles(folder, files);
        });
    // Files of records past the conference's end: messages the board no longer holds.
    if (run.options.update) removeFiles(folder, earlierFilesOf(folder, INT32_MAX));
    summary.unchanged = folder.unchanged;
    summary.removed = folder.removed;
}

} // namespace

void exportMaildir(const ExportRun& run, const std::vector<ExportConference>& conferences,
                   ExportSummary& summary, Progress& progress) {
    ExportDirectory destination = prepareDirectory(run.options.destination);
    summary.update = run.options.update;
    exportSideBySide(conferences.size(), summary, progress,
                     [&](std::size_t at, ExportSummary& counted, SharedWork& work) {
                         exportConference(run, destination, conferences[at], counted, work);
                     });
}
