// Document fonts: shaping text into glyph codes, recording the glyphs used, and writing each
// font's objects at the end of the document.
#include "pdf/pdf_fonts.h"

#include "base/whole_number.h"
#include "pdf/pdf_streams.h"
#include "pdf/ttf_subset.h"
#include "platform/fonts/font_lookup.h"
#include "platform/fonts/text_shaper.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace vl {

namespace {

// One PDF font serves every style of these faces. The match in IsSimulatedFace is exact and
// case-sensitive.
constexpr std::array<StringView, 5> SimulatedFaces{
    u"\uFF2D\uFF33 \u30B4\u30B7\u30C3\u30AF",       // MS Gothic
    u"\uFF2D\uFF33 \uFF30\u30B4\u30B7\u30C3\u30AF", // MS PGothic
    u"\uFF2D\uFF33 \u660E\u671D",                   // MS Mincho
    u"\uFF2D\uFF33 \uFF30\u660E\u671D",             // MS PMincho
    u"MS UI Gothic",
};

constexpr char HexDigits[] = "0123456789ABCDEF";

// Style bits passed to the face lookup. A simulated face is always looked up in its regular style,
// since its bold and italic are drawn in the page content rather than taken from a styled face.
uint8_t LookupStyle(const TvlxFont& font)
{
    if (IsSimulatedFace(font.Name())) return 0;
    uint8_t style = 0;
    if (font.Style().Contains(TFontStyle::fsBold)) style |= fsBold;
    if (font.Style().Contains(TFontStyle::fsItalic)) style |= fsItalic;
    return style;
}

} // namespace

// A linear search over the five names, comparing whole strings.
bool IsSimulatedFace(StringView faceName)
{
    for (StringView face : SimulatedFaces)
        if (face == faceName) return true;
    return false;
}

std::string PdfFontName(StringView faceName, bool bold, bool italic)
{
    // The name is written as UTF-8 bytes; the escaping below makes every byte of 128 or more,
    // every control character and every PDF delimiter a "#XX" code, and drops NUL.
    std::string text = ToUtf8(faceName);
    // Only faces that are not simulated carry a style suffix. For a simulated face, one name
    // serves all of its styles.
    if (!IsSimulatedFace(faceName)) {
        if (bold && italic)
            text += ",BoldItalic";
        else if (bold)
            text += ",Bold";
        else if (italic)
            text += ",Italic";
    }
    std::string out;
    out.reserve(text.size());
    for (unsigned char c : text) {
        switch (c) {
        case 0:
            // No PDF name may hold a NUL, not even as "#00".
            continue;
        case ' ':
        case '(':
        case ')':
        case '%':
        case '<':
        case '>':
        case '[':
        case ']':
        case '{':
        case '}':
        case '/':
        case '#':
            break;
        default:
            // Printable ASCII other than the delimiters above passes through unchanged. Space,
            // control bytes and UTF-8 bytes of 128 or more fall through to the escape, so "Face
            // Name" becomes "Face#20Name".
            if (c < 128 && c > 32) {
                out += char(c);
                continue;
            }
        }
        // Two upper-case digits, high nibble first: byte 0xC3 is written "#C3".
        out += '#';
        out += HexDigits[c >> 4];
        out += HexDigits[c & 0xF];
    }
    return out;
}

// The initialisers rely on the declaration order. FFace must be set before FMetrics reads it, and
// FSourceFont before FFontName, which calls Bold() and Italic() on it.
TvlxPDFFont::TvlxPDFFont(const TvlxFont& font, size_t index)
    : FSourceFont(font)
    , FFace(FindFontFace(font.Name(), LookupStyle(font)))
    , FMetrics(FFace.Metrics(PdfFontEm))
    , FName("/F" + IntText(int64_t(index)))
    , FFontName(PdfFontName(font.Name(), Bold(), Italic()))
{
    FSourceFont.SetListener(nullptr);
}

// Here the face is given rather than looked up. The PDF font name still comes from `font`'s name
// and style.
TvlxPDFFont::TvlxPDFFont(const TvlxFont& font, const FontFace& face, size_t index)
    : FSourceFont(font)
    , FFace(face)
    , FMetrics(FFace.Metrics(PdfFontEm))
    , FName("/F" + IntText(int64_t(index)))
    , FFontName(PdfFontName(font.Name(), Bold(), Italic()))
{
    FSourceFont.SetListener(nullptr);
}

// Reads the copied source font, so a simulated face still reports bold even though its PDF name
// has no suffix.
bool TvlxPDFFont::Bold() const
{
    return FSourceFont.Style().Contains(TFontStyle::fsBold);
}

bool TvlxPDFFont::Italic() const
{
    return FSourceFont.Style().Contains(TFontStyle::fsItalic);
}

// The face is shaped left to right at an em of 1000 and the advances are summed. The total is
// therefore in thousandths of the font size.
int TvlxPDFFont::AdvanceWidth(StringView text) const
{
    int width = 0;
    for (const ShapedGlyph& g : ShapeLine(FFace, PdfFontEm, text, false))
        width += g.Advance;
    return width;
}

// The line is shaped in one face, so the same glyphs serve as both the recorded part and the whole
// line for the cluster lookup.
std::string TvlxPDFFont::RemapString(StringView text, bool rightToLeft)
{
    const std::vector<ShapedGlyph> glyphs = ShapeLine(FFace, PdfFontEm, text, rightToLeft);
    std::string codes;
    RecordGlyphs(glyphs, text, glyphs, codes);
    return codes;
}

void TvlxPDFFont::RecordGlyphs(std::span<const ShapedGlyph> glyphs,
                               StringView text,
                               std::span<const ShapedGlyph> lineGlyphs,
                               std::string& out)
{
    // A glyph stands for the characters of its cluster: from its cluster offset to the next
    // cluster offset of the line. Ligatures thus map to all their characters and a surrogate
    // pair to its code point; further glyphs of one cluster (marks shaped apart) take the
    // face's default character, so the text is not repeated.
    out.resize(glyphs.size() * 4);
    // Each glyph takes exactly four characters of `out`. `code` walks the buffer, which was sized
    // up front.
    char* code = out.data();
    std::vector<uint32_t> starts; // of the whole line, made when a first new glyph needs them
    // This sentinel makes the first glyph always count as the first of its cluster.
    uint32_t previousCluster = UINT32_MAX;
    // One flag per possible 16-bit glyph id, 65536 in all, allocated on the font's first
    // recording.
    if (FGlyphUsed.empty()) FGlyphUsed.resize(size_t(UINT16_MAX) + 1);
    for (const ShapedGlyph& g : glyphs) {
        // Codes are two bytes (Identity-H); TrueType faces have at most 65535 glyphs.
        const uint16_t glyph = uint16_t(g.Glyph);
        // For a base letter and a separately shaped mark both at cluster 5, only the letter is
        // first of its cluster. The mark, if new, is mapped to the default character.
        const bool firstOfCluster = g.Cluster != previousCluster;
        previousCluster = g.Cluster;
        // Only a glyph's first sighting appends to the three lists. This keeps them parallel and
        // free of duplicates, and the first advance seen is the one kept.
        if (!FGlyphUsed[glyph]) {
            FGlyphUsed[glyph] = true;
            FUsedAlphabet.push_back(glyph);
            FWidths.push_back(g.Advance);
            // Sorting the cluster offsets is done at most once per call, and only when some glyph
            // is new. Lines whose glyphs are all known skip it.
            if (starts.empty()) starts = ClusterStarts(lineGlyphs);
            // The end of a cluster is the next larger start, or the end of the text. For starts
            // [0,2,3], a glyph at cluster 0 covers characters 0 to 2. This works in visual as well
            // as logical order.
            const auto next = std::upper_bound(starts.begin(), starts.end(), g.Cluster);
            const size_t end = next == starts.end() ? text.size() : *next;
            // .notdef (glyph 0) is the box of every character the face lacks; mapping it to
            // the first such character would make every box extract as that one.
            if (glyph == 0)
                FUsedAlphabetUnicode.emplace_back();
            else if (firstOfCluster && g.Cluster < end && end <= text.size())
                FUsedAlphabetUnicode.emplace_back(text.substr(g.Cluster, end - g.Cluster));
            else
                FUsedAlphabetUnicode.emplace_back(1, FMetrics.DefaultChar);
        }
        // Glyph 0x1A3 becomes "01A3".
        WriteHex4(code, glyph);
        code += 4;
    }
}

// Right-to-left clusters arriving as [4,2,2,0] come out as [0,2,4].
std::vector<uint32_t> ClusterStarts(std::span<const ShapedGlyph> glyphs)
{
    std::vector<uint32_t> starts;
    starts.reserve(glyphs.size());
    for (const ShapedGlyph& g : glyphs)
        starts.push_back(g.Cluster);
    std::sort(starts.begin(), starts.end());
    starts.erase(std::unique(starts.begin(), starts.end()), starts.end());
    return starts;
}

// A face with no file bytes gives an empty font file.
std::string TvlxPDFFont::GetFontFile() const
{
    const std::span<const uint8_t> bytes = FFace.FileBytes();
    const std::string_view file(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    if (file.empty()) return {};
    // The used glyphs go in first-use order, with the face's index within its file.
    return SubsetOrWholeFont(file,
                             WantedFaceName(FSourceFont.Name(), Bold(), Italic()),
                             uint32_t(FFace.FaceIndex()),
                             FUsedAlphabet);
}

void TvlxPDFFont::WriteObjects(PdfObjectWriter& pdf,
                               bool embed,
                               bool compressed,
                               const PdfSecurity* security) const
{
    // The number stays 0 without embedding, and /FontFile2 is then left out. Each object here is
    // written before the one that refers to it, so every reference is known when emitted.
    uint32_t fileNumber = 0;
    if (embed) {
        fileNumber = pdf.ReserveObject();
        WritePdfStream(
            pdf, fileNumber, GetFontFile(), PdfStreamKind::FontFile, compressed, security);
    }

    const OutlineMetrics& m = FMetrics;
    const uint32_t descriptor = pdf.BeginNewObject();
    pdf.EmitLine("<<");
    pdf.EmitLine("/Type /FontDescriptor");
    pdf.EmitLine("/FontName /" + FFontName);
    pdf.EmitLine("/FontFamily /" + FFontName);
    pdf.EmitLine("/Flags 32");
    pdf.EmitLine("/FontBBox [" + IntText(m.BBoxLeft) + " " + IntText(m.BBoxBottom) + " " +
                 IntText(m.BBoxRight) + " " + IntText(m.BBoxTop) + " ]");
    pdf.EmitLine("/ItalicAngle " + IntText(m.ItalicAngle / 10));
    pdf.EmitLine("/Ascent " + IntText(m.Ascent));
    pdf.EmitLine("/Descent " + IntText(m.Descent));
    pdf.EmitLine("/Leading " + IntText(m.InternalLeading));
    pdf.EmitLine("/CapHeight " + IntText(m.CellHeight));
    // StemV is derived from the weight. For weight 400: 400/65 = 6.15, squared 37.9, rounded to
    // 38, plus 50 gives 88. For weight 700 it gives 166.
    const double stem = double(m.Weight) / 65;
    pdf.EmitLine("/StemV " + IntText(RoundToInt<int64_t>(stem * stem, OutOfRange::Saturate) + 50));
    pdf.EmitLine("/AvgWidth " + IntText(m.AverageWidth));
    pdf.EmitLine("/MxWidth " + IntText(m.MaximumWidth));
    // Glyphs missing from /W are given the average width.
    pdf.EmitLine("/MissingWidth " + IntText(m.AverageWidth));
    if (embed) pdf.EmitLine("/FontFile2 " + ObjectRef(fileNumber));
    pdf.EmitLine(">>");
    pdf.EmitLine("endobj");

    // .notdef (an empty text) stands for no character and gets no entry.
    const auto mapped = std::count_if(FUsedAlphabetUnicode.begin(),
                                      FUsedAlphabetUnicode.end(),
                                      [](const String& u) { return !u.empty(); });
    // Commas are turned into plus signs for the CMap name, so "Face,Bold" becomes "Face+Bold".
    std::string cmapName = FFontName;
    for (char& c : cmapName)
        if (c == ',') c = '+';
    std::string cmap = "/CIDInit /ProcSet findresource begin\r\n"
                       "12 dict begin\r\n"
                       "begincmap\r\n"
                       "/CIDSystemInfo\r\n"
                       "<< /Registry (Adobe)\r\n"
                       "/Ordering (UCS)\r\n"
                       "/Ordering (Identity)\r\n"
                       "/Supplement 0\r\n"
                       ">> def\r\n"
                       "/CMapName /" +
                       cmapName +
                       " def\r\n"
                       "/CMapType 2 def\r\n"
                       "1 begincodespacerange\r\n"
                       "<0000> <FFFF>\r\n"
                       "endcodespacerange\r\n" +
                       IntText(int64_t(mapped)) + " beginbfchar\r\n";
    // Each entry maps a glyph code to every UTF-16 unit of its text. A glyph 0x0102 standing for
    // "fi" is written "<0102> <00660069>".
    for (size_t i = 0; i < FUsedAlphabet.size(); ++i) {
        if (FUsedAlphabetUnicode[i].empty()) continue;
        cmap += '<';
        AppendHex4(cmap, FUsedAlphabet[i]);
        cmap += "> <";
        for (char16_t unit : FUsedAlphabetUnicode[i])
            AppendHex4(cmap, unit);
        cmap += ">\r\n";
    }
    cmap += "endbfchar\r\n"
            "endcmap\r\n"
            "CMapName currentdict /CMap defineresource pop\r\n"
            "end\r\n"
            "end\r\n";
    // The number is reserved first because the stream writer emits the object under a given
    // number.
    const uint32_t toUnicode = pdf.ReserveObject();
    WritePdfStream(
        pdf, toUnicode, std::move(cmap), PdfStreamKind::TextMapping, compressed, security);

    const uint32_t systemInfo = pdf.BeginNewObject();
    pdf.EmitLine("<<");
    pdf.EmitLine("/Registry (Adobe) /Ordering (Identity) /Supplement 0");
    pdf.EmitLine(">>");
    pdf.EmitLine("endobj");

    const uint32_t cidFont = pdf.BeginNewObject();
    pdf.EmitLine("<<");
    pdf.EmitLine("/Type /Font");
    pdf.EmitLine("/Subtype /CIDFontType2");
    pdf.EmitLine("/BaseFont /" + FFontName);
    pdf.EmitLine("/CIDSystemInfo " + ObjectRef(systemInfo));
    pdf.EmitLine("/FontDescriptor " + ObjectRef(descriptor));
    // One "glyph [width]" pair per used glyph, in first-use order, as in "/W [ 36 [556] 72 [278]
    // ]".
    std::string widths = "/W [ ";
    for (size_t i = 0; i < FUsedAlphabet.size(); ++i) {
        AppendInt(widths, FUsedAlphabet[i]);
        widths += " [";
        AppendInt(widths, FWidths[i]);
        widths += "] ";
    }
    widths += "]";
    pdf.EmitLine(widths);
    pdf.EmitLine(">>");
    pdf.EmitLine("endobj");

    // Reference must already be reserved by a page; BeginObject rejects 0 or any number beyond the
    // objects written. The Type0 dictionary therefore lands under that earlier number, after its
    // descendants.
    pdf.BeginObject(Reference);
    pdf.EmitLine("<<");
    pdf.EmitLine("/Type /Font");
    pdf.EmitLine("/Subtype /Type0");
    pdf.EmitLine("/BaseFont /" + FFontName);
    pdf.EmitLine("/Encoding /Identity-H");
    pdf.EmitLine("/DescendantFonts [" + ObjectRef(cidFont) + "]");
    pdf.EmitLine("/ToUnicode " + ObjectRef(toUnicode));
    pdf.EmitLine(">>");
    pdf.EmitLine("endobj");
}

} // namespace vl
