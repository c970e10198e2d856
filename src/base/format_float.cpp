// The numeric picture language.
#include "base/format_float.h"

#include "base/number_text.h"

#include <cmath>
#include <string>
#include <vector>

namespace vl {

namespace {

// A non-negative decimal number: digits without leading zeros, the value being 0.d1d2... x 10^Exp.
struct Decimal
{
    // Empty exactly when the value is zero; Exp is then 0 as well, and RoundTo restores that form
    // when rounding removes every digit.
    std::string Digits; // empty for zero
    // Count of digit positions before the point: 123.45 is "12345" with Exp 3, and 0.05 is "5"
    // with Exp -1.
    int Exp = 0;
};

// Zero and non-finite magnitudes both give the empty zero form. FindSignificantDigits reports
// d.ddd x 10^Exponent, so one is added to put the point before the first digit: 123.45 comes back
// with Exponent 2 and becomes Exp 3.
Decimal ToDecimal(double magnitude)
{
    Decimal d;
    if (magnitude == 0 || !std::isfinite(magnitude)) return d;
    SignificantDigits significant;
    FindSignificantDigits(magnitude, 15, significant);
    d.Digits.assign(significant.Digits, size_t(significant.Count));
    d.Exp = significant.Exponent + 1;
    return d;
}

// Rounds to `keep` digits after the decimal point, halves away from zero.
void RoundTo(Decimal& d, int fractionDigits)
{
    // "12345" with Exp 3 (123.45) kept to one place gives keep 4; the dropped '5' rounds up to
    // "1235", that is 123.5.
    const int keep = d.Exp + fractionDigits; // digits of d.Digits that survive
    if (keep >= static_cast<int>(d.Digits.size())) return;
    // A negative count means the value is below a tenth of the last kept unit (0.0009 to two
    // places: Exp -3, keep -1), so it rounds to zero.
    if (keep < 0) {
        d.Digits.clear();
        return;
    }
    // Only the first dropped digit decides: 5 or more rounds the magnitude up.
    const bool up = d.Digits[keep] >= '5';
    d.Digits.resize(keep);
    if (up) {
        // The carry turns trailing nines into zeros; if every digit was a nine, a new leading 1
        // appears and the point moves right. 9.996 to two places becomes "1000" with Exp 2,
        // trimmed below to "1", and 0.005 to two places (keep 0) becomes "1" with Exp -1.
        int i = keep - 1;
        while (i >= 0 && d.Digits[i] == '9')
            d.Digits[i--] = '0';
        if (i >= 0) {
            ++d.Digits[i];
        } else {
            d.Digits.insert(d.Digits.begin(), '1');
            ++d.Exp;
        }
    }
    // Trailing zeros are dropped to keep the no-trailing-zero form, and an empty result is reset
    // to the zero form that ToDecimal gives.
    while (!d.Digits.empty() && d.Digits.back() == '0')
        d.Digits.pop_back();
    if (d.Digits.empty()) d.Exp = 0;
}

// Kinds of picture pieces that Render walks in order; grouping commas yield no token, since
// grouping is a flag of the whole section.
enum class TokenKind
{
    Digit,
    Point,
    Exponent,
    Literal
};

struct Token
{
    TokenKind Kind;
    char16_t Char = 0; // '0' or '#' for digits; 'E'/'e' for the exponent
    char16_t Sign = 0; // '+' or '-' for the exponent
    int MinDigits = 0; // exponent digits
    String Text;       // literal text
};

// Counts that ParseSection gathers and Render uses to place digits, next to the ordered tokens.
struct Section
{
    std::vector<Token> Tokens;
    // Integer placeholders of either kind.
    int IntPlaces = 0;
    // Placeholders from the first integer '0' on, so "#0#" gives 2; the integer part is padded
    // with leading zeros to this width.
    int MinIntDigits = 0;
    int FracPlaces = 0;
    // Position of the last '0' after the point: "0.0#0#" gives 3, so trailing zeros are trimmed
    // from the fraction down to no fewer than three digits.
    int MinFracDigits = 0;
    // Set by a comma anywhere before the point; where it stands does not matter.
    bool Grouping = false;
    bool Scientific = false;
    bool EmptyText = false; // the picture left the section out
};

// Reads one section character by character, counting placeholders into the Section fields while
// keeping tokens in order for Render.
Section ParseSection(StringView text)
{
    Section s;
    bool afterPoint = false;
    bool seenZeroInInt = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        // A quoted run becomes one literal without its quotes, and an unclosed quote takes the
        // rest of the section. Setting i to the closing quote lets the loop's step pass it.
        if (c == u'\'' || c == u'"') {
            const size_t end = text.find(c, i + 1);
            const size_t stop = end == StringView::npos ? text.size() : end;
            s.Tokens.push_back(
                {TokenKind::Literal, 0, 0, 0, String(text.substr(i + 1, stop - i - 1))});
            i = stop;
        } else if (c == u'0' || c == u'#') {
            s.Tokens.push_back({TokenKind::Digit, c, 0, 0, {}});
            if (afterPoint) {
                ++s.FracPlaces;
                if (c == u'0') s.MinFracDigits = s.FracPlaces;
            } else {
                ++s.IntPlaces;
                if (c == u'0') seenZeroInInt = true;
                if (seenZeroInInt) ++s.MinIntDigits;
            }
        } else if (c == u'.') {
            // Only the first point counts, and none after an exponent; later points are dropped
            // without a token.
            if (!afterPoint && !s.Scientific) {
                afterPoint = true;
                s.Tokens.push_back({TokenKind::Point, 0, 0, 0, {}});
            }
        } else if (c == u',') {
            // Commas after the point are dropped.
            if (!afterPoint) s.Grouping = true;
        } else if ((c == u'E' || c == u'e') && i + 1 < text.size() &&
                   (text[i + 1] == u'+' || text[i + 1] == u'-') && !s.Scientific) {
            // An exponent needs at least one '0' after its sign; the zeros give its minimum digit
            // count.
            size_t j = i + 2;
            while (j < text.size() && text[j] == u'0')
                ++j;
            // E+ or E- without zeros is kept as two literal characters; the increment and the
            // loop's step skip both.
            if (j == i + 2) {
                s.Tokens.push_back({TokenKind::Literal, 0, 0, 0, String(text.substr(i, 2))});
                ++i;
                continue;
            }
            // Only the first exponent counts as one; after it, E falls through to a plain literal.
            s.Scientific = true;
            s.Tokens.push_back(
                {TokenKind::Exponent, c, text[i + 1], static_cast<int>(j - i - 2), {}});
            // The loop's step resumes right after the last zero.
            i = j - 1;
        } else {
            s.Tokens.push_back({TokenKind::Literal, 0, 0, 0, String(1, c)});
        }
    }
    return s;
}

// Splits at semicolons outside quotes into at most three sections; later semicolons stay in the
// third, so "0;(0);zero;x" gives "0", "(0)" and "zero;x". The result always holds at least one
// view, possibly empty.
std::vector<StringView> SplitSections(StringView picture)
{
    std::vector<StringView> sections;
    size_t start = 0;
    char16_t quote = 0;
    for (size_t i = 0; i < picture.size(); ++i) {
        const char16_t c = picture[i];
        if (quote) {
            if (c == quote) quote = 0;
        } else if (c == u'\'' || c == u'"') {
            quote = c;
        } else if (c == u';' && sections.size() < 2) {
            sections.push_back(picture.substr(start, i - start));
            start = i + 1;
        }
    }
    sections.push_back(picture.substr(start));
    return sections;
}

// Renders a non-negative magnitude through one section; any sign is the caller's.
String Render(const Section& s, double magnitude, const FormatSettings& settings)
{
    Decimal d = ToDecimal(magnitude);
    int exponent = 0;
    // 12345 through "0.00E+00": Exp 5 and one integer digit give exponent 4 and the mantissa
    // 1.2345, which rounds to "123", shown as 1.23E+04. Zero keeps exponent 0.
    if (s.Scientific && !d.Digits.empty()) {
        // The mantissa keeps as many integer digits as there are integer placeholders.
        const int intDigits = s.IntPlaces > 0 ? s.IntPlaces : 1;
        exponent = d.Exp - intDigits;
        d.Exp = intDigits;
        RoundTo(d, s.FracPlaces);
        // 9.996 with one integer digit and two places rounds to "1" with Exp 2; the extra digit
        // moves into the exponent instead, leaving 1.00 times the next power of ten.
        if (d.Exp > intDigits) { // rounding carried into a new digit
            ++exponent;
            d.Exp = intDigits;
        }
    } else {
        RoundTo(d, s.FracPlaces);
    }

    // Integer digits without leading zeros, widened to the required minimum.
    std::string intDigits;
    // Digits past the significant ones are zeros, so "12" with Exp 4 gives "1200". Values below
    // one give no digits here, so only MinIntDigits can produce a "0".
    for (int i = 0; i < d.Exp; ++i)
        intDigits.push_back(i < static_cast<int>(d.Digits.size()) ? d.Digits[i] : '0');
    if (static_cast<int>(intDigits.size()) < s.MinIntDigits)
        intDigits.insert(0, s.MinIntDigits - intDigits.size(), '0');
    std::string fracDigits;
    // Negative indexes are the zeros between the point and the first significant digit: 0.05 ("5",
    // Exp -1) at two places gives "05".
    for (int i = 0; i < s.FracPlaces; ++i) {
        const int index = d.Exp + i;
        fracDigits.push_back(
            index >= 0 && index < static_cast<int>(d.Digits.size()) ? d.Digits[index] : '0');
    }
    while (static_cast<int>(fracDigits.size()) > s.MinFracDigits && fracDigits.back() == '0')
        fracDigits.pop_back();

    String out;
    const int length = static_cast<int>(intDigits.size());
    // Writes integer digit j, then a separator when a positive multiple of three digits remains to
    // its right: for "1234567", after j = 0 and j = 3, giving 1,234,567.
    auto putIntDigit = [&](int j) {
        out.push_back(static_cast<char16_t>(intDigits[j]));
        const int left = length - 1 - j;
        if (s.Grouping && left > 0 && left % 3 == 0 && settings.ThousandSeparator != 0)
            out.push_back(settings.ThousandSeparator);
    };
    int intPlace = 0;
    int fracPlace = 0;
    bool afterPoint = false;
    for (const Token& t : s.Tokens) {
        switch (t.Kind) {
        case TokenKind::Digit:
            if (!afterPoint) {
                // The first placeholder takes every digit the picture has no place for.
                const int offset = length - s.IntPlaces;
                if (intPlace == 0)
                    for (int j = 0; j < offset; ++j)
                        putIntDigit(j);
                const int j = intPlace + offset;
                // A negative index is a placeholder with no digit to show, such as the leading #
                // signs of "#,##0" for 5; it prints nothing.
                if (j >= 0) putIntDigit(j);
                ++intPlace;
            } else {
                // Fraction placeholders beyond the trimmed digits print nothing.
                if (fracPlace < static_cast<int>(fracDigits.size()))
                    out.push_back(static_cast<char16_t>(fracDigits[fracPlace]));
                ++fracPlace;
            }
            break;
        case TokenKind::Point:
            afterPoint = true;
            // The separator appears only when some fraction digit follows, so "0.##" shows 3 as
            // "3".
            if (!fracDigits.empty()) out.push_back(settings.DecimalSeparator);
            break;
        case TokenKind::Exponent: {
            out.push_back(t.Char);
            // A minus is written for negative exponents in either form; a plus only when the
            // picture asked for E+.
            if (exponent < 0)
                out.push_back(u'-');
            else if (t.Sign == u'+')
                out.push_back(u'+');
            std::string digits = std::to_string(exponent < 0 ? -exponent : exponent);
            if (static_cast<int>(digits.size()) < t.MinDigits)
                digits.insert(0, t.MinDigits - digits.size(), '0');
            out.append(digits.begin(), digits.end());
            break;
        }
        case TokenKind::Literal:
            out += t.Text;
            break;
        }
    }
    // A picture without integer placeholders still shows an integer part that is not zero.
    if (s.IntPlaces == 0 && length > 0 && intDigits != std::string(length, '0')) {
        String prefix;
        for (int j = 0; j < length; ++j)
            prefix.push_back(static_cast<char16_t>(intDigits[j]));
        out.insert(0, prefix);
    }
    return out;
}

// True when the magnitude would print as zero through section s; FormatFloat uses it to pick the
// zero section.
bool RoundsToZero(const Section& s, double magnitude)
{
    // Integer digits survive any rounding: most values need no conversion here.
    if (magnitude >= 1) return false;
    Decimal d = ToDecimal(magnitude);
    // A scientific mantissa keeps a leading digit, so only zero itself counts.
    if (s.Scientific) return d.Digits.empty();
    // 0.004 through "0.00" rounds away and counts as zero; 0.005 rounds up to 0.01 and does not.
    RoundTo(d, s.FracPlaces);
    return d.Digits.empty();
}

// A picture's sections, parsed once: a report formats every value of a column with one picture.
// The reference stays valid until the next call.
struct ParsedPicture
{
    String Picture;
    std::vector<Section> Sections; // positive, then negative and zero when given (may be empty)
};

// Looks the picture up by its full text in a per-thread cache of at most Kept entries; when the
// cache is full it is emptied as a whole rather than losing one entry, which is why earlier
// references go stale.
const ParsedPicture& Parse(StringView picture)
{
    constexpr size_t Kept = 16;
    thread_local std::vector<ParsedPicture> parsed;
    for (const ParsedPicture& p : parsed)
        if (p.Picture == picture) return p;
    if (parsed.size() == Kept) parsed.clear();
    ParsedPicture p{String(picture), {}};
    for (StringView section : SplitSections(picture)) {
        p.Sections.push_back(ParseSection(section));
        // Marks sections the picture left blank, such as the middle of "0;;-", so FormatFloat
        // falls back to the positive one.
        p.Sections.back().EmptyText = section.empty();
    }
    parsed.push_back(std::move(p));
    return parsed.back();
}

} // namespace

String FormatFloat(StringView picture, double value, const FormatSettings& settings)
{
    // Empty pictures, NaN and infinities use the general format.
    if (picture.empty() || !std::isfinite(value)) return FloatToStr(value, settings);
    const std::vector<Section>& sections = Parse(picture).Sections;
    // SplitSections always yields at least one section, so index 0 exists.
    const Section& positive = sections[0];
    const double magnitude = std::fabs(value);

    // The zero test runs before the sign and uses the positive section's rounding, so -0.001
    // through "0.00" prints "0.00" without a minus.
    if (RoundsToZero(positive, magnitude)) {
        // A third section replaces zero only when it is written; otherwise the positive section
        // renders it.
        if (sections.size() == 3 && !sections[2].EmptyText) return Render(sections[2], 0, settings);
        return Render(positive, 0, settings);
    }
    if (value < 0) {
        // The negative section gets the magnitude and supplies its own sign marks: "0;(0)" renders
        // -5 as "(5)".
        if (sections.size() >= 2 && !sections[1].EmptyText)
            return Render(sections[1], magnitude, settings);
        return u"-" + Render(positive, magnitude, settings);
    }
    return Render(positive, magnitude, settings);
}

} // namespace vl
