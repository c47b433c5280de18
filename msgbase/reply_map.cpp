/*
 * Works out which message answers which from two columns, each record's own number and the number
 * it replies to. Two lists of record indexes, one sorted by each column, turn the lookups into
 * binary searches and let visitAnsweredRecords match all records in a single sweep. The lists must
 * be rebuilt by putInOrder whenever the columns change, and lookups are valid only after that.
 * Records count from 1, so 0 stands for no record in results; where several records share a
 * number, the first of them owns it.
 */
#include "msgbase/reply_map.h"

#include <algorithm>
#include <array>
#include <limits>
#include <numeric>
#include <utility>

namespace {

// The key's bits in an order that sorts as the signed number does.
std::uint32_t sortKey(std::int32_t key) {
    // Flipping the sign bit moves the negatives below the rest: -1 becomes 0x7fffffff and 0
    // becomes 0x80000000.
    return static_cast<std::uint32_t>(key) ^ 0x80000000u;
}

// Records 1 to keys.size() in the order of their keys, and of their index among equal keys. A
// radix sort a byte at a time keeps the records of one key in their order and costs a few passes
// over a million records, not a million comparisons of scattered pairs; a byte every key shares
// costs no pass, and keys that already rise with the records, as a board's numbers mostly do,
// cost one look.
std::vector<std::int32_t> recordsInOrderOf(const std::vector<std::int32_t>& keys) {
    std::vector<std::int32_t> order(keys.size());
    std::iota(order.begin(), order.end(), 1);
    if (std::is_sorted(keys.begin(), keys.end())) return order;
    // All four byte counts are gathered in one look at the keys; they stay right through the
    // passes, since sorting moves records but changes no key.
    std::array<std::array<std::size_t, 256>, 4> counts{};
    for (std::int32_t key : keys)
        for (std::size_t pass = 0; pass < counts.size(); ++pass)
            ++counts[pass][(sortKey(key) >> (8 * pass)) & 0xff];
    std::vector<std::int32_t> sorted(keys.size());
    for (std::size_t pass = 0; pass < counts.size(); ++pass) {
        std::array<std::size_t, 256>& starts = counts[pass];
        if (std::find(starts.begin(), starts.end(), keys.size()) != starts.end()) continue;
        std::size_t start = 0;
        // Turns each count into the slot where its byte value's records begin: counts 2, 0, 3
        // become 0, 2, 2.
        for (std::size_t& at : starts)
            start += std::exchange(at, start);
        // Records are taken in their present order and put in rising slots, so ties keep the order
        // the lower bytes gave them. Without that, a later pass would undo the earlier ones.
        for (std::int32_t record : order)
            sorted[starts[(sortKey(keys[record - 1]) >> (8 * pass)) & 0xff]++] = record;
        order.swap(sorted);
    }
    return order;
}

void putInOrder(ReplyMap& map) {
    map.byNumber = recordsInOrderOf(map.numbers);
    map.byReplyTo = recordsInOrderOf(map.replyTo);
}

std::int32_t numberOf(const ReplyMap& map, int record) {
    return map.numbers[static_cast<std::size_t>(record - 1)];
}

std::int32_t replyToOf(const ReplyMap& map, int record) {
    return map.replyTo[static_cast<std::size_t>(record - 1)];
}

// The first entry of byReplyTo at or after (replyTo, record) in its order.
std::vector<std::int32_t>::const_iterator firstByReplyTo(const ReplyMap& map, std::int32_t replyTo,
                                                         int record) {
    // Entries sort by reply number, then by record. If records 3 and 9 reply to number 40, a
    // search for (40, 4) lands on 9, and one for (40, 1) on 3, the start of the run.
    return std::lower_bound(
        map.byReplyTo.begin(), map.byReplyTo.end(), record, [&](std::int32_t entry, int wanted) {
            std::int32_t entryReplyTo = replyToOf(map, entry);
            return entryReplyTo < replyTo || (entryReplyTo == replyTo && entry < wanted);
        });
}

} // namespace

// The two columns run in parallel, entry i of both belonging to record i + 1, so they must be
// equally long.
ReplyMap makeReplyMap(std::vector<std::int32_t> numbers, std::vector<std::int32_t> replyTo) {
    ReplyMap map{std::move(numbers), std::move(replyTo), {}, {}};
    putInOrder(map);
    return map;
}

// Call this until the map holds recordCount records. The columns fill a block at a time and are
// sorted only by the call that completes them, so a partly read map must not be searched.
void readReplyMapBlock(const HeaderFile& headers, int recordCount, ReplyMap& map,
                       std::string& block, int recordsPerBlock) {
    if (map.count() == 0) {
        map.numbers.reserve(static_cast<std::size_t>(recordCount));
        map.replyTo.reserve(static_cast<std::size_t>(recordCount));
    }
    if (map.count() < recordCount) {
        readHeaderBlock(headers, map.count() + 1,
                        std::min(recordsPerBlock, recordCount - map.count()), block);
        for (std::size_t at = 0; at < block.size() / headerRecordSize; ++at) {
            HeaderRecordView record = recordInBlock(block, at);
            map.numbers.push_back(record.messageNumber());
            map.replyTo.push_back(record.replyTo());
        }
        // The file holds no more: the rest read as all zeros.
        if (block.empty()) {
            // Filling up to recordCount also ends the reading: if the count stood still on an
            // empty block, readReplyMap would loop forever.
            map.numbers.resize(static_cast<std::size_t>(recordCount), 0);
            map.replyTo.resize(static_cast<std::size_t>(recordCount), 0);
        }
    }
    if (map.count() >= recordCount) putInOrder(map);
}

ReplyMap readReplyMap(const HeaderFile& headers, int recordCount, int recordsPerBlock) {
    ReplyMap map;
    std::string block;
    while (map.count() < recordCount)
        readReplyMapBlock(headers, recordCount, map, block, recordsPerBlock);
    return map;
}

// The added records get number 0 and reply number 0, so they answer nothing and are never found as
// answered. A smaller count leaves the map as it is.
void extendReplyMap(ReplyMap& map, int count) {
    if (map.count() >= count) return;
    map.numbers.resize(static_cast<std::size_t>(count), 0);
    map.replyTo.resize(static_cast<std::size_t>(count), 0);
    putInOrder(map);
}

int recordNumbered(const ReplyMap& map, std::int64_t number) {
    // Checked before narrowing, as 4294967297 cut to 32 bits would wrongly match message 1.
    if (number < std::numeric_limits<std::int32_t>::min() ||
        number > std::numeric_limits<std::int32_t>::max())
        return 0;
    auto wanted = static_cast<std::int32_t>(number);
    auto at = std::lower_bound(
        map.byNumber.begin(), map.byNumber.end(), wanted,
        [&](std::int32_t record, std::int32_t value) { return numberOf(map, record) < value; });
    // lower_bound stops at the first entry not below the number, which is the lowest record among
    // duplicates.
    return at != map.byNumber.end() && numberOf(map, *at) == wanted ? *at : 0;
}

int recordReplied(const ReplyMap& map, std::int32_t replyTo) {
    // Zero must be stopped here, because records read as all zeros carry the number 0 and would be
    // found.
    return replyTo == 0 ? 0 : recordNumbered(map, replyTo);
}

int answeredRecord(const ReplyMap& map, int record) {
    int answered = recordReplied(map, replyToOf(map, record));
    // A message that replies to its own number counts as answering nothing.
    return answered == record ? 0 : answered;
}

std::vector<std::int32_t> answeredRecords(const ReplyMap& map) {
    std::vector<std::int32_t> answered(map.replyTo.size(), 0);
    visitAnsweredRecords(
        map, [&](int record, int by) { answered[static_cast<std::size_t>(record - 1)] = by; });
    return answered;
}

// Gives the same answers as answeredRecord, but calls back in order of reply number, not of
// record. Both lists rise, so `named` only moves forward. With numbers 10, 20, 30 and reply
// numbers 0, 10, 10, record 1 gets 0, and records 2 and 3 both get record 1.
void visitAnsweredRecords(const ReplyMap& map,
                          const std::function<void(int record, int answered)>& answered) {
    auto named = map.byNumber.begin();
    for (auto at = map.byReplyTo.begin(); at != map.byReplyTo.end();) {
        std::int32_t replyTo = replyToOf(map, *at);
        auto runEnd = std::find_if(at, map.byReplyTo.end(), [&](std::int32_t record) {
            return replyToOf(map, record) != replyTo;
        });
        while (named != map.byNumber.end() && numberOf(map, *named) < replyTo)
            ++named;
        bool carried =
            replyTo != 0 && named != map.byNumber.end() && numberOf(map, *named) == replyTo;
        for (; at != runEnd; ++at)
            answered(*at, carried && *at != *named ? *named : 0);
    }
}

std::vector<int> repliesOf(const ReplyMap& map, int record) {
    std::vector<int> replies;
    // A record numbered 0 also leaves at the check below, since recordReplied gives 0 for it.
    std::int32_t number = numberOf(map, record);
    // A later record of the same number is answered by nobody: its number names the first.
    if (recordReplied(map, number) != record) return replies;
    for (auto at = firstByReplyTo(map, number, 1);
         at != map.byReplyTo.end() && replyToOf(map, *at) == number; ++at)
        if (*at != record) replies.push_back(*at);
    return replies;
}

int firstReplyAfter(const ReplyMap& map, int record, std::int32_t number) {
    if (number == 0) return 0;
    // Starting at record + 1 skips the record itself and those before it. With replies to 40 in
    // records 3 and 9, record 3 gives 9 and record 9 gives 0.
    auto at = firstByReplyTo(map, number, record + 1);
    return at != map.byReplyTo.end() && replyToOf(map, *at) == number ? *at : 0;
}

// Lists the answered records from the nearest upward, at most `limit` of them.
std::vector<int> answeredChain(const ReplyMap& map, int record, int limit) {
    std::vector<int> chain;
    for (int at = answeredRecord(map, record); at != 0 && static_cast<int>(chain.size()) < limit;
         at = answeredRecord(map, at)) {
        // Damaged or reused numbers can make a ring. If 1 answers 2 and 2 answers 1, the chain of
        // 1 is just 2; a ring further up, 5 to 6 to 7 and back to 6, ends after 6 and 7.
        if (at == record || std::find(chain.begin(), chain.end(), at) != chain.end()) break;
        chain.push_back(at);
    }
    return chain;
}
