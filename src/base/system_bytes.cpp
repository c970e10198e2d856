// Lossless conversion of system bytes (arguments, file names) to String and back.
#include "base/system_bytes.h"

namespace vl {

namespace {

constexpr char16_t EscapeBase = 0xDC00; // a byte b >= 0x80 that is not UTF-8 is EscapeBase + b

// Length of the valid UTF-8 sequence at bytes[i], 0 when there is none; its code point in cp.
size_t ValidSequence(std::string_view bytes, size_t i, char32_t& cp)
{
    const auto byteAt = [&](size_t k) { return static_cast<unsigned char>(bytes[k]); };
    const unsigned char lead = byteAt(i);
    size_t length;
    char32_t min;
    if (lead < 0x80) {
        cp = lead;
        return 1;
    }
    // C0 and C1 could only start overlong two-byte forms and F5 and above only values past
    // U+10FFFF, so they are rejected at once.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        cp = lead & 0x1F;
        min = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        cp = lead & 0x0F;
        min = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        cp = lead & 0x07;
        min = 0x10000;
    } else {
        return 0;
    }
    // A sequence cut off by the end of the bytes is invalid, checked before any continuation byte
    // is read.
    if (bytes.size() - i < length) return 0;
    for (size_t k = 1; k < length; ++k) {
        const unsigned char c = byteAt(i + k);
        if ((c & 0xC0) != 0x80) return 0;
        cp = (cp << 6) | (c & 0x3F);
    }
    // Overlong forms, surrogates and values past U+10FFFF are not UTF-8.
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
    return length;
}

} // namespace

String FromSystemBytes(std::string_view bytes)
{
    String out;
    out.reserve(bytes.size());
    for (size_t i = 0; i < bytes.size();) {
        char32_t cp = 0;
        const size_t length = ValidSequence(bytes, i, cp);
        // Only the lead byte is escaped and the scan resumes at the next byte, so a broken
        // sequence turns into one escape per byte: A, 0xFF, B gives A, U+DCFF, B. Since ASCII is
        // always valid, escapes fall in U+DC80..U+DCFF.
        if (length == 0) {
            out += char16_t(EscapeBase + static_cast<unsigned char>(bytes[i]));
            ++i;
            continue;
        }
        // Code points above U+FFFF become a surrogate pair, as in UTF-16.
        if (cp >= 0x10000) {
            out += char16_t(0xD800 + ((cp - 0x10000) >> 10));
            out += char16_t(0xDC00 + ((cp - 0x10000) & 0x3FF));
        } else {
            out += char16_t(cp);
        }
        i += length;
    }
    return out;
}

std::string ToSystemBytes(StringView text)
{
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        char32_t cp = c;
        // Pairs are tried first: a valid four-byte sequence can decode to a pair whose low unit
        // lies in U+DC80..U+DCFF, and it must go back as that sequence, not as an escaped byte.
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
            text[i + 1] <= 0xDFFF) {
            cp = 0x10000 + ((char32_t(c) - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        } else if (c >= EscapeBase + 0x80 && c <= EscapeBase + 0xFF) {
            out += static_cast<char>(c - EscapeBase);
            continue;
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            cp = 0xFFFD; // a lone surrogate that stands for no byte
        }
        // Everything else is encoded as UTF-8, one to four bytes by range.
        if (cp < 0x80) {
            out += static_cast<char>(cp);
        } else if (cp < 0x800) {
            out += static_cast<char>(0xC0 | (cp >> 6));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        } else if (cp < 0x10000) {
            out += static_cast<char>(0xE0 | (cp >> 12));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (cp >> 18));
            out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        }
    }
    return out;
}

} // namespace vl
