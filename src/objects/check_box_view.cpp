// Check box views: properties, the state from data, and the drawing of the marks.
#include "objects/check_box_view.h"

#include "model/dataset_adapter.h"
#include "platform/canvas/raster_surface.h"
#include "platform/component/class_builder.h"
#include "platform/component/class_registry.h"

#include <algorithm>
#include <cmath>

namespace vl {

namespace {

// The shape Draw actually draws, resolved from the checked state and both styles, so one switch
// serves checked and unchecked boxes alike.
enum class Mark
{
    None,
    Cross,
    Check,
    LineCross,
    Plus,
    Minus
};

// A checked box takes its shape from the check style and an unchecked one from the uncheck style.
// Cross and LineCross occur in both, Plus only when checked, and Minus only when unchecked. A
// value outside the listed enumerators falls out of the switch to None, so nothing is drawn.
Mark MarkOf(bool checked, TvlxCheckStyle checkStyle, TvlxUncheckStyle uncheckStyle)
{
    if (checked) {
        switch (checkStyle) {
        case TvlxCheckStyle::csCross:
            return Mark::Cross;
        case TvlxCheckStyle::csCheck:
            return Mark::Check;
        case TvlxCheckStyle::csLineCross:
            return Mark::LineCross;
        case TvlxCheckStyle::csPlus:
            return Mark::Plus;
        }
        return Mark::None;
    }
    switch (uncheckStyle) {
    case TvlxUncheckStyle::usEmpty:
        return Mark::None;
    case TvlxUncheckStyle::usCross:
        return Mark::Cross;
    case TvlxUncheckStyle::usLineCross:
        return Mark::LineCross;
    case TvlxUncheckStyle::usMinus:
        return Mark::Minus;
    }
    return Mark::None;
}

} // namespace

const ClassInfo& TvlxCheckBoxView::StaticClass()
{
    using C = TvlxCheckBoxView;
    static const ClassInfo info =
        DescribeClass<C, TvlxView>(u"TvlxCheckBoxView")
            .Prop<&C::BrushStyle, &C::SetBrushStyle>(u"BrushStyle", TBrushStyle::bsSolid)
            .Prop<&C::CheckColor, &C::SetCheckColor>(u"CheckColor", clBlack)
            .Prop<&C::Checked, &C::SetChecked>(u"Checked", true)
            .Prop<&C::CheckStyle, &C::SetCheckStyle>(u"CheckStyle", TvlxCheckStyle::csCross)
            .Prop<&C::Color, &C::SetColor>(u"Color", clNone)
            .Prop<&C::Cursor, &C::SetCursor>(u"Cursor", 0)
            .Prop<&C::DataField, &C::SetDataField>(u"DataField")
            .Prop<&C::DataSet, &C::SetDataSet>(u"DataSet")
            .Prop<&C::DataSetName, &C::SetDataSetName>(u"DataSetName")
            .Prop<&C::Expression, &C::SetExpression>(u"Expression")
            .Prop<&C::Frame, &C::SetFrame>(u"Frame")
            .Prop<&C::TagStr, &C::SetTagStr>(u"TagStr")
            .Prop<&C::UncheckStyle, &C::SetUncheckStyle>(u"UncheckStyle", TvlxUncheckStyle::usEmpty)
            .Prop<&C::URL, &C::SetURL>(u"URL")
            .Build();
    return info;
}

TvlxCheckBoxView::TvlxCheckBoxView()
{
    // 96 pixels per inch over 25.4 millimetres per inch, so 5 mm is about 18.9 pixels on each
    // side.
    const double side = 5 * 96.0 / 25.4;
    SetBounds(0, 0, side, side);
}

void TvlxCheckBoxView::GetData()
{
    TvlxView::GetData();
    // A data field wins over the expression, and a null or empty field value is unchecked rather
    // than handed to ToBool.
    if (IsDataField()) {
        const Variant v = DataSet()->FieldValue(DataField());
        FChecked = !(v.IsNull() || v.IsEmpty()) && v.ToBool();
    } else if (!FExpression.empty()) {
        TvlxViewHost* host = Host();
        // Without a host the expression is not evaluated, and FChecked keeps the value it had
        // before.
        if (host != nullptr) FChecked = host->CalcExpression(FExpression).ToBool();
    }
}

void TvlxCheckBoxView::Draw(
    RasterSurface& canvas, double scaleX, double scaleY, double offsetX, double offsetY)
{
    // CalcDrawRect fills FDrawRect in device pixels from the scale and offset, and every
    // coordinate below is read from it, so it must run first.
    CalcDrawRect(scaleX, scaleY, offsetX, offsetY);
    DrawBackground(canvas);
    const IntRect& r = FDrawRect;
    const double l = r.Left, t = r.Top, rt = r.Right, b = r.Bottom;
    const double w = rt - l, h = b - t;
    const uint32_t color = FCheckColor == clNone ? NoColor : uint32_t(FCheckColor);
    // Lines take the frame's width; the image path draws with the frame width at 0, so a line
    // is at least one pixel wide.
    const RasterPen line{color, double(std::max(FDrawFrameWidth, 1)), 0};
    // The symbol marks (a ballot cross and a check) are drawn as strokes an eighth of the box
    // high, in place of the symbol font's glyphs.
    const RasterPen stroke{color, std::max(1.0, std::round(h / 8)), 0};
    // The two edges are summed in 64 bits, so large coordinates cannot overflow int before
    // halving.
    const int midY = int((int64_t(r.Top) + r.Bottom) / 2);
    const int midX = int((int64_t(r.Left) + r.Right) / 2);
    switch (MarkOf(FChecked, FCheckStyle, FUncheckStyle)) {
    case Mark::None:
        break;
    case Mark::Cross:
        // The cross is inset by a fifth of the box on each side, so it scales with the view. For a
        // 20-pixel box at the origin, it runs from (4,4) to (16,16) with a stroke of round(2.5) =
        // 3.
        canvas.Line(l + w * 0.2, t + h * 0.2, rt - w * 0.2, b - h * 0.2, stroke);
        canvas.Line(l + w * 0.2, b - h * 0.2, rt - w * 0.2, t + h * 0.2, stroke);
        break;
    case Mark::Check: {
        const PointD points[] = {{l + w * 0.15, t + h * 0.55},
                                 {l + w * 0.4, b - h * 0.18},
                                 {rt - w * 0.15, t + h * 0.18}};
        // Three points and no fill colour: a short stroke down to the bottom, then a long one up
        // to the right.
        canvas.Polygon(points, NoColor, stroke, false);
        break;
    }
    case Mark::LineCross:
        // Unlike Cross, LineCross runs from corner to corner of the full rectangle with the
        // frame-width pen.
        canvas.Line(l, t, rt, b, line);
        canvas.Line(l, b, rt, t, line);
        break;
    case Mark::Plus:
        // Plus and Minus use fixed pixel insets of 3 on the left or top and 2 on the right or
        // bottom, not fractions of the box.
        canvas.Line(l + 3, midY, rt - 2, midY, line);
        canvas.Line(midX, t + 3, midX, b - 2, line);
        break;
    case Mark::Minus:
        canvas.Line(l + 3, midY, rt - 2, midY, line);
        break;
    }
    // The frame is drawn after the mark, so it lies over the ends of the mark's lines.
    DrawFrame(canvas);
}

void RegisterCheckBoxClasses(ClassRegistry& registry)
{
    registry.Register(TvlxCheckBoxView::StaticClass());
}

} // namespace vl
