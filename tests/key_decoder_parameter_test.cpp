// Numbers in escape sequences of any length: a terminal, or text pasted into it, can send a run
// of digits far longer than any key's number.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/key_decoder.h"
#include "key_text.h"

namespace {} // namespace

TEST(KeyDecoderParameters, AHugeNumberIsNoKeyAndNeverWrapsRoundToOne) {
    struct Case {
        const char* name;
        std::string input;
        std::vector<Key> keys;
    } cases[] = {
        {"eleven digits", "\x1b[99999999999~", {}},
        {"2^32 + 3, Del once wrapped to 32 bits", "\x1b[4294967299~", {}},
        {"2^32 + 5, PgUp once wrapped", "\x1b[4294967301~", {}},
        {"2^64 + 6, PgDn once wrapped to 64 bits", "\x1b[18446744073709551622~", {}},
        {"one past the largest int", "\x1b[2147483648~", {}},
        {"just past four digits", "\x1b[10003~", {}},
        {"a huge number with an rxvt final", "\x1b[99999999999$", {}},
        {"a huge number, then a modifier", "\x1b[99999999999;5~", {}},
        {"a huge modifier after Del", "\x1b[3;99999999999~", {keyDel}},
        {"a huge modifier on an arrow", "\x1b[1;99999999999A", {keyUp}},
        {"leading zeros are no size", "\x1b[0000000000000000000003~", {keyDel}},
        {"a key after the huge number", "\x1b[99999999999~x", {plainKey('x')}},
        {"a thousand digits", "\x1b[" + std::string(1000, '9') + "~", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(keysText(decodeAll(inputOf(c.input))), keysText(c.keys)) << c.name;
}
