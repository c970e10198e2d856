/*
 * Checks FloatToStr's general format, its special values and locale separator, and that
 * AppendFloatText appends to existing text. It also checks TryStrToInt's integer rules. Finally,
 * detail::SignificantDigitsText must give the same text with its last argument false or true, over
 * a wide spread of values.
 */
#include "base/number_text.h"

#include <cmath>
#include <cstring>
#include <gtest/gtest.h>
#include <random>
#include <vector>

namespace vl {

TEST(FloatToStr, GeneralFormatUpTo15Digits)
{
    // Results have at most 15 significant digits, rounded, so 0.1 + 0.2 prints 0.3 and
    // 999999999999999.9 rounds up to 1E15. An exponent is used from 1E15 upward and below 0.0001.
    const struct
    {
        double Value;
        const char* Expected;
    } cases[] = {
        {0, "0"},
        {1, "1"},
        {-2.5, "-2.5"},
        {0.1, "0.1"},
        {1.0 / 3, "0.333333333333333"},
        {123456789012345, "123456789012345"},
        {1e15, "1E15"},
        {1e20, "1E20"},
        {1.5e-7, "1.5E-7"},
        {0.0001, "0.0001"},
        {0.00001, "1E-5"},
        {12.5e100, "1.25E101"},
        {0.1 + 0.2, "0.3"},
        {999999999999999.9, "1E15"},
    };
    const auto settings = FormatSettings::English();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Expected);
        EXPECT_EQ(ToUtf8(FloatToStr(c.Value, settings)), c.Expected);
    }
}

TEST(FloatToStr, UsesTheLocaleDecimalSeparator)
{
    auto settings = FormatSettings::English();
    settings.DecimalSeparator = u',';
    EXPECT_EQ(ToUtf8(FloatToStr(-1234.5, settings)), "-1234,5");
    EXPECT_EQ(ToUtf8(FloatToStr(2.5e-9, settings)), "2,5E-9");
}

TEST(FloatToStr, InfinityAndNaN)
{
    // Called without settings; the special values print as fixed upper-case words.
    EXPECT_EQ(ToUtf8(FloatToStr(HUGE_VAL)), "INF");
    EXPECT_EQ(ToUtf8(FloatToStr(-HUGE_VAL)), "-INF");
    EXPECT_EQ(ToUtf8(FloatToStr(NAN)), "NAN");
}

TEST(FloatToStr, AppendedTextKeepsWhatWasThere)
{
    String text = u"x=";
    AppendFloatText(text, -0.125);
    AppendFloatText(text, NAN);
    EXPECT_EQ(ToUtf8(text), "x=-0.125NAN");
}

TEST(TryStrToInt, PlatformIntegerRules)
{
    // Leading spaces and a sign are allowed, but trailing ones are not. A leading '$', 'x' or '0X'
    // starts hexadecimal, which may fill all 32 bits and wrap, so $FFFFFFFF is -1. Decimal text
    // past 2147483647 fails, and so does hex longer than 32 bits.
    const struct
    {
        const char* Text;
        bool Ok;
        int32_t Value;
    } cases[] = {
        {"12", true, 12},
        {"  -7", true, -7},
        {"+3", true, 3},
        {"$1F", true, 31},
        {"x10", true, 16},
        {"0X10", true, 16},
        {"-$10", true, -16},
        {"2147483647", true, 2147483647},
        {"-2147483648", true, -2147483647 - 1},
        {"$FFFFFFFF", true, -1},
        {"2147483648", false, 0},
        {"$100000000", false, 0},
        {"", false, 0},
        {" ", false, 0},
        {"-", false, 0},
        {"12 ", false, 0},
        {"abc", false, 0},
        {"1.5", false, 0},
        {"0x", false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Text);
        int32_t value = 0;
        EXPECT_EQ(TryStrToInt(FromUtf8(c.Text), value), c.Ok);
        // On failure the output value is not checked.
        if (c.Ok) {
            EXPECT_EQ(value, c.Value);
        }
    }
}

} // namespace vl

namespace vl {

TEST(FloatToStr, FastDigitsMatchTheExactConversion)
{
    // Positions and amounts (hundredths, millimetres in pixels, running sums), values next to
    // powers of ten and halves of the last digit, and random bit patterns over the magnitudes
    // the fast path takes.
    std::vector<double> values;
    for (int n = 1; n < 20000; ++n) {
        values.push_back(n / 100.0);
        // n * 96 is computed as an integer before the division by 25.4.
        values.push_back(n * 96 / 25.4);
        values.push_back(n * 0.1 + n * 0.2);
        values.push_back(1.0 / n);
    }
    for (int e = -5; e < 15; ++e) {
        const double p = std::pow(10.0, e);
        for (double v : {p,
                         std::nextafter(p, 0.0),
                         std::nextafter(p, 1e300),
                         0.5 * p,
                         9.5 * p,
                         p * (1 + 5e-15),
                         p * 9.999999999999995})
            values.push_back(v);
    }
    // The fixed seed keeps the random values the same on every run.
    std::mt19937_64 random(12345);
    for (int i = 0; i < 200000; ++i) {
        double v;
        // Random 52-bit fractions get exponent fields from 1006 to 1072; minus the bias of 1023,
        // that is -17 to 49.
        const uint64_t bits = (random() & 0x000FFFFFFFFFFFFFull) |
                              (uint64_t(1006 + random() % 67) << 52); // 2^-17 .. 2^49
        std::memcpy(&v, &bits, sizeof v);
        values.push_back(v);
    }
    // Each value at each precision must print the same with the last argument false or true; the
    // hexfloat output names the exact value that differed.
    for (int precision : {15, 7, 2, 1})
        for (double v : values)
            ASSERT_EQ(ToUtf8(detail::SignificantDigitsText(v, precision, false)),
                      ToUtf8(detail::SignificantDigitsText(v, precision, true)))
                << std::hexfloat << v << " at " << precision;
}

} // namespace vl
