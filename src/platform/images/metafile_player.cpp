// The metafile player module (metafile_player.h): libwmf's SVG device for WMF, libemf2svg for
// EMF, librsvg to draw the SVG. Every C handle is released on every path; nothing is thrown out
// of the entry point.
#include "platform/images/metafile_player.h"

#include <algorithm>
#include <cairo.h>
#include <cstdlib>
#include <cstring>
#include <emf2svg.h>
#include <librsvg/rsvg.h>
#include <libwmf/api.h>
#include <libwmf/svg.h>
#include <memory>
#include <new>
#include <string>
#include <type_traits>
#include <uemf_safe.h>

namespace {

// A failure inside the module, carried to the entry point.
struct PlayFailure
{
    const char* Message;
};

std::string EmfToSvg(const VlMetafilePlay& play)
{
    generatorOptions options{};
    char nameSpace[] = "svg";
    options.nameSpace = nameSpace;
    options.verbose = false;
    options.emfplus = true;
    options.svgDelimiter = true;
    options.imgWidth = play.Width;
    options.imgHeight = play.Height;
    char* out = nullptr;
    size_t length = 0;
    // The player takes a mutable buffer but only reads it.
    std::string copy(play.Bytes, play.Size);
    const int ok = emf2svg(copy.data(), copy.size(), &out, &length, &options);
    std::unique_ptr<char, decltype(&std::free)> owned(out, &std::free);
    if (!ok || !out || length == 0) throw PlayFailure{"The metafile cannot be drawn"};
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

std::string WmfToSvg(const VlMetafilePlay& play)
{
    std::string wmf(play.Bytes, play.Size);
    WmfApi h;
    wmfAPI_Options options{};
    options.function = wmf_svg_function;
    // No messages of its own on standard error: the run's only output there is its error line.
    const unsigned long flags =
        WMF_OPT_FUNCTION | WMF_OPT_IGNORE_NONFATAL | WMF_OPT_NO_ERROR | WMF_OPT_NO_DEBUG;
    if (wmf_api_create(&h.Api, flags, &options) != wmf_E_None)
        throw PlayFailure{"The metafile player cannot start"};
    if (wmf_mem_open(h.Api, reinterpret_cast<unsigned char*>(wmf.data()), long(wmf.size())) !=
        wmf_E_None)
        throw PlayFailure{"The metafile cannot be read"};
    h.Opened = true;
    wmfD_Rect bbox{};
    if (wmf_scan(h.Api, 0, &bbox) != wmf_E_None) throw PlayFailure{"The metafile is broken"};
    // The picture is its placeable box, not the extent of what its records happen to draw.
    bbox.TL.x = float(std::min(play.BoxLeft, play.BoxRight));
    bbox.TL.y = float(std::min(play.BoxTop, play.BoxBottom));
    bbox.BR.x = float(std::max(play.BoxLeft, play.BoxRight));
    bbox.BR.y = float(std::max(play.BoxTop, play.BoxBottom));
    wmf_svg_t* device = WMF_SVG_GetData(h.Api);
    device->out = wmf_stream_create(h.Api, nullptr);
    if (!device->out) throw PlayFailure{"The metafile cannot be drawn"};
    char description[] = "metafile";
    device->Description = description;
    device->bbox = bbox;
    device->width = unsigned(play.Width);
    device->height = unsigned(play.Height);
    const wmf_error_t played = wmf_play(h.Api, 0, &bbox);
    char* buffer = nullptr;
    unsigned long length = 0;
    wmf_stream_destroy(h.Api, device->out, &buffer, &length);
    device->out = nullptr;
    std::string svg = buffer ? std::string(buffer, length) : std::string();
    if (buffer) wmf_free(h.Api, buffer);
    // A player error midway still leaves the records before it drawn.
    if (svg.empty() || (played != wmf_E_None && svg.find("</svg>") == std::string::npos))
        throw PlayFailure{"The metafile cannot be drawn"};
    return svg;
}

void DrawSvg(const std::string& svg, const VlMetafilePlay& play)
{
    GError* error = nullptr;
    RsvgHandle* handle =
        rsvg_handle_new_from_data(reinterpret_cast<const guint8*>(svg.data()), svg.size(), &error);
    if (error) g_error_free(error);
    if (!handle) throw PlayFailure{"The metafile cannot be drawn"};
    std::unique_ptr<RsvgHandle, decltype(&g_object_unref)> owned(handle, &g_object_unref);

    cairo_surface_t* surface =
        cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(play.Pixels),
                                            CAIRO_FORMAT_ARGB32,
                                            play.Width,
                                            play.Height,
                                            play.Stride);
    cairo_t* cr = cairo_create(surface);
    const RsvgRectangle viewport{0, 0, double(play.Width), double(play.Height)};
    error = nullptr;
    const gboolean drawn = rsvg_handle_render_document(handle, cr, &viewport, &error);
    if (error) g_error_free(error);
    cairo_destroy(cr);
    cairo_surface_flush(surface);
    cairo_surface_destroy(surface);
    if (!drawn) throw PlayFailure{"The metafile cannot be drawn"};
}

} // namespace

extern "C" __attribute__((visibility("default"))) const char*
vl_play_metafile(const VlMetafilePlay* play)
{
    try {
        DrawSvg(play->Enhanced ? EmfToSvg(*play) : WmfToSvg(*play), *play);
        return nullptr;
    } catch (const PlayFailure& failure) {
        return failure.Message;
    } catch (const std::bad_alloc&) {
        return vl::MetafilePlayerOutOfMemory;
    } catch (...) {
        return "The metafile cannot be drawn";
    }
}

extern "C" __attribute__((visibility("default"))) int vl_emf_record_safe(const char* record)
{
    return U_emf_record_safe(record);
}

static_assert(std::is_same_v<decltype(&vl_play_metafile), VlPlayMetafile>);
static_assert(std::is_same_v<decltype(&vl_emf_record_safe), VlEmfRecordSafe>);
