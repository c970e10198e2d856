// Vector output of views: the operator sequences of text objects, lines, shapes, check marks,
// frames and image placements.
#include "pdf/view_render.h"

#include "base/whole_number.h"
#include "pdf/pdf_export.h"
#include "pdf/text_runs.h"

#include <cmath>
#include <mutex>
#include <numbers>

namespace vl {

namespace {

// Placement of text inside a text object. The layout gives line heights and widths but no
// baseline, so the writer places each line by these proportions of the font size (points):
// - the first glyph starts one and a half horizontal gaps in from the box, plus a hundredth of the
//   size for its side bearing;
constexpr double TextLeftGapFactor = 1.5;
// Example: at size 10 with GapX 2, an unrotated left-aligned line starts 3 + 0.1 pixels right of
// the box's left edge.
constexpr double LeftBearingPerPt = 0.01;
// - the baseline of line i sits (i + 1) line heights below the top gap, raised by a tenth of the
//   size, where the descenders end;
constexpr double BaselineRaisePerPt = 0.1;
// - in a rotated object lines are placed around the rotation centre, the baseline 0.4 of the size
//   below the middle of the line; for quarter turns the centre moves by 0.4 of the size (0.8 / 2);
constexpr double RotatedBaselinePerPt = 0.4;
// Used only when the angle is exactly 90, 180 or 270: the centre's x moves by half of this times
// the size.
constexpr double QuarterTurnCentrePerPt = 0.8;
// - underline and strike-out are lines 0.08 of the size wide, 0.12 of the size below the baseline
//   or 0.28 above it;
constexpr double DecorationWidthPerPt = 0.08;
constexpr double UnderlineDropPerPt = 0.12;
constexpr double StrikeOutRisePerPt = 0.28;
// - ruled lines (Underlines) start one pixel below the top gap and repeat every line height.
constexpr double RuledLineOffsetPx = 1;

// The PDF writer's own lock around one text object; taken after the layout lock, always in
// that order.
std::mutex& WriterLock()
{
    // A function-local static is initialised once, even under concurrent first calls, and every
    // text object shares it.
    static std::mutex lock;
    return lock;
}

// Translates the font's style set into the layout's bit flags, one bit per style that is present.
uint8_t StyleBits(const TvlxFont& font)
{
    uint8_t bits = 0;
    if (font.Style().Contains(TFontStyle::fsBold)) bits |= fsBold;
    if (font.Style().Contains(TFontStyle::fsItalic)) bits |= fsItalic;
    if (font.Style().Contains(TFontStyle::fsUnderline)) bits |= fsUnderline;
    if (font.Style().Contains(TFontStyle::fsStrikeOut)) bits |= fsStrikeOut;
    return bits;
}

// "{x} {y} " of a pixel point.
void Point(PdfPageContent& c, double xPx, double yPx)
{
    // Each coordinate is converted by X or Y and written by Num, in that order.
    c.Num(c.X(xPx));
    c.Num(c.Y(yPx));
}

// One arrow head at `tip` of the line from `from` (points): a triangle whose base is centred on
// the line `length` points from the tip, `halfWidth` points to either side.
void ArrowHead(PdfPageContent& c,
               const PdfLineObject& line,
               double tipX,
               double tipY,
               double fromX,
               double fromY)
{
    // The unit vector (ux, uy) points from the tip back along the line. The base corners lie at
    // ±half along its perpendicular (-uy, ux). Example: tip (0,0) and from (10,0) give u = (1,0),
    // base (L,0), corners (L,half) and (L,-half).
    const double dx = fromX - tipX;
    const double dy = fromY - tipY;
    const double distance = std::hypot(dx, dy);
    if (distance == 0) return; // a point has no direction to point an arrow along
    const double ux = dx / distance;
    const double uy = dy / distance;
    const double length = PdfPageContent::Len(line.ArrowLength);
    const double half = PdfPageContent::Len(line.ArrowWidth);
    const double baseX = tipX + ux * length;
    const double baseY = tipY + uy * length;
    c.Dash(line.Line.Style, line.Line.Width);
    c.MoveTo(baseX - uy * half, baseY + ux * half);
    c.LineTo(tipX, tipY);
    c.LineTo(baseX + uy * half, baseY - ux * half);
    // A solid head uses round joins and is filled in the line colour; "b" closes, fills and
    // strokes the path. An open head strokes only its two sides.
    if (line.ArrowSolid) {
        c.Line("1 j");
        c.FillColor(line.Line.Color);
        c.Line("b");
    } else {
        c.Line("S");
    }
}

} // namespace

// All six values are in page units: the four edges through X and Y, and width and height through
// Len. Bottom is derived from the box's top plus its height.
PdfEdges PdfEdges::Of(const PdfPageContent& c, const PdfBox& box)
{
    PdfEdges e;
    e.Left = c.X(box.AbsLeft);
    e.Top = c.Y(box.AbsTop);
    e.Right = c.X(box.AbsLeft + box.Width);
    e.Bottom = c.Y(box.AbsTop + box.Height);
    e.Width = PdfPageContent::Len(box.Width);
    e.Height = PdfPageContent::Len(box.Height);
    return e;
}

std::string PdfEdges::AnnotRect() const
{
    // The annotation rectangle is given in the order left, bottom, right, top.
    return FormatCoord(Left) + " " + FormatCoord(Bottom) + " " + FormatCoord(Right) + " " +
           FormatCoord(Top);
}

void WriteFrameLines(PdfPageContent& c, const PdfEdges& e, const PdfFrameSpec& frame)
{
    // With no sides or no colour, nothing is written, not even the stroke colour.
    if (frame.Typ == 0 || frame.Color == clNone) return;
    c.StrokeColor(frame.Color);
    // Each side is drawn between two of the four edges: each edge is formatted once.
    const CoordText left(e.Left), top(e.Top), right(e.Right), bottom(e.Bottom);
    const auto side = [&](uint8_t bit,
                          const PdfLineStyle& style,
                          std::string_view x1,
                          std::string_view y1,
                          std::string_view x2,
                          std::string_view y2) {
        if ((frame.Typ & bit) == 0) return;
        // Each side sets its own colour, style and width before stroking. Sides are drawn in the
        // order top, right, bottom, left.
        c.StrokeStyle(style.Color, style.Style, style.Width);
        c.StrokeSegment(x1, y1, x2, y2);
    };
    side(pfTop, frame.Top, left, top, right, top);
    side(pfRight, frame.Right, right, top, right, bottom);
    side(pfBottom, frame.Bottom, left, bottom, right, bottom);
    side(pfLeft, frame.Left, left, top, left, bottom);
}

// The whole object sits between q and Q. Inside, it clips to the box, draws the shadow, lays the
// text out under both locks, fills the background, strokes the frame, applies any rotation and
// ruled lines, and then writes each laid-out line with its decorations.
void WriteTextObject(TvlxPDFExport& writer, const PdfTextObject& t)
{
    PdfPageContent& c = writer.Content();
    const PdfBox& box = t.Box;
    const PdfFrameSpec& frame = t.Frame;
    PdfEdges e = PdfEdges::Of(c, box);
    const double fw = frame.Width;

    c.Line("q");
    // The clip grows by the frame width on every side so frame strokes are not cut off. Example: a
    // 100 by 20 box with fw 2 clips a 104 by 24 area, starting 2 left of and 2 below the box.
    c.Rectangle(c.X(box.AbsLeft - fw),
                c.Y(box.AbsTop + box.Height + fw),
                PdfPageContent::Len(2 * fw + box.Width),
                PdfPageContent::Len(2 * fw + box.Height));
    c.Line("W");
    c.Line("n");

    const double sw = frame.ShadowWidth;
    const double textWidth = box.Width - sw;
    const double textHeight = box.Height - sw;
    // The edges shrink by the shadow width, so the later fill and frame cover only the non-shadow
    // part. Two shadow bars follow: one down the right side starting sw below the top, and one
    // along the bottom starting sw right of the left edge.
    if (frame.DropShadow) {
        e.Width = PdfPageContent::Len(textWidth);
        e.Height = PdfPageContent::Len(textHeight);
        e.Right = c.X(box.AbsLeft + textWidth);
        e.Bottom = c.Y(box.AbsTop + textHeight);
        c.FillColor(frame.ShadowColor);
        c.StrokeColor(frame.ShadowColor);
        c.Rectangle(c.X(box.AbsLeft + textWidth),
                    c.Y(box.AbsTop + textHeight + sw),
                    PdfPageContent::Len(sw),
                    PdfPageContent::Len(textHeight));
        c.Line("B");
        c.Rectangle(c.X(box.AbsLeft + sw),
                    c.Y(box.AbsTop + textHeight + sw),
                    PdfPageContent::Len(textWidth),
                    PdfPageContent::Len(sw));
        c.Line("B");
    }

    // scoped_lock takes both locks without risk of deadlock and holds them until the function
    // returns, through all of the writing below.
    std::scoped_lock locks(LayoutLock(), WriterLock());
    TvlxDrawText& layout = SharedDrawText();
    const TvlxFont& font = t.Font;
    layout.SetFont(LayoutFont{
        font.Name(), font.Size(), StyleBits(font), uint32_t(font.Color()), font.Charset()});
    layout.SetOptions(
        t.WordWrap, false, t.RTLReading, t.WordBreak, t.Clipped, t.Wysiwyg, t.Rotation);
    layout.SetGaps(t.ParagraphGap, t.CharSpacing, t.LineSpacing);
    // The layout rectangle is in whole pixels. Each framed side eats into it: left and top by
    // (fw-1)/2, right and bottom by fw/2, each rounded.
    IntRect rect{RoundToInt<int>(box.AbsLeft, OutOfRange::Saturate),
                 RoundToInt<int>(box.AbsTop, OutOfRange::Saturate),
                 RoundToInt<int>(box.AbsLeft + box.Width, OutOfRange::Saturate),
                 RoundToInt<int>(box.AbsTop + box.Height, OutOfRange::Saturate)};
    if (frame.Typ & pfLeft) rect.Left += RoundToInt<int>((fw - 1) / 2, OutOfRange::Saturate);
    if (frame.Typ & pfRight) rect.Right -= RoundToInt<int>(fw / 2, OutOfRange::Saturate);
    if (frame.Typ & pfTop) rect.Top += RoundToInt<int>((fw - 1) / 2, OutOfRange::Saturate);
    if (frame.Typ & pfBottom) rect.Bottom -= RoundToInt<int>(fw / 2, OutOfRange::Saturate);
    const int gapX = RoundToInt<int>(t.GapX, OutOfRange::Saturate);
    const int gapY = RoundToInt<int>(t.GapY, OutOfRange::Saturate);
    // Gaps are taken from every side, and right and bottom then grow by one pixel.
    rect =
        IntRect{rect.Left + gapX, rect.Top + gapY, rect.Right - gapX + 1, rect.Bottom - gapY + 1};
    layout.SetDimensions(1, 1, 1, rect, rect);
    layout.SetText(t.Text);
    // Read after SetText. It is used both for the ruled lines and for every line position below.
    const double lh = layout.LineHeight();

    // Fills the edges as they stand, which means the shrunk area when a drop shadow is drawn.
    if (t.Fill != clNone) {
        c.FillColor(t.Fill);
        c.Rectangle(e.Left, e.Bottom, e.Width, e.Height);
        c.Line("f");
    }
    WriteFrameLines(c, e, frame);

    const double size = font.Size();
    const int angle = t.Rotation;
    const double rad = angle * std::numbers::pi / 180;
    const double cosA = std::cos(rad);
    const double sinA = std::sin(rad);
    // In the bands around 90 and 270 degrees, the box's height runs along the text, so width and
    // height swap roles.
    const bool steep = (angle >= 45 && angle <= 135) || (angle >= 225 && angle <= 315);
    // Rotation is applied only for positive angles. The matrix moves the origin to the centre (cx,
    // cy), so the rotated branch below positions lines relative to that centre. Example: angle 90,
    // size 10 and width 100 give cx = left + 54.
    if (angle > 0) {
        double cx, cy;
        if (angle == 90 || angle == 180 || angle == 270) {
            cx = box.AbsLeft + (QuarterTurnCentrePerPt * size + box.Width) / 2;
            cy = box.AbsTop + box.Height / 2;
        } else {
            const double p = steep ? box.Height : box.Width;
            const double q = steep ? box.Width : box.Height;
            // For other angles, the centre is the midpoint of the rotated box, found from the two
            // sides' projections.
            cx = box.AbsLeft + (p * cosA + q * sinA) / 2;
            cy = box.AbsTop + (p * sinA + q * cosA) / 2;
        }
        c.Num(cosA);
        c.Num(sinA);
        c.Num(-sinA);
        c.Num(cosA);
        c.Num(c.X(cx));
        c.Num(c.Y(cy));
        c.Line("cm");
    }

    // The count is the box height, capped at the page height in points divided by 0.75, over the
    // line height. Example: a box 100 high with lh 20 gives 5 rules, at GapY + 1 + 20, 40, … 100
    // below the top.
    if (t.Underlines && lh > 0) {
        // Lines below the page are not seen, so no more than a page's height of them is drawn.
        const double pageHeightPx = c.Height() / 0.75;
        const int n =
            CheckedToInt<int>(std::min(box.Height, pageHeightPx) / lh, OutOfRange::Saturate);
        for (int k = 1; k <= n; ++k) {
            const double y = c.Y(box.AbsTop + t.GapY + RuledLineOffsetPx + k * lh);
            c.StrokeColor(frame.Color);
            c.LineWidth(PdfPageContent::Len(frame.Width));
            c.StrokeSegment(e.Left, y, e.Right, y);
        }
    }

    // With no laid-out lines, no font, colour or character spacing is set.
    const std::vector<LayoutLine>& lines = layout.Lines();
    if (!lines.empty()) {
        TvlxPDFFont& pdfFont = writer.FindFont(font);
        const bool simulated = IsSimulatedFace(font.Name());
        const bool simulateBold = simulated && font.Style().Contains(TFontStyle::fsBold);
        const bool simulateItalic = simulated && font.Style().Contains(TFontStyle::fsItalic);
        // A font colour of clNone is drawn as black. The size goes to Tf as an integer through
        // IntText.
        const TColor fontColor = font.Color() == clNone ? clBlack : font.Color();
        c.Line(pdfFont.Name() + " " + IntText(font.Size()) + " Tf");
        c.FillColor(fontColor);
        if (t.CharSpacing != 0) {
            c.Num(PdfPageContent::Len(t.CharSpacing));
            c.Line("Tc");
        }
        layout.SetGaps(0, t.CharSpacing, t.LineSpacing);

        const double m = double(lines.size());
        // Right-aligned lines move right by one character spacing.
        const double extra = t.HAlign == THAlign::haRight ? PdfPageContent::Len(t.CharSpacing) : 0;
        for (size_t i = 0; i < lines.size(); ++i) {
            // The layout keeps an empty source line as one blank: nothing to draw, but the line
            // still counts for the position of the lines after it.
            if (lines[i].Text.empty() || lines[i].Text == u" ") continue;
            // The paragraph gap indents only the first line.
            const double pg = i == 0 ? t.ParagraphGap : 0;
            const double lw = layout.LineWidth(i);
            const double line = double(i);
            double tx, ty;
            if (angle == 0) {
                // a is the width left for the line after both horizontal gaps and the paragraph
                // gap. Right alignment ends the line at x0 + a.
                const double a = textWidth - 2 * t.GapX - pg;
                const double x0 =
                    box.AbsLeft + TextLeftGapFactor * t.GapX + pg + LeftBearingPerPt * size;
                double xpx = x0;
                if (t.HAlign == THAlign::haRight)
                    xpx = x0 + a - lw;
                else if (t.HAlign == THAlign::haCenter)
                    xpx = x0 + (a - lw) / 2;
                tx = c.X(xpx) + extra;
                const double h = textHeight - 2 * t.GapY;
                const double y0 = box.AbsTop + t.GapY - BaselineRaisePerPt * size;
                double ypx = y0 + (line + 1) * lh;
                if (t.VAlign == TVAlign::vaBottom)
                    ypx = y0 + h - (m - line - 1) * lh;
                else if (t.VAlign == TVAlign::vaCenter)
                    ypx = y0 + (h - m * lh) / 2 + (line + 1) * lh;
                ty = c.Y(ypx);
            } else {
                // Coordinates here are relative to the rotation centre. p runs along the text, and
                // lines start at -p/2 when left-aligned.
                const double p = steep ? textHeight : textWidth;
                const double q = steep ? textWidth : textHeight;
                double x = -p / 2;
                if (t.HAlign == THAlign::haRight)
                    x = p / 2 - lw;
                else if (t.HAlign == THAlign::haCenter)
                    x = -lw / 2;
                tx = PdfPageContent::Len(x) + extra;
                double y = (line + 1) * lh - q / 2;
                if (t.VAlign == TVAlign::vaBottom)
                    y = q / 2 - (m - line - 1) * lh;
                else if (t.VAlign == TVAlign::vaCenter)
                    y = (line + 1) * lh - m * lh / 2;
                // The y offset is negated into page direction and then moved by 0.4 of the size to
                // reach the baseline.
                ty = -PdfPageContent::Len(y) + RotatedBaselinePerPt * size;
            }
            PdfLineRuns& runs = writer.LineRuns();
            // The run buffer is owned by the writer and refilled for each line.
            RemapLineRuns(writer, pdfFont, lines[i].Text, t.RTLReading, runs);
            WriteTextRuns(
                c, tx, ty, runs.Runs(), pdfFont, size, simulateBold, simulateItalic, fontColor);
            const double lengthPt = PdfPageContent::Len(lw);
            // The underline first resets the dash pattern to solid. Both decorations span the
            // line's measured width.
            if (font.Style().Contains(TFontStyle::fsUnderline)) {
                c.Line("[] 0 d");
                c.StrokeColor(fontColor);
                c.LineWidth(size * DecorationWidthPerPt);
                const double y = ty - UnderlineDropPerPt * size;
                c.StrokeSegment(tx, y, tx + lengthPt, y);
            }
            if (font.Style().Contains(TFontStyle::fsStrikeOut)) {
                c.StrokeColor(fontColor);
                c.LineWidth(size * DecorationWidthPerPt);
                const double y = ty + StrikeOutRisePerPt * size;
                c.StrokeSegment(tx, y, tx + lengthPt, y);
            }
        }
    }
    // Restores the clip, the rotation matrix and the colours that were set since the q.
    c.Line("Q");
}

// The segment always runs from the box's top-left to its bottom-right. Each arrow head points
// outward at its own end.
void WriteLineObject(PdfPageContent& c, const PdfLineObject& line)
{
    const PdfEdges e = PdfEdges::Of(c, line.Box);
    c.Dash(line.Line.Style, line.Line.Width);
    c.StrokeColor(line.Line.Color);
    c.LineWidth(PdfPageContent::Len(line.Line.Width));
    c.StrokeSegment(e.Left, e.Top, e.Right, e.Bottom);
    if (line.ArrowStart) ArrowHead(c, line, e.Left, e.Top, e.Right, e.Bottom);
    if (line.ArrowEnd) ArrowHead(c, line, e.Right, e.Bottom, e.Left, e.Top);
}

void WriteShapeObject(PdfPageContent& c, const PdfShapeObject& s)
{
    const PdfBox& b = s.Box;
    const PdfEdges e = PdfEdges::Of(c, b);
    c.Dash(s.Outline.Style, s.Outline.Width);
    c.StrokeColor(s.Outline.Color);
    c.LineWidth(PdfPageContent::Len(s.Outline.Width));
    c.FillColor(s.Fill);
    const double left = b.AbsLeft;
    const double top = b.AbsTop;
    const double right = b.AbsLeft + b.Width;
    const double bottom = b.AbsTop + b.Height;
    const double cx = b.AbsLeft + b.Width / 2;
    const double cy = b.AbsTop + b.Height / 2;
    const auto op = [&](std::initializer_list<std::pair<double, double>> points, const char* name) {
        for (const auto& [x, y] : points)
            Point(c, x, y);
        c.Line(name);
    };
    const auto inlineOp = [&](double x, double y, const char* name) {
        Point(c, x, y);
        c.Raw(name);
    };
    switch (s.Shape) {
    case PdfShapeKind::skRectangle:
        // The re operator takes the lower-left corner followed by width and height.
        c.Num(e.Left);
        c.Num(e.Bottom);
        c.Line("");
        c.Num(e.Width);
        c.Num(e.Height);
        c.Line("re");
        break;
    case PdfShapeKind::skRoundRectangle: {
        // A Curve of 0 gives the same radius as Curve 2. h, half the radius, places the control
        // points that round each corner.
        const double r = s.Curve == 0 ? 7.48 : s.Curve * 3.74;
        const double h = r / 2;
        op({{left + r, bottom}}, "m");
        op({{right - r, bottom}}, "l");
        op({{right - h, bottom}, {right, bottom - h}, {right, bottom - r}}, "c");
        op({{right, top + r}}, "l");
        op({{right, top + h}, {right - h, top}, {right - r, top}}, "c");
        op({{left + r, top}}, "l");
        op({{left + h, top}, {left, top + h}, {left, top + r}}, "c");
        op({{left, bottom - r}}, "l");
        op({{left, bottom - h}, {left + h, bottom}, {left + r, bottom}}, "c");
        break;
    }
    case PdfShapeKind::skEllipse: {
        // k1 and k0 are 1 plus and 1 minus the same offset, so the control points of each quarter
        // sit symmetrically about the radius.
        constexpr double k1 = 1.5522847498;
        constexpr double k0 = 0.4477152502;
        const double rx = b.Width / 2;
        const double ry = b.Height / 2;
        op({{left + 2 * rx, top + ry}}, "m");
        op({{left + 2 * rx, top + k1 * ry},
            {left + k1 * rx, top + 2 * ry},
            {left + rx, top + 2 * ry}},
           "c");
        op({{left + k0 * rx, top + 2 * ry}, {left, top + k1 * ry}, {left, top + ry}}, "c");
        op({{left, top + k0 * ry}, {left + k0 * rx, top}, {left + rx, top}}, "c");
        op({{left + k1 * rx, top}, {left + 2 * rx, top + k0 * ry}, {left + 2 * rx, top + ry}}, "c");
        break;
    }
    case PdfShapeKind::skTriangle:
        // The apex is at the top centre, and the path closes back to it.
        inlineOp(cx, top, "m ");
        inlineOp(right, bottom, "l ");
        inlineOp(left, bottom, "l ");
        inlineOp(cx, top, "l");
        c.Line("");
        break;
    case PdfShapeKind::skDiamond:
        inlineOp(cx, top, "m ");
        inlineOp(right, cy, "l ");
        inlineOp(cx, bottom, "l ");
        inlineOp(left, cy, "l ");
        inlineOp(cx, top, "l");
        c.Line("");
        break;
    // Diagonals are stroked directly and return before the final paint operator.
    case PdfShapeKind::skDiagonal1:
        c.StrokeSegment(e.Left, e.Bottom, e.Right, e.Top);
        return;
    case PdfShapeKind::skDiagonal2:
        c.StrokeSegment(e.Left, e.Top, e.Right, e.Bottom);
        return;
    }
    // With no fill colour the path is only stroked; otherwise it is filled and stroked.
    c.Line(s.Fill == clNone ? "S" : "B");
}

void WriteCheckMark(PdfPageContent& c, const PdfCheckMark& mark)
{
    // An unchecked mark writes nothing, so its frame is not drawn either.
    if (!mark.Checked) return;
    const PdfBox& b = mark.Box;
    c.Line("[] 0 d");
    c.StrokeColor(mark.Outline.Color);
    c.LineWidth(PdfPageContent::Len(mark.Outline.Width) * 2);
    c.FillColor(mark.Fill);
    // The tick runs through three points, from the left middle, down to the lower third, and up to
    // the upper right.
    Point(c, b.AbsLeft + b.Width / 8, b.AbsTop + b.Height / 2);
    c.Raw("m ");
    Point(c, b.AbsLeft + b.Width / 3, b.AbsTop + b.Height - b.Height / 4);
    c.Raw("l ");
    Point(c, b.AbsLeft + b.Width - b.Width / 4, b.AbsTop + b.Height / 7);
    c.Line("l");
    // This outline stops three pixels short of the box's bottom.
    if (mark.FramedAllSides) {
        Point(c, b.AbsLeft, b.AbsTop);
        c.Raw("m ");
        Point(c, b.AbsLeft + b.Width, b.AbsTop);
        c.Raw("l ");
        Point(c, b.AbsLeft + b.Width, b.AbsTop + b.Height - 3);
        c.Raw("l ");
        Point(c, b.AbsLeft, b.AbsTop + b.Height - 3);
        c.Raw("l ");
        Point(c, b.AbsLeft, b.AbsTop);
        c.Line("l");
    }
    c.Line(mark.Fill == clNone ? "S" : "B");
}

void WriteImagePlacement(
    PdfPageContent& c, int index, double leftPx, double topPx, double widthPx, double heightPx)
{
    // The image is positioned by its lower-left corner, hence the y of the top plus the height.
    c.Image(index,
            c.X(leftPx),
            c.Y(topPx + heightPx),
            PdfPageContent::Len(widthPx),
            PdfPageContent::Len(heightPx));
}

} // namespace vl
