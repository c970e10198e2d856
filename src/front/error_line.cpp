// Building the failure line.
#include "front/error_line.h"

#include "base/control_escape.h"

namespace vl {

std::string FormatErrorLine(std::string_view className, std::string_view message)
{
    // The class name is copied as given, unescaped; only the message goes through
    // EscapeControlCharacters before the newline.
    std::string line(className);
    line += ": ";
    line += EscapeControlCharacters(message, true);
    line += '\n';
    return line;
}

} // namespace vl
