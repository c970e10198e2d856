// Conversion between UTF-16 and the Windows-1252 code page.
#include "template/ansi_code_page.h"

#include <array>
#include <cstdint>

namespace vl {

namespace {

// Characters of bytes 0x80-0x9F.
constexpr std::array<char16_t, 32> HighControls = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};
// The table covers exactly the 32 bytes 0x80 to 0x9F; every other byte maps to the character of
// the same number.
static_assert(HighControls.size() == 0xA0 - 0x80);

char16_t AnsiChar(unsigned char b)
{
    return b >= 0x80 && b < 0xA0 ? HighControls[b - 0x80] : static_cast<char16_t>(b);
}

} // namespace

bool TryAnsiByte(char16_t c, char& byte)
{
    // These two ranges map straight to their byte; everything else, the C1 range 0x80-0x9F
    // included, succeeds only if the table holds it, found by a linear search of its 32 entries.
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) {
        byte = static_cast<char>(c);
        return true;
    }
    for (size_t i = 0; i < HighControls.size(); ++i) {
        if (HighControls[i] == c) {
            byte = static_cast<char>(0x80 + i);
            return true;
        }
    }
    return false;
}

void AppendAnsiText(String& out, std::string_view bytes)
{
    const size_t start = out.size();
    // The output is grown once and filled in place, one unit per byte, after any text already in
    // `out`.
    out.resize(start + bytes.size());
    char16_t* dest = out.data() + start;
    for (const char b : bytes)
        *dest++ = AnsiChar(static_cast<unsigned char>(b));
}

String AnsiToString(std::string_view bytes)
{
    String out;
    AppendAnsiText(out, bytes);
    return out;
}

namespace {

// The byte of text[i] when it is a UTF-8 continuation byte in [low, high].
bool ContinuationAt(StringView text, size_t i, unsigned low, unsigned high, unsigned& value)
{
    char byte = 0;
    // The character must first map back to a byte through the code page; then its low six bits are
    // shifted into `value`.
    if (i >= text.size() || !TryAnsiByte(text[i], byte)) return false;
    const auto b = static_cast<unsigned char>(byte);
    if (b < low || b > high) return false;
    value = (value << 6) | (b & 0x3F);
    return true;
}

// Length of the well-formed UTF-8 sequence that starts at text[i] (RFC 3629: no overlong forms,
// no surrogates, nothing past U+10FFFF) and its code point; 0 when there is none.
size_t Utf8SequenceAt(StringView text, size_t i, char32_t& codePoint)
{
    char byte = 0;
    if (!TryAnsiByte(text[i], byte)) return 0;
    const auto lead = static_cast<unsigned char>(byte);
    unsigned value = 0;
    size_t length = 0;
    // The per-lead limits on the second byte rule out overlong forms (after E0 and F0), surrogates
    // (after ED) and code points above U+10FFFF (after F4).
    unsigned low = 0x80, high = 0xBF; // range of the second byte
    if (lead < 0x80) {
        codePoint = lead;
        return 1;
    }
    // Leads C0 and C1 could only start overlong two-byte forms, and F5 and above start nothing
    // valid, so they fall to the final else.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        value = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        value = lead & 0x0F;
        if (lead == 0xE0) low = 0xA0;
        if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        value = lead & 0x07;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;
    } else {
        return 0;
    }
    // For characters U+00C3 U+00A9, the lead gives 0x03 and the continuation gives (0x03 << 6) |
    // 0x29, so the code point is 0xE9 and the length is 2.
    if (!ContinuationAt(text, i + 1, low, high, value)) return 0;
    for (size_t k = 2; k < length; ++k)
        if (!ContinuationAt(text, i + k, 0x80, 0xBF, value)) return 0;
    codePoint = value;
    return length;
}

} // namespace

String DecodeAnsiCarriedUtf8(StringView text)
{
    String out;
    // The result is never longer than the input: each sequence of n characters yields at most n
    // units, a four-byte one yielding two.
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        char32_t cp = 0;
        const size_t length = Utf8SequenceAt(text, i, cp);
        // A character that starts no well-formed sequence is copied as it is, and decoding retries
        // at the very next character.
        if (length == 0) {
            out += text[i++];
            continue;
        }
        // Code points above the BMP become a surrogate pair: 0x1F600 minus 0x10000 is 0xF600,
        // giving 0xD800 + 0x3D = 0xD83D and 0xDC00 + 0x200 = 0xDE00.
        if (cp >= 0x10000) {
            out += static_cast<char16_t>(0xD800 + ((cp - 0x10000) >> 10));
            out += static_cast<char16_t>(0xDC00 + ((cp - 0x10000) & 0x3FF));
        } else {
            out += static_cast<char16_t>(cp);
        }
        i += length;
    }
    return out;
}

void AppendAnsiBytes(std::string& out, StringView text)
{
    for (size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        char byte = '?';
        // TryAnsiByte writes `byte` only on success, so an unmapped character leaves the "?" set
        // above.
        TryAnsiByte(c, byte);
        out.push_back(byte);
        // A surrogate pair is one character and so one "?".
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
            text[i + 1] <= 0xDFFF)
            ++i;
    }
}

} // namespace vl
