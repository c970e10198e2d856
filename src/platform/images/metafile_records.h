// Checking a metafile's records before a player sees them. The players (libwmf, libemf2svg) trust
// record sizes and counts; this walk keeps the records that lie inside the data and whose counts
// fit their size, cuts the metafile before the first one that does not, ends it with an end
// record and rewrites the header's totals to match. So a truncated or hostile file draws what is
// valid up to its first fault, and a player never reads past a record or loops on a size of 0.
#pragma once

#include <string>
#include <string_view>

namespace vl {

// Device-independent size of a metafile picture in pixels at 96 per inch.
struct MetafileSize
{
    double Width = 0;
    double Height = 0;
};

struct CheckedMetafile
{
    std::string Bytes; // the records kept, header totals rewritten, ending in an end record
    MetafileSize Size; // from the placeable header's box or the EMF frame
    // WMF: the placeable box in points (the unit the WMF player maps records to).
    double BoxLeft = 0, BoxTop = 0, BoxRight = 0, BoxBottom = 0;
    size_t Records = 0; // records kept, the end record included
    bool Cut = false;   // a record was dropped (and every one after it)
};

// A placeable Windows metafile (key 9AC6CDD7). Throws EInvalidGraphic when the headers are
// missing or give no size.
CheckedMetafile CheckPlaceableMetafile(std::string_view bytes);

// An enhanced metafile (" EMF" signature). Throws EInvalidGraphic when the header record is
// missing or gives no size.
CheckedMetafile CheckEnhancedMetafile(std::string_view bytes);

} // namespace vl
