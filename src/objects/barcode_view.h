// The barcode view: a linear barcode of one of 23 symbologies (barcode.h) from a table field, an
// expression or a fixed text, drawn as vectors: each bar a filled rectangle, the human-readable
// text real text in the view's font. Drawing sizes the view to the symbol: Zoom pixels per
// module along the bars' direction, HAlign keeping the right edge or the centre in place.
// An encoding error is drawn as a red message inside the view instead of the bars; it never
// stops the report.
#pragma once

#include "model/memo_view.h"
#include "model/vector_sink.h"
#include "model/view.h"
#include "objects/barcode.h"

namespace vl {

class ClassRegistry;

class TvlxBarCodeView : public TvlxView, public VectorDrawable
{
public:
    TvlxBarCodeView();

    static const ClassInfo& StaticClass();
    const ClassInfo& ClassType() const override { return StaticClass(); }

    TvlxBarcodeType BarType() const { return FBarType; }
    void SetBarType(TvlxBarcodeType value) { FBarType = value; }
    // The value encoded when neither a data field nor an expression is set.
    const String& Text() const { return FText; }
    void SetText(const String& value) { FText = value; }
    const String& Expression() const { return FExpression; }
    void SetExpression(const String& value) { FExpression = value; }
    bool CalcCheckSum() const { return FCalcCheckSum; }
    void SetCalcCheckSum(bool value) { FCalcCheckSum = value; }
    bool ShowText() const { return FShowText; }
    void SetShowText(bool value) { FShowText = value; }
    double WideBarRatio() const { return FWideBarRatio; }
    void SetWideBarRatio(double value) { FWideBarRatio = value; }
    // Module width in pixels; values below 0.0001 count as 1.
    double Zoom() const { return FZoom; }
    void SetZoom(double value) { FZoom = value; }
    // Degrees: 0, 90, 180 or 270; other values draw as 90.
    int32_t Rotation() const { return FRotation; }
    void SetRotation(int32_t value) { FRotation = value; }
    THAlign HAlign() const { return FHAlign; }
    void SetHAlign(THAlign value) { FHAlign = value; }

    // The font never grows above 9 points.
    void SetFont(const TvlxFont& font) override;
    void FontChanged(TvlxFont& font) override;

    // Takes the text from the data field, else from the expression.
    void GetData() override;
    bool DrawVectors(VectorSink& sink) override;

private:
    TvlxBarcodeType FBarType = TvlxBarcodeType::bcCode39;
    String FText = u"12345678";
    String FExpression;
    bool FCalcCheckSum = false;
    bool FShowText = true;
    double FWideBarRatio = 2;
    double FZoom = 1;
    int32_t FRotation = 0;
    THAlign FHAlign = THAlign::haLeft;
};

// Registers the barcode view classes (linear and 2D).
void RegisterBarcodeClasses(ClassRegistry& registry);

} // namespace vl
