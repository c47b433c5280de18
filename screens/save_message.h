#pragma once
// Saving to NAME.OMR in the current directory, the name typed into the "Filename:" box: Alt-S in
// the reader saves the message on screen, "s" in the message list every marked message. A save
// that cannot be made is reported in a notice and the screen carries on: the program never ends
// over it, and an earlier file of that name is left as it was.
#include <functional>
#include <optional>

#include "console/page.h"
#include "formats/replacing_file.h"
#include "screens/open_conference.h"
#include "screens/reader_screen.h"

// Asks for the name over the screen shown and makes the file whole from what `write` appends to
// it, or not at all; returns with that screen shown again. `write` answers 0 when all is written,
// the errno of a failed write, or nothing when the user stopped it: then nothing is saved. A name
// that reaches into the board's directory through a link is refused.
void saveUnderTypedName(Console& console, const BoardDirectory& board,
                        const std::function<std::optional<int>(ReplacingFile&)>& write);

// Asks for the name over the reader, writes the file, and returns with the reader shown.
void saveMessage(Console& console, const BoardDirectory& board, const MessageView& view,
                 const MessageIndex& index);
