#include "export/site_orders.h"

#include <algorithm>
#include <cstddef>
#include <utility>

#include "find/find_text.h"
#include "formats/date_stamp.h"

namespace {

constexpr std::size_t keyBytes = 8;
// A sender's name is at most this many bytes, so this many keys of 8 settle any two.
constexpr std::size_t senderKeyCount = (textFieldSize + keyBytes - 1) / keyBytes;

bool keyedBefore(const KeyedRecord& a, const KeyedRecord& b) {
    return a.key != b.key ? a.key < b.key : a.record < b.record;
}

// The name's bytes from `from` on, folded, in a key; the bytes past the name's end are 0, which
// no name holds.
std::uint64_t foldedKey(std::string_view name, std::size_t from) {
    std::uint64_t key = 0;
    for (std::size_t at = 0; at < keyBytes; ++at) {
        auto byte = static_cast<unsigned char>(from + at < name.size() ? name[from + at] : 0);
        key = key << 8 | foldCp437(byte);
    }
    return key;
}

// Whether a name keyed so may go on past the key's bytes.
bool mayGoOn(std::uint64_t key) {
    return (key & 0xff) != 0;
}

struct TiedRun {
    std::size_t begin;
    std::size_t end;
    std::size_t keyIndex; // of the key that tied
};

// The runs of equal keys in [begin, end) of `keyed` that need the next key to settle them.
void pushTies(const std::vector<KeyedRecord>& keyed, std::size_t begin, std::size_t end,
              std::size_t keyIndex, std::vector<TiedRun>& ties) {
    for (std::size_t at = begin; at < end;) {
        std::size_t runEnd = at + 1;
        while (runEnd < end && keyed[runEnd].key == keyed[at].key)
            ++runEnd;
        if (runEnd - at > 1 && mayGoOn(keyed[at].key) && keyIndex + 1 < senderKeyCount)
            ties.push_back({at, runEnd, keyIndex});
        at = runEnd;
    }
}

} // namespace

std::uint64_t dateKey(std::string_view stamp) {
    std::optional<StampTime> time = parseDateStamp(stamp);
    if (!time) return UINT64_MAX;
    std::uint64_t days = (static_cast<std::uint64_t>(time->year) * 13 + time->month) * 32 +
                         static_cast<std::uint64_t>(time->day);
    return (days * 24 + static_cast<std::uint64_t>(time->hour)) * 60 +
           static_cast<std::uint64_t>(time->minute);
}

std::vector<std::int32_t> recordsByKey(std::vector<KeyedRecord> keyed) {
    std::sort(keyed.begin(), keyed.end(), keyedBefore);
    std::vector<std::int32_t> records;
    records.reserve(keyed.size());
    for (const KeyedRecord& one : keyed)
        records.push_back(one.record);
    return records;
}

KeyedRecord senderKeyed(std::string_view name, std::int32_t record) {
    return {foldedKey(name, 0), record, foldedKey(name, keyBytes)};
}

SenderOrder recordsBySender(const HeaderFile& headers, std::vector<KeyedRecord> keyed) {
    std::sort(keyed.begin(), keyed.end(), keyedBefore);
    SenderOrder order;
    order.startsGroup.assign(keyed.size(), true);
    for (std::size_t at = 1; at < keyed.size(); ++at)
        order.startsGroup[at] = keyed[at].key != keyed[at - 1].key;
    std::vector<TiedRun> ties;
    pushTies(keyed, 0, keyed.size(), 0, ties);
    std::string block;
    while (!ties.empty()) {
        TiedRun run = ties.back();
        ties.pop_back();
        std::size_t from = (run.keyIndex + 1) * keyBytes;
        for (std::size_t at = run.begin; at < run.end; ++at) {
            if (run.keyIndex == 0) {
                keyed[at].key = keyed[at].next;
                continue;
            }
            readHeaderBlock(headers, keyed[at].record, 1, block);
            keyed[at].key = foldedKey(recordInBlock(block, 0).fromValue(), from);
        }
        std::sort(keyed.begin() + static_cast<std::ptrdiff_t>(run.begin),
                  keyed.begin() + static_cast<std::ptrdiff_t>(run.end), keyedBefore);
        for (std::size_t at = run.begin + 1; at < run.end; ++at)
            order.startsGroup[at] = keyed[at].key != keyed[at - 1].key;
        pushTies(keyed, run.begin, run.end, run.keyIndex + 1, ties);
    }
    order.records.reserve(keyed.size());
    for (const KeyedRecord& one : keyed)
        order.records.push_back(one.record);
    return order;
}
