// HarfBuzz shaping of bidi runs, with the per-text cache that makes repeated cell texts cheap.
#include "platform/fonts/text_shaper.h"

#include "base/exception.h"
#include "base/limits.h"
#include "platform/fonts/bidi.h"
#include "platform/fonts/font_lookup.h"
#include "platform/fonts/plain_glyphs.h"

#include <algorithm>
#include <cmath>
#include <hb.h>
#include <memory>
#include <new>
#include <span>
#include <unordered_map>

namespace vl {

namespace {

struct CacheKey
{
    const FontFace* Face;
    bool RightToLeft;
    String Text;
    bool operator==(const CacheKey&) const = default;
};

struct CacheKeyHash
{
    size_t operator()(const CacheKey& key) const
    {
        size_t h = std::hash<String>()(key.Text);
        h ^= std::hash<const void*>()(key.Face) + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2);
        return h * 2 + (key.RightToLeft ? 1 : 0);
    }
};

using ShapeCache = std::unordered_map<CacheKey, std::vector<ShapedGlyph>, CacheKeyHash>;

ShapeCache& Cache()
{
    static ShapeCache cache;
    return cache;
}

// Kerning stays off: text is measured with each glyph's own advance, and a document font records
// one width per glyph, so a pair's kerned advance would narrow the glyph wherever else it
// appears. Joining, ligatures and mark positioning stay on.
constexpr hb_tag_t KerningFeature = HB_TAG('k', 'e', 'r', 'n');

// The features HarfBuzz applies to a left-to-right line of Latin or common characters (its
// default shaper), less kerning; fractions only start at a fraction slash, which no plain line
// holds. A HarfBuzz that applies more would show in the shaper's test, which compares the plain
// path with the full one on the installed faces.
constexpr hb_tag_t LeftToRightLatinFeatures[] = {HB_TAG('r', 'v', 'r', 'n'),
                                                 HB_TAG('l', 't', 'r', 'a'),
                                                 HB_TAG('l', 't', 'r', 'm'),
                                                 HB_TAG('r', 'a', 'n', 'd'),
                                                 HB_TAG('t', 'r', 'a', 'k'),
                                                 HB_TAG('a', 'b', 'v', 'm'),
                                                 HB_TAG('b', 'l', 'w', 'm'),
                                                 HB_TAG('c', 'c', 'm', 'p'),
                                                 HB_TAG('l', 'o', 'c', 'l'),
                                                 HB_TAG('m', 'a', 'r', 'k'),
                                                 HB_TAG('m', 'k', 'm', 'k'),
                                                 HB_TAG('r', 'l', 'i', 'g'),
                                                 HB_TAG('c', 'a', 'l', 't'),
                                                 HB_TAG('c', 'l', 'i', 'g'),
                                                 HB_TAG('c', 'u', 'r', 's'),
                                                 HB_TAG('d', 'i', 's', 't'),
                                                 HB_TAG('l', 'i', 'g', 'a'),
                                                 HB_TAG('r', 'c', 'l', 't')};

const PlainGlyphs& PlainGlyphsOf(const FontFace& face)
{
    static std::unordered_map<const FontFace*, std::unique_ptr<PlainGlyphs>> known;
    static const FontFace* lastFace = nullptr;
    static const PlainGlyphs* last = nullptr;
    if (&face != lastFace) {
        auto& plain = known[&face];
        if (!plain) plain = std::make_unique<PlainGlyphs>(face, LeftToRightLatinFeatures);
        lastFace = &face;
        last = plain.get();
    }
    return *last;
}

// Characters that shape one to one onto their nominal glyphs when the face has no rule for
// those glyphs: Basic Latin, Latin-1 and Latin Extended-A and -B, which hold no mark, no
// character of right-to-left scripts, and, past the controls, only the soft hyphen among the
// characters shaping hides.
bool IsPlainCharacter(char16_t c)
{
    return (c >= 0x20 && c <= 0x7E) || (c >= 0xA0 && c <= 0x24F && c != 0xAD);
}

// Shapes a left-to-right line of plain characters whose glyphs no rule of `face` applies to, as
// HarfBuzz would (a glyph per character, nominal glyph and advance, no offsets), without running
// it; false, with `out` left to the caller to clear, for any other line.
bool ShapePlainLine(const FontFace& face, int emPx, StringView text, std::vector<ShapedGlyph>& out)
{
    const PlainGlyphs& plain = PlainGlyphsOf(face);
    AdvanceTable& advances = face.Advances(emPx);
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        if (!IsPlainCharacter(c)) return false;
        const uint32_t glyph = face.GlyphIndex(c);
        if (!plain.Contains(glyph)) return false;
        out.push_back({glyph, advances.Get(c), 0, 0, uint32_t(i), &face});
    }
    return true;
}

struct BufferDeleter
{
    void operator()(hb_buffer_t* b) const { hb_buffer_destroy(b); }
};

hb_buffer_t* SharedBuffer()
{
    static std::unique_ptr<hb_buffer_t, BufferDeleter> buffer(hb_buffer_create());
    return buffer.get();
}

char32_t CodePointAt(StringView text, size_t i, size_t& units)
{
    char16_t c = text[i];
    units = 1;
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
        text[i + 1] <= 0xDFFF) {
        units = 2;
        return 0x10000 + ((char32_t(c) - 0xD800) << 10) + (text[i + 1] - 0xDC00);
    }
    return c;
}

struct ScriptSegment
{
    int32_t Start, Length;
    hb_script_t Script;
    const FontFace* Face;
};

bool IsNeutral(hb_script_t script)
{
    return script == HB_SCRIPT_COMMON || script == HB_SCRIPT_INHERITED ||
           script == HB_SCRIPT_UNKNOWN;
}

// The face of every UTF-16 unit of `text` (both units of a pair get the same). A neutral
// character keeps the face before it when that face has it, so "שלום, עולם" or a CJK sentence
// with its punctuation stays one run of one face.
std::vector<const FontFace*> FacesOf(const FontFace& face, StringView text)
{
    std::vector<const FontFace*> faces(text.size(), &face);
    hb_unicode_funcs_t* funcs = hb_unicode_funcs_get_default();
    const FontFace* previous = &face;
    for (size_t i = 0; i < text.size();) {
        size_t units = 1;
        const char32_t cp = CodePointAt(text, i, units);
        const FontFace* chosen = &FallbackFace(face, cp);
        if (previous != chosen && IsNeutral(hb_unicode_script(funcs, cp)) &&
            previous->GlyphIndex(cp) != 0)
            chosen = previous;
        for (size_t k = 0; k < units; ++k)
            faces[i + k] = chosen;
        previous = chosen;
        i += units;
    }
    return faces;
}

// Splits a run where the script or the face changes; common and inherited characters (blanks,
// digits, punctuation, marks) join the script segment around them.
std::vector<ScriptSegment>
SplitRun(StringView text, const BidiRun& run, std::span<const FontFace* const> faces)
{
    std::vector<ScriptSegment> segments;
    hb_unicode_funcs_t* funcs = hb_unicode_funcs_get_default();
    hb_script_t current = HB_SCRIPT_COMMON;
    int32_t start = run.Start;
    const FontFace* face = faces[size_t(run.Start)];
    for (size_t i = size_t(run.Start); i < size_t(run.Start + run.Length);) {
        size_t units = 1;
        hb_script_t script = hb_unicode_script(funcs, CodePointAt(text, i, units));
        const bool scriptChanges = !IsNeutral(script) && script != current;
        if ((scriptChanges && current != HB_SCRIPT_COMMON) || faces[i] != face) {
            if (int32_t(i) > start) segments.push_back({start, int32_t(i) - start, current, face});
            start = int32_t(i);
            face = faces[i];
        }
        if (scriptChanges) current = script;
        i += units;
    }
    segments.push_back({start, run.Start + run.Length - start, current, face});
    return segments;
}

void ShapeSegment(StringView text,
                  const ScriptSegment& segment,
                  bool rightToLeft,
                  std::vector<ShapedGlyph>& out)
{
    hb_buffer_t* buffer = SharedBuffer();
    hb_buffer_clear_contents(buffer);
    hb_buffer_add_utf16(buffer,
                        reinterpret_cast<const uint16_t*>(text.data()),
                        static_cast<int>(text.size()),
                        static_cast<unsigned>(segment.Start),
                        segment.Length);
    hb_buffer_set_direction(buffer, rightToLeft ? HB_DIRECTION_RTL : HB_DIRECTION_LTR);
    hb_buffer_set_script(buffer, segment.Script);
    hb_buffer_set_language(buffer, hb_language_get_default());
    static const hb_feature_t noKerning{
        KerningFeature, 0, HB_FEATURE_GLOBAL_START, HB_FEATURE_GLOBAL_END};
    hb_shape(static_cast<hb_font_t*>(segment.Face->ShapingFont()), buffer, &noKerning, 1);
    // A buffer that could not grow (or was never made) holds nothing: the text would vanish.
    if (!hb_buffer_allocation_successful(buffer)) throw std::bad_alloc();
    unsigned count = 0;
    hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buffer, &count);
    hb_glyph_position_t* pos = hb_buffer_get_glyph_positions(buffer, &count);
    for (unsigned g = 0; g < count; ++g)
        out.push_back({info[g].codepoint,
                       pos[g].x_advance,
                       pos[g].x_offset,
                       pos[g].y_offset,
                       info[g].cluster,
                       segment.Face});
}

std::vector<ShapedGlyph> ShapeUnits(const FontFace& face, StringView text, bool rightToLeft)
{
    std::vector<ShapedGlyph> glyphs;
    glyphs.reserve(text.size());
    const std::vector<const FontFace*> faces = FacesOf(face, text);
    for (const BidiRun& run : VisualRuns(text, rightToLeft)) {
        std::vector<ScriptSegment> segments = SplitRun(text, run, faces);
        if (run.RightToLeft) {
            for (auto it = segments.rbegin(); it != segments.rend(); ++it)
                ShapeSegment(text, *it, true, glyphs);
        } else {
            for (const ScriptSegment& segment : segments)
                ShapeSegment(text, segment, false, glyphs);
        }
    }
    return glyphs;
}

} // namespace

std::vector<ShapedGlyph>
ShapeLine(const FontFace& face, int emPx, StringView text, bool rightToLeft)
{
    std::vector<ShapedGlyph> result;
    ShapeLineInto(face, emPx, text, rightToLeft, result);
    return result;
}

void ShapeLineInto(const FontFace& face,
                   int emPx,
                   StringView text,
                   bool rightToLeft,
                   std::vector<ShapedGlyph>& out)
{
    out.clear();
    if (!rightToLeft && ShapePlainLine(face, emPx, text, out)) return;
    out.clear();

    ShapeCache& cache = Cache();
    CacheKey key{&face, rightToLeft, String(text)};
    auto it = cache.find(key);
    if (it == cache.end()) {
        if (cache.size() >= limits::ShapedLineCacheEntries) cache.clear();
        auto shaped = ShapeUnits(face, text, rightToLeft);
        it = cache.emplace(std::move(key), std::move(shaped)).first;
    }
    out = it->second;
    for (ShapedGlyph& g : out) {
        g.Advance = g.Face->Scale(g.Advance, emPx);
        g.XOffset = g.Face->Scale(g.XOffset, emPx);
        g.YOffset = g.Face->Scale(g.YOffset, emPx);
    }
}

bool NeedsShaping(StringView text)
{
    for (char16_t c : text) {
        if (c < 0x0300) continue;
        if (c <= 0x036F || (c >= 0x0590 && c <= 0x109F) || (c >= 0x1780 && c <= 0x17FF) ||
            (c >= 0xFB1D && c <= 0xFDFF) || (c >= 0xFE70 && c <= 0xFEFF))
            return true;
    }
    return false;
}

void ShapedCharAdvances(
    const FontFace& face, int emPx, StringView text, bool rightToLeft, std::span<int> out)
{
    Expects(out.size() >= text.size(), "advance buffer as long as the text");
    std::fill(out.begin(), out.begin() + text.size(), 0);
    for (const ShapedGlyph& g : ShapeLine(face, emPx, text, rightToLeft))
        if (g.Cluster < text.size()) out[g.Cluster] += g.Advance;
}

size_t ShapedLineCacheSize()
{
    return Cache().size();
}

} // namespace vl
