// The 2D symbol view: published properties, getting the value, and the vector drawing of the
// module matrix that the platform's symbol encoder gives.
#include "objects/barcode_2d_view.h"

#include "base/exception.h"
#include "model/dataset_adapter.h"
#include "objects/barcode_drawing.h"
#include "platform/barcode/symbol_encoder.h"
#include "platform/component/class_builder.h"

#include <algorithm>
#include <cmath>

namespace vl {

// The description is built once, on the first call, and lists the properties that template
// attributes can set, each with its name, accessors and, where given, a default value.
const ClassInfo& TvlxBarCode2DView::StaticClass()
{
    using B = TvlxBarCode2DView;
    static const ClassInfo info =
        DescribeClass<B, TvlxView>(u"TvlxBarCode2DView")
            .Prop<&B::BarType, &B::SetBarType>(u"BarType", TvlxBarcode2DType::bc2DQRCode)
            .Prop<&B::BrushStyle, &B::SetBrushStyle>(u"BrushStyle", TBrushStyle::bsSolid)
            .Prop<&B::Color, &B::SetColor>(u"Color", clNone)
            .Prop<&B::ColorBar, &B::SetColorBar>(u"ColorBar", clBlack)
            .Prop<&B::Cursor, &B::SetCursor>(u"Cursor", 0)
            .Prop<&B::DataField, &B::SetDataField>(u"DataField")
            .Prop<&B::DataSet, &B::SetDataSet>(u"DataSet")
            .Prop<&B::DataSetName, &B::SetDataSetName>(u"DataSetName")
            .Prop<&B::ErrorLevel, &B::SetErrorLevel>(u"ErrorLevel", 0)
            .Prop<&B::Expression, &B::SetExpression>(u"Expression")
            .Prop<&B::Frame, &B::SetFrame>(u"Frame")
            .Prop<&B::HAlign, &B::SetHAlign>(u"HAlign", THAlign::haLeft)
            .Prop<&B::ModuleSize, &B::SetModuleSize>(u"ModuleSize")
            .Prop<&B::QuietZone, &B::SetQuietZone>(u"QuietZone", 2)
            .Prop<&B::Rotation, &B::SetRotation>(u"Rotation", 0)
            .Prop<&B::TagStr, &B::SetTagStr>(u"TagStr")
            .Prop<&B::Text, &B::SetText>(u"Text")
            .Prop<&B::URL, &B::SetURL>(u"URL")
            .Build();
    return info;
}

// The base class fetches first. A data field takes precedence over an expression; without a host,
// or with neither source, FText keeps its previous value.
void TvlxBarCode2DView::GetData()
{
    TvlxView::GetData();
    if (IsDataField()) {
        FText = DataSet()->FieldValue(DataField()).ToText();
    } else if (!FExpression.empty()) {
        if (TvlxViewHost* host = Host()) FText = host->CalcExpression(FExpression).ToText();
    }
}

// Always returns true. An encoding exception or a matrix with no rows or columns draws the
// background and a message inside the view instead of the symbol.
bool TvlxBarCode2DView::DrawVectors(VectorSink& sink)
{
    SymbolMatrix symbol;
    String error;
    try {
        symbol = EncodeSymbol(SymbolKind(FBarType), ToUtf8(FText), FErrorLevel);
    } catch (const Exception& e) {
        // A text the symbology cannot hold is shown inside the view; the report goes on.
        error = e.Message();
    }
    if (!error.empty() || symbol.Rows <= 0 || symbol.Columns <= 0) {
        DrawViewBackground(*this, sink);
        DrawErrorMessage(*this, sink, error.empty() ? StringView(u"Empty symbol") : error);
        return true;
    }

    // A negative quiet zone counts as none. Rows may differ in height, so the height is the sum of
    // RowHeights. For example, a 21×21 symbol with QuietZone 2 is 25×25 modules.
    const double quiet = std::max(0, FQuietZone);
    double rowsHeight = 0;
    for (double h : symbol.RowHeights)
        rowsHeight += h;
    const double w = symbol.Columns + 2 * quiet; // upright size in modules
    const double h = rowsHeight + 2 * quiet;
    // A non-finite module size, or one below 0.0001, falls back to 1. For example, 25 modules at
    // ModuleSize 0.5 make the view 12.5 wide.
    const double module = std::isfinite(FModuleSize) && FModuleSize >= 0.0001 ? FModuleSize : 1;
    const int turn = QuarterTurn(FRotation);
    // For a quarter turn of 90 or 270 the width and height in modules swap before the view is
    // resized.
    const bool upright = turn == 0 || turn == 180;
    ResizeView(*this, FHAlign, (upright ? w : h) * module, (upright ? h : w) * module);

    // clNone still fills white, so the quiet zone and the light modules are painted rather than
    // left transparent.
    const TColor light = Color() == clNone ? clWhite : Color();
    sink.FillRect(AbsLeft(), AbsTop(), Width(), Height(), light);
    // Maps upright module coordinates, counted from the quiet zone's outer edge, onto the view's
    // rectangle for the given turn.
    const RotatedFrame frame(AbsLeft(), AbsTop(), Width(), Height(), w, h, turn);
    double top = quiet;
    for (int r = 0; r < symbol.Rows; ++r) {
        const double bottom = top + symbol.RowHeights[size_t(r)];
        // One rectangle per run of dark modules in the row.
        int c = 0;
        while (c < symbol.Columns) {
            if (!symbol.IsDark(r, c)) {
                ++c;
                continue;
            }
            const int start = c;
            while (c < symbol.Columns && symbol.IsDark(r, c))
                ++c;
            frame.FillRect(sink, quiet + start, top, quiet + c, bottom, FColorBar);
        }
        top = bottom;
    }
    return true;
}

} // namespace vl
