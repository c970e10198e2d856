// The barcode engine: ratio limits, text preparation and check digits, the choice of encoder,
// element widths and the placement of the human-readable text.
#include "objects/barcode.h"

#include "base/exception.h"
#include "base/format.h"
#include "base/whole_number.h"
#include "objects/barcode_symbologies_internal.h"

#include <algorithm>
#include <cmath>

namespace vl {

namespace {

using T = TvlxBarcodeType;

// Indexed directly by the TvlxBarcodeType value, so the order must follow the enum's declaration
// order. Encode checks a type against this array's size before using it, and CheckLength puts
// these texts into its messages.
constexpr std::array<StringView, 23> TypeTexts{u"2_5_interleaved",
                                               u"2_5_industrial",
                                               u"2_5_matrix",
                                               u"Code39",
                                               u"Code39 Extended",
                                               u"Code128A",
                                               u"Code128B",
                                               u"Code128C",
                                               u"Code93",
                                               u"Code93 Extended",
                                               u"MSI",
                                               u"PostNet",
                                               u"Codebar",
                                               u"EAN8",
                                               u"EAN13",
                                               u"UPC_A",
                                               u"UPC_E0",
                                               u"UPC_E1",
                                               u"UPC Supp2",
                                               u"UPC Supp5",
                                               u"EAN128A",
                                               u"EAN128B",
                                               u"EAN128C"};

// An EAN 128 text may contain this token. It is removed before the digit check, the check-digit
// sum, the odd-length test and the displayed text, but it stays in the text handed to
// EncodeCode128.
constexpr StringView Fnc1Token = u"&FNC1;";

// Encode trims Text for these types and requires digits only. For EAN128C the digits are counted
// after FNC1 tokens are removed; EAN128A and EAN128B are not checked.
bool IsNumericType(T t)
{
    switch (t) {
    case T::bcCode_2_5_interleaved:
    case T::bcCode_2_5_industrial:
    case T::bcCode_2_5_matrix:
    case T::bcCodeMSI:
    case T::bcCodePostNet:
    case T::bcCodeEAN8:
    case T::bcCodeEAN13:
    case T::bcCodeUPC_A:
    case T::bcCodeUPC_E0:
    case T::bcCodeUPC_E1:
    case T::bcCodeUPC_Supp2:
    case T::bcCodeUPC_Supp5:
    case T::bcCodeEAN128C:
        return true;
    default:
        return false;
    }
}

bool IsEan128(T t)
{
    return t == T::bcCodeEAN128A || t == T::bcCodeEAN128B || t == T::bcCodeEAN128C;
}

bool IsCode128(T t)
{
    return t == T::bcCode128A || t == T::bcCode128B || t == T::bcCode128C || IsEan128(t);
}

// Skips each exact occurrence of the token and copies everything else. For example "&FNC1;0123"
// gives "0123", while an incomplete "&FNC1" is kept as it is.
String WithoutFnc1(StringView text)
{
    String out;
    size_t i = 0;
    while (i < text.size()) {
        if (text.substr(i, Fnc1Token.size()) == Fnc1Token) {
            i += Fnc1Token.size();
        } else {
            out += text[i++];
        }
    }
    return out;
}

// Drops leading and trailing characters whose code is at most a space, control characters
// included. A text of only blanks becomes empty.
String Trimmed(StringView text)
{
    size_t b = 0, e = text.size();
    while (b < e && text[b] <= u' ')
        ++b;
    while (e > b && text[e - 1] <= u' ')
        --e;
    return String(text.substr(b, e - b));
}

// Only adds zeros in front; a text already longer than `length` is neither cut nor rejected here.
// The length checks after padding catch that case.
String PadLeft(StringView text, size_t length)
{
    String out;
    if (text.size() < length) out.assign(length - text.size(), u'0');
    out += text;
    return out;
}

// For example, an EAN-8 text that does not end up eight characters long gives "Invalid Text len
// (EAN8)".
void CheckLength(StringView text, size_t length, T type)
{
    if (text.size() != length)
        throw Exception(Format(u"Invalid Text len (%s)", {String(BarcodeTypeText(type))}));
}

} // namespace

StringView BarcodeTypeText(TvlxBarcodeType type)
{
    return TypeTexts[size_t(type)];
}

// The weight toggles for every character, digits or not. For "123": 3×3 + 2×1 + 1×3 = 14, and (10
// − 4) mod 10 = 6, so the result is '6'.
char16_t Modulo10CheckDigit(StringView digits)
{
    int sum = 0;
    int weight = 3;
    for (size_t i = digits.size(); i-- > 0;) {
        const char16_t c = digits[i];
        if (c >= u'0' && c <= u'9') sum += (c - u'0') * weight;
        weight = weight == 3 ? 1 : 3;
    }
    return char16_t(u'0' + (10 - sum % 10) % 10);
}

// Every type gets a finite ratio within 0..100. Only the types that do not return early are then
// held to 2..3, or 2.25..3 for 2-of-5 matrix. For example, Ratio 5 on Code39 becomes 3.
void TvlxBarcode::LimitRatio()
{
    // The types that use the ratio unchanged still get a finite one no wider than 100 modules,
    // so the element widths stay whole numbers that fit.
    if (!std::isfinite(Ratio)) Ratio = 2.0;
    Ratio = std::clamp(Ratio, 0.0, 100.0);
    double low = 2.0, high = 3.0;
    switch (Typ) {
    case T::bcCode_2_5_matrix:
        low = 2.25;
        break;
    case T::bcCode128A:
    case T::bcCode128B:
    case T::bcCode128C:
    case T::bcCode93:
    case T::bcCode93Extended:
    case T::bcCodeMSI:
    case T::bcCodePostNet:
    case T::bcCodeEAN128A:
    case T::bcCodeEAN128B:
    case T::bcCodeEAN128C:
        return;
    default:
        break;
    }
    if (Ratio < low) Ratio = low;
    if (Ratio > high) Ratio = high;
}

// Writes its preparation back into Text: trimming, padding, check digits and the FNC1 check.
// TextPieces, called afterwards, therefore shows the prepared text, not the text as it was set.
std::string TvlxBarcode::Encode()
{
    LimitRatio();
    if (size_t(Typ) >= TypeTexts.size())
        throw Exception(Format(u"%s: wrong BarcodeType", {u"TvlxBarcode"}));
    if (IsNumericType(Typ)) {
        Text = Trimmed(Text);
        const String digits = IsEan128(Typ) ? WithoutFnc1(Text) : Text;
        for (char16_t c : digits)
            if (c < u'0' || c > u'9') throw Exception("Barcode must be numeric");
    }
    const bool modulo10 = CheckSumMethod == TvlxCheckSumMethod::csmModulo10;
    // Appends a check digit only when the method is csmModulo10. With csmNone, CheckSum leaves the
    // digits as they are, so a type that relies on the extra digit then fails its length check.
    const auto withCheck = [&](StringView digits) {
        String out(digits);
        if (modulo10) out += Modulo10CheckDigit(digits);
        return out;
    };

    switch (Typ) {
    case T::bcCode_2_5_interleaved:
        // The check digit is added only to an odd-length text, which makes it even. For example
        // "123" becomes "1236"; an even-length text gets no check digit even with CheckSum.
        if (CheckSum && Text.size() % 2 == 1) Text = withCheck(Text);
        return EncodeInterleaved25(Text);
    case T::bcCode_2_5_industrial:
        return EncodeIndustrial25(Text);
    case T::bcCode_2_5_matrix:
        return EncodeMatrix25(Text);
    case T::bcCode39:
        return EncodeCode39(Text, CheckSum);
    case T::bcCode39Extended:
        return EncodeCode39(Code39FullAscii(Text), CheckSum);
    case T::bcCode128A:
        // 103, 104 and 105 are the Code 128 start values for code sets A, B and C; the last
        // argument is true only for the EAN 128 types.
        return EncodeCode128(Text, 103, false);
    case T::bcCode128B:
        return EncodeCode128(Text, 104, false);
    case T::bcCode128C:
    case T::bcCodeEAN128C: {
        const bool ean = Typ == T::bcCodeEAN128C;
        // The check digit is summed over the digits without FNC1 tokens and appended to Text
        // itself.
        if (ean && CheckSum && modulo10) Text += Modulo10CheckDigit(WithoutFnc1(Text));
        String text = Text;
        // An odd digit count gets a leading '0' only in this copy, so the displayed Text keeps its
        // own length. For example "&FNC1;123" is encoded as "0&FNC1;123".
        if (WithoutFnc1(text).size() % 2 == 1) text.insert(0, 1, u'0');
        return EncodeCode128(text, 105, ean);
    }
    case T::bcCodeEAN128A:
    case T::bcCodeEAN128B:
        if (CheckSum && modulo10) Text += Modulo10CheckDigit(WithoutFnc1(Text));
        return EncodeCode128(Text, Typ == T::bcCodeEAN128A ? 103 : 104, true);
    case T::bcCode93:
        return EncodeCode93(Text, false);
    case T::bcCode93Extended:
        return EncodeCode93(Text, true);
    case T::bcCodeMSI:
        return EncodeMSI(Text);
    case T::bcCodePostNet:
        return EncodePostNet(Text);
    case T::bcCodeCodabar:
        return EncodeCodabar(Text);
    case T::bcCodeEAN8:
        // With CheckSum the text is padded to 7 and its last seven characters are kept before the
        // check digit is added. For example "1234567" gets a sum of 60 and becomes "12345670".
        // Without CheckSum a text longer than 8 fails the length check.
        if (CheckSum) {
            const String padded = PadLeft(Text, 7);
            Text = withCheck(StringView(padded).substr(padded.size() - 7));
        } else {
            Text = PadLeft(Text, 8);
        }
        CheckLength(Text, 8, Typ);
        return EncodeEAN8(Text);
    case T::bcCodeEAN13:
        // A 13-character text is encoded as given, even with CheckSum, so its check digit is not
        // recomputed. With CheckSum a shorter text is padded and rebuilt from characters 1..12
        // plus a new check digit, for example "123" becomes "0000000001236".
        if (Text.size() != 13) {
            Text = PadLeft(Text, 13);
            if (CheckSum) Text = withCheck(StringView(Text).substr(1, 12));
        }
        CheckLength(Text, 13, Typ);
        return EncodeEAN13(Text);
    case T::bcCodeUPC_A:
        // With CalcCheckSum a shorter text is the number without its check digit: padding it to
        // 12 first would push its last digit into the check digit's place and lose it.
        Text = PadLeft(Text, CheckSum && Text.size() < 12 ? 11 : 12);
        // For example "12345" is padded to "00000012345", whose sum of 33 gives check digit 7 and
        // the result "000000123457". A longer text keeps only its first eleven characters.
        if (CheckSum) Text = withCheck(StringView(Text).substr(0, 11));
        CheckLength(Text, 12, Typ);
        return EncodeUPCA(Text);
    case T::bcCodeUPC_E0:
    case T::bcCodeUPC_E1: {
        const bool system1 = Typ == T::bcCodeUPC_E1;
        // As for UPC-A, a shorter text with CalcCheckSum is the six digits without the check.
        Text = PadLeft(Text, CheckSum && Text.size() < 7 ? 6 : 7);
        if (Text.size() == 6) Text += u'0';
        CheckLength(Text, 7, Typ);
        const char16_t check = UpcECheckDigit(StringView(Text).substr(0, 6), system1);
        if (CheckSum) Text[6] = check;
        // The computed check digit is passed even without CheckSum; in that case Text's own
        // seventh character is left as it was.
        return EncodeUPCE(Text, check - u'0', system1);
    }
    case T::bcCodeUPC_Supp2:
    case T::bcCodeUPC_Supp5: {
        // Supplements get zero padding only, with no check digit appended here; a text longer than
        // 2 or 5 characters fails the length check.
        const size_t length = Typ == T::bcCodeUPC_Supp2 ? 2 : 5;
        Text = PadLeft(Text, length);
        CheckLength(Text, length, Typ);
        return EncodeSupplement(Text);
    }
    }
    throw Exception(Format(u"%s: wrong BarcodeType", {u"TvlxBarcode"}));
}

// With Modul 1 and Ratio 2 the widths are 1, 2, 3 and 4. With Modul 2 and Ratio 2.5, m1 = 5, m2 =
// 5×3/2 = 7 (integer division) and m3 = 10. The codes '4' and '9' fall outside every range and
// give 0.
int TvlxBarcode::ElementWidth(char code) const
{
    const int m1 = RoundToInt<int>(Modul * Ratio, OutOfRange::Saturate);
    const std::array<int, 4> widths{Modul, m1, m1 * 3 / 2, m1 * 2};
    if (code >= '0' && code <= '3') return widths[size_t(code - '0')];
    if (code >= '5' && code <= '8') return widths[size_t(code - '5')];
    if (code >= 'A' && code <= 'D') return widths[size_t(code - 'A')];
    return 0;
}

// A zero width is treated as an error. That includes Modul 0, whose m0 codes then make this throw.
int TvlxBarcode::TotalWidth(std::string_view modules) const
{
    int total = 0;
    for (char code : modules) {
        const int w = ElementWidth(code);
        if (w == 0) throw Exception(Format(u"%s: internal Error", {u"TvlxBarcode"}));
        total += w;
    }
    return total;
}

bool TvlxBarcode::HasEanTextLayout() const
{
    return Typ == T::bcCodeEAN8 || Typ == T::bcCodeEAN13 || Typ == T::bcCodeUPC_A ||
           Typ == T::bcCodeUPC_E0 || Typ == T::bcCodeUPC_E1;
}

// Positions are in modules, with the EAN and UPC guard layout taken as fixed. A negative X puts
// the leading digit to the left of the bars, and w + 1 puts the trailing digit to their right.
std::vector<BarcodeTextPiece> TvlxBarcode::TextPieces(int totalWidth) const
{
    const double w = totalWidth;
    const StringView t = Text;
    // The start is clamped to the text's size, so a short Text gives empty pieces instead of an
    // out-of-range substring.
    const auto piece = [&](size_t from, size_t count, double x, double s0, double s1) {
        return BarcodeTextPiece{
            String(t.substr(std::min(from, t.size()), count)), x, false, s0, s1};
    };
    switch (Typ) {
    case T::bcCodeEAN8:
        return {piece(0, 4, 3, 3, 30), piece(4, 4, 35, 35, w - 4)};
    case T::bcCodeEAN13:
        return {piece(0, 1, -8, -8, -2), piece(1, 6, 3, 3, 44), piece(7, 6, 49, 49, w - 4)};
    case T::bcCodeUPC_A:
        return {piece(0, 1, -8, -8, -2),
                piece(1, 5, 10, 10, 44),
                piece(6, 5, 49, 49, 83),
                piece(11, 1, w + 1, w + 1, w + 8)};
    case T::bcCodeUPC_E0:
    case T::bcCodeUPC_E1:
        return {piece(0, 6, 3, 3, 44), piece(6, 1, w + 1, w + 1, w + 8)};
    default:
        break;
    }
    // All other types get one piece centred at w/2 whose strip spans the full width. For Code 128
    // and EAN 128 it is shown without FNC1 tokens.
    String shown = IsCode128(Typ) ? WithoutFnc1(t) : String(t);
    return {BarcodeTextPiece{std::move(shown), w / 2, true, 0, w}};
}

} // namespace vl
