#pragma once
// Reading one record as the reader shows it: the reader's own opening of a message and the
// message list's save of the marked messages both come through here, so a saved message is
// always the one the reader would show.
#include <optional>

#include "formats/saved_message.h"
#include "msgbase/work_progress.h"
#include "screens/open_conference.h"

// Record `index`: its status byte first, then the record, each through a fresh open of the
// conference's header file, which stays open; then its text, a long one telling `progress` how
// far it has got. Nothing when `progress` stopped it. A record the file no longer holds reads as
// all zeros: message 0, empty fields, no text.
std::optional<ShownMessage> readShownMessage(const BoardDirectory& board,
                                             OpenConference& conference, int index,
                                             const WorkProgressFn& progress);
