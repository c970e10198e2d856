// Drawing steps shared by the barcode views.
#include "objects/barcode_drawing.h"

#include "model/font.h"
#include "model/view.h"

#include <algorithm>
#include <cmath>

namespace vl {

// Widening to 64 bits keeps the added 360 from overflowing, and the double modulo maps negative
// angles into 0..359: -90 gives ((-90 % 360) + 360) % 360 = 270, while 45 or 450 (which reduces to
// 90) both return 90.
int QuarterTurn(int32_t rotationDeg)
{
    const int r = int(((int64_t(rotationDeg) % 360) + 360) % 360);
    if (r == 0 || r == 180 || r == 270) return r;
    return 90;
}

// The width changes first, so the shift uses the old width: with a width of 100 becoming 60,
// haRight moves Left by 40 and haCenter by 20, while haLeft leaves Left alone. A `heightPx` of 0
// or less keeps the height.
void ResizeView(TvlxView& view, THAlign align, double widthPx, double heightPx)
{
    const double oldWidth = view.Width();
    view.SetWidth(widthPx);
    if (heightPx > 0) view.SetHeight(heightPx);
    if (align == THAlign::haRight)
        view.SetLeft(view.Left() + (oldWidth - widthPx));
    else if (align == THAlign::haCenter)
        view.SetLeft(view.Left() + (oldWidth - widthPx) / 2);
}

void DrawViewBackground(TvlxView& view, VectorSink& sink)
{
    if (view.Color() == clNone || view.BrushStyle() != TBrushStyle::bsSolid) return;
    sink.FillRect(view.AbsLeft(), view.AbsTop(), view.Width(), view.Height(), view.Color());
}

void DrawErrorMessage(TvlxView& view, VectorSink& sink, StringView message)
{
    TvlxFont font;
    font.SetName(u"Arial");
    constexpr double SizePt = 8;
    const double ascent = sink.Ascent(font, SizePt);
    const double lineHeight = ascent + sink.Descent(font, SizePt);
    const double left = view.AbsLeft() + 2;
    // Clamped at 0 so a view narrower than the 2-pixel margins on both sides still gets a valid
    // limit; each word then gets a line of its own.
    const double maxWidth = std::max(0.0, view.Width() - 4);

    // Greedy word wrap; a word wider than the view stands on a line of its own.
    std::vector<String> lines;
    String line;
    size_t pos = 0;
    while (pos < message.size()) {
        size_t end = message.find(u' ', pos);
        if (end == StringView::npos) end = message.size();
        const StringView word = message.substr(pos, end - pos);
        pos = end + 1;
        // Consecutive, leading or trailing blanks give empty words, which are skipped rather than
        // widening the line.
        if (word.empty()) continue;
        String candidate = line.empty() ? String(word) : line + u" " + String(word);
        // The first word on a line is never measured, so a single word wider than the view still
        // goes onto that line.
        if (!line.empty() && sink.TextWidth(candidate, font, SizePt) > maxWidth) {
            lines.push_back(std::move(line));
            line = String(word);
        } else {
            line = std::move(candidate);
        }
    }
    if (!line.empty()) lines.push_back(std::move(line));
    for (size_t i = 0; i < lines.size(); ++i) {
        const double baseline = view.AbsTop() + 2 + ascent + double(i) * lineHeight;
        sink.Text(lines[i], font, SizePt, {left, baseline}, 0, clRed);
    }
}

RotatedFrame::RotatedFrame(double leftPx,
                           double topPx,
                           double widthPx,
                           double heightPx,
                           double w,
                           double h,
                           int quarterTurn)
    : FLeft(leftPx)
    , FTop(topPx)
    , FWidth(widthPx)
    , FHeight(heightPx)
    , FW(w > 0 ? w : 1)
    , FH(h > 0 ? h : 1)
    , FTurn(quarterTurn)
{}

VectorPoint RotatedFrame::Map(double u, double v) const
{
    switch (FTurn) {
    // At the 90 turn, upright (0, 0) maps to the page's bottom-left corner and upright (w, 0) to
    // the top-left corner, so the drawing turns counter-clockwise.
    case 90: // the upright bottom edge comes to the right
        return {FLeft + v / FH * FWidth, FTop + (FW - u) / FW * FHeight};
    case 180:
        return {FLeft + (FW - u) / FW * FWidth, FTop + (FH - v) / FH * FHeight};
    case 270: // the upright bottom edge comes to the left
        return {FLeft + (FH - v) / FH * FWidth, FTop + u / FW * FHeight};
    default:
        return {FLeft + u / FW * FWidth, FTop + v / FH * FHeight};
    }
}

// Both corners go through Map, and a turn can swap their order, so the page rectangle is built
// from the smaller coordinate and the absolute difference.
void RotatedFrame::FillRect(
    VectorSink& sink, double u0, double v0, double u1, double v1, TColor color) const
{
    const VectorPoint a = Map(u0, v0);
    const VectorPoint b = Map(u1, v1);
    sink.FillRect(
        std::min(a.X, b.X), std::min(a.Y, b.Y), std::abs(b.X - a.X), std::abs(b.Y - a.Y), color);
}

} // namespace vl
