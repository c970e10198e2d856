// The linear barcode view: published properties, getting the value, and the vector drawing in
// the engine's geometry (module widths, bar length, text strips, quiet zones, rotation, zoom).
#include "objects/barcode_view.h"

#include "base/exception.h"
#include "base/whole_number.h"
#include "model/dataset_adapter.h"
#include "model/font.h"
#include "objects/barcode_2d_view.h"
#include "objects/barcode_drawing.h"
#include "platform/component/class_builder.h"
#include "platform/component/class_registry.h"

#include <cmath>

namespace vl {

namespace {

// A font larger than this is capped in the constructor, in SetFont and in FontChanged.
constexpr int32_t MaxFontSize = 9;
constexpr StringView FallbackText = u"12345678";

using T = TvlxBarcodeType;

// Quiet zones in pixels beside the bars: room for the digits EAN-13 and UPC print outside them.
int LeftQuietZone(T type)
{
    // These pixel margins are not scaled by Zoom. They widen the view but lie outside the
    // stretched bar area.
    return type == T::bcCodeEAN13 || type == T::bcCodeUPC_A ? 8 : 0;
}

int RightQuietZone(T type)
{
    return type == T::bcCodeUPC_A || type == T::bcCodeUPC_E0 || type == T::bcCodeUPC_E1 ? 9 : 0;
}

} // namespace

TvlxBarCodeView::TvlxBarCodeView()
{
    MutableFont().SetSize(MaxFontSize);
}

const ClassInfo& TvlxBarCodeView::StaticClass()
{
    using B = TvlxBarCodeView;
    static const ClassInfo info =
        DescribeClass<B, TvlxView>(u"TvlxBarCodeView")
            .Prop<&B::BarType, &B::SetBarType>(u"BarType", T::bcCode39)
            .Prop<&B::BrushStyle, &B::SetBrushStyle>(u"BrushStyle", TBrushStyle::bsSolid)
            .Prop<&B::CalcCheckSum, &B::SetCalcCheckSum>(u"CalcCheckSum", false)
            .Prop<&B::Color, &B::SetColor>(u"Color", clNone)
            .Prop<&B::Cursor, &B::SetCursor>(u"Cursor", 0)
            .Prop<&B::DataField, &B::SetDataField>(u"DataField")
            .Prop<&B::DataSet, &B::SetDataSet>(u"DataSet")
            .Prop<&B::DataSetName, &B::SetDataSetName>(u"DataSetName")
            .Prop<&B::Expression, &B::SetExpression>(u"Expression")
            .Prop<&TvlxComponent::Font, &TvlxComponent::SetFont>(u"Font")
            .Prop<&B::Frame, &B::SetFrame>(u"Frame")
            .Prop<&B::HAlign, &B::SetHAlign>(u"HAlign", THAlign::haLeft)
            .Prop<&TvlxComponent::ParentFont, &TvlxComponent::SetParentFont>(u"ParentFont", true)
            .Prop<&B::Rotation, &B::SetRotation>(u"Rotation", 0)
            .Prop<&B::ShowText, &B::SetShowText>(u"ShowText", true)
            .Prop<&B::TagStr, &B::SetTagStr>(u"TagStr")
            .Prop<&B::Text, &B::SetText>(u"Text")
            .Prop<&B::URL, &B::SetURL>(u"URL")
            .Prop<&B::WideBarRatio, &B::SetWideBarRatio>(u"WideBarRatio")
            .Prop<&B::Zoom, &B::SetZoom>(u"Zoom")
            .Build();
    return info;
}

void TvlxBarCodeView::SetFont(const TvlxFont& font)
{
    TvlxView::SetFont(font);
    if (Font().Size() > MaxFontSize) MutableFont().SetSize(MaxFontSize);
}

void TvlxBarCodeView::FontChanged(TvlxFont& font)
{
    TvlxView::FontChanged(font);
    if (font.Size() > MaxFontSize) font.SetSize(MaxFontSize);
}

void TvlxBarCodeView::GetData()
{
    TvlxView::GetData();
    if (IsDataField()) {
        // The data field takes priority, and the expression is used only when no field is set and
        // a host is present. Otherwise FText keeps its last value.
        FText = DataSet()->FieldValue(DataField()).ToText();
    } else if (!FExpression.empty()) {
        if (TvlxViewHost* host = Host()) FText = host->CalcExpression(FExpression).ToText();
    }
}

bool TvlxBarCodeView::DrawVectors(VectorSink& sink)
{
    TvlxBarcode engine;
    engine.Typ = FBarType;
    engine.Text = FText;
    engine.CheckSum = FCalcCheckSum;
    engine.Ratio = FWideBarRatio;

    std::string modules;
    String error;
    int width = 0;
    try {
        modules = engine.Encode();
        width = engine.TotalWidth(modules);
    } catch (const Exception& e) {
        // An encoding error is shown inside the view; the view keeps the size of the fallback.
        error = e.Message();
        // The fallback is encoded only to size the view, and its modules are never drawn.
        engine.Text = String(FallbackText);
        try {
            width = engine.TotalWidth(engine.Encode());
        } catch (const Exception&) {
            // The fallback text does not encode either: the view keeps its size.
            width = 0;
        }
    }

    const int quietLeft = LeftQuietZone(FBarType);
    const int quietRight = RightQuietZone(FBarType);
    const int turn = QuarterTurn(FRotation);
    const bool upright = turn == 0 || turn == 180;
    // A non-finite zoom, or one below 0.0001, counts as 1.
    const double zoom = std::isfinite(FZoom) && FZoom >= 0.0001 ? FZoom : 1;
    if (width > 0) {
        const double length = (width + quietLeft + quietRight) * zoom;
        // Upright views change their width, keeping HAlign's edge. Turned views change only their
        // height, so the left edge never moves.
        if (upright)
            ResizeView(*this, FHAlign, length, 0);
        else
            SetHeight(length);
    }
    DrawViewBackground(*this, sink);
    if (!error.empty()) {
        DrawErrorMessage(*this, sink, error);
        return true;
    }
    if (width <= 0) return true;

    // The drawing is W modules long and L modules across, stretched onto the view without the
    // quiet zones; the bars run across it from v = 0, the text strip lies at v = L.
    const double rectLeft = AbsLeft() + quietLeft;
    const double rectWidth = Width() - quietLeft - quietRight;
    const double rectHeight = Height();
    if (rectWidth <= 0 || rectHeight <= 0) return true;
    const double w = width;
    // The scale is pixels per module along the symbol. `l` is the view's other side in modules,
    // rounded. With rectWidth 190, w 95 and rectHeight 60, the scale is 2 and l is 30.
    const double scale = (upright ? rectWidth : rectHeight) / w;
    const double l = std::nearbyint((upright ? rectHeight : rectWidth) / scale);
    if (l <= 0) return true;
    const RotatedFrame frame(rectLeft, AbsTop(), rectWidth, rectHeight, w, l, turn);

    const TvlxFont& font = Font();
    const double fontPt = font.Size();
    // The text strip's height in pixels at 96 per inch, plus 2. A 9 pt font gives 12 + 2 = 14, so
    // bars end at 30 - 7 = 23 in the EAN layout or 30 - 16 = 14 otherwise.
    const int64_t textH = 2 + RoundToInt<int64_t>(fontPt * 96 / 72, OutOfRange::Saturate);
    double barLength = l;
    if (FShowText) barLength = engine.HasEanTextLayout() ? l - textH / 2 : l - textH - 2;

    const TColor background = Color() == clNone ? clWhite : Color();
    frame.FillRect(sink, 0, 0, w, l, background);
    double x = 0;
    for (char code : modules) {
        const int element = engine.ElementWidth(code);
        // Codes '5'..'8' are full bars from v = 0. 'A'..'D' are short bars covering only the lower
        // two fifths. Spaces advance x without drawing.
        if (code >= '5' && code <= '8')
            frame.FillRect(sink, x, 0, x + element, barLength, clBlack);
        else if (code >= 'A' && code <= 'D')
            frame.FillRect(sink, x, barLength * 3 / 5, x + element, barLength, clBlack);
        x += element;
    }
    if (!FShowText) return true;

    // Text pieces: measured at one pixel per module, scaled with the drawing.
    const double stripTop = l - textH - 2;
    const double ascent = sink.Ascent(font, fontPt);
    const double baseline = stripTop + 1 + ascent;
    const TColor textColor = font.Color() == clNone ? clBlack : font.Color();
    for (const BarcodeTextPiece& piece : engine.TextPieces(width)) {
        if (piece.Text.empty()) continue;
        // Each piece first clears its part of the strip, so bars running into it (as in the EAN
        // layout) do not cover the digits.
        frame.FillRect(sink, piece.StripStart, stripTop, piece.StripEnd, l, background);
        double start = piece.X;
        // Text is measured at the unscaled size, which counts as one module per pixel, before
        // being drawn at fontPt * scale. A centered piece therefore shifts by half its width in
        // module units.
        if (piece.Centered) start -= sink.TextWidth(piece.Text, font, fontPt) / 2;
        sink.Text(piece.Text, font, fontPt * scale, frame.Map(start, baseline), turn, textColor);
    }
    return true;
}

void RegisterBarcodeClasses(ClassRegistry& registry)
{
    // Both the linear and the 2D view are registered under their class info.
    registry.Register(TvlxBarCodeView::StaticClass());
    registry.Register(TvlxBarCode2DView::StaticClass());
}

} // namespace vl
