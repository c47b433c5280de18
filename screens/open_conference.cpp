/*
 * Builds an OpenConference in two steps and later stores how far it was read. openConference fills
 * in the file, name and starting pointer; withIndexLoaded takes that value over and adds the
 * numbers, with mark vectors of the same length, which findMarked relies on.
 * writeConferencePointer passes on highestRead as the reader has raised it.
 */
#include "screens/open_conference.h"

#include <utility>

#include "console/number_field.h"
#include "msgbase/conference_file.h"
#include "msgbase/file_names.h"
#include "msgbase/last_read.h"
#include "screens/long_work.h"
#include "screens/message_index_load.h"

int findMarked(const MessageIndex& index, int fromIndex, SearchDirection direction) {
    int step = direction == SearchDirection::forward ? 1 : -1;
    // Stepping before the first test leaves out fromIndex itself; backward from record 1 starts at
    // 0 and ends at once.
    for (int i = fromIndex + step; i >= 1 && i <= index.count(); i += step)
        if (index.selectMarks[static_cast<std::size_t>(i - 1)] == selectMarkCharacter) return i;
    return 0;
}

OpenConference openConference(const BoardDirectory& board, HeaderFile headers, int number,
                              std::int32_t lastRead) {
    OpenConference conference;
    conference.headers = std::move(headers);
    conference.highestRead = lastRead;
    MessageIndex& index = conference.index;
    index.conferenceNumber = number;
    index.conferenceNumberText = conferenceNumberText(number);
    ConferenceFile conferences = openConferenceFile(board);
    index.conferenceName = readConferenceRecord(conferences, number).name;
    return conference;
}

std::optional<OpenConference> withIndexLoaded(Console& console, OpenConference conference) {
    showLoadingNotice(console);
    LongWork work = startLongWork(console);
    std::optional<ReplyMap> numbers =
        readConferenceNumbers(conference.headers, progressOnNotice(console, work));
    // Closed before the result is tested, so a stopped load removes the notice too.
    closeOverlay(console);
    if (!numbers) return std::nullopt;
    giveBackTypedKeys(console, work);
    MessageIndex& index = conference.index;
    index.replyMap = std::move(*numbers);
    auto count = static_cast<std::size_t>(index.count());
    index.readMarks.assign(count, noMark);
    index.selectMarks.assign(count, noMark);
    // back() needs at least one element, so an empty conference gets an empty text.
    index.highestNumberText =
        count == 0 ? std::string() : rightAligned(index.replyMap.numbers.back(), 6);
    conference.position = positionOfIndex(index.count(), 1);
    return conference;
}

void writeConferencePointer(const BoardContext& board, ShownThisRun& shown,
                            const OpenConference& conference) {
    // Noted first, so the run still knows the pointer if the write throws.
    noteShown(shown, conference.index.conferenceNumber, conference.highestRead);
    writeLastRead(board.directory, conference.index.conferenceNumber, conference.highestRead,
                  board.updateLastRead);
}
