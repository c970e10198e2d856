// The 2D symbol view: a QR Code, Micro QR, Data Matrix, PDF417 or Aztec symbol from a table
// field, an expression or a fixed text, drawn as vectors (one filled rectangle per run of dark
// modules). Drawing sizes the view to the symbol: ModuleSize pixels per module plus QuietZone
// light modules on every side, HAlign keeping the right edge or the centre in place. A text the
// symbology cannot hold is drawn as a red message inside the view.
#pragma once

#include "model/memo_view.h"
#include "model/vector_sink.h"
#include "model/view.h"

#include <array>
#include <span>

namespace vl {

enum class TvlxBarcode2DType : uint8_t
{
    bc2DQRCode,
    bc2DMicroQR,
    bc2DDataMatrix,
    bc2DPDF417,
    bc2DAztec
};
inline constexpr std::array<StringView, 5> Barcode2DTypeNames{
    u"bc2DQRCode", u"bc2DMicroQR", u"bc2DDataMatrix", u"bc2DPDF417", u"bc2DAztec"};
constexpr std::span<const StringView> EnumNames(TvlxBarcode2DType)
{
    return Barcode2DTypeNames;
}

class TvlxBarCode2DView : public TvlxView, public VectorDrawable
{
public:
    static const ClassInfo& StaticClass();
    const ClassInfo& ClassType() const override { return StaticClass(); }

    TvlxBarcode2DType BarType() const { return FBarType; }
    void SetBarType(TvlxBarcode2DType value) { FBarType = value; }
    const String& Text() const { return FText; }
    void SetText(const String& value) { FText = value; }
    const String& Expression() const { return FExpression; }
    void SetExpression(const String& value) { FExpression = value; }
    // 0: the symbology's default. QR and Micro QR 1..4 (L, M, Q, H); PDF417 1..9 (levels 0..8);
    // Aztec 1..4 (10%, 23%, 36%, 50%); Data Matrix has one fixed level.
    int32_t ErrorLevel() const { return FErrorLevel; }
    void SetErrorLevel(int32_t value) { FErrorLevel = value; }
    // Pixels per module; values below 0.0001 count as 1.
    double ModuleSize() const { return FModuleSize; }
    void SetModuleSize(double value) { FModuleSize = value; }
    // Light modules around the symbol.
    int32_t QuietZone() const { return FQuietZone; }
    void SetQuietZone(int32_t value) { FQuietZone = value; }
    // Colour of the dark modules; Color (white when clNone) is the light one.
    TColor ColorBar() const { return FColorBar; }
    void SetColorBar(TColor value) { FColorBar = value; }
    // Degrees: 0, 90, 180 or 270; other values draw as 90.
    int32_t Rotation() const { return FRotation; }
    void SetRotation(int32_t value) { FRotation = value; }
    THAlign HAlign() const { return FHAlign; }
    void SetHAlign(THAlign value) { FHAlign = value; }

    // Takes the text from the data field, else from the expression.
    void GetData() override;
    bool DrawVectors(VectorSink& sink) override;

private:
    TvlxBarcode2DType FBarType = TvlxBarcode2DType::bc2DQRCode;
    String FText = u"12345678";
    String FExpression;
    int32_t FErrorLevel = 0;
    double FModuleSize = 2;
    int32_t FQuietZone = 2;
    TColor FColorBar = clBlack;
    int32_t FRotation = 0;
    THAlign FHAlign = THAlign::haLeft;
};

} // namespace vl
