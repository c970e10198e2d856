// The failure line: class name, ": " and message on one line of standard error.
#pragma once

#include <string>
#include <string_view>

namespace vl {

// "ClassName: message\n" with the message's control characters escaped (see
// EscapeControlCharacters), except the CR LF pairs that the fixed multi-line texts carry; the
// places that put request text into those texts escape it themselves.
std::string FormatErrorLine(std::string_view className, std::string_view message);

} // namespace vl
