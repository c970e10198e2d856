// General floating-point formatting.
#include "base/number_text.h"

#include <charconv>
#include <cmath>
#include <string>
#include <string_view>

namespace vl {

namespace {

// Significant digits used by FloatToStr and AppendFloatText.
constexpr int GeneralPrecision = 15;

// The exact powers of ten a double holds.
constexpr double ExactPowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                       1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                       1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// Rounds through one multiplication or division by an exact power of ten, for the usual
// magnitudes (positions, amounts): that one rounding is off by less than 0.12 of the last
// digit's unit, so wherever the scaled value's fraction is not within 0.125 of a half, its
// rounding is the exact value's. False (the caller converts exactly) for everything else.
bool FastSignificantDigits(double value, int precision, SignificantDigits& out)
{
    // Only precisions of 15 or less fit the bound above; negatives, NaN and values outside [1e-5,
    // 1e15) go to the exact path. Precision must be at least 1, since precision - 1 indexes the
    // table.
    if (precision > 15 || !(value >= 1e-5 && value < 1e15)) return false;
    int exponent = 0;
    // Finds the power of ten at or below a value of at least one: 123.456 stops at exponent 2.
    while (exponent < 15 && value >= ExactPowersOfTen[exponent + 1])
        ++exponent;
    // Below one, exponent counts down while the value is under 10^exponent; the division is
    // inexact, so a wrong estimate is caught by the range test on the rounded result.
    if (value < 1) {
        exponent = -1;
        while (exponent > -6 && value < 1 / ExactPowersOfTen[-exponent]) // estimate; checked below
            --exponent;
    }
    // Scales so that precision digits lie before the point: 123.456 at precision 15 shifts by 12
    // and gives about 123456000000000.
    const int shift = precision - 1 - exponent; // at most 14 + 6
    const double scaled =
        shift >= 0 ? value * ExactPowersOfTen[shift] : value / ExactPowersOfTen[-shift];
    const double whole = std::floor(scaled);
    const double fraction = scaled - whole;
    // Fractions this close to a half could round the other way than the exact value would.
    if (std::fabs(fraction - 0.5) < 0.125) return false;
    const uint64_t rounded = static_cast<uint64_t>(whole) + (fraction > 0.5 ? 1 : 0);
    const auto low = static_cast<uint64_t>(ExactPowersOfTen[precision - 1]);
    // This also catches a round-up that carries to 10^precision, which would need one digit more.
    if (rounded < low || rounded >= low * 10) return false; // the exponent estimate was off
    // Trailing zeros dropped before the conversion: most values have few significant digits.
    uint64_t digits = rounded;
    while (digits % 10 == 0) // rounded >= low >= 1: ends at its last non-zero digit
        digits /= 10;
    out.Count = static_cast<int>(
        std::to_chars(out.Digits, out.Digits + sizeof out.Digits, digits).ptr - out.Digits);
    // The exponent belongs to the first significant digit: "123456" with exponent 2 reads 1.23456
    // x 10^2.
    out.Exponent = exponent;
    return true;
}

// The same by the exact conversion.
void ExactSignificantDigits(double value, int precision, SignificantDigits& out)
{
    // d.dddddddddddddde±x, correctly rounded to the significant digits asked for.
    char buf[64];
    // precision - 1 digits after the point make precision significant digits, correctly rounded by
    // std::to_chars.
    const auto res =
        std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific, precision - 1);
    const std::string_view sci(buf, res.ptr - buf);
    const size_t ePos = sci.find('e');
    out.Count = 0;
    // The digits before the 'e' are collected, leaving out the point.
    for (char c : sci.substr(0, ePos))
        if (c >= '0' && c <= '9') out.Digits[out.Count++] = c;
    // Trailing zeros are dropped, but one digit always stays, so zero keeps "0".
    while (out.Count > 1 && out.Digits[out.Count - 1] == '0')
        --out.Count;
    // from_chars reads a leading minus but not a plus, so a '+' after the 'e' is skipped:
    // "1.5e-07" gives -7 and "1.2e+02" gives 2.
    std::from_chars(sci.data() + ePos + (sci[ePos + 1] == '+' ? 2 : 1), res.ptr, out.Exponent);
}

} // namespace

// Fills out with the significant digits of value, by the fast path when its rounding is certain
// and by the exact conversion otherwise; both give digits without trailing zeros and the exponent
// of the first digit.
void FindSignificantDigits(double value, int precision, SignificantDigits& out)
{
    if (!FastSignificantDigits(value, precision, out))
        ExactSignificantDigits(value, precision, out);
}

namespace detail {

// Text of the digits and the exponent, such as "123456e2" for 123.456; exact skips the fast path.
String SignificantDigitsText(double value, int precision, bool exact)
{
    SignificantDigits digits;
    if (exact || !FastSignificantDigits(value, precision, digits))
        ExactSignificantDigits(value, precision, digits);
    return String(digits.Digits, digits.Digits + digits.Count) + u'e' +
           FromUtf8(std::to_string(digits.Exponent));
}

} // namespace detail

String FloatToStr(double value, const FormatSettings& settings)
{
    return FloatToStrGeneral(value, GeneralPrecision, settings);
}

namespace {

void AppendGeneral(String& out, double value, int precision, const FormatSettings& settings)
{
    // Precision is clamped to 1..17.
    precision = precision < 1 ? 1 : precision > 17 ? 17 : precision;
    if (std::isnan(value)) {
        out += u"NAN";
        return;
    }
    if (std::isinf(value)) {
        out += value < 0 ? u"-INF" : u"INF";
        return;
    }
    // Negative zero compares equal to zero and also prints "0".
    if (value == 0) {
        out += u'0';
        return;
    }

    const bool negative = value < 0;
    SignificantDigits significant;
    FindSignificantDigits(std::fabs(value), precision, significant);
    const std::string_view digits(significant.Digits, size_t(significant.Count));
    const int exponent = significant.Exponent;

    if (negative) out.push_back(u'-');
    const int intDigits = exponent + 1;
    // Scientific form when the integer part needs more digits than the precision or the value is
    // below 0.0001: at 15 digits, 1e15 prints "1E15" and 0.00001 prints "1E-5", while 0.0001 stays
    // "0.0001".
    if (intDigits > precision || intDigits < -3) {
        out.push_back(digits[0]);
        if (digits.size() > 1) {
            out.push_back(settings.DecimalSeparator);
            out.append(digits.begin() + 1, digits.end());
        }
        // The exponent has no plus sign and no padding.
        out.push_back(u'E');
        if (exponent < 0) out.push_back(u'-');
        const auto e = std::to_string(std::abs(exponent));
        out.append(e.begin(), e.end());
    } else if (intDigits <= 0) {
        // 0.00123 (exponent -3, intDigits -2) gives two zeros after the point, then "123".
        out.push_back(u'0');
        out.push_back(settings.DecimalSeparator);
        out.append(static_cast<size_t>(-intDigits), u'0');
        out.append(digits.begin(), digits.end());
    } else {
        // Integer digits past the significant ones are zeros: 1200 has digits "12" and prints
        // "1200", with no separator since no fraction digits remain.
        for (int i = 0; i < intDigits; ++i)
            out.push_back(i < static_cast<int>(digits.size()) ? digits[i] : u'0');
        if (static_cast<int>(digits.size()) > intDigits) {
            out.push_back(settings.DecimalSeparator);
            out.append(digits.begin() + intDigits, digits.end());
        }
    }
}

} // namespace

String FloatToStrGeneral(double value, int precision, const FormatSettings& settings)
{
    String out;
    AppendGeneral(out, value, precision, settings);
    return out;
}

void AppendFloatText(String& out, double value, const FormatSettings& settings)
{
    AppendGeneral(out, value, GeneralPrecision, settings);
}

namespace {

// Parses to a magnitude of at most `limit`; reports the sign and whether the digits were hex.
bool ParseInteger(StringView text, uint64_t limit, uint64_t& magnitude, bool& negative, bool& hex)
{
    // Only leading spaces are skipped; any other character, trailing spaces included, ends the
    // parse with false.
    size_t i = 0;
    while (i < text.size() && text[i] == u' ')
        ++i;
    negative = false;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) negative = text[i++] == u'-';
    hex = false;
    // Hex is marked by '$', 'x' or 'X', or by "0x"; the sign comes before the marker, as in
    // "-$FF".
    if (i < text.size() && (text[i] == u'$' || text[i] == u'x' || text[i] == u'X')) {
        hex = true;
        ++i;
    } else if (i + 1 < text.size() && text[i] == u'0' &&
               (text[i + 1] == u'x' || text[i + 1] == u'X')) {
        hex = true;
        i += 2;
    }
    // A text with nothing after its sign and marker fails.
    if (i >= text.size()) return false;
    magnitude = 0;
    const uint64_t base = hex ? 16 : 10;
    for (; i < text.size(); ++i) {
        const char16_t c = text[i];
        uint64_t digit;
        if (c >= u'0' && c <= u'9')
            digit = c - u'0';
        else if (hex && c >= u'a' && c <= u'f')
            digit = c - u'a' + 10;
        else if (hex && c >= u'A' && c <= u'F')
            digit = c - u'A' + 10;
        else
            return false;
        // Refuses a digit that would take magnitude past limit: magnitude * base + digit <= limit
        // holds exactly when magnitude <= (limit - digit) / base.
        if (magnitude > (limit - digit) / base) return false;
        magnitude = magnitude * base + digit;
    }
    return true;
}

} // namespace

bool TryStrToInt(StringView text, int32_t& value)
{
    uint64_t magnitude;
    bool negative, hex;
    if (!ParseInteger(text, 0xFFFFFFFFull, magnitude, negative, hex)) return false;
    // Hex text gives any 32-bit pattern as its bits, so "$FFFFFFFF" is -1, and "-$1" is also -1 by
    // unsigned negation.
    if (hex) {
        const auto bits = static_cast<uint32_t>(magnitude);
        value = static_cast<int32_t>(negative ? 0u - bits : bits);
        return true;
    }
    // Decimal text must fit the int32_t range; negating through int64_t lets 2147483648 become the
    // minimum without overflow.
    if (magnitude > (negative ? 2147483648ull : 2147483647ull)) return false;
    value = negative ? static_cast<int32_t>(-static_cast<int64_t>(magnitude))
                     : static_cast<int32_t>(magnitude);
    return true;
}

bool TryStrToInt64(StringView text, int64_t& value)
{
    uint64_t magnitude;
    bool negative, hex;
    if (!ParseInteger(text, ~0ull, magnitude, negative, hex)) return false;
    if (hex) {
        // As with 32 bits, hex fills all 64 bits: "$FFFFFFFFFFFFFFFF" gives -1.
        value = static_cast<int64_t>(negative ? 0ull - magnitude : magnitude);
        return true;
    }
    if (magnitude > (negative ? 9223372036854775808ull : 9223372036854775807ull)) return false;
    // Negating in unsigned arithmetic turns 9223372036854775808 into INT64_MIN without signed
    // overflow.
    value = negative ? static_cast<int64_t>(0ull - magnitude) : static_cast<int64_t>(magnitude);
    return true;
}

} // namespace vl
