#include "screens/visited_conferences.h"

#include <utility>

#include "console/number_field.h"
#include "msgbase/last_read.h"

namespace {

// Records the file no longer holds are kept as the list keeps them: number 0, no marks.
void coverRecord(MessageIndex& index, int recordIndex) {
    if (index.count() >= recordIndex) return;
    auto count = static_cast<std::size_t>(recordIndex);
    extendReplyMap(index.replyMap, recordIndex);
    index.readMarks.resize(count, noMark);
    index.selectMarks.resize(count, noMark);
}

} // namespace

std::optional<OpenConference*> visitConference(Console& console, const BoardDirectory& board,
                                               BoardVisits& visits, int conferenceNumber,
                                               int recordIndex) {
    auto known = visits.open.find(conferenceNumber);
    if (known != visits.open.end()) {
        coverRecord(known->second->index, recordIndex);
        return known->second.get();
    }
    std::optional<OpenConference> loaded =
        withIndexLoaded(console, openConference(board, openHeaderFile(board, conferenceNumber),
                                                conferenceNumber, 0));
    if (!loaded) return std::nullopt;
    loaded->highestRead = readLastRead(board, conferenceNumber, visits.conferenceCount);
    MessageIndex& index = loaded->index;
    coverRecord(index, recordIndex);
    if (index.highestNumberText.empty()) index.highestNumberText = rightAligned(0, 6);
    auto opened = std::make_unique<OpenConference>(std::move(*loaded));
    return visits.open.emplace(conferenceNumber, std::move(opened)).first->second.get();
}

void closeVisitedFiles(BoardVisits& visits) {
    for (auto& [number, conference] : visits.open)
        closeHeaderFile(conference->headers);
}
