// Drawing metafile pictures (placeable WMF, EMF) into bitmaps for the PDF writer's image path.
// The records are checked first (metafile_records.h); libwmf or libemf2svg turn what is valid into
// SVG, and librsvg draws that onto a white bitmap, in a module loaded on first use
// (metafile_player.h).
#pragma once

#include "platform/images/bitmap.h"
#include "platform/images/metafile_records.h"

#include <string_view>

namespace vl {

// Longest side, in pixels, of a drawn metafile. A metafile is drawn at its own size at 96 pixels
// per inch (the size AutoSize and unstretched views take, and the writer's raster scale for
// pictures); larger pictures are drawn smaller, keeping their proportions.
inline constexpr int MetafileMaxSidePx = 2400;

// Draws a placeable WMF (`enhanced` false) or an EMF (`enhanced` true). Records that cannot be
// drawn are left out and the rest is drawn. Throws EInvalidGraphic when the headers are broken or
// the player draws nothing at all.
Bitmap RenderMetafile(std::string_view bytes, bool enhanced);

} // namespace vl
