// JPEG (libjpeg wrapper) bytes -> bitmap, with the decoder's limits; a decoded bitmap must hold
// every pixel it declares, within the pixel limit.
#include "base/limits.h"
#include "fuzz/fuzz_support.h"
#include "platform/images/jpeg_codec.h"

#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    vl::fuzz::RunExpectingCleanErrors([&] {
        const vl::Bitmap image =
            vl::DecodeJpeg(std::string_view(reinterpret_cast<const char*>(data), size));
        if (image.Empty()) return;
        if (image.Width() <= 0 || image.Height() <= 0 ||
            uint64_t(image.Width()) * uint64_t(image.Height()) > vl::limits::ImageMaxPixels)
            __builtin_trap();
        image.HasAlpha(); // reads every pixel
        image.Pixel(image.Width() - 1, image.Height() - 1);
    });
    return 0;
}
