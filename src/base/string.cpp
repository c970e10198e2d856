// UTF-8 / UTF-16 conversion at the edges of the system.
#include "base/string.h"

#include <algorithm>

namespace vl {

namespace {

// U+FFFD stands in for each malformed UTF-8 sequence and each lone surrogate on the way through.
constexpr char32_t Replacement = 0xFFFD;

// Encodes a code point in one to four bytes by range: U+00E9 gives 0xC3 (0xC0 | 0xE9 >> 6) and
// 0xA9 (0x80 | 0xE9 & 0x3F).
void PutUtf8(std::string& out, char32_t cp)
{
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

// Decodes one UTF-8 sequence at `pos`; returns the code point or nothing for a malformed sequence,
// and advances `pos` past what was consumed (at least one byte).
bool DecodeUtf8(std::string_view s, size_t& pos, char32_t& cp)
{
    const auto b0 = static_cast<unsigned char>(s[pos]);
    if (b0 < 0x80) {
        cp = b0;
        ++pos;
        return true;
    }
    int extra;
    char32_t min;
    if ((b0 & 0xE0) == 0xC0) {
        extra = 1, min = 0x80, cp = b0 & 0x1F;
    } else if ((b0 & 0xF0) == 0xE0) {
        extra = 2, min = 0x800, cp = b0 & 0x0F;
    } else if ((b0 & 0xF8) == 0xF0) {
        extra = 3, min = 0x10000, cp = b0 & 0x07;
    } else {
        // A continuation byte in lead position, or a byte of 0xF8 and above, is malformed on its
        // own and consumes just that byte.
        ++pos;
        return false;
    }
    size_t i = pos + 1;
    for (int k = 0; k < extra; ++k, ++i) {
        if (i >= s.size() || (static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) {
            // The byte that broke the sequence is not consumed, so the next decode starts at it
            // and a valid character after a truncated one survives.
            pos = i;
            return false;
        }
        cp = (cp << 6) | (static_cast<unsigned char>(s[i]) & 0x3F);
    }
    pos = i;
    // Rejects overlong forms (C0 80 gives 0, below 0x80), values past U+10FFFF and surrogate code
    // points; the bytes stay consumed, so one overlong sequence yields one replacement.
    return cp >= min && cp <= 0x10FFFF && !(cp >= 0xD800 && cp <= 0xDFFF);
}

} // namespace

void AppendUtf8(std::string& out, StringView text)
{
    for (size_t i = 0; i < text.size(); ++i) {
        char32_t c = text[i];
        if (c < 0x80) {
            out.push_back(static_cast<char>(c));
            continue;
        }
        // A high surrogate followed by a low one is one code point: D83D DE00 gives 0x10000 +
        // (0x3D << 10) + 0x200 = U+1F600, and both units are used.
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
            text[i + 1] <= 0xDFFF) {
            c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            // A surrogate without its partner has no UTF-8 form and becomes U+FFFD.
            c = Replacement;
        }
        PutUtf8(out, c);
    }
}

std::string ToUtf8(StringView text)
{
    std::string out;
    // One byte per unit is exact for ASCII; anything wider grows the string.
    out.reserve(text.size());
    AppendUtf8(out, text);
    return out;
}

void AppendCodePoint(String& out, char32_t cp)
{
    // Values below 0x10000 take one unit; U+1F600 splits into 0xD83D and 0xDE00 from the top and
    // bottom ten bits of 0xF600.
    if (cp < 0x10000) {
        out.push_back(static_cast<char16_t>(cp));
    } else {
        cp -= 0x10000;
        out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
        out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
    }
}

void AppendUtf16(String& out, std::string_view utf8)
{
    // Room for the most units the bytes can give (one each), grown geometrically so that a text
    // built by many appends still grows in few steps.
    const size_t most = out.size() + utf8.size();
    if (out.capacity() < most) out.reserve(std::max(most, 2 * out.capacity()));
    size_t pos = 0;
    while (pos < utf8.size()) {
        // A run of ASCII widens in one step: most text is ASCII, and appending unit by unit costs
        // several times the copy.
        size_t end = pos;
        while (end < utf8.size() && static_cast<unsigned char>(utf8[end]) < 0x80)
            ++end;
        if (end > pos) {
            const size_t at = out.size();
            out.resize(at + (end - pos));
            std::copy(utf8.begin() + std::ptrdiff_t(pos),
                      utf8.begin() + std::ptrdiff_t(end),
                      out.begin() + std::ptrdiff_t(at));
            pos = end;
            continue;
        }
        char32_t cp;
        // Reached only at a byte of 0x80 or more; DecodeUtf8 moves pos ahead at least one byte
        // each time, so the loop always ends.
        AppendCodePoint(out, DecodeUtf8(utf8, pos, cp) ? cp : Replacement);
    }
}

String FromUtf8(std::string_view bytes)
{
    String out;
    out.reserve(bytes.size());
    AppendUtf16(out, bytes);
    return out;
}

bool IsValidUtf8(std::string_view bytes)
{
    size_t pos = 0;
    char32_t cp;
    while (pos < bytes.size()) {
        if (static_cast<unsigned char>(bytes[pos]) < 0x80) {
            ++pos;
        } else if (!DecodeUtf8(bytes, pos, cp)) {
            return false;
        }
    }
    return true;
}

char16_t AsciiLower(char16_t c)
{
    // Only A to Z change, so the result does not depend on the locale.
    return c >= u'A' && c <= u'Z' ? c + (u'a' - u'A') : c;
}

String AsciiLowerCase(StringView text)
{
    String out(text);
    for (auto& c : out)
        c = AsciiLower(c);
    return out;
}

String IntToStr(int64_t value)
{
    // std::to_string gives ASCII digits and a minus sign, so widening each char is exact: -42
    // becomes u"-42".
    const auto text = std::to_string(value);
    return String(text.begin(), text.end());
}

} // namespace vl
