// Font file bytes -> TrueType reader (collection header, face directory, full name) and the
// subsetter, with the glyph set taken from the input's tail; a subset must read back as a font.
#include "fuzz/fuzz_support.h"
#include "pdf/ttf_reader.h"
#include "pdf/ttf_subset.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Tail: one byte counting the glyphs (0 to 15), then that many big-endian glyph indexes
    // before it; the rest is the font file.
    vl::fuzz::InputParts parts(data, size);
    const size_t glyphCount = parts.TakeTailByte() % 16;
    const std::string_view glyphBytes = parts.TakeTail(2 * glyphCount);
    std::vector<uint16_t> glyphs;
    for (size_t i = 0; i + 1 < glyphBytes.size(); i += 2)
        glyphs.push_back(uint16_t(uint8_t(glyphBytes[i]) << 8 | uint8_t(glyphBytes[i + 1])));
    const std::string_view font = parts.Rest();

    vl::fuzz::RunExpectingCleanErrors([&] {
        const vl::TrueTypeCollection collection(font);
        for (uint32_t face = 0; face < collection.FaceCount() && face < 4; ++face) {
            const vl::TrueTypeFont directory = collection.ReadFace(face);
            collection.FullName(directory);
        }
    });
    std::string subset;
    vl::fuzz::RunExpectingCleanErrors(
        [&] { subset = vl::SubsetTrueType(font, u"Fuzz Sans", std::nullopt, glyphs); });
    if (subset.empty()) return 0;
    // What the writer embeds is read by PDF viewers: it must at least be a font to our reader.
    const vl::TrueTypeCollection reread(subset);
    const vl::TrueTypeFont face = reread.ReadFace(0);
    for (const vl::TrueTypeTable& table : face.Tables)
        reread.TableData(table);
    return 0;
}
