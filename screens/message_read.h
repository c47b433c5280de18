#pragma once
// Reading one record as the reader shows it: the reader's own opening of a message and the
// message list's save of the marked messages both come through here, so a saved message is
// always the one the reader would show.
#include <optional>

#include "console/page.h"
#include "formats/saved_message.h"
#include "screens/open_conference.h"
#include "screens/run_state.h"
#include "screens/text_work.h"

// Record `index`: its status byte first, then the record, each through a fresh open of the
// conference's header file, which stays open; then its text. A text too long to read at once is
// read under a notice that shows how far it has got; nothing comes back when the user stopped it
// with Esc, and the screen is then as it was. A record the file no longer holds reads as all
// zeros: message 0, empty fields, no text.
std::optional<ShownMessage> readShownMessage(Console& console, const RunState& state,
                                             OpenConference& conference, int index);

// The same as the first part of `work`, which goes on to its next part and is left open for the
// caller's own work on the text.
std::optional<ShownMessage> readShownMessage(Console& console, const RunState& state,
                                             OpenConference& conference, int index, TextWork& work);
