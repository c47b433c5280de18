#pragma once
// Alt-S in the reader: the message on screen, with a header block, into NAME.OMR in the current
// directory. A save that cannot be made is reported in a notice and the reader carries on: the
// program never ends over it, and an earlier file of that name is left as it was.
#include <optional>
#include <string>

#include "console/page.h"
#include "screens/open_conference.h"
#include "screens/reader_screen.h"

// The saved file's bytes: CR LF line ends, the tags, the header lines and every text line as the
// reader holds them.
std::string formatSavedMessage(const MessageView& view, const std::string& conferenceName,
                               const std::string& highestNumberText);

// Why a typed name cannot be used, or nothing when it can. Control characters are refused: an
// extended key typed into the field leaves a byte 0 in it, which would cut the name short.
std::optional<std::string> refuseFileName(const std::string& typed);

// Asks for the name over the reader (page 2), writes the file, and returns with page 2 shown.
void saveMessage(Console& console, const MessageView& view, const MessageIndex& index);
