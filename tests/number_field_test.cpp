/*
 * Checks how numbers are laid out in fixed-width console fields, either padded with spaces on the
 * left or split into a count of leading zeros and the digits. In both forms a value that does not
 * fit becomes a field full of stars.
 */
#include <gtest/gtest.h>

#include "console/number_field.h"

TEST(NumberField, RightAlignedFitsOrFillsTheFieldWithStars) {
    // The minus sign takes a cell: -12345 just fills six, while -123456 needs seven and turns to
    // stars.
    struct Case {
        std::int64_t value;
        int width;
        const char* shown;
    } cases[] = {
        {1, 6, "     1"},      {99, 6, "    99"},          {12345, 6, " 12345"},
        {123456, 6, "123456"}, {1234567, 6, "******"},     {-5, 6, "    -5"},
        {-12345, 6, "-12345"}, {-123456, 6, "******"},     {0, 4, "   0"},
        {10000, 4, "****"},    {2147483647, 7, "*******"}, {9999999, 7, "9999999"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(rightAligned(c.value, c.width), c.shown) << c.value;
}

TEST(NumberField, ZeroPaddedKeepsItsZerosApart) {
    // zeros is the width less the digits: 6 - 2 = 4 for 12. Stars fill the field themselves, so
    // they come with no zeros.
    ZeroPadded twelve = zeroPadded(12, 6);
    EXPECT_EQ(twelve.zeros, 4);
    EXPECT_EQ(twelve.digits, "12");
    EXPECT_EQ(zeroPadded(345, 6).zeros, 3);
    EXPECT_EQ(zeroPadded(123456, 6).zeros, 0);
    ZeroPadded wide = zeroPadded(1234567, 6);
    EXPECT_EQ(wide.zeros, 0);
    EXPECT_EQ(wide.digits, "******");
    EXPECT_EQ(zeroPadded(-1, 6).digits, "******");
}
