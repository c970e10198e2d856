// Drawing steps the barcode views share: the resize to the symbol with the view's HAlign, the
// red error message, and the mapping of a symbol's own upright coordinates onto the view
// rotated by a quarter turn.
#pragma once

#include "model/vector_sink.h"
#include "text/text_layout.h"

namespace vl {

class TvlxView;

// 0, 90, 180 or 270 for any rotation in degrees: multiples of 360 are 0, any angle that is not a
// multiple of 180 draws as 90 (the view's height follows the symbol's length).
int QuarterTurn(int32_t rotationDeg);

// Sets the view's width to `widthPx` (height too when `heightPx` > 0) and moves its left edge so
// that, for haRight, the right edge and, for haCenter, the centre stays where it was.
void ResizeView(TvlxView& view, THAlign align, double widthPx, double heightPx);

// Fills the view's rectangle in its Color when it has one and a solid brush.
void DrawViewBackground(TvlxView& view, VectorSink& sink);

// `message` in red Arial 8, word-wrapped inside the view from 2 pixels in at the left and top.
void DrawErrorMessage(TvlxView& view, VectorSink& sink, StringView message);

// Maps the upright drawing (u across, v down, w x h units) onto a page rectangle, turned
// counter-clockwise by `quarterTurn` degrees.
class RotatedFrame
{
public:
    RotatedFrame(double leftPx,
                 double topPx,
                 double widthPx,
                 double heightPx,
                 double w,
                 double h,
                 int quarterTurn);
    VectorPoint Map(double u, double v) const;
    // Fills the upright rectangle [u0, u1] x [v0, v1].
    void FillRect(VectorSink& sink, double u0, double v0, double u1, double v1, TColor color) const;
    int QuarterTurn() const { return FTurn; }

private:
    double FLeft, FTop, FWidth, FHeight, FW, FH;
    int FTurn;
};

} // namespace vl
