// Finding the glyphs no layout rule of a face applies to, from its GSUB, GPOS and GDEF tables.
#include "platform/fonts/plain_glyphs.h"

#include <algorithm>
#include <hb-ot.h>
#include <hb.h>
#include <memory>
#include <new>

namespace vl {

namespace {

struct SetDeleter
{
    void operator()(hb_set_t* s) const { hb_set_destroy(s); }
};
using Set = std::unique_ptr<hb_set_t, SetDeleter>;

Set NewSet()
{
    Set set(hb_set_create());
    if (!hb_set_allocation_successful(set.get())) throw std::bad_alloc();
    return set;
}

// One layout table's bytes, read big-endian; a read past the end gives 0, so a damaged table
// reads as one with fewer entries.
class TableBytes
{
public:
    TableBytes(hb_face_t* face, hb_tag_t tag)
        : FBlob(hb_face_reference_table(face, tag))
    {
        unsigned length = 0;
        FData = reinterpret_cast<const uint8_t*>(hb_blob_get_data(FBlob, &length));
        FSize = FData ? length : 0;
    }
    ~TableBytes() { hb_blob_destroy(FBlob); }
    TableBytes(const TableBytes&) = delete;
    TableBytes& operator=(const TableBytes&) = delete;

    bool Empty() const { return FSize == 0; }
    uint16_t U16(size_t at) const
    {
        return at + 2 <= FSize ? uint16_t(FData[at] << 8 | FData[at + 1]) : 0;
    }
    uint32_t U32(size_t at) const { return uint32_t(U16(at)) << 16 | U16(at + 2); }

private:
    hb_blob_t* FBlob;
    const uint8_t* FData = nullptr;
    size_t FSize = 0;
};

bool HasTable(hb_face_t* face, hb_tag_t tag)
{
    return !TableBytes(face, tag).Empty();
}

// A GSUB or GPOS table of a version whose layout this reader knows, without feature
// variations (which swap lookups by the variation axes).
bool IsPlainLayoutTable(const TableBytes& table)
{
    if (table.Empty()) return true;
    const uint16_t major = table.U16(0), minor = table.U16(2);
    return major == 1 && (minor == 0 || table.U32(10) == 0);
}

void AddCoverage(const TableBytes& table, size_t at, hb_set_t* out)
{
    const uint16_t format = table.U16(at), count = table.U16(at + 2);
    if (format == 1) {
        for (size_t i = 0; i < count; ++i)
            hb_set_add(out, table.U16(at + 4 + 2 * i));
    } else if (format == 2) {
        for (size_t i = 0; i < count; ++i) {
            const uint16_t first = table.U16(at + 4 + 6 * i), last = table.U16(at + 6 + 6 * i);
            if (first <= last) hb_set_add_range(out, first, last);
        }
    }
}

// When GPOS lookup `index` attaches marks (mark-to-base, -ligature or -mark, also inside
// extension subtables), adds the glyphs it moves, its marks, and returns true. Such a lookup
// also lists the bases it attaches to, but it applies only where a mark stands, and a base keeps
// its place. Any other lookup returns false.
bool AddAttachedMarks(const TableBytes& gpos, unsigned index, hb_set_t* out)
{
    constexpr uint16_t MarkToBase = 4, MarkToMark = 6, Extension = 9;
    const size_t list = gpos.U16(8);
    if (index >= gpos.U16(list)) return false;
    const size_t lookup = list + gpos.U16(list + 2 + 2 * size_t(index));
    const uint16_t type = gpos.U16(lookup), subtables = gpos.U16(lookup + 4);
    Set marks = NewSet();
    for (size_t s = 0; s < subtables; ++s) {
        size_t subtable = lookup + gpos.U16(lookup + 6 + 2 * s);
        uint16_t subtableType = type;
        if (type == Extension) {
            subtableType = gpos.U16(subtable + 2);
            subtable += gpos.U32(subtable + 4);
        }
        if (subtableType < MarkToBase || subtableType > MarkToMark || gpos.U16(subtable) != 1)
            return false;
        AddCoverage(gpos, subtable + gpos.U16(subtable + 2), marks.get());
    }
    hb_set_union(out, marks.get());
    return true;
}

// The tags of the features every script and language system of `table` requires: the shaper
// applies a required feature whatever its tag.
void AddRequiredFeatures(hb_face_t* face, hb_tag_t table, std::vector<hb_tag_t>& tags)
{
    const unsigned scripts = hb_ot_layout_table_get_script_tags(face, table, 0, nullptr, nullptr);
    for (unsigned script = 0; script < scripts; ++script) {
        const unsigned languages =
            hb_ot_layout_script_get_language_tags(face, table, script, 0, nullptr, nullptr);
        for (unsigned language = 0; language <= languages; ++language) {
            const unsigned index =
                language < languages ? language : HB_OT_LAYOUT_DEFAULT_LANGUAGE_INDEX;
            unsigned feature = 0;
            hb_tag_t tag = HB_TAG_NONE;
            if (hb_ot_layout_language_get_required_feature(
                    face, table, script, index, &feature, &tag))
                tags.push_back(tag);
        }
    }
}

// The glyphs some lookup of `table` (GSUB or GPOS) that the shaper applies may change or move.
void AddRuleGlyphs(hb_face_t* face,
                   hb_tag_t table,
                   std::span<const uint32_t> featuresOn,
                   hb_set_t* out)
{
    std::vector<hb_tag_t> features(featuresOn.begin(), featuresOn.end());
    AddRequiredFeatures(face, table, features);
    features.push_back(HB_TAG_NONE); // ends the list
    Set lookups = NewSet();
    hb_ot_layout_collect_lookups(face, table, nullptr, nullptr, features.data(), lookups.get());
    const TableBytes bytes(face, table);
    for (hb_codepoint_t index = HB_SET_VALUE_INVALID; hb_set_next(lookups.get(), &index);) {
        if (table == HB_OT_TAG_GPOS && AddAttachedMarks(bytes, index, out)) continue;
        hb_ot_layout_lookup_collect_glyphs(face, table, index, nullptr, out, nullptr, nullptr);
    }
}

} // namespace

PlainGlyphs::PlainGlyphs(const FontFace& face, std::span<const uint32_t> featuresOn)
{
    hb_face_t* hbFace = hb_font_get_face(static_cast<hb_font_t*>(face.ShapingFont()));
    for (hb_tag_t aat : {HB_TAG('m', 'o', 'r', 'x'),
                         HB_TAG('m', 'o', 'r', 't'),
                         HB_TAG('k', 'e', 'r', 'x'),
                         HB_TAG('t', 'r', 'a', 'k')})
        if (HasTable(hbFace, aat)) return;
    if (!IsPlainLayoutTable(TableBytes(hbFace, HB_OT_TAG_GSUB)) ||
        !IsPlainLayoutTable(TableBytes(hbFace, HB_OT_TAG_GPOS)))
        return;

    Set ruled = NewSet();
    AddRuleGlyphs(hbFace, HB_OT_TAG_GSUB, featuresOn, ruled.get());
    AddRuleGlyphs(hbFace, HB_OT_TAG_GPOS, featuresOn, ruled.get());
    // Marks print with no advance of their own, whatever rule applies.
    hb_ot_layout_get_glyphs_in_class(hbFace, HB_OT_LAYOUT_GLYPH_CLASS_MARK, ruled.get());
    if (!hb_set_allocation_successful(ruled.get())) throw std::bad_alloc();

    FPlain.assign(hb_face_get_glyph_count(hbFace), true);
    for (hb_codepoint_t glyph = HB_SET_VALUE_INVALID; hb_set_next(ruled.get(), &glyph);)
        if (glyph < FPlain.size()) FPlain[glyph] = false;
    if (!FPlain.empty()) FPlain[0] = false; // .notdef: the character is missing
}

} // namespace vl
