// The text of a "stream" value -> lenient base64 -> gzip -> bytes, under a small inflate budget.
#include "base/stream.h"
#include "fuzz/fuzz_support.h"
#include "request/stream_decoder.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The request's text reaches the decoder as UTF-16 units; bytes widen one to one, and the
    // last byte picks whether the rest is that text or, pre-encoded, the gzip bytes themselves.
    vl::fuzz::InputParts parts(data, size);
    const bool rawGzip = parts.TakeTailByte() & 1;
    vl::String text;
    if (rawGzip) {
        static constexpr char Alphabet[] =
            "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
        const std::string_view bytes = parts.Rest();
        for (size_t i = 0; i < bytes.size(); i += 3) {
            uint32_t group = uint32_t(uint8_t(bytes[i])) << 16;
            if (i + 1 < bytes.size()) group |= uint32_t(uint8_t(bytes[i + 1])) << 8;
            if (i + 2 < bytes.size()) group |= uint32_t(uint8_t(bytes[i + 2]));
            const size_t chars = std::min<size_t>(4, bytes.size() - i + 1);
            for (size_t c = 0; c < chars; ++c)
                text += char16_t(Alphabet[(group >> (18 - 6 * c)) & 63]);
        }
    } else {
        for (const char c : parts.Rest())
            text += char16_t(uint8_t(c));
    }
    vl::fuzz::RunExpectingCleanErrors([&] {
        vl::InflateBudget budget{size_t(4) << 20, size_t(4) << 20};
        vl::MemoryStream target;
        vl::DecodeStreamValue(text, target, budget);
        if (target.Position() != 0) __builtin_trap(); // the value must be left at its start
    });
    return 0;
}
