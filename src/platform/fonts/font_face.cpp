// One font face over FreeType (metrics, names) and HarfBuzz (character map, advances). Both read
// the same in-memory copy of the font file, which the PDF writer later embeds.
#include "platform/fonts/font_face.h"

#include "base/exception.h"
#include "base/whole_number.h"
#include "platform/fonts/font_lookup.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_MODULE_H
#include FT_TRUETYPE_TABLES_H
#include <cmath>
#include <hb.h>
#include <new>

namespace vl {

namespace {

// FreeType may give no name; null becomes an empty string instead of a failure.
String FromAscii(const char* text)
{
    return text ? FromUtf8(text) : String();
}

} // namespace

FontLibrary::FontLibrary()
{
    FT_Library library = nullptr;
    const FT_Error error = FT_Init_FreeType(&library);
    // Out-of-memory is reported as std::bad_alloc, like other allocation failures; any other error
    // as a plain Exception.
    if (error == FT_Err_Out_Of_Memory) throw std::bad_alloc();
    if (error != 0) throw Exception("The font library cannot be initialised");
    FHandle = library;
}

FontLibrary::~FontLibrary()
{
    FT_Done_FreeType(static_cast<FT_Library>(FHandle));
}

// The destructor frees the HarfBuzz font before its face and the face before its blob, the reverse
// of how each was built from the one before.
struct FontFace::Handles
{
    FT_Face Face = nullptr;
    hb_blob_t* Blob = nullptr;
    hb_face_t* HbFace = nullptr;
    hb_font_t* HbFont = nullptr;

    ~Handles()
    {
        if (HbFont) hb_font_destroy(HbFont);
        if (HbFace) hb_face_destroy(HbFace);
        if (Blob) hb_blob_destroy(Blob);
        if (Face) FT_Done_Face(Face);
    }
};

FontFace::FontFace(const FontLibrary& library,
                   std::string fileBytes,
                   int faceIndex,
                   std::string path)
    : FBytes(std::move(fileBytes))
    , FFaceIndex(faceIndex)
    , FPath(std::move(path))
    , FHandles(std::make_unique<Handles>())
{
    // The bytes are read from the member FBytes, not from the moved-from argument; neither
    // FreeType nor the HarfBuzz blob (read-only mode) copies them, so FBytes must outlive
    // FHandles.
    auto* data = reinterpret_cast<const FT_Byte*>(FBytes.data());
    const FT_Error error = FT_New_Memory_Face(static_cast<FT_Library>(library.Handle()),
                                              data,
                                              static_cast<FT_Long>(FBytes.size()),
                                              faceIndex,
                                              &FHandles->Face);
    if (error == FT_Err_Out_Of_Memory) throw std::bad_alloc();
    // FHandles is already a fully constructed member, so when the constructor throws here or
    // below, Handles' destructor frees whatever was created.
    if (error != 0) throw Exception("The font file " + FPath + " cannot be read");
    // HarfBuzz answers a failed allocation with its empty objects, which would shape every text
    // to nothing.
    FHandles->Blob = hb_blob_create(FBytes.data(),
                                    static_cast<unsigned>(FBytes.size()),
                                    HB_MEMORY_MODE_READONLY,
                                    nullptr,
                                    nullptr);
    FHandles->HbFace = hb_face_create(FHandles->Blob, static_cast<unsigned>(faceIndex));
    FHandles->HbFont = hb_font_create(FHandles->HbFace);
    if (FHandles->Blob == hb_blob_get_empty() || FHandles->HbFace == hb_face_get_empty() ||
        FHandles->HbFont == hb_font_get_empty())
        throw std::bad_alloc();
    FUnitsPerEm = static_cast<int>(hb_face_get_upem(FHandles->HbFace));
    // A face reporting zero or fewer units per em gets 1000, so Scale never divides by zero.
    if (FUnitsPerEm <= 0) FUnitsPerEm = 1000;
    // With the scale equal to units per em, HarfBuzz returns advances in font units, which Scale
    // then converts.
    hb_font_set_scale(FHandles->HbFont, FUnitsPerEm, FUnitsPerEm);

    hb_blob_t* glyf = hb_face_reference_table(FHandles->HbFace, HB_TAG('g', 'l', 'y', 'f'));
    // True only when FreeType calls the face scalable and it has a non-empty glyf table; a face
    // without glyf gets false.
    FHasOutlines = FT_IS_SCALABLE(FHandles->Face) && hb_blob_get_length(glyf) > 0;
    hb_blob_destroy(glyf);
}

FontFace::~FontFace() = default;

String FontFace::FamilyName() const
{
    return FromAscii(FHandles->Face->family_name);
}
String FontFace::StyleName() const
{
    return FromAscii(FHandles->Face->style_name);
}
String FontFace::PostScriptName() const
{
    return FromAscii(FT_Get_Postscript_Name(FHandles->Face));
}
bool FontFace::IsBold() const
{
    return (FHandles->Face->style_flags & FT_STYLE_FLAG_BOLD) != 0;
}
bool FontFace::IsItalic() const
{
    return (FHandles->Face->style_flags & FT_STYLE_FLAG_ITALIC) != 0;
}

std::span<const uint8_t> FontFace::FileBytes() const
{
    return {reinterpret_cast<const uint8_t*>(FBytes.data()), FBytes.size()};
}

bool FontFace::IsCollection() const
{
    // A TrueType collection file begins with the tag "ttcf".
    return FBytes.size() >= 4 && FBytes.compare(0, 4, "ttcf") == 0;
}

int FontFace::Scale(int units, int emPx) const
{
    // With 2048 units per em, 1000 units at 12 px give 5.859, rounded to 6; results beyond int
    // saturate.
    return RoundToInt<int>(double(units) * emPx / FUnitsPerEm, OutOfRange::Saturate);
}

OutlineMetrics FontFace::Metrics(int emPx) const
{
    FT_Face face = FHandles->Face;
    auto* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
    auto* post = static_cast<TT_Postscript*>(FT_Get_Sfnt_Table(face, FT_SFNT_POST));
    auto* hhea = static_cast<TT_HoriHeader*>(FT_Get_Sfnt_Table(face, FT_SFNT_HHEA));
    auto s = [&](long units) { return Scale(static_cast<int>(units), emPx); };

    OutlineMetrics m;
    m.EmHeight = emPx;
    // OS/2 version 0xFFFF is treated as no OS/2 table; the Windows ascent and descent are used
    // only when they sum above zero, else the face's ascender and descender.
    if (os2 && os2->version != 0xFFFF && os2->usWinAscent + os2->usWinDescent > 0) {
        m.CellAscent = s(os2->usWinAscent);
        m.CellDescent = s(os2->usWinDescent);
    } else {
        m.CellAscent = s(face->ascender);
        m.CellDescent = s(-face->descender);
    }
    m.CellHeight = m.CellAscent + m.CellDescent;
    // With 2048 units per em at 16 px, win ascent 1854 and descent 434 scale to 14 and 3, a cell
    // of 17 and internal leading 1.
    m.InternalLeading = m.CellHeight - emPx;
    m.MaximumWidth = s(hhea ? hhea->advance_Width_Max : face->max_advance_width);
    m.Ascent = s(face->ascender);
    m.Descent = s(face->descender);
    if (os2 && os2->version != 0xFFFF) {
        m.AverageWidth = s(os2->xAvgCharWidth);
        m.Weight = os2->usWeightClass;
        if (os2->version >= 2 && os2->usDefaultChar != 0) m.DefaultChar = os2->usDefaultChar;
        // The typographic values replace the face's ascender and descender; Descent keeps its sign
        // (negative below the baseline), unlike CellDescent.
        m.Ascent = s(os2->sTypoAscender);
        m.Descent = s(os2->sTypoDescender);
        m.StrikeoutPosition = s(os2->yStrikeoutPosition);
        // Thickness is at least one pixel even when the font's size scales to zero.
        m.StrikeoutThickness = std::max(1, s(os2->yStrikeoutSize));
    } else {
        // Without a usable OS/2 table, the average width is half the maximum width and the
        // strikeout sits at a third of the ascender; weight and strikeout thickness keep their
        // defaults.
        m.AverageWidth = m.MaximumWidth / 2;
        m.StrikeoutPosition = s(face->ascender) / 3;
    }
    if (post) {
        // italicAngle is 16.16 fixed point and the result is in tenths of a degree: -12 degrees
        // (-786432) becomes -120.
        m.ItalicAngle = RoundToInt<int>(post->italicAngle / 65536.0 * 10, OutOfRange::Saturate);
        m.UnderlinePosition = s(post->underlinePosition);
        m.UnderlineThickness = std::max(1, s(post->underlineThickness));
    }
    m.BBoxLeft = s(face->bbox.xMin);
    m.BBoxBottom = s(face->bbox.yMin);
    m.BBoxRight = s(face->bbox.xMax);
    m.BBoxTop = s(face->bbox.yMax);
    return m;
}

uint32_t FontFace::GlyphIndex(char32_t cp) const
{
    // Code points above the BMP are looked up on every call; BMP ones are cached in 256-entry
    // pages keyed by the high byte.
    if (cp > 0xFFFF) return LookUpGlyph(cp);
    std::unique_ptr<GlyphPage>& page = FGlyphPages[cp >> 8];
    if (!page) {
        page = std::make_unique<GlyphPage>();
        // For U+0416 the page is 0x04 and all of U+0400..U+04FF are looked up at once.
        const char32_t first = cp & 0xFF00;
        for (char32_t i = 0; i < 256; ++i)
            (*page)[i] = static_cast<uint16_t>(LookUpGlyph(first + i)); // sfnt glyph ids are 16-bit
    }
    return (*page)[cp & 0xFF];
}

uint32_t FontFace::LookUpGlyph(char32_t cp) const
{
    hb_codepoint_t glyph = 0;
    // 0, the missing glyph, is returned when the font has no glyph for the code point.
    if (!hb_font_get_nominal_glyph(FHandles->HbFont, cp, &glyph)) return 0;
    return glyph;
}

int FontFace::GlyphAdvanceUnits(uint32_t glyph) const
{
    return static_cast<int>(hb_font_get_glyph_h_advance(FHandles->HbFont, glyph));
}

int FontFace::CharAdvance(char32_t cp, int emPx) const
{
    const uint32_t glyph = GlyphIndex(cp);
    if (glyph == 0) {
        // Measured as it will print: in the face that stands in for this one.
        const FontFace& other = FallbackFace(*this, cp);
        // FallbackFace can return this face itself; then the missing glyph's own advance is
        // measured here instead of recursing.
        if (&other != this) return other.CharAdvance(cp, emPx);
    }
    return Scale(GlyphAdvanceUnits(glyph), emPx);
}

AdvanceTable& FontFace::Advances(int emPx) const
{
    // Consecutive calls at the same size skip the map lookup; FLastTable points at a table owned
    // by FAdvanceTables.
    if (FLastTable && FLastTable->EmPx() == emPx) return *FLastTable;
    auto& slot = FAdvanceTables[emPx];
    if (!slot) slot = std::make_unique<AdvanceTable>(*this, emPx);
    FLastTable = slot.get();
    return *slot;
}

void FontFace::CharAdvances(StringView text, int emPx, std::span<int> out) const
{
    // One entry per UTF-16 unit, so `out` lines up with the text's indices.
    Expects(out.size() >= text.size(), "advance buffer as long as the text");
    AdvanceTable& table = Advances(emPx);
    for (size_t i = 0; i < text.size(); ++i) {
        char16_t c = text[i];
        bool pair = c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
                    text[i + 1] <= 0xDFFF;
        if (!pair) {
            out[i] = table.Get(c);
            continue;
        }
        // For U+1F600 (D83D DE00): 0x3D shifted by 10 is 0xF400, plus 0x200 and 0x10000 gives
        // 0x1F600.
        char32_t cp = 0x10000 + ((char32_t(c) - 0xD800) << 10) + (text[i + 1] - 0xDC00);
        out[i] = CharAdvance(cp, emPx);
        // The low surrogate gets 0, so the pair's width is counted once when the entries are
        // summed.
        out[++i] = 0;
    }
}

void* FontFace::ShapingFont() const
{
    return FHandles->HbFont;
}

AdvanceTable::AdvanceTable(const FontFace& face, int emPx)
    : FFace(face)
    , FEmPx(emPx)
{}

// Measures the whole 256-entry page holding `c` in one go, stores it under the high byte and
// returns the advance for `c` itself.
int AdvanceTable::FillPage(char16_t c)
{
    auto page = std::make_unique<std::array<int32_t, 256>>();
    char32_t base = char32_t(c) & 0xFF00;
    for (char32_t i = 0; i < 256; ++i) {
        char32_t cp = base + i;
        // A lone surrogate has no glyph of its own: it measures as the missing glyph.
        (*page)[i] = FFace.CharAdvance(cp >= 0xD800 && cp <= 0xDFFF ? 0xFFFF : cp, FEmPx);
    }
    int result = (*page)[c & 0xFF];
    FPages[c >> 8] = std::move(page);
    return result;
}

} // namespace vl
