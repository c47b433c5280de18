#include "console/key_assembly.h"

#include <algorithm>

#include "console/key_decoder.h"

namespace {

constexpr int escapeByte = 27;

// ncurses has already waited the escape delay before handing over a lone Esc, so only what it
// has queued behind it can still belong to it: that is read without waiting again.
int limitMs(const KeyAssembly& assembly) {
    bool loneEscape = assembly.pending.size() == 1 && assembly.pending[0] == escapeByte;
    return loneEscape ? 0 : assembly.escDelayMs;
}

bool unfinished(const KeyAssembly& assembly) {
    return !assembly.pending.empty() && !assembly.quietPastLimit &&
           decodeKey(assembly.pending, true).status == DecodeStatus::needMore;
}

} // namespace

void feedInput(KeyAssembly& assembly, int input) {
    assembly.pending.push_back(input);
    assembly.quietMs = 0;
    assembly.quietPastLimit = false;
}

void feedQuiet(KeyAssembly& assembly, int milliseconds) {
    if (assembly.pending.empty()) return;
    assembly.quietMs += std::max(milliseconds, 0);
    if (assembly.quietMs >= limitMs(assembly)) assembly.quietPastLimit = true;
}

std::optional<Key> takeKey(KeyAssembly& assembly) {
    while (!assembly.pending.empty()) {
        DecodedInput decoded = decodeKey(assembly.pending, !assembly.quietPastLimit);
        if (decoded.status == DecodeStatus::needMore) return std::nullopt;
        std::size_t consumed =
            std::clamp<std::size_t>(decoded.consumed, 1, assembly.pending.size());
        assembly.pending.erase(assembly.pending.begin(),
                               assembly.pending.begin() + static_cast<long>(consumed));
        // What is left behind a key is waited for afresh, as if it had just arrived.
        assembly.quietMs = 0;
        assembly.quietPastLimit = false;
        if (decoded.status == DecodeStatus::key) return decoded.key;
    }
    return std::nullopt;
}

std::optional<int> quietLimitMs(const KeyAssembly& assembly) {
    if (!unfinished(assembly)) return std::nullopt;
    return std::max(limitMs(assembly) - assembly.quietMs, 0);
}
