// One text line written in several document fonts: the glyphs of characters the memo font lacks
// come from fallback faces (platform/fonts), and each face is a document font of its own, so a
// line is a sequence of runs, each shown with its font selected.
#pragma once

#include "base/string.h"
#include "pdf/page_content.h"
#include "pdf/pdf_fonts.h"
#include "platform/fonts/text_shaper.h"

#include <span>
#include <string>
#include <vector>

namespace vl {

class TvlxPDFExport;

struct PdfGlyphRun
{
    TvlxPDFFont* Font = nullptr; // a font of the writer's list
    std::string Hex;             // glyph codes, four upper-case hexadecimal digits each
};

// The runs of one line, with storage kept from line to line: once its buffers have grown,
// remapping a line allocates nothing.
class PdfLineRuns
{
public:
    std::span<const PdfGlyphRun> Runs() const { return {FRuns.data(), FCount}; }

private:
    friend void RemapLineRuns(TvlxPDFExport&, TvlxPDFFont&, StringView, bool, PdfLineRuns&);

    std::vector<ShapedGlyph> FGlyphs;
    std::vector<PdfGlyphRun> FRuns; // the first FCount are the line's; the rest keep storage
    size_t FCount = 0;
};

// Shapes one line for `font` and puts its runs, in visual order, in `out`; glyphs of a fallback
// face go to that face's document font, which is registered on first use. A line its font
// fully covers is one run of `font`.
void RemapLineRuns(
    TvlxPDFExport& writer, TvlxPDFFont& font, StringView text, bool rightToLeft, PdfLineRuns& out);

// Writes one line at (xPt, yPt) like PdfPageContent::TextLine, switching fonts between runs
// ("{name} {size} Tf") and selecting `primary` again after the line, so the text object's later
// lines start in its own font. Bold and italic simulation (for the simulated faces) apply to
// lines of one run only: a fallback face is a real face of its own.
void WriteTextRuns(PdfPageContent& c,
                   double xPt,
                   double yPt,
                   std::span<const PdfGlyphRun> runs,
                   const TvlxPDFFont& primary,
                   double fontSize,
                   bool simulateBold,
                   bool simulateItalic,
                   TColor fontColor);

} // namespace vl
