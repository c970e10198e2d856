/*
 * Checks FormatDateTime against pictures made of date and time parts, literals and the locale's
 * named formats, under English settings or settings changed field by field. Values count days from
 * day 0, which is 30 December 1899, and the fraction is the time of day. The last test holds
 * IsInDateRange, DecodeDate, DateToText and FormatDateTime to one calendar range.
 */
#include "base/date_time.h"
#include "base/exception.h"
#include "base/format_date_time.h"
#include "base/variant.h"

#include <cmath>
#include <gtest/gtest.h>

namespace vl {

namespace {

// 7 January 2024 (a Sunday) is day 45298; 13:45:30.250 is this fraction of a day.
constexpr double Jan7 = 45298;
// 13:45:30.250 is 49530.25 seconds, divided here by the 86400 seconds in a day.
constexpr double At134530 = (13 * 3600 + 45 * 60 + 30.25) / 86400.0;

} // namespace

TEST(FormatDateTime, DatePictures)
{
    // '/' prints as the locale's date separator, which is '-' in English. 'mm' right after 'hh'
    // means minutes, but on its own it is the month. The empty picture prints like 'c', which
    // leaves out a midnight time. For -1.25 the day is -1 and the fraction .25 still reads 06:00.
    // Days 60 and 61 are 28 February and 1 March 1900, with no 29 February between them. A
    // fraction that rounds to a full day moves the date forward.
    const struct
    {
        const char* Picture;
        double Value;
        const char* Expected;
    } cases[] = {
        {"dd.mm.yyyy", Jan7, "07.01.2024"},
        {"d.m.yy", Jan7, "7.1.24"},
        {"ddd dddd", Jan7, "Sun Sunday"},
        {"mmm mmmm", Jan7, "Jan January"},
        {"DD/MM/YYYY", Jan7, "07-01-2024"},
        {"hh:nn:ss.zzz", Jan7 + At134530, "13:45:30.250"},
        {"h:n:s.z", Jan7 + 1.0 / 24 + 1.0 / 1440, "1:1:0.0"},
        {"hh:mm", Jan7 + At134530, "13:45"},
        {"hh 'x' mm", Jan7 + At134530, "13 x 45"},
        {"mm", Jan7 + At134530, "01"},
        {"h:nn am/pm", Jan7 + At134530, "1:45 pm"},
        {"h:nn AM/PM", Jan7 + 0.25, "6:00 AM"},
        {"h a/p", Jan7, "12 a"},
        {"hh ampm", Jan7 + 0.5, "12 PM"},
        {"ddddd", Jan7, "2024-01-07"},
        {"dddddd", Jan7, "Sunday, January 7, 2024"},
        {"t", Jan7 + At134530, "13:45"},
        {"tt", Jan7 + At134530, "13:45:30"},
        {"c", Jan7 + At134530, "2024-01-07 13:45:30"},
        {"c", Jan7, "2024-01-07"},
        {"", Jan7, "2024-01-07"},
        {"\"day\" d", Jan7, "day 7"},
        {"yyyy-mm-dd", 0, "1899-12-30"},
        {"yyyy-mm-dd", -1, "1899-12-29"},
        {"yyyy-mm-dd hh:nn", -1.25, "1899-12-29 06:00"},
        {"yyyy-mm-dd", 60, "1900-02-28"},
        {"yyyy-mm-dd", 61, "1900-03-01"},
        {"yyyy-mm-dd hh:nn:ss.zzz", Jan7 + 0.99999999999, "2024-01-08 00:00:00.000"},
        {"yyyy-mm-dd", 2958465, "9999-12-31"},
    };
    const auto settings = FormatSettings::English();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Picture);
        EXPECT_EQ(ToUtf8(FormatDateTime(FromUtf8(c.Picture), c.Value, settings)), c.Expected);
    }
}

TEST(FormatDateTime, NamesAndSeparatorsComeFromTheLocale)
{
    auto settings = FormatSettings::English();
    // In the picture, '/' follows DateSeparator and ':' follows TimeSeparator, even when both are
    // set to '.'; LongMonthNames[0] supplies the full name of January.
    settings.DateSeparator = u'.';
    settings.TimeSeparator = u'.';
    settings.LongMonthNames[0] = u"siječanj";
    EXPECT_EQ(ToUtf8(FormatDateTime(u"d/m/yyyy hh:nn mmmm", Jan7 + At134530, settings)),
              "7.1.2024 13.45 siječanj");
}

TEST(FormatDateTime, DatesOutsideTheCalendarAreRefused)
{
    // Called without settings. The two huge values fall outside years 1 to 9999, and NaN names no
    // day at all.
    EXPECT_THROW(FormatDateTime(u"yyyy", 1e10), EConvertError);
    EXPECT_THROW(FormatDateTime(u"yyyy", -1e10), EConvertError);
    EXPECT_THROW(FormatDateTime(u"yyyy", NAN), EConvertError);
}

// One range rule for every way a date becomes parts or text: the whole part of the value must
// name a day of the years 1..9999 (before day 0 the time is subtracted, so -693593.5 is still
// 1 January of year 1, at noon).
TEST(FormatDateTime, OneRangeRuleAtAndPastBothEnds)
{
    const struct
    {
        double Days;
        bool InRange;
        const char* Text; // nullptr: refused
    } cases[] = {
        {-693593, true, "0001-01-01"},
        {-693593.5, true, "0001-01-01 12:00:00"},
        {-693594, false, nullptr},
        {-693594.5, false, nullptr},
        {2958465, true, "9999-12-31"},
        {2958465.5, true, "9999-12-31 12:00:00"},
        {2958465.999999999, true, nullptr}, // its time rounds to midnight of the year 10000
        {2958466, false, nullptr},
        {INFINITY, false, nullptr},
        {-INFINITY, false, nullptr},
        {NAN, false, nullptr},
    };
    const FormatSettings fs = FormatSettings::English();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Days);
        EXPECT_EQ(IsInDateRange(c.Days), c.InRange);
        // DecodeDate marks an out-of-range value by returning a year of 0.
        EXPECT_EQ(DecodeDate(c.Days).Year != 0, c.InRange);
        if (c.Text != nullptr) {
            EXPECT_EQ(ToUtf8(DateToText(c.Days, fs)), c.Text);
        } else {
            // The refused cases include one that IsInDateRange accepts: its rounded time would
            // carry it into year 10000, so both text conversions throw.
            EXPECT_THROW(DateToText(c.Days, fs), EConvertError);
            EXPECT_THROW(FormatDateTime(u"yyyy-mm-dd", c.Days, fs), EConvertError);
        }
    }
}

} // namespace vl
