// Checking a metafile and handing it to the player module, which is loaded on the first
// metafile picture of a run (metafile_player.h says why).
#include "platform/images/metafile_render.h"

#include "platform/images/image_error.h"
#include "platform/images/metafile_module.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

namespace vl {
namespace {

// The width and height of a drawn bitmap, derived from the metafile's size by TargetSize.
struct PixelSize
{
    int Width, Height;
};

PixelSize TargetSize(const MetafileSize& size)
{
    double scale = 1;
    const double longest = std::max(size.Width, size.Height);
    if (longest > MetafileMaxSidePx) scale *= MetafileMaxSidePx / longest;
    return {std::max(1, int(std::lround(size.Width * scale))),
            std::max(1, int(std::lround(size.Height * scale)))};
}

} // namespace

Bitmap RenderMetafile(std::string_view bytes, bool enhanced)
{
    const CheckedMetafile checked =
        enhanced ? CheckEnhancedMetafile(bytes) : CheckPlaceableMetafile(bytes);
    // The module is loaded only after the check, so a metafile with broken headers throws before
    // anything is loaded.
    const MetafilePlayer& player = LoadMetafilePlayer();
    const PixelSize px = TargetSize(checked.Size);
    Bitmap bitmap(px.Width, px.Height);
    // Fills Width × Height 32-bit pixels with 0xFFFFFFFF, the white ground the player draws on.
    std::fill(bitmap.Data(), bitmap.Data() + size_t(px.Width) * px.Height, 0xFFFFFFFFu);
    const VlMetafilePlay request{checked.Bytes.data(),
                                 checked.Bytes.size(),
                                 enhanced ? 1 : 0,
                                 checked.BoxLeft,
                                 checked.BoxTop,
                                 checked.BoxRight,
                                 checked.BoxBottom,
                                 bitmap.Data(),
                                 px.Width,
                                 px.Height,
                                 bitmap.Stride()};
    // Play returns null when it drew, else a message; the out-of-memory message is matched by its
    // text and becomes std::bad_alloc, any other becomes EInvalidGraphic carrying the message.
    if (const char* failure = player.Play(&request)) {
        if (std::strcmp(failure, MetafilePlayerOutOfMemory) == 0) throw std::bad_alloc();
        throw EInvalidGraphic(failure);
    }
    return bitmap;
}

} // namespace vl
