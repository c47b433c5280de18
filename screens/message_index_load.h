#pragma once
// Reading a conference's numbers for its index, and the notice the load is shown under.
#include <optional>

#include "console/page.h"
#include "msgbase/header_file.h"
#include "msgbase/reply_map.h"
#include "msgbase/work_progress.h"

// Draws the loading notice on an overlay over what is shown and sends it to the terminal before
// any record is read.
void showLoadingNotice(Console& console);

// Every record's number and reply number in file order, read in large blocks, `progress` told of
// each block in records. A record the file no longer holds (cut short since it was opened) reads
// as an all-zero record. Nothing when `progress` stopped the read.
std::optional<ReplyMap> readConferenceNumbers(const HeaderFile& headers,
                                              const WorkProgressFn& progress);
