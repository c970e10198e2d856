// Reading the request: leading blanks are skipped as they arrive, so a stream of nothing but
// blanks (or of zero bytes) ends the run quickly and in little memory.
#include "request/request_bytes.h"

#include "base/exception.h"
#include "base/format.h"
#include "base/limits.h"

#include <algorithm>
#include <string>
#include <string_view>

namespace vl {

namespace {

constexpr std::string_view Bom = "\xEF\xBB\xBF";
constexpr std::string_view Blanks = " \t\r\n";

bool CanStartJsonValue(char c)
{
    return c == '{' || c == '[' || c == '"' || c == '-' || (c >= '0' && c <= '9') || c == 't' ||
           c == 'f' || c == 'n';
}

[[noreturn]] void TooLarge(size_t maxBytes)
{
    throw ELimitExceeded(
        Format(u"Input is larger than %d bytes", {static_cast<int64_t>(maxBytes)}));
}

// Reads the rest of the stream after `head`, the request's first bytes.
ByteBuffer ReadRest(Stream& input, std::string_view head)
{
    constexpr size_t maxBytes = limits::RequestMaxBytes;
    if (head.size() > maxBytes) TooLarge(maxBytes);
    ByteBuffer bytes;
    // Reserving the expected size keeps a large file from being copied while the buffer grows;
    // the one extra byte lets the final read see the end without growing the buffer.
    bytes.Reserve(std::min(head.size() + input.SizeHint(), maxBytes) + 1);
    std::copy(head.begin(), head.end(), bytes.Data());
    bytes.SetSize(head.size());
    for (;;) {
        const size_t used = bytes.Size();
        if (used == maxBytes) {
            char probe;
            if (input.Read(&probe, 1) == 0) break;
            TooLarge(maxBytes);
        }
        if (used == bytes.Capacity())
            bytes.Reserve(std::min(std::max<size_t>(used * 2, 1 << 16), maxBytes));
        const size_t got = input.Read(bytes.Data() + used, bytes.Capacity() - used);
        if (got == 0) break;
        bytes.SetSize(used + got);
    }
    return bytes;
}

} // namespace

ByteBuffer ReadRequestBytes(Stream& input)
{
    std::string head; // bytes read and not skipped yet
    std::string chunk(size_t(1) << 16, '\0');
    size_t skipped = 0;
    bool bomChecked = false;
    for (;;) {
        const size_t got = input.Read(chunk.data(), chunk.size());
        if (got == 0) {
            // The end: a partial mark is kept (it cannot parse), blanks alone become one blank.
            if (!head.empty()) return ByteBuffer(head);
            return skipped > 0 ? ByteBuffer(" ") : ByteBuffer();
        }
        head.append(chunk.data(), got);
        if (!bomChecked) {
            if (head.size() < Bom.size() && Bom.starts_with(head)) continue;
            bomChecked = true;
            if (head.starts_with(Bom)) {
                head.erase(0, Bom.size());
                skipped += Bom.size();
            }
        }
        const size_t first = head.find_first_not_of(Blanks);
        skipped += first == std::string::npos ? head.size() : first;
        if (skipped > limits::RequestMaxLeadingBlanks)
            throw ELimitExceeded(Format(u"Input starts with more than %d blanks",
                                        {static_cast<int64_t>(limits::RequestMaxLeadingBlanks)}));
        if (first == std::string::npos) {
            head.clear();
            continue;
        }
        head.erase(0, first);
        if (!CanStartJsonValue(head.front())) return ByteBuffer(head.substr(0, 1));
        return ReadRest(input, head);
    }
}

} // namespace vl
