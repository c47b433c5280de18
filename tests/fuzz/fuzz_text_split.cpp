// Any text splits into lines without CRs that, each given back its CR, are exactly the text up
// to its last CR.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "msgbase/message_text.h"
#include "tests/fuzz/fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    MessageLines split = splitMessageLines(std::string(text));

    FUZZ_CHECK(split.lineCount() == std::count(text.begin(), text.end(), '\r'));
    std::string rejoined;
    for (int number = 1; number <= split.lineCount(); ++number) {
        std::string_view line = split.line(number);
        FUZZ_CHECK(line.find('\r') == std::string_view::npos);
        rejoined += std::string(line) + '\r';
    }
    std::size_t lastCr = text.rfind('\r');
    FUZZ_CHECK(rejoined == text.substr(0, lastCr == std::string_view::npos ? 0 : lastCr + 1));
    return 0;
}
