// The published tables of the linear symbologies and the encoders that apply them.
#include "base/exception.h"
#include "base/format.h"
#include "objects/barcode.h"
#include "objects/barcode_symbologies_internal.h"

#include <array>
#include <cstdint>

namespace vl {

namespace {

// Any character outside '0'..'9' counts as digit 0, so the encoders never index past their
// ten-entry tables.
int DigitOf(char16_t c)
{
    return c >= u'0' && c <= u'9' ? c - u'0' : 0;
}

// ---- 2 of 5: one bit per element, 1 = wide
constexpr std::array<std::string_view, 10> TwoOfFive{
    "00110", "10001", "01001", "11000", "00101", "10100", "01100", "00011", "10010", "01010"};

// ---- Code 39: nine elements, bar first, 1 = wide; value = position
constexpr std::string_view Code39Chars = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ-. $/+%";
constexpr std::array<std::string_view, 43> Code39Bits{
    "000110100", "100100001", "001100001", "101100000", "000110001", "100110000", "001110000",
    "000100101", "100100100", "001100100", "100001001", "001001001", "101001000", "000011001",
    "100011000", "001011000", "000001101", "100001100", "001001100", "000011100", "100000011",
    "001000011", "101000010", "000010011", "100010010", "001010010", "000000111", "100000110",
    "001000110", "000010110", "110000001", "011000001", "111000000", "010010001", "110010000",
    "011010000", "010000101", "110000100", "011000100", "010101000", "010100010", "010001010",
    "000101010"};
constexpr std::string_view Code39StartStop = "010010100";
static_assert(Code39Chars.size() == Code39Bits.size());

// Full ASCII pairs of Code 39 and Code 93 for the characters 0 to 127. In Code 93 the shift
// characters '$', '%', '/', '+' of these pairs are its own shift symbols (values 43 to 46).
constexpr std::array<std::string_view, 128> FullAscii{
    "%U", "$A", "$B", "$C", "$D", "$E", "$F", "$G", "$H", "$I", "$J", "$K", "$L", "$M", "$N", "$O",
    "$P", "$Q", "$R", "$S", "$T", "$U", "$V", "$W", "$X", "$Y", "$Z", "%A", "%B", "%C", "%D", "%E",
    " ",  "/A", "/B", "/C", "/D", "/E", "/F", "/G", "/H", "/I", "/J", "/K", "/L", "-",  ".",  "/O",
    "0",  "1",  "2",  "3",  "4",  "5",  "6",  "7",  "8",  "9",  "/Z", "%F", "%G", "%H", "%I", "%J",
    "%V", "A",  "B",  "C",  "D",  "E",  "F",  "G",  "H",  "I",  "J",  "K",  "L",  "M",  "N",  "O",
    "P",  "Q",  "R",  "S",  "T",  "U",  "V",  "W",  "X",  "Y",  "Z",  "%K", "%L", "%M", "%N", "%O",
    "%W", "+A", "+B", "+C", "+D", "+E", "+F", "+G", "+H", "+I", "+J", "+K", "+L", "+M", "+N", "+O",
    "+P", "+Q", "+R", "+S", "+T", "+U", "+V", "+W", "+X", "+Y", "+Z", "%P", "%Q", "%R", "%S", "%T"};

// ---- Code 93: six widths, bar first; values 0..42 as Code 39's characters, 43..46 the shifts
// ($), (%), (/), (+)
constexpr std::array<std::string_view, 47> Code93Widths{
    "131112", "111213", "111312", "111411", "121113", "121212", "121311", "111114",
    "131211", "141111", "211113", "211212", "211311", "221112", "221211", "231111",
    "112113", "112212", "112311", "122112", "132111", "111123", "111222", "111321",
    "121122", "131121", "212112", "212211", "211122", "211221", "221121", "222111",
    "112122", "112221", "122121", "123111", "121131", "311112", "311211", "321111",
    "112131", "113121", "211131", "121221", "312111", "311121", "122211"};

// ---- Code 128: six widths, bar first, values 0..105
constexpr std::array<std::string_view, 106> Code128Widths{
    "212222", "222122", "222221", "121223", "121322", "131222", "122213", "122312", "132212",
    "221213", "221312", "231212", "112232", "122132", "122231", "113222", "123122", "123221",
    "223211", "221132", "221231", "213212", "223112", "312131", "311222", "321122", "321221",
    "312212", "322112", "322211", "212123", "212321", "232121", "111323", "131123", "131321",
    "112313", "132113", "132311", "211313", "231113", "231311", "112133", "112331", "132131",
    "113123", "113321", "133121", "313121", "211331", "231131", "213113", "213311", "213131",
    "311123", "311321", "331121", "312113", "312311", "332111", "314111", "221411", "431111",
    "111224", "111422", "121124", "121421", "141122", "141221", "112214", "112412", "122114",
    "122411", "142112", "142211", "241211", "221114", "413111", "241112", "134111", "111242",
    "121142", "121241", "114212", "124112", "124211", "411212", "421112", "421211", "212141",
    "214121", "412121", "111143", "111341", "131141", "114113", "114311", "411113", "411311",
    "113141", "114131", "311141", "411131", "211412", "211214", "211232"};
constexpr std::string_view Code128Stop = "2331112";
constexpr int Code128Fnc1 = 102;
constexpr StringView Fnc1Token = u"&FNC1;";

// ---- Codabar: seven elements, bar first, 1 = wide
constexpr std::string_view CodabarChars = "0123456789-$:/.+ABCD";
constexpr std::array<std::string_view, 20> CodabarBits{
    "0000011", "0000110", "0001001", "1100000", "0010010", "1000010", "0100001",
    "0100100", "0110000", "1001000", "0001100", "0011000", "1000101", "1010001",
    "1010100", "0010101", "0011010", "0101001", "0001011", "0001110"};
static_assert(CodabarChars.size() == CodabarBits.size());

// ---- PostNet: five bars, 1 = tall
constexpr std::array<std::string_view, 10> PostNetBits{
    "11000", "00011", "00101", "00110", "01001", "01010", "01100", "10001", "10010", "10100"};

// ---- EAN / UPC: set A (odd parity) widths, space first; set C is the same widths bar first;
// set B is set C read backwards, space first.
constexpr std::array<std::string_view, 10> EanSetA{
    "3211", "2221", "2122", "1411", "1132", "1231", "1114", "1312", "1213", "3112"};
// Parity of the six left digits of EAN-13 by its first digit ('A' odd, 'B' even).
constexpr std::array<std::string_view, 10> Ean13Parity{"AAAAAA",
                                                       "AABABB",
                                                       "AABBAB",
                                                       "AABBBA",
                                                       "ABAABB",
                                                       "ABBAAB",
                                                       "ABBBAA",
                                                       "ABABAB",
                                                       "ABABBA",
                                                       "ABBABA"};
// UPC-E number system 0 parity by check digit; number system 1 takes the opposite.
constexpr std::array<std::string_view, 10> UpcEParity{"BBBAAA",
                                                      "BBABAA",
                                                      "BBAABA",
                                                      "BBAAAB",
                                                      "BABBAA",
                                                      "BAABBA",
                                                      "BAAABB",
                                                      "BABABA",
                                                      "BABAAB",
                                                      "BAABAB"};
// Five-digit supplement parity by its check digit.
constexpr std::array<std::string_view, 10> Supp5Parity{
    "BBAAA", "BABAA", "BAABA", "BAAAB", "ABBAA", "AABBA", "AAABB", "ABABA", "ABAAB", "AABAB"};
constexpr std::array<std::string_view, 4> Supp2Parity{"AA", "AB", "BA", "BB"};

// A space of width n becomes the code '0' + n - 1, so width 1 gives '0' and width 3 gives '2'.
char SpaceCode(int width)
{
    return char('0' + width - 1);
}

// A bar of width n becomes '5' + n - 1, so width 1 gives '5' and width 2 gives '6'.
char BarCode(int width)
{
    return char('5' + width - 1);
}

// Bits of alternating elements (bar first), narrow '0' / wide '1', as module codes.
void AppendBits(std::string& out, std::string_view bits, bool barFirst = true)
{
    bool bar = barFirst;
    for (char b : bits) {
        // A bar maps to '5' (narrow) or '6' (wide), a space to '0' or '1'. The bits "0110" with a
        // bar first give "5160".
        out += bar ? (b == '1' ? '6' : '5') : (b == '1' ? '1' : '0');
        bar = !bar;
    }
}

// An EAN digit of set 'A', 'B' or 'C'.
void AppendEanDigit(std::string& out, int digit, char set)
{
    const std::string_view w = EanSetA[size_t(digit)];
    // Given the four widths w0..w3 of a digit, set A emits space w0, bar w1, space w2 and bar w3.
    // Set C emits the same widths starting with a bar. Any other set letter (B) emits space w3,
    // bar w2, space w1 and bar w0.
    if (set == 'A') {
        for (size_t i = 0; i < 4; ++i)
            out += i % 2 == 0 ? SpaceCode(w[i] - '0') : BarCode(w[i] - '0');
    } else if (set == 'C') {
        for (size_t i = 0; i < 4; ++i)
            out += i % 2 == 0 ? BarCode(w[i] - '0') : SpaceCode(w[i] - '0');
    } else {
        for (size_t i = 0; i < 4; ++i) {
            const int width = w[3 - i] - '0';
            out += i % 2 == 0 ? SpaceCode(width) : BarCode(width);
        }
    }
}

bool StartsWithAt(StringView text, size_t pos, StringView token)
{
    // substr shortens the count at the end of the text, so a token running past the end compares
    // unequal instead of matching partly.
    return text.substr(pos, token.size()) == token;
}

} // namespace

std::string WidthsToModules(std::string_view widths)
{
    std::string out;
    out.reserve(widths.size());
    bool bar = true;
    for (char w : widths) {
        // Widths alternate bar, space, bar and so on, whatever the length, so "2112" becomes bar
        // 2, space 1, bar 1, space 2, which is "6051".
        out += bar ? BarCode(w - '0') : SpaceCode(w - '0');
        bar = !bar;
    }
    return out;
}

std::string EncodeInterleaved25(StringView digits)
{
    std::string out = "5050";
    // Digits are taken in pairs, the first as bars and the second as the spaces between them, so
    // an odd count leaves its last digit unencoded.
    for (size_t i = 0; i + 1 < digits.size(); i += 2) {
        const std::string_view first = TwoOfFive[size_t(DigitOf(digits[i]))];
        const std::string_view second = TwoOfFive[size_t(DigitOf(digits[i + 1]))];
        for (size_t k = 0; k < 5; ++k) {
            out += first[k] == '1' ? '6' : '5';
            out += second[k] == '1' ? '1' : '0';
        }
    }
    return out + "605";
}

std::string EncodeIndustrial25(StringView digits)
{
    // Each bit becomes a bar (wide '6' or narrow '5') followed by a narrow space, so a digit takes
    // ten codes.
    std::string out = "55055050";
    for (char16_t c : digits)
        for (char b : TwoOfFive[size_t(DigitOf(c))])
            out += b == '1' ? "60" : "50";
    return out + "55050550";
}

std::string EncodeMatrix25(StringView digits)
{
    std::string out = "705050";
    for (char16_t c : digits) {
        AppendBits(out, TwoOfFive[size_t(DigitOf(c))]);
        // A narrow space separates each digit from the next and from the stop pattern.
        out += '0';
    }
    return out + "70505";
}

std::string EncodeCode39(StringView text, bool withCheck)
{
    std::string out;
    AppendBits(out, Code39StartStop);
    // Each character, including the start, is followed by a narrow gap.
    out += '0';
    int sum = 0;
    for (char16_t c : text) {
        const size_t value = c < 128 ? Code39Chars.find(char(c)) : std::string_view::npos;
        // Characters outside the table add nothing to the symbol and nothing to the check sum.
        if (value == std::string_view::npos) continue; // not in the table: skipped
        AppendBits(out, Code39Bits[value]);
        out += '0';
        sum += int(value);
    }
    if (withCheck) {
        // The check is the sum of the character values modulo 43: "AB" has values 10 and 11, so
        // the sum is 21 and the check is the character at position 21.
        AppendBits(out, Code39Bits[size_t(sum % 43)]);
        out += '0';
    }
    AppendBits(out, Code39StartStop);
    return out;
}

String Code39FullAscii(StringView text)
{
    String out;
    // Characters from 128 up are dropped, and the rest become one or two Code 39 characters from
    // FullAscii.
    for (char16_t c : text)
        if (c < 128)
            for (char p : FullAscii[c])
                out += char16_t(p);
    return out;
}

std::string EncodeCode128(StringView text, int startValue, bool fnc1First)
{
    std::vector<int> values;
    // FNC1 is the first value after the start, so it gets weight 1 in the check sum.
    if (fnc1First) values.push_back(Code128Fnc1);
    size_t i = 0;
    while (i < text.size()) {
        // The token is checked before the set rules, so it is recognised in sets A, B and C alike
        // and does not consume a digit pair in set C.
        if (StartsWithAt(text, i, Fnc1Token)) {
            values.push_back(Code128Fnc1);
            i += Fnc1Token.size();
            continue;
        }
        const char16_t c = text[i];
        if (startValue == 105) {
            // Digit pairs; anything that is not a pair of digits is encoded as "00".
            const char16_t d = i + 1 < text.size() ? text[i + 1] : u'x';
            const bool pair = c >= u'0' && c <= u'9' && d >= u'0' && d <= u'9';
            values.push_back(pair ? DigitOf(c) * 10 + DigitOf(d) : 0);
            i += 2;
            continue;
        }
        int value = 0; // a character outside the set is encoded as a blank
        // In set A, control characters 0..31 map to 64..95 (a tab, 9, becomes 73), and characters
        // from 96 up stay 0. Set B takes 32..127 as c - 32.
        if (startValue == 103) {
            if (c >= 32 && c < 96)
                value = c - 32;
            else if (c < 32)
                value = c + 64;
        } else if (c >= 32 && c < 128) {
            value = c - 32;
        }
        values.push_back(value);
        ++i;
    }
    std::string out = WidthsToModules(Code128Widths[size_t(startValue)]);
    int sum = startValue;
    for (size_t k = 0; k < values.size(); ++k) {
        // The check is the start value plus each value times its position from 1, modulo 103.
        // Reducing at every step gives the same result and keeps the sum small. For start 104 and
        // "A" (value 33) the check is (104 + 33) % 103 = 34.
        sum = (sum + int(k + 1) * values[k]) % 103;
        out += WidthsToModules(Code128Widths[size_t(values[k])]);
    }
    out += WidthsToModules(Code128Widths[size_t(sum)]);
    out += WidthsToModules(Code128Stop);
    return out;
}

std::string EncodeCode93(StringView text, bool fullAscii)
{
    std::vector<int> values;
    const auto badData = [&] {
        return Exception(Format(u"%s:Code93 bad Data <%s>", {u"TvlxBarcode", String(text)}));
    };
    for (char16_t c : text) {
        if (fullAscii) {
            // In full ASCII mode, characters from 128 up are skipped without error, unlike in
            // plain mode.
            if (c >= 128) continue;
            const std::string_view pair = FullAscii[c];
            if (pair.size() == 2) {
                // The shift character's place in "$%/+" gives the shift values 43..46, and the
                // second character takes its Code 39 value.
                values.push_back(43 + int(std::string_view("$%/+").find(pair[0])));
                values.push_back(int(Code39Chars.find(pair[1])));
            } else {
                values.push_back(int(Code39Chars.find(pair[0])));
            }
            continue;
        }
        const size_t value = c < 128 ? Code39Chars.find(char(c)) : std::string_view::npos;
        if (value == std::string_view::npos) throw badData();
        values.push_back(int(value));
    }
    // C: weights 1..20 from the right; K: weights 1..15 from the right, C included.
    int c = 0;
    // The last value has weight 1, and the weights cycle after 20. For the values 10 and 11
    // ("AB"), C = 2*10 + 1*11 = 31.
    for (size_t k = 0; k < values.size(); ++k)
        c += int((values.size() - 1 - k) % 20 + 1) * values[k];
    values.push_back(c % 47);
    // K is computed after C is appended, so C takes weight 1 and the data weights rise by one. For
    // "AB", K = 3*10 + 2*11 + 1*31 = 83, and 83 % 47 = 36.
    int kSum = 0;
    for (size_t k = 0; k < values.size(); ++k)
        kSum += int((values.size() - 1 - k) % 15 + 1) * values[k];
    values.push_back(kSum % 47);

    // The start and stop width patterns go around the data and both checks.
    std::string out = WidthsToModules("111141");
    for (int v : values)
        out += WidthsToModules(Code93Widths[size_t(v)]);
    return out + WidthsToModules("1111411");
}

char16_t MsiCheckDigit(StringView digits)
{
    int64_t s = 0;
    uint32_t v = 0; // wraps around at 32 bits
    // Even positions add their character codes to s. Odd positions are appended as decimal
    // "digits" of v, using their character codes as well. For "12", s = 49 and v = 50.
    for (size_t i = 0; i < digits.size(); ++i) {
        if (i % 2 == 0)
            s += digits[i];
        else
            v = v * 10u + uint32_t(digits[i]);
    }
    // Twice v is reinterpreted as a signed 32-bit value, and its magnitude is used. For "12",
    // twice is 100, so the digit sum is 1.
    const int32_t twice = int32_t(v * 2u);
    int64_t rest = twice < 0 ? -int64_t(twice) : int64_t(twice);
    int64_t digitSum = 0;
    for (; rest > 0; rest /= 10)
        digitSum += rest % 10;
    // The check brings (s + digitSum) up to a multiple of 10. For "12", (49 + 1) % 10 = 0, which
    // gives '0'. A remainder of 3 would give '7'.
    const int64_t a = (s + digitSum) % 10;
    return char16_t(u'0' + (a == 0 ? 0 : 10 - a));
}

std::string EncodeMSI(StringView digits)
{
    // The start code is a wide bar and a narrow space. Each of the four bits of a digit, highest
    // first, is a wide bar with a narrow space (1) or a narrow bar with a wide space (0).
    std::string out = "60";
    String text(digits);
    // The check digit is computed from the text as given and appended before encoding, so it is
    // drawn like any other digit.
    text += MsiCheckDigit(digits);
    for (char16_t c : text) {
        const int d = DigitOf(c);
        for (int bit = 3; bit >= 0; --bit)
            out += (d >> bit) & 1 ? "60" : "51";
    }
    return out + "515";
}

std::string EncodePostNet(StringView digits)
{
    std::string out = "51";
    for (char16_t c : digits)
        for (char b : PostNetBits[size_t(DigitOf(c))]) {
            // A 1 is a full bar ('5') and a 0 is the short bar 'A', each followed by a width-2
            // space. The leading and trailing full bars frame the digits.
            out += b == '1' ? '5' : 'A';
            out += '1';
        }
    return out + "5";
}

std::string EncodeCodabar(StringView text)
{
    std::string out;
    // The start is always 'A' and the stop always 'B', whatever the text contains.
    AppendBits(out, CodabarBits[CodabarChars.find('A')]);
    out += '0';
    for (char16_t c : text) {
        // Only the data characters; A to D are start and stop characters.
        const size_t k = c < 128 ? CodabarChars.find(char(c)) : std::string_view::npos;
        // Only the first 16 table characters are data. A to D in the text, and any unknown
        // character, are skipped.
        if (k == std::string_view::npos || k >= 16) continue;
        AppendBits(out, CodabarBits[k]);
        out += '0';
    }
    AppendBits(out, CodabarBits[CodabarChars.find('B')]);
    return out;
}

std::string EncodeEAN8(StringView digits)
{
    // The input is indexed directly, so it must have at least 8 characters. Guard bars "505" are
    // on both sides, and "05050" is the centre pattern between the two halves.
    std::string out = "505";
    for (size_t i = 0; i < 4; ++i)
        AppendEanDigit(out, DigitOf(digits[i]), 'A');
    out += "05050";
    for (size_t i = 4; i < 8; ++i)
        AppendEanDigit(out, DigitOf(digits[i]), 'C');
    return out + "505";
}

std::string EncodeEAN13(StringView digits)
{
    // The first digit is not drawn as bars. It only selects the A/B parity of the six left digits,
    // and needs at least 13 characters.
    const std::string_view parity = Ean13Parity[size_t(DigitOf(digits[0]))];
    std::string out = "505";
    for (size_t i = 1; i < 7; ++i)
        AppendEanDigit(out, DigitOf(digits[i]), parity[i - 1]);
    out += "05050";
    for (size_t i = 7; i < 13; ++i)
        AppendEanDigit(out, DigitOf(digits[i]), 'C');
    return out + "505";
}

std::string EncodeUPCA(StringView digits)
{
    std::string out = "505";
    for (size_t i = 0; i < 6; ++i)
        AppendEanDigit(out, DigitOf(digits[i]), 'A');
    out += "05050";
    for (size_t i = 6; i < 12; ++i)
        AppendEanDigit(out, DigitOf(digits[i]), 'C');
    return out + "505";
}

std::string EncodeUPCE(StringView digits, int parityDigit, bool numberSystem1)
{
    const std::string_view parity = UpcEParity[size_t(parityDigit)];
    std::string out = "505";
    for (size_t i = 0; i < 6; ++i) {
        char set = parity[i];
        // Number system 1 swaps every A and B of the pattern chosen by `parityDigit`.
        if (numberSystem1) set = set == 'A' ? 'B' : 'A';
        AppendEanDigit(out, DigitOf(digits[i]), set);
    }
    // UPC-E has no centre pattern or right half, only the end pattern after the six digits.
    return out + "050505";
}

std::string EncodeSupplement(StringView digits)
{
    std::string_view parity;
    if (digits.size() == 2) {
        // Two digits choose their parity by their value modulo 4, so "12" (12 % 4 = 0) gives "AA".
        // Five digits use 3 times the sum of digits 1, 3 and 5 plus 9 times the sum of digits 2
        // and 4, modulo 10.
        parity = Supp2Parity[size_t((DigitOf(digits[0]) * 10 + DigitOf(digits[1])) % 4)];
    } else {
        int check = 3 * (DigitOf(digits[0]) + DigitOf(digits[2]) + DigitOf(digits[4])) +
                    9 * (DigitOf(digits[1]) + DigitOf(digits[3]));
        parity = Supp5Parity[size_t(check % 10)];
    }
    std::string out = "506";
    for (size_t i = 0; i < digits.size(); ++i) {
        // Digits are separated by a narrow space and a narrow bar. There is no end pattern.
        if (i > 0) out += "05";
        AppendEanDigit(out, DigitOf(digits[i]), parity[i]);
    }
    return out;
}

char16_t UpcECheckDigit(StringView six, bool numberSystem1)
{
    // The UPC-A number a UPC-E symbol stands for: the zeros go where the last digit says.
    const auto d = [&](size_t i) { return six[i - 1]; };
    String a(1, numberSystem1 ? u'1' : u'0');
    // The sixth digit decides where the zeros go. For "123455" (last digit 5) the expansion is "0"
    // + "1234500005", and the check digit is computed over those 11 digits.
    switch (d(6)) {
    case u'0':
    case u'1':
    case u'2':
        a += {d(1), d(2), d(6), u'0', u'0', u'0', u'0', d(3), d(4), d(5)};
        break;
    case u'3':
        a += {d(1), d(2), d(3), u'0', u'0', u'0', u'0', u'0', d(4), d(5)};
        break;
    case u'4':
        a += {d(1), d(2), d(3), d(4), u'0', u'0', u'0', u'0', u'0', d(5)};
        break;
    default:
        a += {d(1), d(2), d(3), d(4), d(5), u'0', u'0', u'0', u'0', d(6)};
        break;
    }
    return Modulo10CheckDigit(a);
}

} // namespace vl
