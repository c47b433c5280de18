#pragma once
// The reader's searches for another message: along the same subject through the open header file,
// along the marked messages and by number in memory. Each gives the record index found, or 0.
#include <cstdint>
#include <string>

#include "msgbase/header_file.h"
#include "screens/open_conference.h"

enum class SearchDirection { forward, backward };

// The first record after `fromIndex` (forward, up to `count`) or before it (backward, down to 1)
// whose subject value equals `subject` byte for byte. A record the file no longer holds counts
// as an all-zero record, as readHeader reads it.
int findSameSubject(const HeaderFile& headers, int count, int fromIndex, SearchDirection direction,
                    const std::string& subject);

// The first record after or before `fromIndex` marked for reading.
int findMarked(const MessageIndex& index, int fromIndex, SearchDirection direction);

// The first record, from 1 up, whose message number is `number`.
int findMessageNumber(const MessageIndex& index, long number);
