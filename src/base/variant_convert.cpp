// Conversions of Variant values to text, number and Boolean, through the locale's settings.
#include "base/format.h"
#include "base/format_date_time.h"
#include "base/number_text.h"
#include "base/variant.h"
#include "base/whole_number.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <string>

namespace vl {

namespace {

[[noreturn]] void CastError(TVarType from, StringView to)
{
    throw EVariantTypeCastError(
        Format(u"Could not convert variant of type (%s) into type (%s)", {VarTypeName(from), to}));
}

// Every code unit up to the space, control characters included, counts as blank.
bool IsBlank(char16_t c)
{
    return c <= u' ';
}

// Integer text without the sign rules of the locale: what TryStrToInt64 accepts.
bool TryTextToInt64(StringView text, int64_t& value)
{
    // Only trailing blanks are cut here. What else is accepted is TryStrToInt64's rule.
    while (!text.empty() && IsBlank(text.back()))
        text.remove_suffix(1);
    return TryStrToInt64(text, value);
}

// Works on the unsigned magnitude so the minimum int64 can be negated. Adding CurrencyScale before
// dropping the first digit pads the fraction to four digits, and trailing zeros are then removed.
// Example: -12345 gives '-1' and '2345' (-1.2345). Example: 15000 gives '1.5', and 30000 gives '3'
// with no separator.
String CurrencyToText(int64_t scaled, const FormatSettings& fs)
{
    const bool negative = scaled < 0;
    const uint64_t magnitude = negative ? 0ull - static_cast<uint64_t>(scaled) : scaled;
    String out;
    if (negative) out.push_back(u'-');
    const std::string whole = std::to_string(magnitude / CurrencyScale);
    out.append(whole.begin(), whole.end());
    std::string frac = std::to_string(magnitude % CurrencyScale + CurrencyScale).substr(1);
    while (!frac.empty() && frac.back() == '0')
        frac.pop_back();
    if (!frac.empty()) {
        out.push_back(fs.DecimalSeparator);
        out.append(frac.begin(), frac.end());
    }
    return out;
}

} // namespace

bool TryTextToFloat(StringView text, double& value, const FormatSettings& fs)
{
    while (!text.empty() && IsBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back()))
        text.remove_suffix(1);
    // Blanks are trimmed at both ends. Empty text and text over 400 units are rejected.
    if (text.empty() || text.size() > 400) return false;
    std::string ascii;
    ascii.reserve(text.size());
    size_t i = 0;
    // The text is rebuilt as ASCII for from_chars. A sign may appear only first; one point (the
    // locale's separator or '.') only before the exponent; an exponent sign only right after e.
    if (text[0] == u'+' || text[0] == u'-') ascii.push_back(static_cast<char>(text[i++]));
    bool digits = false, point = false, exponent = false;
    for (; i < text.size(); ++i) {
        const char16_t c = text[i];
        if (c >= u'0' && c <= u'9') {
            ascii.push_back(static_cast<char>(c));
            digits = true;
        } else if ((c == fs.DecimalSeparator || c == u'.') && !point && !exponent) {
            ascii.push_back('.');
            point = true;
        } else if ((c == u'e' || c == u'E') && digits && !exponent) {
            ascii.push_back('e');
            exponent = true;
            // digits restarts after e, so '1e' and '1e+' fail the check below.
            digits = false;
            if (i + 1 < text.size() && (text[i + 1] == u'+' || text[i + 1] == u'-'))
                ascii.push_back(static_cast<char>(text[++i]));
        } else {
            return false;
        }
    }
    if (!digits) return false;
    // A leading '+' is skipped because from_chars does not accept it.
    const char* begin = ascii.data() + (ascii[0] == '+' ? 1 : 0);
    const auto res = std::from_chars(begin, ascii.data() + ascii.size(), value);
    // The whole rebuilt text must be consumed and the result must be finite, so values out of
    // double range are rejected.
    return res.ec == std::errc() && res.ptr == ascii.data() + ascii.size() && std::isfinite(value);
}

String DateToText(double days, const FormatSettings& fs)
{
    String out = FormatDateTime(fs.ShortDateFormat, days, fs);
    // A whole-day value gives only the date: 45000 has no time part, while 45000.5 gets a blank
    // and the long time.
    if (days != std::trunc(days)) {
        out.push_back(u' ');
        out += FormatDateTime(fs.LongTimeFormat, days, fs);
    }
    return out;
}

String Variant::ToText(const FormatSettings& fs) const
{
    switch (FType) {
    case varEmpty:
    case varNull:
        return String();
    case varBoolean:
        // Fixed English words, not taken from the settings. Null and Empty above both give empty
        // text.
        return FBool ? u"True" : u"False";
    case varSingle:
    case varDouble:
        return FloatToStr(FFloat, fs);
    case varDate:
        return DateToText(FFloat, fs);
    case varCurrency:
        return CurrencyToText(FInt, fs);
    case varObject:
        CastError(FType, u"String");
    default:
        if (IsString()) return StringValue();
        if (IsInteger()) return IntToStr(FInt);
        CastError(FType, u"String");
    }
}

double Variant::ToDouble(const FormatSettings& fs) const
{
    switch (FType) {
    case varEmpty:
        return 0;
    case varBoolean:
        return FBool ? -1 : 0;
    case varSingle:
    case varDouble:
    case varDate:
        return FFloat;
    case varCurrency:
        return static_cast<double>(FInt) / CurrencyScale;
    default:
        if (IsInteger()) return static_cast<double>(FInt);
        // Float text is tried first, and text it rejects is tried as integer text. Null and text
        // that fails both reach the cast error.
        if (IsString()) {
            double value;
            if (TryTextToFloat(StringValue(), value, fs)) return value;
            int64_t integer;
            if (TryTextToInt64(StringValue(), integer)) return static_cast<double>(integer);
        }
        CastError(FType, u"Double");
    }
}

int64_t Variant::ToInt64(const FormatSettings& fs) const
{
    if (IsInteger()) return FInt;
    switch (FType) {
    case varEmpty:
        return 0;
    case varBoolean:
        return FBool ? -1 : 0;
    case varCurrency: {
        // Half to even at the unit.
        int64_t q = FInt / CurrencyScale;
        const int64_t r = FInt % CurrencyScale;
        // Example: 25000 (2.5) gives q = 2 and r = 5000; q is even, so the result is 2, while
        // 35000 gives 4. Negative values give negative remainders from truncating division and
        // round down the same way.
        if (r > CurrencyScale / 2 || (r == CurrencyScale / 2 && (q & 1)))
            ++q;
        else if (r < -CurrencyScale / 2 || (r == -CurrencyScale / 2 && (q & 1)))
            --q;
        return q;
    }
    default:
        break;
    }
    double d;
    if (IsString()) {
        int64_t integer;
        // Integer text is tried first so values beyond 2^53 stay exact. Other text is parsed as a
        // float and rounded half to even.
        if (TryTextToInt64(StringValue(), integer)) return integer;
        if (!TryTextToFloat(StringValue(), d, fs)) CastError(FType, u"Int64");
    } else if (IsFloat() || FType == varDate) {
        d = FFloat;
    } else {
        CastError(FType, u"Int64");
    }
    const double rounded = RoundHalfEven(d);
    // The bounds are -2^63 inclusive and 2^63 exclusive, written so that NaN fails as well.
    if (!(rounded >= -9223372036854775808.0 && rounded < 9223372036854775808.0))
        CastError(FType, u"Int64");
    return static_cast<int64_t>(rounded);
}

int32_t Variant::ToInt32(const FormatSettings& fs) const
{
    // The same conversion as ToInt64, then a 32-bit range check whose error names the type
    // Integer.
    const int64_t value = ToInt64(fs);
    if (value < std::numeric_limits<int32_t>::min() || value > std::numeric_limits<int32_t>::max())
        CastError(FType, u"Integer");
    return static_cast<int32_t>(value);
}

bool Variant::ToBool(const FormatSettings& fs) const
{
    switch (FType) {
    case varEmpty:
        return false;
    case varBoolean:
        return FBool;
    case varSingle:
    case varDouble:
    case varDate:
        return FFloat != 0;
    default:
        break;
    }
    if (IsInteger() || FType == varCurrency) return FInt != 0;
    if (IsString()) {
        const String& text = StringValue();
        // 'true' and 'false' match in any ASCII case. Other text is true when numerically
        // non-zero, and anything else, Null included, raises the cast error.
        if (AsciiLowerCase(text) == u"true") return true;
        if (AsciiLowerCase(text) == u"false") return false;
        double d;
        if (TryTextToFloat(text, d, fs)) return d != 0;
        int64_t i;
        if (TryTextToInt64(text, i)) return i != 0;
    }
    CastError(FType, u"Boolean");
}

} // namespace vl
