#pragma once
// The reader's search for another message along the same subject, through the open header file.
// The searches of the index in memory are in screens/open_conference.h (marks) and
// msgbase/reply_map.h (numbers and replies).
#include <string>

#include "msgbase/header_file.h"
#include "screens/open_conference.h"

// The first record after `fromIndex` (forward, up to `count`) or before it (backward, down to 1)
// whose subject value equals `subject` byte for byte. A record the file no longer holds counts
// as an all-zero record, as readHeader reads it.
int findSameSubject(const HeaderFile& headers, int count, int fromIndex, SearchDirection direction,
                    const std::string& subject);
