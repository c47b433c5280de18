// Any text splits into lines without CRs that, each given back its CR, are exactly the text up
// to its last CR; split as it is read, cut anywhere, it gives the same lines; and the walk over
// the wide lines finds exactly the lines longer than its width, in whatever pieces it goes.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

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

    std::size_t cut = size == 0 ? 0 : data[0] % (size + 1);
    LineSplit read;
    read.lines.text = text.substr(0, cut);
    splitAddedText(read);
    read.lines.text += text.substr(cut);
    splitAddedText(read);
    MessageLines pieces = finishLineSplit(std::move(read));
    FUZZ_CHECK(pieces.lineCount() == split.lineCount());
    for (int number = 1; number <= split.lineCount(); ++number)
        FUZZ_CHECK(pieces.line(number) == split.line(number));

    WideLineWalk walk;
    walk.width = size < 2 ? 0 : data[1] % 100;
    std::size_t pieceBytes = size < 3 ? 1 : 1 + data[2];
    std::vector<int> found;
    while (!walkDone(split, walk))
        for (const WideLine& wide : nextWideLines(split, walk, pieceBytes)) {
            FUZZ_CHECK(wide.text == split.line(wide.number));
            FUZZ_CHECK(wide.text.data() == split.text.data() + wide.start);
            found.push_back(wide.number);
        }
    std::vector<int> wide;
    for (int number = 1; number <= split.lineCount(); ++number)
        if (split.line(number).size() > walk.width) wide.push_back(number);
    FUZZ_CHECK(found == wide);
    return 0;
}
