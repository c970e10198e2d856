// The date picture language.
#include "base/format_date_time.h"

#include "base/date_time.h"
#include "base/exception.h"

#include <cmath>
#include <optional>

namespace vl {

namespace {

struct Parts
{
    // Hour is 0 to 23; Millisecond is 0 to 999.
    int Year, Month, Day, DayOfWeek; // DayOfWeek: 0 = Sunday
    int Hour, Minute, Second, Millisecond;
};

// The calendar covers years 1 to 9999; anything beyond is refused rather than printed wrongly.
Parts Decode(double dateTime)
{
    if (!IsInDateRange(dateTime)) throw EConvertError(u"Invalid argument to date encode");
    // The time of day is the fraction's magnitude, also for days before day 0; a time that
    // rounds to midnight belongs to the next day.
    int64_t days = static_cast<int64_t>(std::trunc(dateTime));
    // Example: -1.25 gives days -1 and ms 0.25 × 86 400 000 = 21 600 000, so 29 December 1899 at
    // 06:00.
    int64_t ms = std::llround(std::fabs(dateTime - static_cast<double>(days)) * MillisecondsPerDay);
    if (ms >= MillisecondsPerDay) {
        ms -= MillisecondsPerDay;
        // Rolling over steps away from zero, which matches the sign rule of CombineDateTime. The
        // range is checked again because the last day of year 9999 can roll past MaxDateDay.
        days += dateTime < 0 ? -1 : 1;
        if (days < MinDateDay || days > MaxDateDay)
            throw EConvertError(u"Invalid argument to date encode");
    }
    Parts p{};
    const DateParts date = DateOfDay(days);
    p.Year = date.Year;
    p.Month = date.Month;
    p.Day = date.Day;
    // Day 0 (30 December 1899) was a Saturday: (0 + 6) % 7 = 6. Adding 7 and taking % 7 again
    // keeps negative days in 0 to 6, so day -1 gives 5, Friday.
    p.DayOfWeek = static_cast<int>(((days + 6) % 7 + 7) % 7);
    p.Hour = static_cast<int>(ms / 3'600'000);
    p.Minute = static_cast<int>(ms / 60'000 % 60);
    p.Second = static_cast<int>(ms / 1000 % 60);
    p.Millisecond = static_cast<int>(ms % 1000);
    return p;
}

void AppendNumber(String& out, int value, int minDigits)
{
    // Zeros are added on the left up to minDigits: (7, 2) gives "07". Longer numbers are never
    // cut, so (1234, 2) gives "1234".
    const std::string digits = std::to_string(value);
    for (int i = static_cast<int>(digits.size()); i < minDigits; ++i)
        out.push_back(u'0');
    out.append(digits.begin(), digits.end());
}

char16_t Lower(char16_t c)
{
    // Only ASCII A to Z are lowered, so every prefix passed in must be written in lower case.
    return c >= u'A' && c <= u'Z' ? c + 32 : c;
}

bool StartsWithNoCase(StringView text, size_t pos, StringView prefix)
{
    // Assumes pos is at most text.size(); a prefix that would run past the end does not match.
    if (text.size() - pos < prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i)
        if (Lower(text[pos + i]) != prefix[i]) return false;
    return true;
}

// Whether the picture holds a 12-hour marker outside quotes (nested pictures such as "t" count).
bool HasMarker(StringView picture, const FormatSettings& settings, int depth = 0)
{
    for (size_t i = 0; i < picture.size(); ++i) {
        const char16_t c = picture[i];
        // Quoted text is skipped; a quote with no closing one ends the search with false.
        if (c == u'\'' || c == u'"') {
            const size_t end = picture.find(c, i + 1);
            if (end == StringView::npos) return false;
            i = end;
        } else if (StartsWithNoCase(picture, i, u"am/pm") || StartsWithNoCase(picture, i, u"a/p") ||
                   StartsWithNoCase(picture, i, u"ampm")) {
            return true;
        } else if (depth == 0 && (Lower(c) == u't' || Lower(c) == u'c') &&
                   HasMarker(settings.LongTimeFormat, settings, 1)) {
            return true;
        }
    }
    return false;
}

class Formatter
{
public:
    Formatter(const Parts& parts, const FormatSettings& settings)
        : FParts(parts)
        , FSettings(settings)
    {}

    void Append(StringView picture, String& out, int depth);

private:
    // Hours count to 12 when the outermost picture holds a marker; asked only at the first hour
    // (most pictures print dates alone).
    bool TwelveHour()
    {
        // Searched once per outermost Append, then kept in FTwelveHour until Append resets it at
        // depth 0.
        if (!FTwelveHour) FTwelveHour = HasMarker(FPicture, FSettings);
        return *FTwelveHour;
    }

    const Parts& FParts;
    const FormatSettings& FSettings;
    StringView FPicture; // the outermost picture
    std::optional<bool> FTwelveHour;
};

void Formatter::Append(StringView picture, String& out, int depth)
{
    // Pictures may name other pictures (ddddd, t, c); a locale picture naming itself must not
    // recurse without end.
    if (depth > 2) return;
    if (depth == 0) {
        // Nested calls keep FPicture set to the outermost picture, so the 12-hour check always
        // looks at the whole picture.
        FPicture = picture;
        FTwelveHour.reset();
    }
    char16_t lastCode = 0;
    size_t i = 0;
    while (i < picture.size()) {
        const char16_t c = picture[i];
        const char16_t lc = Lower(c);
        size_t run = 1;
        // run counts the same letter repeated, ignoring case: "dddd" is one run of 4, and "dD" is
        // one run of 2.
        while (i + run < picture.size() && Lower(picture[i + run]) == lc)
            ++run;
        switch (lc) {
        case u'\'':
        case u'"': {
            const size_t end = picture.find(c, i + 1);
            const size_t stop = end == StringView::npos ? picture.size() : end;
            // The text between the quotes is copied without them, and an unclosed quote takes the
            // rest of the picture. continue leaves lastCode as it was.
            out += picture.substr(i + 1, stop - i - 1);
            i = stop + 1;
            continue;
        }
        case u'd':
            // 1 or 2 d's give the day number, 3 the short day name, 4 the long name, 5 the short
            // date picture and 6 or more the long date picture.
            if (run <= 2)
                AppendNumber(out, FParts.Day, static_cast<int>(run));
            else if (run == 3)
                out += FSettings.ShortDayNames[FParts.DayOfWeek];
            else if (run == 4)
                out += FSettings.LongDayNames[FParts.DayOfWeek];
            else if (run == 5)
                Append(FSettings.ShortDateFormat, out, depth + 1);
            else
                Append(FSettings.LongDateFormat, out, depth + 1);
            break;
        case u'm':
            // An m directly after an h code means minutes: separators do not change lastCode, so
            // "h:mm" prints minutes while "dd/mm" prints the month.
            if (lastCode == u'h' && run <= 2)
                AppendNumber(out, FParts.Minute, static_cast<int>(run));
            else if (run <= 2)
                AppendNumber(out, FParts.Month, static_cast<int>(run));
            else if (run == 3)
                out += FSettings.ShortMonthNames[FParts.Month - 1];
            else
                out += FSettings.LongMonthNames[FParts.Month - 1];
            break;
        case u'y':
            // "yy" gives the year modulo 100 padded to two digits; three or more y's give four
            // digits.
            if (run <= 2)
                AppendNumber(out, FParts.Year % 100, 2);
            else
                AppendNumber(out, FParts.Year, 4);
            break;
        case u'h': {
            int hour = FParts.Hour;
            if (TwelveHour()) {
                // In 12-hour form, 0 and 12 print as 12 and 13 prints as 1.
                hour %= 12;
                if (hour == 0) hour = 12;
            }
            AppendNumber(out, hour, run >= 2 ? 2 : 1);
            break;
        }
        case u'n':
            AppendNumber(out, FParts.Minute, run >= 2 ? 2 : 1);
            break;
        case u's':
            AppendNumber(out, FParts.Second, run >= 2 ? 2 : 1);
            break;
        case u'z':
            // A single z or zz prints at least one digit; zzz or more pads to three digits.
            AppendNumber(out, FParts.Millisecond, run >= 3 ? 3 : 1);
            break;
        case u't':
            Append(run >= 2 ? FSettings.LongTimeFormat : FSettings.ShortTimeFormat, out, depth + 1);
            break;
        case u'c': {
            // c prints the short date and then, unless the time is exactly midnight, a space and
            // the long time.
            const bool midnight = FParts.Hour == 0 && FParts.Minute == 0 && FParts.Second == 0 &&
                                  FParts.Millisecond == 0;
            Append(FSettings.ShortDateFormat, out, depth + 1);
            if (!midnight) {
                out += u' ';
                Append(FSettings.LongTimeFormat, out, depth + 1);
            }
            // run is set to 1, so "cc" prints the date and time twice.
            run = 1;
            break;
        }
        case u'a': {
            const bool pm = FParts.Hour >= 12;
            if (StartsWithNoCase(picture, i, u"am/pm")) {
                // The picture's own letters are copied with their case: "AM/PM" gives "AM" (offset
                // 0) or "PM" (offset 3).
                const StringView marker = picture.substr(i + (pm ? 3 : 0), 2);
                out += marker;
                run = 5;
            } else if (StartsWithNoCase(picture, i, u"a/p")) {
                // "a/p" copies the character at offset 0 before noon and at offset 2 from noon on,
                // keeping its case.
                out += picture[i + (pm ? 2 : 0)];
                run = 3;
            } else if (StartsWithNoCase(picture, i, u"ampm")) {
                out += pm ? FSettings.TimePMString : FSettings.TimeAMString;
                run = 4;
            } else {
                // An a that starts no marker is copied as ordinary text.
                out.append(run, c);
            }
            break;
        }
        case u'/':
            out.append(run, FSettings.DateSeparator);
            break;
        case u':':
            out.append(run, FSettings.TimeSeparator);
            break;
        default:
            out += picture.substr(i, run);
            break;
        }
        // Only date and time codes update lastCode, plus an a run longer than one, which includes
        // every marker. Separators and other text leave it, so an m following a marker is read as
        // a month.
        if (lc == u'd' || lc == u'm' || lc == u'y' || lc == u'h' || lc == u'n' || lc == u's' ||
            lc == u'z' || lc == u't' || lc == u'c')
            lastCode = lc;
        else if (lc == u'a' && run > 1)
            lastCode = lc;
        i += run;
    }
}

} // namespace

String FormatDateTime(StringView picture, double dateTime, const FormatSettings& settings)
{
    const Parts parts = Decode(dateTime);
    String out;
    // An empty picture is treated as "c".
    Formatter(parts, settings).Append(picture.empty() ? StringView(u"c") : picture, out, 0);
    return out;
}

} // namespace vl
