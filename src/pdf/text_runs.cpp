// Splitting a shaped line into runs of one document font each, and writing such a line.
#include "pdf/text_runs.h"

#include "base/whole_number.h"
#include "pdf/pdf_export.h"
#include "platform/fonts/text_shaper.h"

#include <span>

namespace vl {

std::vector<PdfGlyphRun>
RemapLineRuns(TvlxPDFExport& writer, TvlxPDFFont& font, StringView text, bool rightToLeft)
{
    const std::vector<ShapedGlyph> glyphs = ShapeLine(font.Face(), PdfFontEm, text, rightToLeft);
    std::vector<PdfGlyphRun> runs;
    for (size_t start = 0; start < glyphs.size();) {
        size_t end = start + 1;
        while (end < glyphs.size() && glyphs[end].Face == glyphs[start].Face)
            ++end;
        const FontFace* face = glyphs[start].Face;
        TvlxPDFFont& target =
            face == nullptr || face == &font.Face() ? font : writer.FindFaceFont(*face);
        std::span<const ShapedGlyph> part(glyphs.data() + start, end - start);
        runs.push_back({&target, target.RecordGlyphs(part, text, glyphs)});
        start = end;
    }
    if (runs.empty()) runs.push_back({&font, {}});
    return runs;
}

void WriteTextRuns(PdfPageContent& c,
                   double xPt,
                   double yPt,
                   const std::vector<PdfGlyphRun>& runs,
                   const TvlxPDFFont& primary,
                   double fontSize,
                   bool simulateBold,
                   bool simulateItalic,
                   TColor fontColor)
{
    if (runs.size() == 1 && runs.front().Font == &primary) {
        c.TextLine(xPt, yPt, runs.front().Hex, simulateBold, simulateItalic, fontSize, fontColor);
        return;
    }
    // The same whole-point size the text object's own "Tf" line carries.
    const std::string size =
        " " + IntText(CheckedToInt<int64_t>(fontSize, OutOfRange::Saturate)) + " Tf";
    c.Line("BT");
    c.Num(xPt);
    c.Num(yPt);
    c.Line("Td");
    const TvlxPDFFont* current = &primary;
    for (const PdfGlyphRun& run : runs) {
        if (run.Font != current) c.Line(run.Font->Name() + size);
        current = run.Font;
        c.Raw("<");
        c.Raw(run.Hex);
        c.Line("> Tj");
    }
    c.Line("ET");
    if (current != &primary) c.Line(primary.Name() + size);
}

} // namespace vl
