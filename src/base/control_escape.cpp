// Escaping control characters of foreign text for messages.
#include "base/control_escape.h"

namespace vl {

namespace {

// Indexed by a 4-bit value: HexDigits[0x1B >> 4] is '1' and HexDigits[0x1B & 0xF] is 'B'.
constexpr char HexDigits[] = "0123456789ABCDEF";

} // namespace

std::string EscapeControlCharacters(std::string_view utf8, bool keepCrLfPairs)
{
    std::string out;
    out.reserve(utf8.size());
    for (size_t i = 0; i < utf8.size(); ++i) {
        const auto c = static_cast<unsigned char>(utf8[i]);
        const auto next = [&](size_t k) {
            // Reads past the end give 0, so a 0xC2 or 0xE2 lead byte at the end of the text never
            // matches the multi-byte cases and is copied unchanged.
            return i + k < utf8.size() ? static_cast<unsigned char>(utf8[i + k]) : 0;
        };
        // Tested before the lone LF and CR cases, so the pair is kept only when asked for; ++i
        // skips the LF.
        if (keepCrLfPairs && c == '\r' && next(1) == '\n') {
            out += "\r\n";
            ++i;
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '\r') {
            out += "\\r";
        } else if (c < 0x20 || c == 0x7F) {
            out += "\\x";
            out += HexDigits[c >> 4];
            out += HexDigits[c & 0xF];
        } else if (c == 0xC2 && next(1) >= 0x80 && next(1) <= 0x9F) {
            // C1 controls (U+0080..U+009F), NEL among them.
            out += "\\u00";
            out += HexDigits[next(1) >> 4];
            out += HexDigits[next(1) & 0xF];
            ++i;
        } else if (c == 0xE2 && next(1) == 0x80 && (next(2) == 0xA8 || next(2) == 0xA9)) {
            out += next(2) == 0xA8 ? "\\u2028" : "\\u2029";
            // E2 80 A8 and E2 80 A9 encode U+2028 and U+2029; all three bytes are consumed.
            i += 2;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

String EscapeControlCharacters(StringView text)
{
    // Text is first scanned for any character to escape; only then is it converted to UTF-8 and
    // back, with CR LF pairs escaped as well. Otherwise it is copied unchanged.
    for (char16_t c : text)
        if (c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == 0x2028 || c == 0x2029)
            return FromUtf8(EscapeControlCharacters(ToUtf8(text)));
    return String(text);
}

} // namespace vl
