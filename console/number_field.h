#pragma once
// Numbers on screen stand right-aligned in fixed fields. A number too wide for its field never
// spills out of it and is never cut into a different number: the field is filled with '*'.
#include <cstdint>
#include <string>

// The decimal digits ("-" first for a negative number) blank-filled on the left to `width`.
std::string rightAligned(std::int64_t value, int width);

// The list counters' form: the digits led by '0's to `width`, the zeros apart so they can be drawn
// dark. A negative or too-wide value gives no zeros and `width` '*' as its digits.
struct ZeroPadded {
    int zeros = 0;
    std::string digits;
};
ZeroPadded zeroPadded(std::int64_t value, int width);
