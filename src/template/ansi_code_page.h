// The system's 8-bit code page: Windows-1252 (Western European), the code page the old 8-bit
// template format and element names are written in. Bytes 0x00-0x7F and 0xA0-0xFF are the
// Latin-1 characters of the same number; 0x80-0x9F hold the typographic extras (euro sign, curly
// quotes, dashes, ...), and the five codes Windows-1252 leaves undefined (0x81, 0x8D, 0x8F, 0x90,
// 0x9D) map to the C1 controls of the same number, as the Windows conversion does.
#pragma once

#include "base/string.h"

#include <string>
#include <string_view>

namespace vl {

// 8-bit text -> UTF-16; every byte gives exactly one UTF-16 unit.
void AppendAnsiText(String& out, std::string_view bytes);
String AnsiToString(std::string_view bytes);

// The byte that stands for `c` in the code page, the inverse of AppendAnsiText; false for a
// character the code page lacks.
bool TryAnsiByte(char16_t c, char& byte);

// Text whose characters are UTF-8 bytes read through the code page (an old-format template's
// text) -> the text those bytes spell. Each character goes back to its byte through the same
// code page; a character without a byte (from a character reference) or a byte that does not
// belong to a well-formed UTF-8 sequence keeps the character it was read as, so nothing is lost.
String DecodeAnsiCarriedUtf8(StringView text);

// UTF-16 -> 8-bit text; a character the code page lacks becomes "?" (a surrogate pair gives one
// "?").
void AppendAnsiBytes(std::string& out, StringView text);

} // namespace vl
