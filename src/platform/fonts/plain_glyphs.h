// The glyphs of a face that shaping leaves as they are: no substitution of the face's layout
// tables takes them as input, no positioning rule in use moves them, and they are not marks. A
// line of characters that map one to one onto such glyphs shapes to those nominal glyphs with
// their own advances, so the shaper can write it without running the layout tables at all.
#pragma once

#include "platform/fonts/font_face.h"

#include <cstdint>
#include <span>
#include <vector>

namespace vl {

class PlainGlyphs
{
public:
    // Reads the face's layout tables once. The rules that count are the lookups of the
    // features in `featuresOn` (those the shaper applies to the lines in question) and of the
    // features the face requires. A face with layout rules of another kind (AAT) or with
    // feature variations has no plain glyphs.
    PlainGlyphs(const FontFace& face, std::span<const uint32_t> featuresOn);

    bool Contains(uint32_t glyph) const { return glyph < FPlain.size() && FPlain[glyph]; }

private:
    std::vector<bool> FPlain;
};

} // namespace vl
