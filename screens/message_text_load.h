#pragma once
// Reading a message's text for the reader. Most texts are read in one go; one that runs to tens
// of megabytes (a text range a broken header stretches over a huge file) is read and split into
// lines in pieces, so the user sees how far it has got and can stop it.
#include <optional>

#include "msgbase/header_file.h"
#include "msgbase/message_text.h"
#include "msgbase/work_progress.h"

// Long work on a text goes in pieces of this many bytes, its progress told between them.
inline constexpr std::int64_t textPieceBytes = std::int64_t{8} << 20;

// Texts above this are read in pieces under a notice.
inline constexpr std::int64_t longTextBytes = std::int64_t{64} << 20;

// The text of the message `header` describes, in the open conference; a long one tells
// `progress` of each piece in bytes. Nothing when `progress` stopped it. A text that cannot be
// held in memory is a FileError of the text file, as any other failure to read it.
std::optional<MessageLines> loadMessageText(const BoardDirectory& board, int conferenceNumber,
                                            const MessageHeader& header,
                                            const WorkProgressFn& progress);
