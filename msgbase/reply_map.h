#pragma once
// Who answers whom in a conference: every record's message number and the number it replies to,
// and the records in the order of each, so that a message is found by its number and its replies
// by theirs at once, however large the conference. Numbers need not be unique: the message of a
// number is the first record carrying it, as the reader's goto and "[" take it. A reply number
// of 0 answers no message. Only numbers are held, four plain vectors of 32 bits a record: a
// conference of a million records costs 16 MB.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "msgbase/header_file.h"

struct ReplyMap {
    std::vector<std::int32_t> numbers; // by record - 1
    std::vector<std::int32_t> replyTo; // by record - 1
    // Every record, in the order of its number and, among records of one number, of its index.
    std::vector<std::int32_t> byNumber;
    // Every record, in the order of its reply number, then of its index.
    std::vector<std::int32_t> byReplyTo;

    int count() const { return static_cast<int>(numbers.size()); }
};

// The map of the given numbers and reply numbers, by record - 1 (the two of one length).
ReplyMap makeReplyMap(std::vector<std::int32_t> numbers, std::vector<std::int32_t> replyTo);

// The next block of records, up to `recordsPerBlock`, added to a map of records 1 to
// `recordCount` being read from an open header file, `block` keeping its storage from call to
// call; a long load reads a block at a time between its looks at the keys. A record the file no
// longer holds (cut short since it was opened) goes in as an all-zero record. Once the map holds
// `recordCount` records it is put in order, ready for the lookups below.
void readReplyMapBlock(const HeaderFile& headers, int recordCount, ReplyMap& map,
                       std::string& block, int recordsPerBlock = recordsPerRead);

// The map of records 1 to `recordCount`, read in blocks as readReplyMapBlock reads them.
ReplyMap readReplyMap(const HeaderFile& headers, int recordCount,
                      int recordsPerBlock = recordsPerRead);

// More records, up to `count`, as all-zero records (number 0, answering none), the map put in
// order again: what a list keeps for records a board purged since it was loaded.
void extendReplyMap(ReplyMap& map, int count);

// The first record numbered `number`, or 0 when none is. Any number can be asked for: one
// outside 32 bits is carried by no record.
int recordNumbered(const ReplyMap& map, std::int64_t number);

// The record a reply number names: the first record carrying it; 0 for 0, which names no
// message, and for a number no record carries.
int recordReplied(const ReplyMap& map, std::int32_t replyTo);

// The record that `record` answers, or 0: it answers none, names a number no record carries, or
// names its own.
int answeredRecord(const ReplyMap& map, int record);

// answeredRecord of every record, by record - 1, in one walk along the two orders together rather
// than a search a record.
std::vector<std::int32_t> answeredRecords(const ReplyMap& map);
// The same handed to `answered` record by record, where a vector of them would be too many.
void visitAnsweredRecords(const ReplyMap& map,
                          const std::function<void(int record, int answered)>& answered);

// The records whose answeredRecord is `record`, in record order.
std::vector<int> repliesOf(const ReplyMap& map, int record);

// The first record after `record` whose reply number is `number`, whichever record of that
// number it was meant for; 0 when there is none, and for number 0, as nothing replies to no
// message.
int firstReplyAfter(const ReplyMap& map, int record, std::int32_t number);

// The records `record` answers, nearest first, up to `limit` of them, stopping where the chain
// comes round to a record already in it.
std::vector<int> answeredChain(const ReplyMap& map, int record, int limit);
