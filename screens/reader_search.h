#pragma once
// The reader's searches for another message along the same subject or the same thread, through
// the open header file.
// The searches of the index in memory (marks, numbers) are in screens/open_conference.h.
#include <cstdint>
#include <string>

#include "msgbase/header_file.h"
#include "screens/open_conference.h"

// The first record after `fromIndex` (forward, up to `count`) or before it (backward, down to 1)
// whose subject value equals `subject` byte for byte. A record the file no longer holds counts
// as an all-zero record, as readHeader reads it.
int findSameSubject(const HeaderFile& headers, int count, int fromIndex, SearchDirection direction,
                    const std::string& subject);

// The record of the message one replies to, found by its number as the goto key finds one: the
// first record that carries `replyTo`; 0 for a message that replies to none (0) or when no record
// carries it.
int findMessageReplied(const MessageIndex& index, std::int32_t replyTo);

// The first record after `fromIndex`, up to `count`, that replies to message `number`. Number 0
// stands for no message, so nothing replies to it. A record the file no longer holds replies to
// none, as readHeader reads it.
int findFirstReply(const HeaderFile& headers, int count, int fromIndex, std::int32_t number);
