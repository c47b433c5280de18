#pragma once
// Header records held in memory in few bytes each, for the site's lists, which draw their rows in
// orders of their own and would otherwise read each row's record again: the fields' values up to
// their NUL and the numbers, some 40 bytes a message of a board's usual names where a record is
// 1,024. What comes back draws as the record does: the same values, numbers and stamp.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "msgbase/header_file.h"

struct HeldHeaders {
    std::string bytes;
    std::vector<std::uint32_t> starts; // where each header's bytes start, in the order held
};

void holdHeader(HeldHeaders& held, const MessageHeader& header);
// The header held `index`th.
MessageHeader heldHeader(const HeldHeaders& held, std::size_t index);
