// Rendering report views on the current page: the dispatch between vector output (text objects,
// lines, shapes, check boxes, views that draw themselves as vectors) and the raster fallback
// that every other view goes through, and the mapping of the view classes onto the records of
// view_render.h.
#include "base/exception.h"
#include "base/fast_cast.h"
#include "base/whole_number.h"
#include "model/highlight.h"
#include "model/line_view.h"
#include "model/memo_view.h"
#include "model/shape_view.h"
#include "model/view.h"
#include "pdf/pdf_export.h"
#include "pdf/pdf_vector_sink.h"
#include "pdf/view_render.h"
#include "platform/canvas/raster_surface.h"
#include "platform/images/jpeg_codec.h"

#include <cmath>

namespace vl {

namespace {

// Object names and class names the writer treats specially.
constexpr StringView PageBackgroundName = u"_pagebackground";
// RenderView compares this against the view's run-time class name, not through a cast, and only
// when FCheckboxAsShape is set.
constexpr StringView CheckBoxClassName = u"TvlxCheckBoxView";

// The aggregate order is colour, style as an int, then width, the same order the line, shape and
// check-mark records in RenderView spell out inline.
PdfLineStyle LineStyleOf(const TvlxFrameLine& line)
{
    return {line.Color(), int(line.Style()), line.Width()};
}

// A frame with none of the four sides set yields Typ 0, which WriteFrameLines treats as nothing to
// draw. The per-side line styles are copied as well, because WriteFrameLines strokes each side
// with its own style.
PdfFrameSpec FrameSpecOf(const TvlxFrame& frame)
{
    PdfFrameSpec spec;
    if (frame.Has(TvlxFrameType::ftLeft)) spec.Typ |= pfLeft;
    if (frame.Has(TvlxFrameType::ftRight)) spec.Typ |= pfRight;
    if (frame.Has(TvlxFrameType::ftTop)) spec.Typ |= pfTop;
    if (frame.Has(TvlxFrameType::ftBottom)) spec.Typ |= pfBottom;
    spec.Color = frame.Color();
    spec.Style = int(frame.Style());
    spec.Width = frame.Width();
    spec.DropShadow = frame.DropShadow();
    spec.ShadowWidth = frame.ShadowWidth();
    spec.ShadowColor = frame.ShadowColor();
    spec.Left = LineStyleOf(frame.LeftLine());
    spec.Top = LineStyleOf(frame.TopLine());
    spec.Right = LineStyleOf(frame.RightLine());
    spec.Bottom = LineStyleOf(frame.BottomLine());
    return spec;
}

PdfBox BoxOf(const TvlxView& view)
{
    return {view.AbsLeft(), view.AbsTop(), view.Width(), view.Height()};
}

// An active highlight replaces both the fill colour and the font. Text, alignment, gaps and
// wrapping flags are copied as they are.
PdfTextObject TextObjectOf(const TvlxCustomMemoView& memo)
{
    PdfTextObject t;
    t.Box = BoxOf(memo);
    t.Frame = FrameSpecOf(memo.Frame());
    const bool highlighted = memo.Highlight().Active();
    t.Fill = highlighted ? memo.Highlight().Color() : memo.Color();
    t.Font = highlighted ? memo.Highlight().Font() : memo.Font();
    t.Text = memo.Text();
    t.HAlign = memo.HAlign();
    t.VAlign = memo.VAlign();
    t.GapX = memo.GapX();
    t.GapY = memo.GapY();
    t.CharSpacing = memo.CharSpacing();
    t.LineSpacing = memo.LineSpacing();
    t.ParagraphGap = memo.ParagraphGap();
    t.Rotation = memo.Rotation();
    t.RTLReading = memo.RTLReading();
    t.WordWrap = memo.WordWrap();
    t.WordBreak = memo.WordBreak();
    t.Clipped = memo.Clipped();
    t.Wysiwyg = memo.Wysiwyg();
    t.Underlines = memo.Underlines();
    return t;
}

// Reads a published property by name through the class's property table. A class without the
// property, or a value that is not an int64 ordinal, counts as false. Any non-zero ordinal counts
// as true.
bool PropFlag(const TvlxComponent& obj, StringView name)
{
    const PropInfo* prop = obj.ClassType().FindProp(name);
    if (prop == nullptr) return false;
    const PropValue value = prop->Get(obj);
    const int64_t* ordinal = std::get_if<int64_t>(&value);
    return ordinal != nullptr && *ordinal != 0;
}

// Restores a view's frame width when the raster step ends, also on errors.
class FrameWidthGuard
{
public:
    // The width is zeroed only when it is positive, so the raster image leaves the frame out.
    // RenderRaster strokes the frame as vector lines afterwards.
    explicit FrameWidthGuard(TvlxView& view)
        : FView(view)
        , FWidth(view.Frame().Width())
    {
        if (FWidth > 0) FView.MutableFrame().SetWidth(0);
    }
    ~FrameWidthGuard()
    {
        if (FWidth > 0) FView.MutableFrame().SetWidth(FWidth);
    }
    FrameWidthGuard(const FrameWidthGuard&) = delete;
    FrameWidthGuard& operator=(const FrameWidthGuard&) = delete;

private:
    TvlxView& FView;
    double FWidth;
};

// The shift that places the view's real bounds on the page: 0 when they match the view or start
// with it, the whole difference when they end with it, half otherwise.
double BoundsShift(double boundsStart, double boundsSize, double start, double size)
{
    // Example: bounds 10..30 (size 20) and view 20..30 (size 10) end together, so the shift is 10,
    // and RenderRaster places the image at 20 - 10 = 10, the bounds' start. Bounds 10..30 around
    // view 15..25 give (20 - 10) / 2 = 5.
    if (boundsSize == size || boundsStart == start) return 0;
    if (boundsStart + boundsSize == start + size) return boundsSize - size;
    return (boundsSize - size) / 2;
}

} // namespace

// Checks run in a fixed order: text objects, lines, shapes, check boxes, then self-drawing vector
// views, then the raster fallback. The link annotation is added before any of them, so even a view
// that is later skipped gets its link.
void TvlxPDFExport::RenderView(TvlxComponent& obj)
{
    auto& view = static_cast<TvlxView&>(obj);
    const PdfEdges edges = PdfEdges::Of(FDoc.Content, BoxOf(view));
    if (!view.URL().empty()) AddLink(edges.AnnotRect(), view.URL());

    // A memo is written as a vector text object only with a solid or clear brush. HTML tags count
    // only when the view allows them, the FHTMLTags option is on and the text holds a '<'. Any
    // other memo falls through the later checks to the raster path.
    if (const auto* memo = FastCast<const TvlxCustomMemoView>(&view)) {
        const bool solidOrClear = memo->BrushStyle() == TBrushStyle::bsSolid ||
                                  memo->BrushStyle() == TBrushStyle::bsClear;
        const bool tagged =
            memo->AllowHTMLTags() && FHTMLTags && memo->Text().find(u'<') != String::npos;
        if (solidOrClear && !tagged) {
            WriteTextObject(*this, TextObjectOf(*memo));
            return;
        }
    }
    if (const auto* line = FastCast<const TvlxCustomLineView>(&view)) {
        PdfLineObject l;
        l.Box = BoxOf(*line);
        l.Line = {line->Frame().Color(), int(line->Frame().Style()), line->Frame().Width()};
        l.ArrowStart = line->ArrowStart();
        l.ArrowEnd = line->ArrowEnd();
        l.ArrowLength = line->ArrowLength();
        l.ArrowWidth = line->ArrowWidth();
        l.ArrowSolid = line->ArrowSolid();
        WriteLineObject(FDoc.Content, l);
        return;
    }
    if (const auto* shape = FastCast<const TvlxShapeView>(&view)) {
        PdfShapeObject s;
        s.Box = BoxOf(*shape);
        s.Outline = {shape->Frame().Color(), int(shape->Frame().Style()), shape->Frame().Width()};
        s.Fill = shape->Color();
        s.Shape = PdfShapeKind(int(shape->Shape()));
        s.Curve = shape->Curve();
        WriteShapeObject(FDoc.Content, s);
        return;
    }
    // FramedAllSides holds when the frame's side mask is exactly 0x0F. An unchecked box writes
    // nothing at all, because WriteCheckMark returns at once.
    if (FCheckboxAsShape && view.ClassType().Name() == CheckBoxClassName) {
        PdfCheckMark mark;
        mark.Box = BoxOf(view);
        mark.Outline = {view.Frame().Color(), int(view.Frame().Style()), view.Frame().Width()};
        mark.Fill = view.Color();
        mark.FramedAllSides = view.Frame().Typ().Mask() == 0x0F;
        mark.Checked = PropFlag(view, u"Checked");
        WriteCheckMark(FDoc.Content, mark);
        return;
    }
    // The size test comes only after the vector kinds, so a zero-height line or zero-size text
    // object is still written. Only self-drawing and raster views are dropped here.
    if (view.Width() <= 0 || view.Height() <= 0) return;
    // The page background view is skipped unless FBackground is set.
    if (view.Name() == PageBackgroundName && !FBackground) return;
    PdfVectorSink sink(*this);
    auto* drawable = FastCast<VectorDrawable>(&view);
    // When DrawVectors returns false, the view is rasterised instead. When it succeeds, the frame
    // is stroked over the vector output.
    if (drawable != nullptr && drawable->DrawVectors(sink)) {
        sink.Finish();
        WriteFrameLines(
            FDoc.Content, PdfEdges::Of(FDoc.Content, BoxOf(view)), FrameSpecOf(view.Frame()));
        return;
    }
    RenderRaster(view);
}

// Draws the view into a bitmap, encodes it as JPEG, places it over the view's real bounds, and
// then strokes the frame as vectors on top.
void TvlxPDFExport::RenderRaster(TvlxView& view)
{
    const double left = view.AbsLeft();
    const double top = view.AbsTop();
    double bw = 0, bh = 0, dx = 0, dy = 0;
    std::string jpeg;
    int jpegWidth = 0, jpegHeight = 0;
    {
        FrameWidthGuard noFrame(view);
        const TvlxRect bounds = view.GetRealBounds();
        bw = bounds.Right - bounds.Left;
        bh = bounds.Bottom - bounds.Top;
        dx = BoundsShift(bounds.Left, bw, left, view.Width());
        dy = BoundsShift(bounds.Top, bh, top, view.Height());

        const bool isText = FastCast<const TvlxCustomMemoView>(&view) != nullptr;
        const bool solidOrClear =
            view.BrushStyle() == TBrushStyle::bsSolid || view.BrushStyle() == TBrushStyle::bsClear;
        double scale = 1;
        // Scale 3 applies only to print-optimised or text views that also have a solid or clear
        // brush; everything else uses 1. Example: bw 100 at scale 3 gives 3 + 300 = 303 pixels,
        // one scale unit larger than the bounds.
        if (FPrintOptimized || isText) scale = solidOrClear ? 3 : 1;
        jpegWidth = CheckedToInt<int>(scale + RoundHalfEven(scale * bw), OutOfRange::Saturate);
        jpegHeight = CheckedToInt<int>(scale + RoundHalfEven(scale * bh), OutOfRange::Saturate);
        // An empty or saturated-negative size places no image and no frame lines.
        if (jpegWidth <= 0 || jpegHeight <= 0) return;
        // A view far larger than any page would ask for an unbounded bitmap.
        CheckImageSize(jpegWidth, jpegHeight, "bitmap");
        RasterSurface canvas(jpegWidth, jpegHeight);
        // Shifts the drawing so the bounds' corner lands at pixel 0. Example: left 50, dx 5 and
        // scale 3 give an offset of -135.
        const double offsetX = -RoundHalfEven((left - dx) * scale);
        const double offsetY = -RoundHalfEven((top - dy) * scale);
        // Only Exception is caught. Whatever was drawn before it is still encoded.
        try {
            view.Draw(canvas, scale, scale, offsetX, offsetY);
        } catch (const Exception&) {
            // A view that fails to draw itself is embedded as far as it got.
        }
        const bool vectorLike =
            FastCast<const TvlxCustomLineView>(&view) || FastCast<const TvlxShapeView>(&view);
        const std::vector<uint8_t> rgb = canvas.RgbRows();
        // Line and shape views are encoded at quality 95, all others at 90.
        jpeg = EncodeJpeg(rgb, jpegWidth, jpegHeight, vectorLike ? 95 : 90);
    }
    const int index = AddImage(std::move(jpeg), jpegWidth, jpegHeight);
    // The image is stretched over the bounds' size in pixels, not over the view's size, so the
    // extra scale pixels fit inside the same area.
    WriteImagePlacement(FDoc.Content, index, left - dx, top - dy, bw, bh);
    WriteFrameLines(
        FDoc.Content, PdfEdges::Of(FDoc.Content, BoxOf(view)), FrameSpecOf(view.Frame()));
}

} // namespace vl
