#pragma once
// Reading a conference's message numbers for its index, and the notice the load is shown under.
#include <cstdint>
#include <optional>
#include <vector>

#include "console/page.h"
#include "msgbase/header_file.h"
#include "msgbase/work_progress.h"

// Draws the loading notice on an overlay over what is shown and sends it to the terminal before
// any record is read.
void showLoadingNotice(Console& console);

// Every record's number in file order, read in large blocks, `progress` told of each block in
// records. A record the file no longer holds (cut short since it was opened) reads as 0. Nothing
// when `progress` stopped the read.
std::optional<std::vector<std::int32_t>> readMessageNumbers(const HeaderFile& headers,
                                                            const WorkProgressFn& progress);
