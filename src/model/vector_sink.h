// Views that draw themselves as vectors (VectorDrawable) and what they draw with (VectorSink):
// filled rectangles and quadrilaterals in a colour, and runs of real text in a font. The PDF writer
// implements it over the page content, so a view that draws this way stays sharp at any resolution
// and its text stays searchable; views that do not draw vectors go through the raster fallback.
//
// Units: page pixels (96 per inch, absolute positions as AbsLeft and AbsTop give them, y
// downwards); font sizes in points; angles in degrees, counter-clockwise as seen on the page.
#pragma once

#include "base/string.h"
#include "model/units.h"

#include <array>

namespace vl {

class TvlxFont;

struct VectorPoint
{
    double X = 0; // page pixels
    double Y = 0;
};

class VectorSink
{
public:
    virtual void
    FillRect(double leftPx, double topPx, double widthPx, double heightPx, TColor color) = 0;
    // The quadrilateral with these corners, in order around it.
    virtual void FillQuad(const std::array<VectorPoint, 4>& corners, TColor color) = 0;
    // One line of text (no line breaks) in the font's name and style at `sizePt`, starting at
    // `baseline` (the left end of its baseline) and running at `angleDeg`. The font's own size
    // and colour are not used.
    virtual void Text(StringView text,
                      const TvlxFont& font,
                      double sizePt,
                      VectorPoint baseline,
                      double angleDeg,
                      TColor color) = 0;
    // The advance width of `text` in the font's name and style at `sizePt`, page pixels.
    virtual double TextWidth(StringView text, const TvlxFont& font, double sizePt) = 0;
    // Ascent and descent of the font at `sizePt` as positive page pixels.
    virtual double Ascent(const TvlxFont& font, double sizePt) = 0;
    virtual double Descent(const TvlxFont& font, double sizePt) = 0;

protected:
    virtual ~VectorSink() = default;
};

// A view that can draw itself as vectors inherits this beside TvlxView; the writer asks for it
// before it falls back to rasterising the view, so it never names the view's class.
class VectorDrawable
{
public:
    // Draws the view's fill and content and answers true, or answers false having drawn nothing
    // (the writer then rasterises the view). The frame is the writer's to draw afterwards, from
    // the bounds the view has then: a view that sizes itself to its content may change them here.
    virtual bool DrawVectors(VectorSink& sink) = 0;

protected:
    virtual ~VectorDrawable() = default;
};

} // namespace vl
