// Any terminal input, with any pauses between its bytes, comes out as well-formed keys, and once
// the terminal stays quiet for as long as the assembly asks nothing is left waiting.
// Input: each byte is fed as terminal input, except that 0xFE and the byte after it stand for a
// pause (below 0x40: twice that many milliseconds) or an ncurses keypad code (0x40 and up: the
// codes from 0400 on, past the last the program reads).
#include <cstddef>
#include <cstdint>
#include <optional>

#include "console/key_assembly.h"
#include "tests/fuzz/fuzz_check.h"

namespace {

constexpr std::uint8_t eventMarker = 0xFE;

void takeKeys(KeyAssembly& assembly) {
    while (std::optional<Key> key = takeKey(assembly)) {
        FUZZ_CHECK(isCharacter(*key) || (key->size() == 2 && (*key)[0] == '\0'));
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    KeyAssembly assembly;
    for (std::size_t i = 0; i < size; ++i) {
        if (data[i] == eventMarker && i + 1 < size) {
            std::uint8_t value = data[++i];
            if (value < 0x40)
                feedQuiet(assembly, value * 2);
            else
                feedInput(assembly, 0400 + (value - 0x40));
        } else {
            feedInput(assembly, data[i]);
        }
        takeKeys(assembly);
        // Input is held back only while it waits for the rest of a sequence.
        std::optional<int> waitMs = quietLimitMs(assembly);
        FUZZ_CHECK(assembly.pending.empty() == !waitMs);
        FUZZ_CHECK(!waitMs || (*waitMs >= 0 && *waitMs <= assembly.escDelayMs));
    }
    // The backend's loop once the terminal falls silent: wait as told, report the quiet, take.
    std::size_t rounds = 0;
    while (std::optional<int> waitMs = quietLimitMs(assembly)) {
        FUZZ_CHECK(++rounds <= size + 1);
        feedQuiet(assembly, *waitMs);
        takeKeys(assembly);
    }
    FUZZ_CHECK(assembly.pending.empty());
    return 0;
}
