// Deflate for the PDF writer's streams through libdeflate, which writes the same zlib format
// (RFC 1950) as zlib several times faster on whole buffers. Inflate stays with zlib.
#include "base/exception.h"
#include "platform/compression/zlib_stream.h"

#include <array>
#include <libdeflate.h>
#include <memory>

namespace vl {

namespace {

struct CompressorFree
{
    void operator()(libdeflate_compressor* c) const { libdeflate_free_compressor(c); }
};
using CompressorPtr = std::unique_ptr<libdeflate_compressor, CompressorFree>;

// One compressor per level and thread, made on first use: a compressor holds a few hundred
// kilobytes of tables, so making one per stream would cost more than compressing a page.
libdeflate_compressor& CompressorFor(int level)
{
    thread_local std::array<CompressorPtr, 10> compressors;
    CompressorPtr& slot = compressors[size_t(level)];
    if (!slot) slot.reset(libdeflate_alloc_compressor(level));
    if (!slot) throw EOutOfMemory("Out of memory");
    return *slot;
}

} // namespace

std::string DeflateZlib(std::string_view data, int level)
{
    std::string out;
    DeflateZlibInto(data, level, out);
    return out;
}

void DeflateZlibInto(std::string_view data, int level, std::string& out)
{
    Expects(level >= 0 && level <= 9, "deflate level 0..9");
    libdeflate_compressor& compressor = CompressorFor(level);
    out.resize(libdeflate_zlib_compress_bound(&compressor, data.size()));
    const size_t written =
        libdeflate_zlib_compress(&compressor, data.data(), data.size(), out.data(), out.size());
    Expects(written > 0, "the bound holds the compressed data");
    out.resize(written);
}

} // namespace vl
