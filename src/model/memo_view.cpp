// Text views: properties, measuring, splitting, drawing and differences.
#include "model/memo_view.h"

#include "base/fast_cast.h"
#include "base/whole_number.h"
#include "model/dataset_adapter.h"
#include "model/diff_writer.h"
#include "model/prop_data.h"
#include "model/styles.h"
#include "platform/canvas/raster_surface.h"
#include "platform/component/class_builder.h"

#include <algorithm>
#include <cmath>
#include <mutex>
#include <utility>

namespace vl {

namespace {

// The area text is measured in when its width does not matter.
constexpr int UnboundedArea = 10000;

} // namespace

// ---- TvlxWideStrings

const ClassInfo& TvlxWideStrings::StaticClass()
{
    static const ClassInfo info =
        DescribeClass<TvlxWideStrings, WideStringList>(u"TvlxWideStrings").Build();
    return info;
}

void TvlxWideStrings::SetText(StringView text)
{
    SetTextBreaking(text, true);
}

bool TvlxWideStrings::ReadCustomProp(StringView name, PropDataReader& reader, TvlxXMLSerializer&)
{
    // Accepts three property names. Strings and UTF8W are read as wide strings, and UTF8 is read
    // as byte strings and decoded. Any other name returns false.
    bool utf8 = name == u"UTF8";
    if (name != u"Strings" && name != u"UTF8W" && !utf8) return false;
    // The value must be a list; any other type throws EReadError.
    if (reader.ReadType() != PropDataType::vaList) throw EReadError(u"A list was expected");
    std::vector<String> lines;
    while (!reader.EndOfList()) {
        String line = reader.ReadString();
        if (utf8) {
            // 8-bit strings whose bytes are UTF-8: each unit holds one byte.
            std::string bytes(line.begin(), line.end());
            line = FromUtf8(bytes);
        }
        lines.push_back(std::move(line));
    }
    // The lines replace the whole list at once, after the full list has been read.
    SetLines(std::move(lines));
    return true;
}

void TvlxWideStrings::WriteCustomProps(PropDataWriter& writer) const
{
    // An empty list writes nothing, not even its name. Non-empty lists are always written under
    // UTF8W.
    if (Empty()) return;
    writer.WriteName(u"UTF8W");
    writer.WriteListBegin();
    for (const String& line : Lines())
        writer.WriteWideString(line);
    writer.WriteListEnd();
}

// ---- Class descriptions

const ClassInfo& TvlxCustomMemoView::StaticClass()
{
    // The shared base registers no published properties of its own; the two text view classes
    // below list theirs.
    static const ClassInfo info =
        DescribeClass<TvlxCustomMemoView, TvlxStretcheable>(u"TvlxCustomMemoView").Build();
    return info;
}

namespace {

using M = TvlxCustomMemoView;

// Properties both published text views share, in their order.
template <class T>
ClassBuilder<T, M>& AddFillAndFont(ClassBuilder<T, M>& b)
{
    // Both text view classes append these five properties after their own list, so these always
    // come last.
    return b.template Prop<&M::BrushStyle, &M::SetBrushStyle>(u"BrushStyle", TBrushStyle::bsSolid)
        .template Prop<&M::Color, &M::SetColor>(u"Color", clNone)
        .template Prop<&M::Frame, &M::SetFrame>(u"Frame")
        .template Prop<&TvlxComponent::Font, &TvlxComponent::SetFont>(u"Font")
        .template Prop<&TvlxComponent::ParentFont, &TvlxComponent::SetParentFont>(u"ParentFont",
                                                                                  true);
}

} // namespace

const ClassInfo& TvlxMemoView::StaticClass()
{
    // The class description is built by the lambda on the first call and shared after that.
    static const ClassInfo info = [] {
        auto b = DescribeClass<TvlxMemoView, M>(u"TvlxMemoView");
        b.Prop<&M::AllowExpressions, &M::SetAllowExpressions>(u"AllowExpressions", true)
            .Prop<&M::AllowHTMLTags, &M::SetAllowHTMLTags>(u"AllowHTMLTags", false)
            .Prop<&M::AutoWidth, &M::SetAutoWidth>(u"AutoWidth", false)
            .Prop<&M::CharSpacing, &M::SetCharSpacing>(u"CharSpacing")
            .Prop<&M::Clipped, &M::SetClipped>(u"Clipped", true)
            .Prop<&M::Cursor, &M::SetCursor>(u"Cursor", 0)
            .Prop<&M::DataField, &M::SetDataField>(u"DataField")
            .Prop<&M::DataSet, &M::SetDataSet>(u"DataSet")
            .Prop<&M::DataSetName, &M::SetDataSetName>(u"DataSetName")
            .Prop<&M::DisplayFormat, &M::SetDisplayFormat>(u"DisplayFormat")
            .Prop<&M::ExpressionDelimiters, &M::SetExpressionDelimiters>(u"ExpressionDelimiters")
            .Prop<&M::FirstParaBreak, &M::SetFirstParaBreak>(u"FirstParaBreak", false)
            .Prop<&M::FlowTo, &M::SetFlowTo>(u"FlowTo")
            .Prop<&M::GapX, &M::SetGapX>(u"GapX")
            .Prop<&M::GapY, &M::SetGapY>(u"GapY")
            .Prop<&M::HAlign, &M::SetHAlign>(u"HAlign", THAlign::haLeft)
            .Prop<&M::HideZeros, &M::SetHideZeros>(u"HideZeros", false)
            .Prop<&M::Highlight, &M::SetHighlight>(u"Highlight")
            .StoredIf<&M::IsHighlightStored>()
            .Prop<&M::LastParaBreak, &M::SetLastParaBreak>(u"LastParaBreak", false)
            .Prop<&M::LineSpacing, &M::SetLineSpacing>(u"LineSpacing")
            .Prop<&M::Memo, &M::SetMemo>(u"Memo")
            .Prop<&M::ParagraphGap, &M::SetParagraphGap>(u"ParagraphGap")
            .Prop<&M::Rotation, &M::SetRotation>(u"Rotation", 0)
            .Prop<&M::RTLReading, &M::SetRTLReading>(u"RTLReading", false)
            .Prop<&M::Style, &M::SetStyle>(u"Style")
            .Prop<&M::SuppressRepeated, &M::SetSuppressRepeated>(u"SuppressRepeated", false)
            .Prop<&M::TagStr, &M::SetTagStr>(u"TagStr")
            .Prop<&M::Underlines, &M::SetUnderlines>(u"Underlines", false)
            .Prop<&M::URL, &M::SetURL>(u"URL")
            .Prop<&M::UseDefaultCharset, &M::SetUseDefaultCharset>(u"UseDefaultCharset", false)
            .Prop<&M::VAlign, &M::SetVAlign>(u"VAlign", TVAlign::vaTop)
            .Prop<&M::WordBreak, &M::SetWordBreak>(u"WordBreak", false)
            .Prop<&M::WordWrap, &M::SetWordWrap>(u"WordWrap", true)
            .Prop<&M::Wysiwyg, &M::SetWysiwyg>(u"Wysiwyg", true);
        AddFillAndFont(b);
        return b.Build();
    }();
    return info;
}

const ClassInfo& TvlxSysMemoView::StaticClass()
{
    static const ClassInfo info = [] {
        auto b = DescribeClass<TvlxSysMemoView, M>(u"TvlxSysMemoView");
        // The system text view publishes only a subset. It has no AllowExpressions, DataField,
        // DataSet, FlowTo, URL or paragraph-break properties.
        b.Prop<&M::AutoWidth, &M::SetAutoWidth>(u"AutoWidth", false)
            .Prop<&M::CharSpacing, &M::SetCharSpacing>(u"CharSpacing")
            .Prop<&M::DisplayFormat, &M::SetDisplayFormat>(u"DisplayFormat")
            .Prop<&M::GapX, &M::SetGapX>(u"GapX")
            .Prop<&M::GapY, &M::SetGapY>(u"GapY")
            .Prop<&M::HAlign, &M::SetHAlign>(u"HAlign", THAlign::haLeft)
            .Prop<&M::HideZeros, &M::SetHideZeros>(u"HideZeros", false)
            .Prop<&M::Highlight, &M::SetHighlight>(u"Highlight")
            .StoredIf<&M::IsHighlightStored>()
            .Prop<&M::Memo, &M::SetMemo>(u"Memo")
            .Prop<&M::Rotation, &M::SetRotation>(u"Rotation", 0)
            .Prop<&M::RTLReading, &M::SetRTLReading>(u"RTLReading", false)
            .Prop<&M::Style, &M::SetStyle>(u"Style")
            .Prop<&M::SuppressRepeated, &M::SetSuppressRepeated>(u"SuppressRepeated", false)
            .Prop<&M::VAlign, &M::SetVAlign>(u"VAlign", TVAlign::vaTop)
            .Prop<&M::WordWrap, &M::SetWordWrap>(u"WordWrap", true);
        AddFillAndFont(b);
        return b.Build();
    }();
    return info;
}

TvlxCustomMemoView::TvlxCustomMemoView()
{
    TvlxComponentStyles style = vlComponentStyle();
    style.Exclude(TvlxComponentStyle::csDefaultDiff);
    SetComponentStyle(style);
    // Both start Null. The first SuppressRepeated comparison never blanks, because Null is not a
    // string.
    FLastValue = Variant::Null();
    Value = Variant::Null();
}

// ---- Styles

void TvlxCustomMemoView::SetStyle(const String& v)
{
    // The name is stored even when there is no host or no matching item, and in that case nothing
    // is applied.
    FStyle = v;
    TvlxViewHost* host = Host();
    TvlxStyles* styles = host != nullptr ? host->Styles() : nullptr;
    if (styles == nullptr) return;
    // Colour, font and frame are copied from the item at this moment. Later changes to the style
    // item are not followed.
    if (const TvlxStyleItem* item = styles->Find(v)) ApplyStyle(*item);
}

void TvlxCustomMemoView::ApplyStyle(const TvlxStyleItem& item)
{
    SetColor(item.Color());
    SetFont(item.Font());
    SetFrame(item.Frame());
}

// ---- Engine hooks

void TvlxCustomMemoView::BeforePrint()
{
    TvlxView::BeforePrint();
    // Saves the template text before GetData overwrites it, and AfterPrint restores it. Data-field
    // views skip this because their text is rebuilt from the field each time.
    if (!IsDataField()) FSavedText = Text();
}

void TvlxCustomMemoView::GetData()
{
    TvlxView::GetData();
    GetMemoData();
}

void TvlxCustomMemoView::AfterPrint()
{
    TvlxView::AfterPrint();
    if (!IsDataField()) FMemo.RestoreText(FSavedText);
}

// ---- Measuring

const TvlxFont& TvlxCustomMemoView::DrawFont() const
{
    // While the highlight is active, its font and colour replace the view's own for both measuring
    // and drawing.
    return FHighlight.Active() ? FHighlight.Font() : Font();
}

TColor TvlxCustomMemoView::FillColor() const
{
    return FHighlight.Active() ? FHighlight.Color() : Color();
}

namespace {

// Room around the text on one axis: the gap on both sides, the part of each framed side's line
// that lies inside the view, and the drop shadow.
double FrameExtra(const TvlxFrame& f, double gap, TvlxFrameType first, TvlxFrameType second)
{
    // Example: with gap 2, width 3, both edges framed and no shadow, the extra is 4 + 1 + 1.5 =
    // 6.5. The first edge adds (width − 1) / 2 and the second adds width / 2.
    double extra = 2 * gap;
    if (f.Has(first)) extra += (f.Width() - 1) / 2;
    if (f.Has(second)) extra += f.Width() / 2;
    if (f.DropShadow()) extra += f.ShadowWidth();
    return extra;
}

} // namespace

double TvlxCustomMemoView::VerticalExtra() const
{
    return FrameExtra(Frame(), FGapY, TvlxFrameType::ftTop, TvlxFrameType::ftBottom);
}

double TvlxCustomMemoView::HorizontalExtra() const
{
    return FrameExtra(Frame(), FGapX, TvlxFrameType::ftLeft, TvlxFrameType::ftRight);
}

IntRect TvlxCustomMemoView::TextRect(const IntRect& viewRect, double scaleX, double scaleY) const
{
    const TvlxFrame& f = Frame();
    IntRect r = viewRect;
    // The frame insets follow FrameExtra at the given scale: left and top move by (scale·w − 1)/2,
    // right and bottom by scale·w/2, each rounded with saturation.
    double w = f.Width();
    if (f.Has(TvlxFrameType::ftLeft))
        r.Left += RoundToInt<int>((scaleX * w - 1) / 2, OutOfRange::Saturate);
    if (f.Has(TvlxFrameType::ftTop))
        r.Top += RoundToInt<int>((scaleY * w - 1) / 2, OutOfRange::Saturate);
    if (f.Has(TvlxFrameType::ftRight))
        r.Right -= RoundToInt<int>(scaleX * w / 2, OutOfRange::Saturate);
    if (f.Has(TvlxFrameType::ftBottom))
        r.Bottom -= RoundToInt<int>(scaleY * w / 2, OutOfRange::Saturate);
    r.Left += RoundToInt<int>(scaleX * FGapX, OutOfRange::Saturate);
    // The "- 1" makes right and bottom move in one pixel less than the gap. At scale 1 with gap 2,
    // Left gains 2 while Right loses only 1.
    r.Right -= RoundToInt<int>(scaleX * FGapX, OutOfRange::Saturate) - 1;
    r.Top += RoundToInt<int>(scaleY * FGapY, OutOfRange::Saturate);
    r.Bottom -= RoundToInt<int>(scaleY * FGapY, OutOfRange::Saturate) - 1;
    return r;
}

IntRect TvlxCustomMemoView::MeasureRect()
{
    // Drawing at scale 1 with no offset gives the unscaled rectangle. This overwrites FDrawRect,
    // which is why Draw measures before its own CalcDrawRect.
    CalcDrawRect(1, 1, 0, 0);
    return TextRect(FDrawRect, 1, 1);
}

void TvlxCustomMemoView::SetupLayout(TvlxDrawText& layout,
                                     StringView text,
                                     const IntRect& original,
                                     const IntRect& scaled,
                                     double scaleX,
                                     double scaleY)
{
    const TvlxFont& font = DrawFont();
    LayoutFont lf;
    lf.Name = font.Name();
    lf.Size = font.Size();
    // The style set goes to the layout as its bit mask, and the colour as its raw value.
    lf.Style = uint8_t(font.Style().Mask());
    lf.Color = uint32_t(font.Color());
    lf.Charset = font.Charset();
    layout.SetFont(lf);
    layout.SetOptions(
        FWordWrap, FAllowHTMLTags, FRTLReading, FWordBreak, FClipped, FWysiwyg, FRotation);
    layout.SetGaps(FParagraphGap, FCharSpacing, FLineSpacing);
    // Measuring passes the same rectangle as both original and scaled; Draw passes the unscaled
    // one and the scaled text rectangle.
    layout.SetDimensions(scaleX, scaleY, 1, original, scaled);
    layout.SetText(text);
    layout.SetParaBreaks(FFirstParaBreak, FLastParaBreak);
}

TvlxDrawText& TvlxCustomMemoView::Layout() const
{
    TvlxViewHost* host = Host();
    // The layout is the host's or the shared one. Either may be used by others, so every caller
    // holds LayoutLock from setup until the last read.
    return host != nullptr ? host->TextLayout() : SharedDrawText();
}

double TvlxCustomMemoView::CalcHeight()
{
    // AutoWidth measures in a 10000-pixel square, so the view's current width does not wrap lines.
    IntRect area = FAutoWidth ? IntRect{0, 0, UnboundedArea, UnboundedArea} : MeasureRect();
    TvlxDrawText& layout = Layout();
    std::lock_guard lock(LayoutLock());
    SetupLayout(layout, Text(), area, area, 1, 1);
    // The height is rounded to whole pixels, although it is returned as a double.
    return RoundToInt<int>(layout.CalcHeight() + VerticalExtra(), OutOfRange::Saturate);
}

double TvlxCustomMemoView::CalcWidth()
{
    // Width is always measured in the unbounded area, whatever the view's size.
    IntRect area{0, 0, UnboundedArea, UnboundedArea};
    TvlxDrawText& layout = Layout();
    std::lock_guard lock(LayoutLock());
    SetupLayout(layout, Text(), area, area, 1, 1);
    return RoundToInt<int>(layout.CalcWidth() + HorizontalExtra(), OutOfRange::Saturate);
}

String TvlxCustomMemoView::WrapText(bool wrapWords)
{
    const IntRect area = MeasureRect();
    TvlxDrawText& layout = Layout();
    std::lock_guard lock(LayoutLock());
    // When wrapWords is false, word wrap is off only for this setup. The flag is restored straight
    // after, because the layout has already taken the setting.
    const bool wordWrap = std::exchange(FWordWrap, FWordWrap && wrapWords);
    SetupLayout(layout, Text(), area, area, 1, 1);
    FWordWrap = wordWrap;
    return layout.WrappedText();
}

void TvlxCustomMemoView::InitPart()
{
    // The whole current text becomes the part still to place, and both paragraph-break flags start
    // cleared.
    FPartMemo = Text();
    FFirstParaBreak = false;
    FLastParaBreak = false;
}

double TvlxCustomMemoView::DrawPart()
{
    IntRect area = MeasureRect();
    TvlxDrawText& layout = Layout();
    String fits, rest;
    bool paraBreak = false;
    double unused = 0;
    {
        std::lock_guard lock(LayoutLock());
        // Clearing this before setup passes no last paragraph break to the layout, while
        // FirstParaBreak keeps its value.
        FLastParaBreak = false;
        SetupLayout(layout, FPartMemo, area, area, 1, 1);
        // GetOutBoundsText sets paraBreak, which is kept in FLastParaBreak for the next Diff.
        rest = layout.GetOutBoundsText(paraBreak);
        fits = layout.GetInBoundsText();
        unused = layout.UnusedSpace();
    }
    SetText(fits);
    // The text that did not fit stays in FPartMemo for the next part, while the view now holds
    // only the part that fits.
    FPartMemo = std::move(rest);
    FLastParaBreak = paraBreak;
    // Returns the unused space, or the full height when the layout reports none.
    return unused == 0 ? Height() : unused;
}

// ---- Drawing

void TvlxCustomMemoView::FitWidthToText()
{
    // The edge named by the alignment stays put. For example, a right-aligned view going from 100
    // to 60 moves Left by +40, and a centred one by +20.
    double oldWidth = Width();
    double newWidth = CalcWidth();
    if (FHAlign == THAlign::haRight)
        SetLeft(Left() + oldWidth - newWidth);
    else if (FHAlign == THAlign::haCenter)
        SetLeft(Left() + (oldWidth - newWidth) / 2);
    SetWidth(newWidth);
    // The parent realigns its children after the width change.
    if (Parent() != nullptr) Parent()->AlignChildren();
}

void TvlxCustomMemoView::Draw(
    RasterSurface& canvas, double scaleX, double scaleY, double offsetX, double offsetY)
{
    // Auto width is applied only outside the designer.
    if (FAutoWidth && !IsDesigning) FitWidthToText();
    // Measured before CalcDrawRect at the real scale, because MeasureRect resets FDrawRect to the
    // unscaled rectangle.
    IntRect original = MeasureRect();
    CalcDrawRect(scaleX, scaleY, offsetX, offsetY);
    DrawBackground(canvas);
    FTextRect = TextRect(FDrawRect, scaleX, scaleY);
    TvlxDrawText& layout = Layout();
    {
        std::lock_guard lock(LayoutLock());
        SetupLayout(layout, Text(), original, FTextRect, scaleX, scaleY);
        if (FUnderlines && Frame().Color() != clNone) {
            // Rules are spaced one scaled line height apart, starting one line below the text top
            // and ending at the draw rectangle's bottom. The step > 0 test stops the loop when the
            // line height is zero.
            double step = layout.LineHeight() * scaleY;
            // The pen is never thinner than one pixel.
            RasterPen pen{uint32_t(Frame().Color()), std::max(1.0, Frame().Width() * scaleX), 0};
            for (double y = FTextRect.Top + step; step > 0 && y <= FDrawRect.Bottom; y += step)
                canvas.Line(FDrawRect.Left, y, FDrawRect.Right, y, pen);
        }
        layout.DrawText(canvas, FHAlign, FVAlign);
    }
    // The frame is drawn last, over the background and the text.
    DrawFrame(canvas);
}

// ---- Differences

String TvlxCustomMemoView::Diff(TvlxComponent& other)
{
    // The base class's attributes come first, and the writer appends to the same string.
    String out = TvlxView::Diff(other);
    auto* o = FastCast<TvlxCustomMemoView>(&other);
    // When the other component is not a text view, only the base attributes are written.
    if (o == nullptr) return out;
    DiffWriter d(out);
    d.Bool(u"AutoWidth", FAutoWidth, o->FAutoWidth);
    d.Float(u"CharSpacing", FCharSpacing, o->FCharSpacing);
    d.Float(u"GapX", FGapX, o->FGapX);
    d.Float(u"GapY", FGapY, o->FGapY);
    d.Int(u"HAlign", int64_t(FHAlign), int64_t(o->FHAlign));
    d.Bool(u"Highlight.Active", FHighlight.Active(), o->FHighlight.Active());
    d.Float(u"LineSpacing", FLineSpacing, o->FLineSpacing);
    d.Bool(u"UseDefaultCharset", FUseDefaultCharset, o->FUseDefaultCharset);
    StringView text = Text();
    // The text is always written, under the name "u", with one trailing CRLF dropped.
    if (text.ends_with(u"\r\n")) text.remove_suffix(2);
    d.WriteText(u"u", text);
    d.Float(u"ParagraphGap", FParagraphGap, o->FParagraphGap);
    d.Int(u"Rotation", FRotation, o->FRotation);
    d.Bool(u"RTLReading", FRTLReading, o->FRTLReading);
    d.Bool(u"Underlines", FUnderlines, o->FUnderlines);
    d.Int(u"VAlign", int64_t(FVAlign), int64_t(o->FVAlign));
    d.Bool(u"WordWrap", FWordWrap, o->FWordWrap);
    const TvlxFormat& f = FDisplayFormat;
    const TvlxFormat& of = o->FDisplayFormat;
    d.Int(u"DisplayFormat.Kind", int64_t(f.Kind()), int64_t(of.Kind()));
    d.Text(u"DisplayFormat.DecimalSeparator", f.DecimalSeparator(), of.DecimalSeparator());
    d.Text(u"DisplayFormat.ThousandSeparator", f.ThousandSeparator(), of.ThousandSeparator());
    d.Text(u"DisplayFormat.FormatStr", f.FormatStr(), of.FormatStr());
    // Paragraph breaks are written as 1 whenever they are set, whatever the other object holds.
    if (FFirstParaBreak) d.WriteInt(u"FirstParaBreak", 1);
    if (FLastParaBreak) d.WriteInt(u"LastParaBreak", 1);
    // The next part of a split text starts where this one ended.
    FFirstParaBreak = FLastParaBreak;
    // Diff changes state, so calling it twice on the same view can give different output.
    FLastParaBreak = false;
    return out;
}

} // namespace vl
