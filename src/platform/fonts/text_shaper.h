// Shaping one line of text into glyph indexes of a face, in visual order (HarfBuzz over the bidi
// runs of bidi.h). The PDF writer writes these glyph indexes into page content and records their
// advances; the raster surface draws them.
#pragma once

#include "base/string.h"
#include "platform/fonts/font_face.h"

#include <cstdint>
#include <span>
#include <vector>

namespace vl {

struct ShapedGlyph
{
    uint32_t Glyph = 0;             // glyph index of the face (0 = missing)
    int32_t Advance = 0;            // device units at the requested em, rounded half to even
    int32_t XOffset = 0;            // device units, right of the pen position
    int32_t YOffset = 0;            // device units, above the baseline
    uint32_t Cluster = 0;           // UTF-16 offset of the first character the glyph stands for
    const FontFace* Face = nullptr; // the face Glyph belongs to: the requested one or a fallback
};

// Shapes `text` for `face` at `emPx`: itemized by direction (base direction right to left when
// `rightToLeft`), by script and by face, runs in visual order, each shaped as a whole. Characters
// `face` lacks are shaped in their fallback face (font_lookup.h); blanks, digits, punctuation and
// marks stay in the face of the character before them when it has them, so a word in a fallback
// script is one run. The glyph count may
// differ from the character count (ligatures, marks). A left-to-right line of Latin characters
// whose glyphs no layout rule of the face applies to (plain_glyphs.h) is written straight from
// the face's character map and advances, as shaping would write it. Other lines are cached per
// face, direction and text in design units, so a text repeated in many cells is shaped once; the
// cache holds at most limits::ShapedLineCacheEntries lines and starts over when full.
std::vector<ShapedGlyph>
ShapeLine(const FontFace& face, int emPx, StringView text, bool rightToLeft);
// The same into `out`, whose storage is reused: no allocation for a plain line once it has grown.
void ShapeLineInto(const FontFace& face,
                   int emPx,
                   StringView text,
                   bool rightToLeft,
                   std::vector<ShapedGlyph>& out);

// True when `text` holds characters whose width depends on their neighbours (joining scripts,
// Indic and South-East Asian scripts, combining marks): measuring them character by character
// would not give the printed width.
bool NeedsShaping(StringView text);

// The advance of every UTF-16 unit of `text` at `emPx` as shaped (fallback faces included): each
// glyph's advance goes to the first unit of its cluster, so a ligature or a joined form is
// counted once and the sum is the printed width of the line. `out` has the length of `text`.
void ShapedCharAdvances(
    const FontFace& face, int emPx, StringView text, bool rightToLeft, std::span<int> out);

// The number of lines the shaping cache holds now (for tests of its bound).
size_t ShapedLineCacheSize();

} // namespace vl
