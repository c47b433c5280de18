/*
 * Turns integers into decimal text for fixed-width fields, checking the digit count against the
 * width before subtracting, so the padding is never negative.
 */
#include "console/number_field.h"

std::string rightAligned(std::int64_t value, int width) {
    std::string digits = std::to_string(value);
    if (static_cast<int>(digits.size()) > width) return std::string(width, '*');
    return std::string(width - digits.size(), ' ') + digits;
}

ZeroPadded zeroPadded(std::int64_t value, int width) {
    std::string digits = std::to_string(value);
    // Zeros go ahead of the digits, so -5 in width 3 would otherwise read 0-5.
    if (value < 0 || static_cast<int>(digits.size()) > width) return {0, std::string(width, '*')};
    return {width - static_cast<int>(digits.size()), digits};
}
