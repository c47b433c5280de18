/*
 * Writes the marked messages one after another into a single file. saveUnderTypedName asks for the
 * name, runs the writer given to it and puts the file in place only when that answers 0.
 */
#include "screens/save_marked.h"

#include <optional>

#include "console/screen_kit.h"
#include "formats/saved_message.h"
#include "screens/message_read.h"
#include "screens/save_message.h"
#include "screens/text_work.h"

namespace {

std::optional<int> writeMarkedMessages(Console& console, const BoardDirectory& board,
                                       OpenConference& conference, ReplacingFile& file) {
    const MessageIndex& index = conference.index;
    // The search begins after the record given, so starting from 0 takes in record 1; an answer of
    // 0 ends the loop.
    for (int at = findMarked(index, 0, SearchDirection::forward); at != 0;
         at = findMarked(index, at, SearchDirection::forward)) {
        TextWork work = startTextWork(console, 1);
        std::optional<ShownMessage> message =
            readShownMessage(board, conference, at, progressOnNotice(console, work));
        // Ended before the result is looked at, so a stopped read passes here too.
        endTextWork(console, work);
        if (!message) return std::nullopt;
        int error = appendReplacing(
            file, formatSavedMessage(*message, index.conferenceName, index.highestNumberText));
        if (error != 0) return error;
    }
    return 0;
}

} // namespace

void saveMarkedMessages(Console& console, const BoardDirectory& board, OpenConference& conference) {
    // Checked before the name is asked for, or a file with no message in it would be made.
    if (findMarked(conference.index, 0, SearchDirection::forward) == 0) {
        beep(console);
        return;
    }
    saveUnderTypedName(console, board, [&](ReplacingFile& file) {
        return writeMarkedMessages(console, board, conference, file);
    });
}
