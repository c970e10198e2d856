// Metafile players behind one call: libwmf's SVG device for WMF, libemf2svg for EMF, librsvg to
// rasterise the SVG. Every C handle is released on every path.
#include "platform/images/metafile_render.h"

#include "platform/images/image_error.h"

#include <algorithm>
#include <cairo.h>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <emf2svg.h>
#include <librsvg/rsvg.h>
#include <libwmf/api.h>
#include <libwmf/svg.h>
#include <memory>
#include <string>

namespace vl {
namespace {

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

std::string EmfToSvg(const std::string& emf, PixelSize px)
{
    generatorOptions options{};
    char nameSpace[] = "svg";
    options.nameSpace = nameSpace;
    options.verbose = false;
    options.emfplus = true;
    options.svgDelimiter = true;
    options.imgWidth = px.Width;
    options.imgHeight = px.Height;
    char* out = nullptr;
    size_t length = 0;
    // The player takes a mutable buffer but only reads it.
    std::string copy = emf;
    const int ok = emf2svg(copy.data(), copy.size(), &out, &length, &options);
    std::unique_ptr<char, decltype(&std::free)> owned(out, &std::free);
    if (!ok || !out || length == 0) throw EInvalidGraphic("The metafile cannot be drawn");
    return std::string(out, length);
}

struct WmfApi
{
    wmfAPI* Api = nullptr;
    bool Opened = false;
    ~WmfApi()
    {
        if (Opened) wmf_mem_close(Api);
        if (Api) wmf_api_destroy(Api);
    }
};

std::string WmfToSvg(const CheckedMetafile& checked, PixelSize px)
{
    std::string wmf = checked.Bytes;
    WmfApi h;
    wmfAPI_Options options{};
    options.function = wmf_svg_function;
    // No messages of its own on standard error: the run's only output there is its error line.
    const unsigned long flags =
        WMF_OPT_FUNCTION | WMF_OPT_IGNORE_NONFATAL | WMF_OPT_NO_ERROR | WMF_OPT_NO_DEBUG;
    if (wmf_api_create(&h.Api, flags, &options) != wmf_E_None)
        throw EInvalidGraphic("The metafile player cannot start");
    if (wmf_mem_open(h.Api, reinterpret_cast<unsigned char*>(wmf.data()), long(wmf.size())) !=
        wmf_E_None)
        throw EInvalidGraphic("The metafile cannot be read");
    h.Opened = true;
    wmfD_Rect bbox{};
    if (wmf_scan(h.Api, 0, &bbox) != wmf_E_None) throw EInvalidGraphic("The metafile is broken");
    // The picture is its placeable box, not the extent of what its records happen to draw.
    bbox.TL.x = float(std::min(checked.BoxLeft, checked.BoxRight));
    bbox.TL.y = float(std::min(checked.BoxTop, checked.BoxBottom));
    bbox.BR.x = float(std::max(checked.BoxLeft, checked.BoxRight));
    bbox.BR.y = float(std::max(checked.BoxTop, checked.BoxBottom));
    wmf_svg_t* device = WMF_SVG_GetData(h.Api);
    device->out = wmf_stream_create(h.Api, nullptr);
    if (!device->out) throw EInvalidGraphic("The metafile cannot be drawn");
    char description[] = "metafile";
    device->Description = description;
    device->bbox = bbox;
    device->width = unsigned(px.Width);
    device->height = unsigned(px.Height);
    const wmf_error_t played = wmf_play(h.Api, 0, &bbox);
    char* buffer = nullptr;
    unsigned long length = 0;
    wmf_stream_destroy(h.Api, device->out, &buffer, &length);
    device->out = nullptr;
    std::string svg = buffer ? std::string(buffer, length) : std::string();
    if (buffer) wmf_free(h.Api, buffer);
    // A player error midway still leaves the records before it drawn.
    if (svg.empty() || (played != wmf_E_None && svg.find("</svg>") == std::string::npos))
        throw EInvalidGraphic("The metafile cannot be drawn");
    return svg;
}

Bitmap SvgToBitmap(const std::string& svg, PixelSize px)
{
    GError* error = nullptr;
    RsvgHandle* handle =
        rsvg_handle_new_from_data(reinterpret_cast<const guint8*>(svg.data()), svg.size(), &error);
    if (error) g_error_free(error);
    if (!handle) throw EInvalidGraphic("The metafile cannot be drawn");
    std::unique_ptr<RsvgHandle, decltype(&g_object_unref)> owned(handle, &g_object_unref);

    Bitmap bitmap(px.Width, px.Height);
    std::fill(bitmap.Data(), bitmap.Data() + size_t(px.Width) * px.Height, 0xFFFFFFFFu);
    cairo_surface_t* surface =
        cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(bitmap.Data()),
                                            CAIRO_FORMAT_ARGB32,
                                            px.Width,
                                            px.Height,
                                            bitmap.Stride());
    cairo_t* cr = cairo_create(surface);
    const RsvgRectangle viewport{0, 0, double(px.Width), double(px.Height)};
    error = nullptr;
    const gboolean drawn = rsvg_handle_render_document(handle, cr, &viewport, &error);
    if (error) g_error_free(error);
    cairo_destroy(cr);
    cairo_surface_flush(surface);
    cairo_surface_destroy(surface);
    if (!drawn) throw EInvalidGraphic("The metafile cannot be drawn");
    return bitmap;
}

} // namespace

Bitmap RenderMetafile(std::string_view bytes, bool enhanced)
{
    const CheckedMetafile checked =
        enhanced ? CheckEnhancedMetafile(bytes) : CheckPlaceableMetafile(bytes);
    const PixelSize px = TargetSize(checked.Size);
    const std::string svg = enhanced ? EmfToSvg(checked.Bytes, px) : WmfToSvg(checked, px);
    return SvgToBitmap(svg, px);
}

} // namespace vl
