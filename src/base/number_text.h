// Numbers as user-visible text, through the locale's settings.
#pragma once

#include "base/format_settings.h"
#include "base/string.h"

#include <cstdint>

namespace vl {

// General format: the shortest of fixed or scientific notation with at most 15 significant
// digits, trailing zeros dropped. Scientific notation is used when the number needs more than 15
// digits before the decimal separator or is smaller than 0.0001 ("1E20", "1.5E-7").
// Infinities and NaN give "INF", "-INF" and "NAN".
String FloatToStr(double value, const FormatSettings& settings = DefaultFormatSettings());
// The same general format with `precision` significant digits (1 to 17).
String FloatToStrGeneral(double value, int precision, const FormatSettings& settings);
// FloatToStr's text appended to `out`.
void AppendFloatText(String& out,
                     double value,
                     const FormatSettings& settings = DefaultFormatSettings());

// The significant digits of a positive finite value correctly rounded to `precision` (1 to 17),
// trailing zeros dropped, and the decimal exponent of the first digit: "1234" and 1 for 12.34.
// The usual magnitudes are converted by integer arithmetic, the rest exactly.
struct SignificantDigits
{
    char Digits[24];
    int Count = 0;
    int Exponent = 0;
};
void FindSignificantDigits(double value, int precision, SignificantDigits& out);

namespace detail {
// What the general format works from for a positive finite value: its significant digits,
// trailing zeros dropped, "e" and the decimal exponent ("1234e1" for 12.34). The usual
// magnitudes take a fast path unless `exact` asks for the exact conversion alone; tests compare
// the two.
String SignificantDigitsText(double value, int precision, bool exact);
} // namespace detail

// Integer text: leading spaces, an optional sign, then decimal digits, or hexadecimal digits after
// "$", "x", "X", "0x" or "0X"; the whole text must convert and fit in 32 bits (hexadecimal up to
// $FFFFFFFF, read as two's complement). The empty text fails.
bool TryStrToInt(StringView text, int32_t& value);
// The same rules for 64 bits.
bool TryStrToInt64(StringView text, int64_t& value);

} // namespace vl
