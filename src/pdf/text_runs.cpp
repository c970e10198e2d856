// Splitting a shaped line into runs of one document font each, and writing such a line.
#include "pdf/text_runs.h"

#include "base/whole_number.h"
#include "pdf/pdf_export.h"

namespace vl {

void RemapLineRuns(
    TvlxPDFExport& writer, TvlxPDFFont& font, StringView text, bool rightToLeft, PdfLineRuns& out)
{
    std::vector<ShapedGlyph>& glyphs = out.FGlyphs;
    // Shapes into the kept glyph buffer, reusing its storage.
    ShapeLineInto(font.Face(), PdfFontEm, text, rightToLeft, glyphs);
    // Only the count is reset: the run slots beyond it keep their strings' storage for later
    // lines.
    out.FCount = 0;
    // Reuses the next slot, or grows the vector when every slot is in use. It returns that run's
    // Hex for RecordGlyphs to fill.
    const auto nextRun = [&out](TvlxPDFFont& target) -> std::string& {
        if (out.FCount == out.FRuns.size()) out.FRuns.emplace_back();
        PdfGlyphRun& run = out.FRuns[out.FCount++];
        run.Font = &target;
        return run.Hex;
    };
    for (size_t start = 0; start < glyphs.size();) {
        // Gathers the longest stretch of consecutive glyphs from one face. For example, faces A A
        // B A give three runs.
        size_t end = start + 1;
        while (end < glyphs.size() && glyphs[end].Face == glyphs[start].Face)
            ++end;
        const FontFace* face = glyphs[start].Face;
        // A glyph without a face, or from the primary face, stays in `font`. Any other face maps
        // to its document font through the writer.
        TvlxPDFFont& target =
            face == nullptr || face == &font.Face() ? font : writer.FindFaceFont(*face);
        std::span<const ShapedGlyph> part(glyphs.data() + start, end - start);
        target.RecordGlyphs(part, text, glyphs, nextRun(target));
        start = end;
    }
    // A line with no glyphs still gets one run of `font` with empty Hex, so callers always see at
    // least one run.
    if (out.FCount == 0) nextRun(font).clear();
}

void WriteTextRuns(PdfPageContent& c,
                   double xPt,
                   double yPt,
                   std::span<const PdfGlyphRun> runs,
                   const TvlxPDFFont& primary,
                   double fontSize,
                   bool simulateBold,
                   bool simulateItalic,
                   TColor fontColor)
{
    // A line made of a single primary-font run goes through TextLine, the only path that applies
    // bold and italic simulation.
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
    // Starts at `primary`, the font the text object has already selected, so the first run needs
    // no "Tf" when it uses that font.
    const TvlxPDFFont* current = &primary;
    for (const PdfGlyphRun& run : runs) {
        // "Tf" is written only when the font changes between runs.
        if (run.Font != current) c.Line(run.Font->Name() + size);
        current = run.Font;
        c.Raw("<");
        c.Raw(run.Hex);
        c.Line("> Tj");
    }
    c.Line("ET");
    // Selects `primary` again after "ET" so the text object's later lines start in it.
    if (current != &primary) c.Line(primary.Name() + size);
}

} // namespace vl
