// Reading the request's bytes from its stream, with the cheap checks that need no parse.
#pragma once

#include "base/byte_buffer.h"
#include "base/stream.h"

namespace vl {

// The bytes to parse as the request. Blanks (space, tab, CR, LF) and a UTF-8 byte-order mark
// before the first character are skipped without being kept, at most
// limits::RequestMaxLeadingBlanks of them (ELimitExceeded past it). When the first character
// cannot start any JSON value the rest is not read: that character alone comes back, so the
// parse fails at once. Input that held only blanks comes back as one blank; empty input as no
// bytes. More than limits::RequestMaxBytes kept bytes raise ELimitExceeded.
ByteBuffer ReadRequestBytes(Stream& input);

} // namespace vl
