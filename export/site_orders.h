#pragma once
// The orders of a conference's messages that its indexes list them in, beside the record order:
// by date and by sender. Only numbers are held, a key of 8 bytes and the record a message, never
// a name or a stamp, so an order costs a few bytes a message however long the names; what a key
// cannot settle is settled by reading the records again.
#include <cstdint>
#include <string_view>
#include <vector>

#include "msgbase/header_file.h"

struct KeyedRecord {
    std::uint64_t key = 0;
    std::int32_t record = 0;
};

// The date a stamp names, as a number that sorts as the dates do; a stamp that names none
// (formats/date_stamp.h) sorts after every date.
std::uint64_t dateKey(std::string_view stamp);

// The records in the order of their keys, those of one key in record order.
std::vector<std::int32_t> recordsByKey(std::vector<KeyedRecord> keyed);

// The first 8 bytes of a sender's name (its value up to the NUL) folded for case, as a key: a
// name sorts by its folded bytes in the code page's order, a shorter name before a longer one it
// starts.
std::uint64_t senderKey(std::string_view name);

struct SenderOrder {
    std::vector<std::int32_t> records;
    // By position in `records`: the message's sender is not the one before it (folded for case).
    std::vector<bool> startsGroup;
};

// The records in the order of their senders' names folded for case, those of one name in record
// order, from their senderKey; records whose keys tie while their names may go on are read
// again from `headers` for the next 8 bytes, and so on to the names' ends.
SenderOrder recordsBySender(const HeaderFile& headers, std::vector<KeyedRecord> keyed);
