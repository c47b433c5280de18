#pragma once
// The plain-text description of a message base that veyomr-mkbase turns into the board's files.
// A person writes it by hand, so every mistake is reported with its line number instead of being
// written into the base.
//
//     config  dir=""  update=Y
//     conference "General chat"  high=120  lastread=100
//       message 101
//         from: Dana Whitlock
//         to: All
//         subject: Modem init strings
//         date: 12-22-26 14:30
//         reply: 100
//         flags: echoed private
//         text:
//         | line one
//         | line two
//
// Lines starting with '#' are comments. `text:` alone opens a block of '|' lines, each stored as
// its bytes after "| " and a CR; `text: "..."` stores exactly the quoted bytes. Values take the
// escapes \xNN, \r, \n, \t, \0, \\ and \"; bytes above 127 must be written as \xNN (the base is
// code page 437, the description usually is not). Lines starting with `raw` break the format on
// purpose for fixtures: see parseRawLine in base_description.cpp.
#include <optional>
#include <string>
#include <string_view>

#include "tools/base_builder.h"

struct DescriptionError {
    int line = 0; // counted from 1
    std::string reason;
};

struct ParsedDescription {
    BaseSpec base;
    std::optional<DescriptionError> error; // set: base is incomplete and must not be written
};

ParsedDescription parseBaseDescription(std::string_view text);
