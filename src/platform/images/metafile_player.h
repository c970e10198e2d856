// The boundary between the generator and its metafile player, a module loaded on the first
// metafile picture (metafile_module.h). The players and the SVG renderer they feed (libwmf,
// libemf2svg over libuemf, librsvg) bring some thirty shared libraries with them; linked into the
// program, every run paid for loading and relocating them, about 6 ms, whether it drew a
// metafile or not. libuemf also defines functions of libwmf's names: inside the module, which
// links libwmf first, each library finds its own.
//
// Only plain C types cross the boundary: no exception or standard-library object leaves the
// module, so it needs nothing of the program and the program nothing of it but these calls.
#pragma once

#include <cstddef>
#include <cstdint>

extern "C" {

struct VlMetafilePlay
{
    const char* Bytes; // records checked and ended (metafile_records.h)
    size_t Size;
    int Enhanced; // 0: placeable WMF, 1: EMF
    // WMF: the placeable box in points, which the picture fills whatever its records draw.
    double BoxLeft, BoxTop, BoxRight, BoxBottom;
    // Where to draw: premultiplied ARGB32 pixels (bitmap.h), filled white by the caller.
    uint32_t* Pixels;
    int Width, Height, Stride;
};

// Draws the metafile into `play->Pixels`. Returns null when something was drawn, else the
// message of the failure (a static text): MetafilePlayerOutOfMemory when an allocation failed.
using VlPlayMetafile = const char* (*)(const VlMetafilePlay* play);

// Nonzero when the EMF record at `record` (its size field included) is safe to play: libuemf's
// check of its counts and offsets against its size.
using VlEmfRecordSafe = int (*)(const char* record);
}

namespace vl {

// The module's file name, looked for next to the running program first; its entry points.
inline constexpr const char* MetafilePlayerFileName = "libvl_metafile_player.so";
inline constexpr const char* MetafilePlayEntry = "vl_play_metafile";
inline constexpr const char* EmfRecordSafeEntry = "vl_emf_record_safe";
inline constexpr const char* MetafilePlayerOutOfMemory = "out of memory";

} // namespace vl
