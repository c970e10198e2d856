// The vector sink of the PDF writer: what a view draws through VectorSink becomes operators of
// the current page's content. Rectangles of one colour in a row share one fill operator; text is
// real text in an embedded subset font, so readers can search and extract it.
#pragma once

#include "model/vector_sink.h"

namespace vl {

class PdfPageContent;
class TvlxPDFExport;

class PdfVectorSink final : public VectorSink
{
public:
    explicit PdfVectorSink(TvlxPDFExport& writer);

    void
    FillRect(double leftPx, double topPx, double widthPx, double heightPx, TColor color) override;
    void FillQuad(const std::array<VectorPoint, 4>& corners, TColor color) override;
    void Text(StringView text,
              const TvlxFont& font,
              double sizePt,
              VectorPoint baseline,
              double angleDeg,
              TColor color) override;
    double TextWidth(StringView text, const TvlxFont& font, double sizePt) override;
    double Ascent(const TvlxFont& font, double sizePt) override;
    double Descent(const TvlxFont& font, double sizePt) override;

    // Closes the pending fill; call once the view has drawn.
    void Finish();

private:
    // Starts or continues a fill in `color`.
    void BeginFill(TColor color);

    TvlxPDFExport& FWriter;
    PdfPageContent& FContent;
    bool FFilling = false;
    TColor FFillColor = clNone;
};

} // namespace vl
