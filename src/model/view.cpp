// Views: shared properties, data binding, the engine hooks and drawing of fill and frame.
#include "model/view.h"

#include "base/fast_cast.h"
#include "base/whole_number.h"
#include "model/bracket_scan.h"
#include "model/dataset_adapter.h"
#include "model/diff_writer.h"
#include "platform/canvas/raster_surface.h"
#include "platform/component/class_builder.h"
#include "text/text_layout.h"

#include <algorithm>
#include <cmath>

namespace vl {

// ---- TvlxViewHost defaults

Variant TvlxViewHost::CalcExpression(StringView)
{
    // Without an override every bracketed expression evaluates to Null, and ExpandBrackets puts
    // the text of that Null where the brackets were.
    return Variant::Null();
}

TvlxDrawText& TvlxViewHost::TextLayout()
{
    // Unless a host overrides this, all views share the one process-wide layout object.
    return SharedDrawText();
}

// ---- TvlxView

const ClassInfo& TvlxView::StaticClass()
{
    // Built once, on the first call. The default given with a property is the value ObjToXML
    // leaves unwritten when there is no ancestor to compare with. The event properties are
    // registered with a field only, without a setter.
    static const ClassInfo info =
        DescribeClass<TvlxView, TvlxReportComponent>(u"TvlxView")
            .Prop<&TvlxComponent::Left, &TvlxComponent::SetLeft>(u"Left")
            .Prop<&TvlxComponent::Top, &TvlxComponent::SetTop>(u"Top")
            .Prop<&TvlxComponent::Width, &TvlxComponent::SetWidth>(u"Width")
            .Prop<&TvlxComponent::Height, &TvlxComponent::SetHeight>(u"Height")
            .Prop<&TvlxView::Align, &TvlxView::SetAlign>(u"Align", TvlxAlign::baNone)
            .Prop<&TvlxView::ShiftMode, &TvlxView::SetShiftMode>(u"ShiftMode",
                                                                 TvlxShiftMode::smAlways)
            .Prop<&TvlxView::Printable, &TvlxView::SetPrintable>(u"Printable", true)
            .Prop<&TvlxComponent::Visible, &TvlxComponent::SetVisible>(u"Visible", true)
            .Prop<&TvlxComponent::GroupIndex, &TvlxComponent::SetGroupIndex>(u"GroupIndex", 0)
            .Prop<&TvlxComponent::Restrictions, &TvlxComponent::SetRestrictions>(u"Restrictions",
                                                                                 TvlxRestrictions{})
            .Prop<&TvlxView::FOnAfterData>(u"OnAfterData")
            .Prop<&TvlxView::FOnAfterPrint>(u"OnAfterPrint")
            .Prop<&TvlxView::FOnBeforePrint>(u"OnBeforePrint")
            .Prop<&TvlxView::FOnPreviewClick>(u"OnPreviewClick")
            .Prop<&TvlxView::FOnPreviewDblClick>(u"OnPreviewDblClick")
            .Prop<&TvlxView::Hint, &TvlxView::SetHint>(u"Hint")
            .Prop<&TvlxView::ShowHint, &TvlxView::SetShowHint>(u"ShowHint", false)
            .Build();
    return info;
}

TvlxView::TvlxView()
{
    // Starts from the common component style and adds csDefaultDiff to it.
    TvlxComponentStyles style = vlComponentStyle();
    style.Include(TvlxComponentStyle::csDefaultDiff);
    SetComponentStyle(style);
}

TvlxDataSet* TvlxView::DataSet() const
{
    return FDataSet.Get();
}

void TvlxView::SetDataSet(TvlxDataSet* value)
{
    FDataSet = value;
}

void TvlxView::SetDataSetName(const String& value)
{
    FDataSetName = value;
    // The name is stored before the lookup, so it is kept whatever FindDataSet returns.
    SetDataSet(FindDataSet(*this, value));
}

TvlxViewHost* TvlxView::Host() const
{
    // FastCast yields nullptr when the report is not a TvlxViewHost, and every caller checks for
    // that.
    return FastCast<TvlxViewHost>(Report());
}

// ---- Engine hooks

void TvlxView::BeforePrint()
{
    // The base hook runs first; the two copies taken here are what AfterPrint restores after
    // GetData has expanded the texts.
    TvlxReportComponent::BeforePrint();
    FSavedTagStr = FTagStr;
    FSavedURL = FURL;
    if (TvlxViewHost* host = Host()) host->SetCurrentView(this);
}

void TvlxView::GetData()
{
    // Texts without '[' are left alone, so ExpandBrackets and the host's Calc only run when there
    // may be an expression.
    if (FTagStr.find(u'[') != String::npos) FTagStr = ExpandBrackets(FTagStr);
    if (FURL.find(u'[') != String::npos) FURL = ExpandBrackets(FURL);
}

void TvlxView::AfterPrint()
{
    TvlxReportComponent::AfterPrint();
    // Restoring the template texts means the next output expands the brackets again instead of
    // reusing the text already expanded.
    FTagStr = FSavedTagStr;
    FURL = FSavedURL;
}

String TvlxView::ExpandBrackets(const String& text)
{
    TvlxViewHost* host = Host();
    // With no host the text is returned unchanged, brackets included.
    if (host == nullptr) return text;
    String out;
    size_t at = 0;
    BracketSpan span;
    // Each pass copies the literal text from `at` up to the bracket, appends the value's text,
    // then resumes at span.End. For "A[x]B", if the span starts at 1 and End is 4, the result is
    // "A", then the text of x, then "B".
    while (FindBracketed(text, at, u"[", u"]", span)) {
        out.append(text, at, span.Start - at);
        out += host->CalcExpression(span.Expression).ToText();
        at = span.End;
    }
    // Copies whatever follows the last expression, or the whole text when there was none.
    out.append(text, at, String::npos);
    return out;
}

// ---- Drawing

void TvlxView::Draw(
    RasterSurface& canvas, double scaleX, double scaleY, double offsetX, double offsetY)
{
    // The rectangle has to be computed first, because both painting steps read FDrawRect. The
    // frame is painted after the background so that it lies over the fill.
    CalcDrawRect(scaleX, scaleY, offsetX, offsetY);
    DrawBackground(canvas);
    DrawFrame(canvas);
}

void TvlxView::CalcDrawRect(double scaleX, double scaleY, double offsetX, double offsetY)
{
    FDrawScaleX = scaleX;
    FDrawScaleY = scaleY;
    double left = AbsLeft(), top = AbsTop();
    // Each corner is scaled and offset on its own before rounding. With left 10, width 50, scaleX
    // 2 and offsetX 5, Left is 25 and Right is 125. Saturate clamps a value to the int range
    // instead of letting it overflow.
    FDrawRect = {RoundToInt<int>(left * scaleX + offsetX, OutOfRange::Saturate),
                 RoundToInt<int>(top * scaleY + offsetY, OutOfRange::Saturate),
                 RoundToInt<int>((left + Width()) * scaleX + offsetX, OutOfRange::Saturate),
                 RoundToInt<int>((top + Height()) * scaleY + offsetY, OutOfRange::Saturate)};
    // The frame width uses only the horizontal scale.
    FDrawFrameWidth = RoundToInt<int>(FFrame.Width() * scaleX, OutOfRange::Saturate);
    if (FFrame.DropShadow()) {
        // This leaves room for the shadow inside the view's bounds. A ShadowWidth of 4 at scale
        // 1.5 takes 6 pixels off the right and the bottom.
        FDrawRect.Right -= RoundToInt<int>(FFrame.ShadowWidth() * scaleX, OutOfRange::Saturate);
        FDrawRect.Bottom -= RoundToInt<int>(FFrame.ShadowWidth() * scaleY, OutOfRange::Saturate);
    }
}

void TvlxView::DrawBackground(RasterSurface& canvas)
{
    // A clear brush draws neither the fill nor a hatch.
    if (FBrushStyle == TBrushStyle::bsClear) return;
    TColor fill = FillColor();
    // The virtual FillColor is used here, not FColor, so a subclass can substitute another colour
    // while drawing.
    if (fill != clNone) canvas.FillRect(FDrawRect, uint32_t(fill));
    // The hatch index counts from bsHorizontal: 0 for bsHorizontal up to 5 for bsDiagCross. The
    // hatch is drawn in the frame colour, and it is drawn even when the fill colour is clNone.
    if (FBrushStyle >= TBrushStyle::bsHorizontal && FFrame.Color() != clNone)
        canvas.Hatch(
            FDrawRect, int(FBrushStyle) - int(TBrushStyle::bsHorizontal), uint32_t(FFrame.Color()));
}

void TvlxView::DrawFrame(RasterSurface& canvas)
{
    const IntRect& r = FDrawRect;
    // The shadow is two strips: one down the right side, moved down by sy, and one along the
    // bottom, moved right by sx. It is drawn even when no frame lines follow.
    if (FFrame.DropShadow() && FFrame.ShadowColor() != clNone) {
        int sx = RoundToInt<int>(FFrame.ShadowWidth() * FDrawScaleX, OutOfRange::Saturate);
        int sy = RoundToInt<int>(FFrame.ShadowWidth() * FDrawScaleY, OutOfRange::Saturate);
        uint32_t shadow = uint32_t(FFrame.ShadowColor());
        canvas.FillRect({r.Right, r.Top + sy, r.Right + sx, r.Bottom + sy}, shadow);
        canvas.FillRect({r.Left + sx, r.Bottom, r.Right + sx, r.Bottom + sy}, shadow);
    }
    // A frame colour of clNone suppresses all four edges, whatever colours the individual lines
    // have.
    if (FFrame.Typ().Empty() || FFrame.Color() == clNone) return;
    // Edges are centred on the rectangle's sides, as the text rectangle assumes.
    auto edge = [&](TvlxFrameType type, double x1, double y1, double x2, double y2) {
        if (!FFrame.Has(type)) return;
        const TvlxFrameLine& line = FFrame.Line(type);
        if (line.Color() == clNone) return;
        // Every edge is at least one device pixel wide. All edges, including top and bottom, are
        // scaled by scaleX.
        double width =
            std::max(1, RoundToInt<int>(line.Width() * FDrawScaleX, OutOfRange::Saturate));
        canvas.Line(x1, y1, x2, y2, {uint32_t(line.Color()), width, int(line.Style())});
    };
    edge(TvlxFrameType::ftTop, r.Left, r.Top, r.Right, r.Top);
    edge(TvlxFrameType::ftRight, r.Right, r.Top, r.Right, r.Bottom);
    edge(TvlxFrameType::ftBottom, r.Left, r.Bottom, r.Right, r.Bottom);
    edge(TvlxFrameType::ftLeft, r.Left, r.Top, r.Left, r.Bottom);
}

// ---- Differences

void TvlxView::WriteViewDiff(String& out, TvlxView& other)
{
    // Each call below passes this view's value first and the other view's value second.
    DiffWriter d(out);
    d.Int(u"BrushStyle", int64_t(FBrushStyle), int64_t(other.FBrushStyle));
    d.Int(u"Align", int64_t(FAlign), int64_t(other.FAlign));
    d.Int(u"Color", FColor, other.FColor);
    const TvlxFrame& f = FFrame;
    const TvlxFrame& o = other.FFrame;
    d.Int(u"Frame.Color", f.Color(), o.Color());
    d.Bool(u"Frame.DropShadow", f.DropShadow(), o.DropShadow());
    d.Int(u"Frame.ShadowColor", f.ShadowColor(), o.ShadowColor());
    d.Float(u"Frame.ShadowWidth", f.ShadowWidth(), o.ShadowWidth());
    d.Int(u"Frame.Style", int64_t(f.Style()), int64_t(o.Style()));
    d.Int(u"Frame.Typ", f.Typ().Mask(), o.Typ().Mask());
    d.Float(u"Frame.Width", f.Width(), o.Width());
    // A changed frame-level value is read first and resets all lines, so a line is then compared
    // with the frame; otherwise with the other view's line.
    bool colorChanged = f.Color() != o.Color();
    bool styleChanged = f.Style() != o.Style();
    // Widths count as changed only beyond CoordinateTolerance, so rounding noise does not count as
    // a change.
    bool widthChanged = std::fabs(f.Width() - o.Width()) > CoordinateTolerance;
    struct LineNames
    {
        TvlxFrameType Type;
        StringView Color, Style, Width;
    };
    // The names are fixed per line, and the lines go in the order left, top, right, bottom.
    static constexpr std::array<LineNames, 4> Lines{{
        {TvlxFrameType::ftLeft,
         u"Frame.LeftLine.Color",
         u"Frame.LeftLine.Style",
         u"Frame.LeftLine.Width"},
        {TvlxFrameType::ftTop,
         u"Frame.TopLine.Color",
         u"Frame.TopLine.Style",
         u"Frame.TopLine.Width"},
        {TvlxFrameType::ftRight,
         u"Frame.RightLine.Color",
         u"Frame.RightLine.Style",
         u"Frame.RightLine.Width"},
        {TvlxFrameType::ftBottom,
         u"Frame.BottomLine.Color",
         u"Frame.BottomLine.Style",
         u"Frame.BottomLine.Width"},
    }};
    for (const LineNames& names : Lines) {
        const TvlxFrameLine& line = f.Line(names.Type);
        const TvlxFrameLine& oline = o.Line(names.Type);
        d.Int(names.Color, line.Color(), colorChanged ? f.Color() : oline.Color());
        d.Int(
            names.Style, int64_t(line.Style()), int64_t(styleChanged ? f.Style() : oline.Style()));
        d.Float(names.Width, line.Width(), widthChanged ? f.Width() : oline.Width());
    }
    d.Int(u"Cursor", FCursor, other.FCursor);
    d.Bool(u"Printable", FPrintable, other.FPrintable);
    d.Text(u"TagStr", FTagStr, other.FTagStr);
    d.Text(u"URL", FURL, other.FURL);
}

String TvlxView::Diff(TvlxComponent& other)
{
    // The base component's differences come first. The view attributes are appended only when the
    // other component is itself a TvlxView.
    String out = TvlxReportComponent::Diff(other);
    if (auto* view = FastCast<TvlxView>(&other)) WriteViewDiff(out, *view);
    return out;
}

// ---- TvlxStretcheable

const ClassInfo& TvlxStretcheable::StaticClass()
{
    // Registers only StretchMode, default smDontStretch; the view properties come from the
    // TvlxView base given to DescribeClass.
    static const ClassInfo info =
        DescribeClass<TvlxStretcheable, TvlxView>(u"TvlxStretcheable")
            .Prop<&TvlxStretcheable::StretchMode, &TvlxStretcheable::SetStretchMode>(
                u"StretchMode", TvlxStretchMode::smDontStretch)
            .Build();
    return info;
}

} // namespace vl
