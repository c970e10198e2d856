// Control characters of foreign text shown inside a message: written as escapes ("\n", "\r",
// "\xNN", and "\u0085", "\u2028", "\u2029" for the Unicode line breaks) so that the message
// keeps the lines its fixed text gives it, whatever the request put into it.
#pragma once

#include "base/string.h"

#include <string>
#include <string_view>

namespace vl {

// UTF-8 in, UTF-8 out; other bytes pass unchanged. With keepCrLfPairs, a CR directly followed
// by LF stays as it is: the fixed texts that span lines use that pair.
std::string EscapeControlCharacters(std::string_view utf8, bool keepCrLfPairs = false);
String EscapeControlCharacters(StringView text);

} // namespace vl
