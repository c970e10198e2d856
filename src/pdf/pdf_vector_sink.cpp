// The PDF writer's vector sink.
#include "pdf/pdf_vector_sink.h"

#include "model/font.h"
#include "pdf/page_content.h"
#include "pdf/pdf_export.h"
#include "pdf/pdf_fonts.h"

#include <cmath>
#include <numbers>

namespace vl {

namespace {

// Points to page pixels.
constexpr double PixelsPerPoint = 96.0 / 72.0;

} // namespace

// Holds references to the writer and its page content, so both must outlive the sink.
PdfVectorSink::PdfVectorSink(TvlxPDFExport& writer)
    : FWriter(writer)
    , FContent(writer.Content())
{}

void PdfVectorSink::BeginFill(TColor color)
{
    // A rectangle or quad in the same colour as the open fill joins that path, so a single "f"
    // fills all of them.
    if (FFilling && color == FFillColor) return;
    // Closes the path of the previous colour before the fill colour changes.
    Finish();
    FContent.FillColor(color);
    FFilling = true;
    FFillColor = color;
}

void PdfVectorSink::Finish()
{
    if (FFilling) FContent.Line("f");
    FFilling = false;
}

void PdfVectorSink::FillRect(
    double leftPx, double topPx, double widthPx, double heightPx, TColor color)
{
    // Empty or negative sizes start no fill and change no state.
    if (widthPx <= 0 || heightPx <= 0) return;
    BeginFill(color);
    // The corner is taken at topPx + heightPx, the lower edge in pixel space, and the rectangle is
    // given from there with positive width and height.
    FContent.Rectangle(FContent.X(leftPx),
                       FContent.Y(topPx + heightPx),
                       PdfPageContent::Len(widthPx),
                       PdfPageContent::Len(heightPx));
}

void PdfVectorSink::FillQuad(const std::array<VectorPoint, 4>& corners, TColor color)
{
    BeginFill(color);
    FContent.MoveTo(FContent.X(corners[0].X), FContent.Y(corners[0].Y));
    for (size_t i = 1; i < corners.size(); ++i)
        FContent.LineTo(FContent.X(corners[i].X), FContent.Y(corners[i].Y));
    // Closes the quad's subpath; it is filled by the "f" that Finish writes later.
    FContent.Line("h");
}

void PdfVectorSink::Text(StringView text,
                         const TvlxFont& font,
                         double sizePt,
                         VectorPoint baseline,
                         double angleDeg,
                         TColor color)
{
    if (text.empty() || sizePt <= 0) return;
    // A pending path must be filled before "BT", because path operators cannot be left open across
    // a text object.
    Finish();
    TvlxPDFFont& pdfFont = FWriter.FindFont(font);
    const std::string glyphs = pdfFont.RemapString(text, false);
    const double a = angleDeg * std::numbers::pi / 180;
    // Right angles exactly, so upright and quarter-turned text carries no rounding noise.
    const double c = std::round(std::cos(a) * 1e9) / 1e9;
    const double s = std::round(std::sin(a) * 1e9) / 1e9;
    FContent.Line("BT");
    // Selected at size 1: the real size is scaled into the text matrix below.
    FContent.Line(pdfFont.Name() + " 1 Tf");
    FContent.FillColor(color == clNone ? clBlack : color);
    // Matrix [size·c, size·s, −size·s, size·c, x, y]. For example, 10 pt at 90° gives 0 10 -10 0 x
    // y.
    FContent.Num(sizePt * c);
    FContent.Num(sizePt * s);
    FContent.Num(-sizePt * s);
    FContent.Num(sizePt * c);
    FContent.Num(FContent.X(baseline.X));
    FContent.Num(FContent.Y(baseline.Y));
    FContent.Line("Tm");
    FContent.Raw("<");
    FContent.Raw(glyphs);
    FContent.Line("> Tj");
    FContent.Line("ET");
}

double PdfVectorSink::TextWidth(StringView text, const TvlxFont& font, double sizePt)
{
    // The advance is in units of PdfFontEm. Dividing by it gives ems, times the size gives points,
    // and times 96/72 gives pixels. For example, half an em at 12 pt is 6 pt, which is 8 px.
    const int width = FWriter.FindFont(font).AdvanceWidth(text);
    return width / double(PdfFontEm) * sizePt * PixelsPerPoint;
}

double PdfVectorSink::Ascent(const TvlxFont& font, double sizePt)
{
    const OutlineMetrics& m = FWriter.FindFont(font).TextMetric();
    // A face with EmHeight 0 reports an ascent of 0 instead of dividing by zero.
    return m.EmHeight > 0 ? double(m.CellAscent) / m.EmHeight * sizePt * PixelsPerPoint : 0;
}

double PdfVectorSink::Descent(const TvlxFont& font, double sizePt)
{
    const OutlineMetrics& m = FWriter.FindFont(font).TextMetric();
    return m.EmHeight > 0 ? double(m.CellDescent) / m.EmHeight * sizePt * PixelsPerPoint : 0;
}

} // namespace vl
