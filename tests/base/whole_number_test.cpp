// The rounding rule and the checked conversion of doubles to integers.
#include "base/exception.h"
#include "base/whole_number.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace vl {

TEST(WholeNumber, RoundHalfEvenSendsHalvesToTheEvenNeighbour)
{
    // Only exact halves go to the even neighbour: 2.5 goes to 2 and -1.5 to -2. Values just off a
    // half round normally, and 1e300 is already whole.
    const struct
    {
        double Value;
        double Expected;
    } cases[] = {
        {0.5, 0},
        {1.5, 2},
        {2.5, 2},
        {-0.5, -0},
        {-1.5, -2},
        {-2.5, -2},
        {2.4999999, 2},
        {2.5000001, 3},
        {1e300, 1e300},
        {-7, -7},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Value);
        EXPECT_EQ(RoundHalfEven(c.Value), c.Expected);
    }
    // NaN comes back as NaN instead of raising.
    EXPECT_TRUE(std::isnan(RoundHalfEven(std::nan(""))));
}

TEST(WholeNumber, InRangeValuesTruncateTowardZero)
{
    // Truncation comes before the range check, so -2147483648.9 truncates to -2147483648, which is
    // in range.
    EXPECT_EQ(CheckedToInt<int32_t>(2147483647.9, OutOfRange::Raise), 2147483647);
    EXPECT_EQ(CheckedToInt<int32_t>(-2147483648.9, OutOfRange::Raise), -2147483647 - 1);
    EXPECT_EQ(CheckedToInt<int32_t>(-0.9, OutOfRange::Raise), 0);
    EXPECT_EQ(CheckedToInt<int64_t>(-9223372036854775808.0, OutOfRange::Raise),
              std::numeric_limits<int64_t>::min());
    // 9223372036854774784 is 2^63 - 1024, the largest double below 2^63; 2^63 itself is out of
    // range and saturates further down.
    EXPECT_EQ(CheckedToInt<int64_t>(9223372036854774784.0, OutOfRange::Raise), 9223372036854774784);
    EXPECT_EQ(CheckedToInt<uint8_t>(255.99, OutOfRange::Raise), 255);
    EXPECT_EQ(CheckedToInt<uint8_t>(-0.99, OutOfRange::Raise), 0);
    // RoundToInt rounds half to even before converting, so 2.5 gives 2 and -3.5 gives -4.
    EXPECT_EQ(RoundToInt<int32_t>(2.5, OutOfRange::Raise), 2);
    EXPECT_EQ(RoundToInt<int32_t>(-3.5, OutOfRange::Raise), -4);
}

TEST(WholeNumber, OutOfRangeSaturatesOrRaises)
{
    const double inf = std::numeric_limits<double>::infinity();
    const struct
    {
        double Value;
        int32_t Saturated;
    } cases[] = {
        {2147483648.0, 2147483647},
        {-2147483649.0, -2147483647 - 1},
        {1e308, 2147483647},
        {-1e308, -2147483647 - 1},
        {inf, 2147483647},
        {-inf, -2147483647 - 1},
        {std::nan(""), 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Value);
        // Saturate clamps to the nearer limit and maps NaN to 0; Raise throws EConvertError for
        // each of the same values.
        EXPECT_EQ(CheckedToInt<int32_t>(c.Value, OutOfRange::Saturate), c.Saturated);
        EXPECT_THROW(CheckedToInt<int32_t>(c.Value, OutOfRange::Raise), EConvertError);
    }
    EXPECT_EQ(CheckedToInt<int64_t>(9223372036854775808.0, OutOfRange::Saturate),
              std::numeric_limits<int64_t>::max());
    EXPECT_EQ(CheckedToInt<uint8_t>(-1.0, OutOfRange::Saturate), 0);
    EXPECT_EQ(CheckedToInt<uint8_t>(256.0, OutOfRange::Saturate), 255);
    try {
        CheckedToInt<int32_t>(1e10, OutOfRange::Raise);
        FAIL();
    } catch (const EConvertError& e) {
        // The message writes the value out in full digits, not with an exponent.
        EXPECT_STREQ(e.what(), "10000000000 is not a valid integer value");
    }
}

} // namespace vl
