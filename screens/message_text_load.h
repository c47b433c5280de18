#pragma once
// Reading a message's text for the reader. Most texts are read in one go; one that runs to tens
// of megabytes (a text range a broken header stretches over a huge file) is read and split into
// lines in pieces, so the user sees how far it has got and can stop it.
#include <optional>

#include "console/page.h"
#include "msgbase/header_file.h"
#include "msgbase/message_text.h"
#include "screens/text_work.h"

// Texts above this are read in pieces under a notice.
inline constexpr std::int64_t longTextBytes = std::int64_t{64} << 20;

// The text of the message `header` describes, in the open conference, as one part of `work`,
// which goes on to its next part. Nothing when the user stopped a long read with Esc. A text
// that cannot be held in memory is a FileError of the text file, as any other failure to read
// it.
std::optional<MessageLines> loadMessageText(Console& console, const BoardDirectory& board,
                                            int conferenceNumber, const MessageHeader& header,
                                            TextWork& work);
