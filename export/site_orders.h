#pragma once
// The orders of a conference's messages that its indexes list them in, beside the record order:
// by date and by sender. Only numbers are held, a key of 8 bytes (16 for a sender) and the record
// a message, never a name or a stamp, so an order costs a few bytes a message however long the
// names; what the keys cannot settle is settled by reading the records again.
#include <cstdint>
#include <string_view>
#include <vector>

#include "msgbase/header_file.h"

struct KeyedRecord {
    std::uint64_t key = 0;
    std::int32_t record = 0;
    // A sender's: the key of the name's next 8 bytes, which settles names that share their first
    // 8 bytes (a board's "Sysop" and "Sysop Two") without reading their records again.
    std::uint64_t next = 0;
};

// The date a stamp names, as a number that sorts as the dates do; a stamp that names none
// (formats/date_stamp.h) sorts after every date.
std::uint64_t dateKey(std::string_view stamp);

// The records in the order of their keys, those of one key in record order.
std::vector<std::int32_t> recordsByKey(std::vector<KeyedRecord> keyed);

// A sender's name (its value up to the NUL) folded for case as keys of its first 16 bytes: a
// name sorts by its folded bytes in the code page's order, a shorter name before a longer one it
// starts.
KeyedRecord senderKeyed(std::string_view name, std::int32_t record);

struct SenderOrder {
    std::vector<std::int32_t> records;
    // By position in `records`: the message's sender is not the one before it (folded for case).
    std::vector<bool> startsGroup;
};

// The records in the order of their senders' names folded for case, those of one name in record
// order, from their senderKeyed; records whose keys tie while their names may go on past 16
// bytes are read again from `headers` for the next 8, and so on to the names' ends.
SenderOrder recordsBySender(const HeaderFile& headers, std::vector<KeyedRecord> keyed);
