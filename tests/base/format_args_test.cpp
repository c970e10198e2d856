/*
 * Checks FormatArgs, which fills a printf-like picture from a list of Variants under English
 * settings. It covers the output of each conversion, argument indexes and star widths, and the
 * conversion errors raised for wrong or missing arguments.
 */
#include "base/exception.h"
#include "base/format_args.h"
#include "support/expect_error.h"

#include <gtest/gtest.h>

namespace vl {

namespace {

std::string Fmt(const char* picture, std::initializer_list<Variant> args)
{
    const std::vector<Variant> list(args);
    // The picture goes in as UTF-16 and the result comes back as UTF-8, so every expectation is a
    // plain narrow literal.
    return ToUtf8(FormatArgs(FromUtf8(picture), list, FormatSettings::English()));
}

std::string ErrorOf(const char* picture, std::initializer_list<Variant> args)
{
    // As the cases below show, the text compared is the exception's class name, a colon, and its
    // message.
    return ErrorLineOf([&] { Fmt(picture, args); });
}

} // namespace

TEST(FormatArgs, EveryType)
{
    EXPECT_EQ(Fmt("%d|%5d|%-5d|%.3d|%x|%.4x",
                  {Variant(42), Variant(-7), Variant(3), Variant(5), Variant(255), Variant(10)}),
              "42|   -7|3    |005|FF|000A");
    // Under %x and %u, -1 prints as its 32-bit pattern, while a 64-bit value under %d keeps all
    // its digits.
    EXPECT_EQ(Fmt("%x %u", {Variant(-1), Variant(-1)}), "FFFFFFFF 4294967295");
    EXPECT_EQ(Fmt("%d", {Variant(int64_t(1) << 40)}), "1099511627776");
    // Halves round away from zero, so %.0f of 2.5 gives 3. The double 2.675, stored just below the
    // half, still prints 2.68 at the default two decimals.
    EXPECT_EQ(
        Fmt("%f|%.1f|%.0f|%8.3f", {Variant(2.675), Variant(0.25), Variant(2.5), Variant(-1.5)}),
        "2.68|0.3|3|  -1.500");
    EXPECT_EQ(Fmt("%n", {Variant(1234567.891)}), "1,234,567.89");
    EXPECT_EQ(Fmt("%e", {Variant(1234.5)}), "1.23450000000000E+003");
    EXPECT_EQ(Fmt("%.3e", {Variant(-0.000123)}), "-1.23E-004");
    EXPECT_EQ(Fmt("%g|%.3g", {Variant(0.1), Variant(1234.5)}), "0.1|1.23E3");
    EXPECT_EQ(Fmt("%m|%m", {Variant(1234.5), Variant(-2.0)}), "$1,234.50|-$2.00");
    EXPECT_EQ(
        Fmt("%s|%6s|%-6s|%.2s", {Variant(u"abc"), Variant(u"ab"), Variant(u"ab"), Variant(u"xyz")}),
        "abc|    ab|ab    |xy");
    EXPECT_EQ(Fmt("100%%", {}), "100%");
    EXPECT_EQ(Fmt("%p", {Variant(255)}), "000000FF");
}

TEST(FormatArgs, IndexesAndStars)
{
    // An explicit index moves the argument position. After %0:s, the plain %s takes index 1, so b
    // prints twice.
    EXPECT_EQ(Fmt("%1:s %0:s %s", {Variant(u"a"), Variant(u"b"), Variant(u"c")}), "b a b");
    // Each star takes the next argument as width or precision. Width 4 with 7 gives three spaces
    // and 7, width 3 with 8 gives a left-aligned 8, and precision 1 with 2.25 gives 2.3.
    EXPECT_EQ(Fmt("%*d|%-*d|%.*f",
                  {Variant(4), Variant(7), Variant(3), Variant(8), Variant(1), Variant(2.25)}),
              "   7|8  |2.3");
}

TEST(FormatArgs, MismatchesAndMissingArguments)
{
    const struct
    {
        const char* Picture;
        std::initializer_list<Variant> Args;
        const char* Error;
    } cases[] = {
        {"%d", {Variant(1.5)}, "EConvertError: Format '%d' invalid or incompatible with argument"},
        {"%s", {Variant(1)}, "EConvertError: Format '%s' invalid or incompatible with argument"},
        {"%f", {Variant(u"x")}, "EConvertError: Format '%f' invalid or incompatible with argument"},
        {"%d", {Variant(true)}, "EConvertError: Format '%d' invalid or incompatible with argument"},
        {"%k", {Variant(1)}, "EConvertError: Format '%k' invalid or incompatible with argument"},
        {"abc %",
         {Variant(1)},
         "EConvertError: Format 'abc %' invalid or incompatible with argument"},
        {"%d %d", {Variant(1)}, "EConvertError: No argument for format '%d %d'"},
        {"%99999999999d",
         {Variant(1)},
         "EConvertError: Format '%99999999999d' invalid or incompatible with argument"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Picture);
        EXPECT_EQ(ErrorOf(c.Picture, c.Args), c.Error);
    }
}

} // namespace vl
