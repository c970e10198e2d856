// The zlib wrapper: one inflate loop for both container formats (deflate is libdeflate's,
// libdeflate_compressor.cpp).
#include "platform/compression/zlib_stream.h"

#include "base/format.h"

#include <algorithm>
#include <climits>
#include <memory>
#include <optional>
#include <zlib.h>

namespace vl {

namespace {

// Adding 16 to the window bits makes zlib read only a gzip header and trailer, while InflateZlib's
// plain MAX_WBITS reads only the zlib header; Inflate compares `windowBits` with this constant to
// decide whether another member may follow an end.
constexpr int GzipWindowBits = 16 + MAX_WBITS; // gzip header and trailer only
// Output grows by this much before each inflate call and is cut back to what the call wrote, so
// `out` always ends at the last byte produced.
constexpr size_t ChunkBytes = 64 * 1024;

struct InflateEnd
{
    void operator()(z_stream* stream) const { inflateEnd(stream); }
};

// zlib's own message for this stream is preferred; without one, the generic text for the return
// code is used.
String ZlibMessage(const z_stream& stream, int code)
{
    if (stream.msg) return FromUtf8(stream.msg);
    return FromUtf8(zError(code));
}

std::optional<std::string>
Inflate(std::string_view compressed, size_t maxBytes, int windowBits, StringView format)
{
    if (compressed.empty()) throw ECompressionError(Format(u"%s data is empty", {format}));
    // Value-initialised, so zalloc, zfree and opaque are null and zlib uses its default allocator.
    z_stream stream{};
    if (inflateInit2(&stream, windowBits) != Z_OK) throw EOutOfMemory("Out of memory");
    // Made only after inflateInit2 succeeded; it runs inflateEnd on every way out, the throws and
    // the nullopt return included.
    const std::unique_ptr<z_stream, InflateEnd> guard(&stream);

    std::string out;
    const auto* next = reinterpret_cast<const Bytef*>(compressed.data());
    size_t remaining = compressed.size();
    bool ended = false;
    while (!ended) {
        // zlib counts in 32 bits; large inputs go in slices.
        stream.next_in = const_cast<Bytef*>(next);
        stream.avail_in = static_cast<uInt>(std::min<size_t>(remaining, UINT_MAX));
        // Kept because next_in moves during the call; the difference from avail_in afterwards is
        // what was consumed.
        const size_t offered = stream.avail_in;
        const size_t before = out.size();
        out.resize(before + ChunkBytes);
        stream.next_out = reinterpret_cast<Bytef*>(out.data() + before);
        stream.avail_out = static_cast<uInt>(ChunkBytes);
        const int code = inflate(&stream, Z_NO_FLUSH);
        out.resize(before + ChunkBytes - stream.avail_out);
        const size_t consumed = offered - stream.avail_in;
        next += consumed;
        remaining -= consumed;
        // Checked after every call, so at most one chunk beyond the limit is ever held: with
        // `maxBytes` 100000, the second call can bring `out` to 131072 and the result is nullopt.
        if (out.size() > maxBytes) return std::nullopt;
        if (code == Z_STREAM_END) {
            // Another gzip member may follow; anything else after the end is refused.
            if (remaining == 0)
                ended = true;
            else if (windowBits != GzipWindowBits || static_cast<unsigned char>(*next) != 0x1F)
                throw ECompressionError(
                    Format(u"%s data goes on after the end of its stream", {format}));
            else if (inflateReset(&stream) != Z_OK)
                throw EOutOfMemory("Out of memory");
        } else if (code == Z_BUF_ERROR) {
            // No progress although there is room for output: the input has run out.
            if (consumed == 0 && out.size() == before)
                throw ECompressionError(Format(u"%s data ends too early", {format}));
        } else if (code != Z_OK) {
            // Other codes, such as Z_DATA_ERROR, Z_NEED_DICT or Z_STREAM_ERROR, are reported as
            // malformed data.
            if (code == Z_MEM_ERROR) throw EOutOfMemory("Out of memory");
            throw ECompressionError(
                Format(u"%s data is malformed: %s", {format, ZlibMessage(stream, code)}));
        }
    }
    // Gives back the capacity the last chunk left unused.
    out.shrink_to_fit();
    return out;
}

} // namespace

std::optional<std::string> TryInflateGzip(std::string_view compressed, size_t maxBytes)
{
    return Inflate(compressed, maxBytes, GzipWindowBits, u"gzip");
}

std::string InflateGzip(std::string_view compressed, size_t maxBytes)
{
    // Nullopt here can only mean the limit was passed; every other failure has already thrown.
    if (auto out = TryInflateGzip(compressed, maxBytes)) return std::move(*out);
    throw ELimitExceeded(
        Format(u"gzip data inflates to more than %d bytes", {static_cast<int64_t>(maxBytes)}));
}

std::string InflateZlib(std::string_view compressed, size_t maxBytes)
{
    // Calls Inflate directly with MAX_WBITS, so a zlib stream with anything after its end is
    // refused.
    if (auto out = Inflate(compressed, maxBytes, MAX_WBITS, u"zlib")) return std::move(*out);
    throw ELimitExceeded(
        Format(u"zlib data inflates to more than %d bytes", {static_cast<int64_t>(maxBytes)}));
}

} // namespace vl
