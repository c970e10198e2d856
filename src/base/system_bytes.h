// Bytes from the operating system (command-line words, file names) as String and back, without
// loss. They are UTF-8 where they are valid; every other byte becomes one of the lone
// surrogates U+DC80..U+DCFF, which no valid UTF-8 can produce, and turns back into that byte.
#pragma once

#include "base/string.h"

#include <string>
#include <string_view>

namespace vl {

String FromSystemBytes(std::string_view bytes);
// The exact bytes FromSystemBytes was given; other text becomes UTF-8.
std::string ToSystemBytes(StringView text);

} // namespace vl
