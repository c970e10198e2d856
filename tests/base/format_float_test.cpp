/*
 * Checks FormatFloat's numeric pictures, covering digit places, grouping, quoted literals,
 * exponents, and up to three sections for positive, negative and zero values. It also checks that
 * the picture's separators print as the locale's.
 */
#include "base/format_float.h"

#include <gtest/gtest.h>

namespace vl {

TEST(FormatFloat, NumericPictures)
{
    // A negative section prints no minus of its own, and an empty one falls back to the first
    // section with a minus. The zero section is chosen whenever the value rounds to zero, as 0.001
    // does. Halves round away from zero: 1.005 gives 1.01 and -0.5 gives -1. A rounded mantissa of
    // 10.0 moves the exponent up by one.
    const struct
    {
        const char* Picture;
        double Value;
        const char* Expected;
    } cases[] = {
        {"0", 1234.5, "1235"},
        {"0", -0.5, "-1"},
        {"0.00", 1234.5, "1234.50"},
        {"0.00", 2.675, "2.68"},
        {"0.00", 1.005, "1.01"},
        {"#.##", 0.5, ".5"},
        {"#.##", 12, "12"},
        {"0.##", 12.3, "12.3"},
        {"#,##0.00", 1234567.891, "1,234,567.89"},
        {"#,##0", 999.5, "1,000"},
        {"#,##0", 12, "12"},
        {"#,##0.00", -1234.5, "-1,234.50"},
        {"000", 7, "007"},
        {"00-00", 1234, "12-34"},
        {"#", 0, ""},
        {"0.00;(0.00)", -5, "(5.00)"},
        {"0.00;(0.00);'zero'", 0, "zero"},
        {"0.00;(0.00);'zero'", 0.001, "zero"},
        {"0.00;;'zero'", -3, "-3.00"},
        {"0.00", -0.001, "0.00"},
        {"'Total: '#,##0.00' kn'", 1500, "Total: 1,500.00 kn"},
        {"\"x\"0", 3, "x3"},
        {"0.00E+00", 1234.5, "1.23E+03"},
        {"0.00E-00", 1234.5, "1.23E03"},
        {"0.00e-0", 0.00012, "1.20e-4"},
        {"00.0E+0", 1234.5, "12.3E+2"},
        {"0.0E+0", 9.99, "1.0E+1"},
        {"0%", 15, "15%"},
        {"$#,##0.00", -5, "-$5.00"},
        {"", 1.5, "1.5"},
        {"0.000", 1e20, "100000000000000000000.000"},
        {"0.0", 0.04, "0.0"},
        {"0.0", 0.05, "0.1"},
        {"0;,", -3, "3"}, // a negative section of no digit places is still a section
    };
    const auto settings = FormatSettings::English();
    // Parsed pictures are kept, a few at a time: the second round reads them back after the
    // kept ones have been replaced many times over.
    for (int round = 0; round < 2; ++round) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.Picture) + " " + std::to_string(c.Value));
            EXPECT_EQ(ToUtf8(FormatFloat(FromUtf8(c.Picture), c.Value, settings)), c.Expected);
        }
    }
}

TEST(FormatFloat, UsesTheLocaleSeparators)
{
    auto settings = FormatSettings::English();
    // The picture's '.' and ',' are only markers; they print as DecimalSeparator and
    // ThousandSeparator.
    settings.DecimalSeparator = u',';
    settings.ThousandSeparator = u'.';
    EXPECT_EQ(ToUtf8(FormatFloat(u"#,##0.00", 1234.5, settings)), "1.234,50");
    // With ThousandSeparator set to 0, the grouping marker in the picture writes nothing.
    settings.ThousandSeparator = 0; // a locale without grouping
    EXPECT_EQ(ToUtf8(FormatFloat(u"#,##0.00", 1234.5, settings)), "1234,50");
}

} // namespace vl
