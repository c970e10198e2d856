// Metafile pictures: small WMF and EMF files built here are drawn (sampled pixels), and broken or
// hostile ones either draw their valid records or are refused, never read past their data.
#include "platform/images/image_error.h"
#include "platform/images/metafile_records.h"
#include "platform/images/picture.h"

#include <gtest/gtest.h>
#include <initializer_list>
#include <string>
#include <vector>

namespace vl {
namespace {

std::string Le16(int v)
{
    // Masks each byte, so values over 16 bits or negative values keep only their low 16 bits in
    // two's complement.
    return {char(v & 0xFF), char((v >> 8) & 0xFF)};
}
std::string Le32(uint32_t v)
{
    // Writes the low half first, giving the same byte order as the Le32 of the picture tests.
    return Le16(int(v & 0xFFFF)) + Le16(int(v >> 16));
}

// ---- Placeable WMF: a 100 x 50 pixel box (96 units per inch), records of 16-bit words.
std::string WmfRecord(int function, std::initializer_list<int> params)
{
    // Record sizes count 16-bit words: two for the 32-bit size, one for the function, and one per
    // parameter. A rectangle with 4 parameters is 7 words, or 14 bytes.
    std::string r = Le32(uint32_t(3 + params.size())) + Le16(function);
    for (int p : params)
        r += Le16(p);
    return r;
}

std::string Wmf(const std::string& records, bool withEnd = true)
{
    // Placeable header: key, handle 0, box left 0, top 0, right 100, bottom 50, 96 units per inch,
    // reserved 0. That is 20 bytes before the checksum.
    std::string placeable =
        Le32(0x9AC6CDD7) + Le16(0) + Le16(0) + Le16(0) + Le16(100) + Le16(50) + Le16(96) + Le32(0);
    // The checksum is the XOR of the ten 16-bit words written so far, which brings the placeable
    // header to 22 bytes.
    uint16_t sum = 0;
    for (size_t i = 0; i < placeable.size(); i += 2)
        sum ^= uint16_t(uint8_t(placeable[i]) | uint8_t(placeable[i + 1]) << 8);
    placeable += Le16(sum);
    // Function 0 is the end record. withEnd false leaves it out, so tests can check that reading
    // stops at the end of the data.
    std::string body = records + (withEnd ? WmfRecord(0, {}) : "");
    // The 9-word header gives type 1, header size 9, version 0x0300, and a file size in words of 9
    // plus the body's bytes halved. It also gives 2 objects and a largest record of 64 words.
    std::string header = Le16(1) + Le16(9) + Le16(0x0300) + Le32(uint32_t(9 + body.size() / 2)) +
                         Le16(2) + Le32(64) + Le16(0);
    return placeable + header + body;
}

// Window 100 x 50, a solid red brush, no pen: what the shape records below fill with.
std::string WmfRedBrush()
{
    // Window origin, then the extent given as 50, 100 (parameters reversed). The brush colour word
    // has red 0xFF in its low byte. Objects take indices in creation order, so selecting 0 picks
    // the brush and selecting 1 picks the pen.
    return WmfRecord(0x020B, {0, 0}) + WmfRecord(0x020C, {50, 100}) +
           WmfRecord(0x02FC, {0, 0x00FF, 0x0000, 0}) + WmfRecord(0x012D, {0}) +
           WmfRecord(0x02FA, {5, 0, 0, 0, 0}) + WmfRecord(0x012D, {1});
}

// ---- EMF: a 96 x 48 pixel frame at 96 pixels per inch.
std::string EmfRecord(uint32_t type, std::initializer_list<uint32_t> params)
{
    // The size counts bytes: 8 for type and size, plus 4 per parameter. A rectangle with 4
    // parameters is 24 bytes.
    std::string r = Le32(type) + Le32(uint32_t(8 + 4 * params.size()));
    for (uint32_t p : params)
        r += Le32(p);
    return r;
}

std::string Emf(const std::string& records, bool withEnd = true)
{
    // Type 14 with three parameters closes the records; withEnd false leaves it out.
    const std::string eof = EmfRecord(14, {0, 16, 20});
    std::string body = records + (withEnd ? eof : "");
    // The 88-byte header gives inclusive bounds 0..95 x 0..47, a 96 x 48 pixel picture. The frame
    // is 2540 x 1270 hundredths of a millimetre, and 960 pixels over 254 mm gives 96 pixels per
    // inch, so 25.4 mm is 96 pixels. The file size is 88 plus the body.
    std::string header = Le32(1) + Le32(88) + Le32(0) + Le32(0) + Le32(95) + Le32(47) + Le32(0) +
                         Le32(0) + Le32(2540) + Le32(1270) + Le32(0x464D4520) + Le32(0x10000) +
                         Le32(uint32_t(88 + body.size())) + Le32(4) + Le16(3) + Le16(0) + Le32(0) +
                         Le32(0) + Le32(0) + Le32(960) + Le32(960) + Le32(254) + Le32(254);
    return header + body;
}

std::string EmfRedBrush()
{
    // Creates brush 1 in red, selects it, then selects a stock object, whose index has the high
    // bit set instead of naming a created object.
    return EmfRecord(39, {1, 0, 0x0000FF, 0}) + EmfRecord(37, {1}) +
           EmfRecord(37, {0x80000008}); // NULL_PEN
}

struct Rgb
{
    int R, G, B;
};

Rgb PixelAt(const Bitmap& b, int x, int y)
{
    const uint32_t p = b.Pixel(x, y);
    // A pixel is laid out as alpha, red, green, blue from the high byte down.
    return {int(p >> 16 & 0xFF), int(p >> 8 & 0xFF), int(p & 0xFF)};
}

bool IsRed(Rgb c)
{
    // Loose thresholds let antialiased or slightly blended pixels still pass.
    return c.R > 200 && c.G < 60 && c.B < 60;
}
bool IsWhite(Rgb c)
{
    return c.R > 240 && c.G > 240 && c.B > 240;
}

TEST(Metafile, DrawsFilledShapesAtTheirPlace)
{
    // Rectangle 10..40 x 10..40 and an ellipse in 60..90 x 5..45 (WMF parameters are stored in
    // reverse: bottom, right, top, left).
    const Picture wmf = LoadPicture(Wmf(WmfRedBrush() + WmfRecord(0x041B, {40, 40, 10, 10}) +
                                        WmfRecord(0x0418, {45, 90, 5, 60})));
    ASSERT_EQ(wmf.Format, PictureFormat::Metafile);
    ASSERT_EQ(wmf.Image.Width(), 100);
    ASSERT_EQ(wmf.Image.Height(), 50);
    const Picture emf = LoadPicture(
        Emf(EmfRedBrush() + EmfRecord(43, {10, 10, 40, 40}) + EmfRecord(42, {60, 5, 90, 45})));
    ASSERT_EQ(emf.Format, PictureFormat::EnhancedMetafile);
    ASSERT_EQ(emf.Image.Width(), 96);
    ASSERT_EQ(emf.Image.Height(), 48);

    for (const Picture* p : {&wmf, &emf}) {
        SCOPED_TRACE(p == &wmf ? "WMF" : "EMF");
        EXPECT_TRUE(IsRed(PixelAt(p->Image, 25, 25)));  // inside the rectangle
        EXPECT_TRUE(IsRed(PixelAt(p->Image, 75, 25)));  // centre of the ellipse
        EXPECT_TRUE(IsWhite(PixelAt(p->Image, 5, 45))); // outside both
        // (61, 7) lies inside the ellipse's bounding box but outside the curve, so filling the
        // whole box would fail here.
        EXPECT_TRUE(IsWhite(PixelAt(p->Image, 61, 7))); // the ellipse's box corner stays empty
        // x = 50 lies between the two shapes, so any spill from either one shows.
        EXPECT_TRUE(IsWhite(PixelAt(p->Image, 50, 25)));
    }
}

TEST(Metafile, DrawsALineOfText)
{
    // TEXTOUT "Hello" at (5, 5) with the default font, black.
    std::string text = "Hello";
    // The zero pads "Hello" to 6 bytes so the string packs into whole 16-bit words; the count
    // parameter stays 5.
    text += '\0';
    std::vector<int> params = {5};
    for (size_t i = 0; i < text.size(); i += 2)
        params.push_back(uint8_t(text[i]) | uint8_t(text[i + 1]) << 8);
    params.push_back(5);
    params.push_back(5);
    // The size is 3 words plus the parameters: the length, three packed words, then y and x.
    std::string record = Le32(uint32_t(3 + params.size())) + Le16(0x0521);
    for (int p : params)
        record += Le16(p);
    // CREATEFONTINDIRECT: height 20, Arial; then select it.
    std::string font = Le16(20) + Le16(0) + Le16(0) + Le16(0) + Le16(400) + std::string(8, '\0');
    font += std::string("Arial\0\0\0", 8);
    // The face name is padded to 8 bytes, so the font is 26 bytes, 13 words, and the record is 16
    // words.
    std::string fontRecord = Le32(uint32_t(3 + font.size() / 2)) + Le16(0x02FB) + font;
    const Picture wmf = LoadPicture(Wmf(WmfRecord(0x020B, {0, 0}) + WmfRecord(0x020C, {50, 100}) +
                                        fontRecord + WmfRecord(0x012D, {0}) + record));
    // Black text on white lowers the red channel, so more than 20 dark pixels shows text was drawn
    // without checking glyph shapes.
    int dark = 0;
    for (int y = 0; y < wmf.Image.Height(); ++y)
        for (int x = 0; x < wmf.Image.Width(); ++x)
            if (PixelAt(wmf.Image, x, y).R < 128) ++dark;
    EXPECT_GT(dark, 20);
}

TEST(Metafile, DrawsTheValidRecordsOfABrokenFile)
{
    const std::string rect = WmfRecord(0x041B, {40, 40, 10, 10});
    const std::string emfRect = EmfRecord(43, {10, 10, 40, 40});
    struct Case
    {
        const char* Name;
        std::string Bytes;
    };
    // Each case follows a valid rectangle with one fault. Examples are a size too small for a
    // record, a size past the data, or a point count of 30000 backed by two parameters. The red
    // pixel at (25, 25) proves the records before the fault were drawn.
    const std::vector<Case> cases = {
        {"WMF record of size 0", Wmf(WmfRedBrush() + rect + Le32(0) + Le16(0x041B))},
        {"WMF without end record", Wmf(WmfRedBrush() + rect, false)},
        {"WMF cut inside a record", Wmf(WmfRedBrush() + rect, false) + rect.substr(0, 9)},
        {"WMF size past the end", Wmf(WmfRedBrush() + rect + Le32(0x7FFFFFFF) + Le16(0x041B))},
        {"WMF polygon with a huge count",
         Wmf(WmfRedBrush() + rect + WmfRecord(0x0324, {30000, 1, 1}))},
        {"WMF polypolygon with huge counts",
         Wmf(WmfRedBrush() + rect + WmfRecord(0x0538, {2, 30000, 30000, 1, 1}))},
        {"EMF record of size 0", Emf(EmfRedBrush() + emfRect + Le32(43) + Le32(0))},
        {"EMF without end record", Emf(EmfRedBrush() + emfRect, false)},
        {"EMF size past the end", Emf(EmfRedBrush() + emfRect + Le32(43) + Le32(0x7FFFFFF0))},
        {"EMF polygon with a huge count",
         Emf(EmfRedBrush() + emfRect + EmfRecord(3, {0, 0, 10, 10, 0x40000000, 1, 1}))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        Picture p;
        // Faults after valid records must not throw; only headers that cannot be used are refused.
        ASSERT_NO_THROW(p = LoadPicture(c.Bytes));
        ASSERT_FALSE(p.Image.Empty());
        EXPECT_TRUE(IsRed(PixelAt(p.Image, 25, 25)));
    }
}

TEST(Metafile, KeepsRecordsUpToTheFirstFault)
{
    const std::string rect = WmfRecord(0x041B, {40, 40, 10, 10});
    const CheckedMetafile whole = CheckPlaceableMetafile(Wmf(rect + rect));
    EXPECT_FALSE(whole.Cut);
    EXPECT_EQ(whole.Records, 3u); // two rectangles and the end record
    // A record whose size field says 2 words is shorter than the 3 that its size and function
    // take, so checking stops there. Bytes keeps the 40 header bytes (22 placeable plus 18), the
    // one rectangle, and 6 more bytes.
    const CheckedMetafile cut = CheckPlaceableMetafile(Wmf(rect + Le32(2) + Le16(0x041B) + rect));
    EXPECT_TRUE(cut.Cut);
    EXPECT_EQ(cut.Records, 2u);
    EXPECT_EQ(cut.Bytes.size(), 40 + rect.size() + 6);
}

TEST(Metafile, RefusesHeadersItCannotUse)
{
    std::string noSize = Wmf("");
    noSize[10] = 0; // right = left
    std::string emfNoFrame = Emf("");
    emfNoFrame.replace(32, 4, Le32(0)); // frame right = left
    std::string emfHeaderPastEnd = Emf("");
    // Offset 4 holds the header size, here far larger than the file.
    emfHeaderPastEnd.replace(4, 4, Le32(4000));
    const std::vector<std::pair<const char*, std::string>> cases = {
        {"WMF with an empty box", noSize},
        {"WMF headers cut", Wmf("").substr(0, 30)},
        {"EMF with an empty frame", emfNoFrame},
        {"EMF header larger than the file", emfHeaderPastEnd},
    };
    for (const auto& [name, bytes] : cases) {
        SCOPED_TRACE(name);
        EXPECT_THROW(LoadPicture(bytes), EInvalidGraphic);
    }
}

} // namespace
} // namespace vl
