// The document fonts of the PDF writer. Every report font used by text becomes one composite
// font: a Type0 font with "/Encoding /Identity-H" over a CIDFontType2 font, whose character
// codes are the TrueType glyph indexes of the face. Text is shaped into glyph indexes when it is
// written; each glyph met is recorded with its advance and the character it stands for, and at
// the end the font's objects (font file, optionally a subset, descriptor, ToUnicode map, CID
// font with widths, Type0 font) are written.
//
// Units: a face is used at an em of 1000 device units, so metrics and widths are in thousandths
// of an em, which is what PDF font dictionaries expect.
#pragma once

#include "base/string.h"
#include "model/font.h"
#include "pdf/pdf_objects.h"
#include "pdf/security.h"
#include "platform/fonts/font_face.h"
#include "platform/fonts/text_shaper.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace vl {

// The em size, in device units, at which the writer shapes and measures: 750 points at 96 pixels
// per inch.
inline constexpr int PdfFontEm = 1000;

// The faces for which one PDF font serves every style, with bold and italic simulated in the
// page content and no style suffix on the font name.
bool IsSimulatedFace(StringView faceName);

// "/BaseFont" form of a face name: delimiters and bytes of 128 or more written as "#XX", and
// ",Bold", ",Italic" or ",BoldItalic" appended (except for the simulated faces).
std::string PdfFontName(StringView faceName, bool bold, bool italic);

class TvlxPDFFont
{
public:
    // `index` is the position in the document's font list: the resource name is "/F{index}".
    TvlxPDFFont(const TvlxFont& font, size_t index);
    // A font over a face found for it (a fallback face): `font` names the face's family and
    // style.
    TvlxPDFFont(const TvlxFont& font, const FontFace& face, size_t index);

    const TvlxFont& SourceFont() const { return FSourceFont; }
    const std::string& Name() const { return FName; }
    const OutlineMetrics& TextMetric() const { return FMetrics; }
    const FontFace& Face() const { return FFace; }
    bool Bold() const;
    bool Italic() const;

    // The Type0 font's object number, reserved by the first page that lists the font.
    uint32_t Reference = 0;
    bool Saved = false;

    // Shapes one line and returns its glyph codes in visual order, four upper-case hexadecimal
    // digits each; glyphs met for the first time are recorded with the characters of their
    // cluster (all characters of a ligature; the default character for a second glyph of one
    // cluster).
    std::string RemapString(StringView text, bool rightToLeft);
    // The advance width of one left-to-right line in thousandths of the font size.
    int AdvanceWidth(StringView text) const;

    // Records `glyphs` (all of this font's face; part of `lineGlyphs`, the shaped `line`) as
    // RemapString does and puts their codes in `out` (its storage reused).
    void RecordGlyphs(std::span<const ShapedGlyph> glyphs,
                      StringView line,
                      std::span<const ShapedGlyph> lineGlyphs,
                      std::string& out);

    const std::string& GetFontName() const { return FFontName; }
    const std::vector<uint16_t>& UsedAlphabet() const { return FUsedAlphabet; }
    const std::vector<int>& Widths() const { return FWidths; }
    // The UTF-16 text each used glyph stands for, same order as UsedAlphabet; empty for
    // .notdef (glyph 0), which the text mapping leaves out.
    const std::vector<String>& UsedAlphabetUnicode() const { return FUsedAlphabetUnicode; }

    // The font file: the face's file bytes subset to the used glyphs, or the whole file when
    // subsetting fails.
    std::string GetFontFile() const;

    // Writes the font's objects; the Type0 dictionary goes under Reference. `security` may be
    // null.
    void WriteObjects(PdfObjectWriter& pdf,
                      bool embed,
                      bool compressed,
                      const PdfSecurity* security) const;

private:
    TvlxFont FSourceFont;
    const FontFace& FFace;
    OutlineMetrics FMetrics;
    std::string FName;
    std::string FFontName;
    std::vector<uint16_t> FUsedAlphabet;
    std::vector<int> FWidths;
    std::vector<String> FUsedAlphabetUnicode;
    std::vector<bool> FGlyphUsed; // by glyph id: in FUsedAlphabet (sized on first use)
};

// The distinct cluster offsets of a shaped line, ascending: where each glyph's characters end.
std::vector<uint32_t> ClusterStarts(std::span<const ShapedGlyph> glyphs);

} // namespace vl
