/*
 * Collects a conference's reply map block by block under the caller's progress function, which can
 * end the read early.
 */
#include "screens/message_index_load.h"

#include <string>

#include "screens/long_work.h"

void showLoadingNotice(Console& console) {
    showLongWorkNotice(console, "Loading Header Information", 27);
}

std::optional<ReplyMap> readConferenceNumbers(const HeaderFile& headers,
                                              const WorkProgressFn& progress) {
    int count = headerCount(headers);
    ReplyMap map;
    std::string block;
    while (map.count() < count) {
        readReplyMapBlock(headers, count, map, block);
        // Told after the block is in the map; a stop discards what was read so far.
        if (!progress(map.count(), count)) return std::nullopt;
    }
    return map;
}
