// Recognition of picture bytes by content (with the optional 8-byte container header), the
// choice of decoder, metafiles without a size that do not load, and formats chosen by file
// extension.
#include "platform/images/image_error.h"
#include "platform/images/jpeg_codec.h"
#include "platform/images/picture.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace vl {
namespace {

using PF = PictureFormat;

// Splits v into four bytes, lowest first, since char(v) keeps only the low 8 bits; 58 becomes the
// bytes 58, 0, 0, 0.
std::string Le32(uint32_t v)
{
    return {char(v), char(v >> 8), char(v >> 16), char(v >> 24)};
}

// The container header that may precede picture bytes.
std::string Contained(const std::string& image)
{
    // The header is always 8 bytes: a fixed 4-byte word, then the little-endian length of what
    // follows. A 100-byte JPEG becomes 108 bytes with 100 in bytes 4 to 7, and RecognizePicture
    // then reports Offset 8.
    return std::string("\x01\x00\x00\x01", 4) + Le32(uint32_t(image.size())) + image;
}

// A 1 x 1 24-bit bitmap file of the colour B, G, R.
std::string TinyBmp(const char* bgr)
{
    // Builds a 14-byte file header (total size 58, pixel data at 54) and a 40-byte info header
    // (width 1, height 1, one plane, 24 bits, then 24 zero bytes). The one row is the 3 colour
    // bytes plus a zero pad to 4 bytes, so 54 + 4 = 58 matches the size written.
    return "BM" + Le32(58) + Le32(0) + Le32(54) + Le32(40) + Le32(1) + Le32(1) +
           std::string("\x01\x00\x18\x00", 4) + std::string(24, '\0') + std::string(bgr, 3) + '\0';
}

std::string SmallJpeg()
{
    // All four pixels get one colour, so the decoded red channel can be checked at any pixel
    // despite lossy compression.
    Bitmap b(2, 2);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 2; ++x)
            b.SetPixel(x, y, PremultipliedArgb(200, 30, 30));
    return EncodeJpeg(b, 95);
}

// Each signature is tried at exactly its minimum total length and one byte shorter: bitmap 14,
// JPEG 2, PNG 8, placeable metafile 22, enhanced metafile 100, icon 6. With no container header,
// Offset stays 0 in every case.
TEST(PictureRecognition, TestsEachSignatureWithItsMinimumLength)
{
    const std::string wmfKey("\xD7\xCD\xC6\x9A", 4);
    // Gives the first word 1 and " EMF" at bytes 40 to 43, padded to the 100-byte minimum.
    std::string emf = Le32(1) + std::string(36, '\0') + " EMF" + std::string(56, '\0');
    ASSERT_EQ(emf.size(), 100u);
    struct Case
    {
        const char* Name;
        std::string Bytes;
        PF Expected;
    };
    const std::vector<Case> cases = {
        {"empty", "", PF::Unknown},
        {"BM and 12 more bytes", "BM" + std::string(12, 'x'), PF::Bitmap},
        {"BM and 11 more bytes", "BM" + std::string(11, 'x'), PF::Unknown},
        {"JPEG start", "\xFF\xD8", PF::Jpeg},
        {"half a JPEG start", "\xFF", PF::Unknown},
        {"PNG signature", std::string("\x89PNG\r\n\x1A\n", 8), PF::Png},
        {"PNG signature cut", std::string("\x89PNG\r\n\x1A", 7), PF::Unknown},
        {"placeable metafile", wmfKey + std::string(18, '\0'), PF::Metafile},
        {"placeable metafile cut", wmfKey + std::string(17, '\0'), PF::Unknown},
        {"enhanced metafile", emf, PF::EnhancedMetafile},
        // Too short for the EMF test; its second word (0) then makes it an icon.
        {"enhanced metafile cut", emf.substr(0, 99), PF::Icon},
        {"icon header", std::string("\0\0\1\0\1\0", 6), PF::Icon},
        {"second word 2", std::string("\0\0\2\0\1\0", 6), PF::Unknown},
        {"icon header cut", std::string("\0\0\1\0\1", 5), PF::Unknown},
        {"text", "hello world", PF::Unknown},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        const PictureKind kind = RecognizePicture(c.Bytes);
        EXPECT_EQ(kind.Format, c.Expected);
        EXPECT_EQ(kind.Offset, 0u);
    }
}

TEST(PictureRecognition, SkipsAContainerHeaderOnlyWhenItsLengthMatches)
{
    const std::string jpeg = SmallJpeg();
    EXPECT_EQ(RecognizePicture(Contained(jpeg)).Format, PF::Jpeg);
    EXPECT_EQ(RecognizePicture(Contained(jpeg)).Offset, 8u);

    // One trailing byte makes the stored length differ from the bytes after the header, so the
    // header is not skipped and the bytes from offset 0 match no signature.
    std::string wrongLength = Contained(jpeg) + 'x';
    EXPECT_EQ(RecognizePicture(wrongLength).Format, PF::Unknown);
    EXPECT_EQ(RecognizePicture(wrongLength).Offset, 0u);

    std::string wrongWord = Contained(jpeg);
    // Changing the fixed word means the first 8 bytes are no longer taken as a container header.
    wrongWord[3] = '\x02';
    EXPECT_EQ(RecognizePicture(wrongWord).Offset, 0u);

    // A header over nothing leaves nothing to recognise.
    EXPECT_EQ(RecognizePicture(Contained("")).Format, PF::Unknown);
    // Offset is 8 even though nothing is recognised: a stored length of 0 matches the 0 bytes
    // after the header.
    EXPECT_EQ(RecognizePicture(Contained("")).Offset, 8u);
}

TEST(LoadPicture, LoadsAJpegWithAndWithoutTheContainerHeader)
{
    const std::string jpeg = SmallJpeg();
    for (const std::string& bytes : {jpeg, Contained(jpeg)}) {
        const Picture p = LoadPicture(bytes);
        EXPECT_EQ(p.Format, PF::Jpeg);
        ASSERT_EQ(p.Image.Width(), 2);
        ASSERT_EQ(p.Image.Height(), 2);
        // The red channel sits in bits 16 to 23 of a pixel; a tolerance of 4 allows for the JPEG
        // loss at quality 95.
        EXPECT_NEAR(int(p.Image.Pixel(1, 1) >> 16 & 0xFF), 200, 4);
    }
}

TEST(LoadPicture, DecodesBitmapsAndIconsAndRefusesMetafilesWithoutSize)
{
    const Picture bmp = LoadPicture(Contained(TinyBmp("\x30\x20\x10")));
    EXPECT_EQ(bmp.Format, PF::Bitmap);
    // The file stores blue, green, red, so the bytes 30 20 10 read back as red 0x10, green 0x20,
    // blue 0x30, with alpha 0xFF.
    EXPECT_EQ(bmp.Image.Pixel(0, 0), 0xFF102030u);

    // An icon whose single image is the bitmap's DIB (height doubled, with a clear mask).
    std::string dib = TinyBmp("\x30\x20\x10").substr(14);
    // Byte 8 of the info header is the height; an icon's image counts its colour rows and its mask
    // rows together, so 1 row becomes 2.
    dib[8] = 2;
    // One mask row padded to 4 bytes, all zero, so the single pixel stays visible.
    dib += std::string(4, '\0');
    // Directory (type 1, one image), then one 16-byte entry for a 1 x 1, 24-bit image whose data
    // starts at 22 = 6 + 16.
    const std::string ico = std::string("\0\0\1\0\1\0", 6) + std::string("\1\1\0\0\1\0\x18\0", 8) +
                            Le32(uint32_t(dib.size())) + Le32(22) + dib;
    const Picture icon = LoadPicture(ico);
    EXPECT_EQ(icon.Format, PF::Icon);
    EXPECT_EQ(icon.Image.Pixel(0, 0), 0xFF102030u);

    // Recognised as a metafile, but its box is empty: nothing to draw.
    EXPECT_EQ(RecognizePicture(std::string("\xD7\xCD\xC6\x9A", 4) + std::string(40, '\0')).Format,
              PF::Metafile);
    // Every field after the key is zero, so the box is empty and loading throws instead of
    // returning an image.
    EXPECT_THROW(LoadPicture(std::string("\xD7\xCD\xC6\x9A", 4) + std::string(40, '\0')),
                 EInvalidGraphic);

    // An unrecognised format is not an error: the result is Unknown with an empty image, while
    // broken data in a recognised format throws.
    const Picture unknown = LoadPicture("GIF89a and so on");
    EXPECT_EQ(unknown.Format, PF::Unknown);
    EXPECT_TRUE(unknown.Image.Empty());
    EXPECT_EQ(LoadPicture("").Format, PF::Unknown);
}

TEST(LoadPicture, ReportsABrokenImageOfARecognisedFormat)
{
    // Long enough to be recognised as a bitmap, but the header bytes cannot describe an image.
    EXPECT_THROW(LoadPicture("BM" + std::string(20, '\x01')), EInvalidGraphic);
    EXPECT_THROW(LoadPicture(std::string("\xFF\xD8\xFF\xE0", 4)), EInvalidGraphic);
    // Six zero bytes recognise as an icon (second word 0), which then does not decode.
    EXPECT_THROW(LoadPicture(std::string("\0\0\0\0\0\0", 6)), EInvalidGraphic);
}

TEST(DecodePicture, UsesTheGivenFormatOrRecognisesUnknownContent)
{
    const std::string jpeg = SmallJpeg();
    EXPECT_EQ(DecodePicture(jpeg, PF::Jpeg).Image.Width(), 2);
    EXPECT_EQ(DecodePicture(jpeg, PF::Unknown).Format, PF::Jpeg);
    // A given format skips recognition, so JPEG bytes decoded as PNG or bitmap throw rather than
    // falling back to what they really are.
    EXPECT_THROW(DecodePicture(jpeg, PF::Png), EInvalidGraphic);
    EXPECT_THROW(DecodePicture(jpeg, PF::Bitmap), EInvalidGraphic);
    EXPECT_THROW(DecodePicture("anything", PF::EnhancedMetafile), EInvalidGraphic);
}

TEST(PictureFormatFromFileName, ComparesExtensionsWithoutCase)
{
    const std::vector<std::pair<const char*, PF>> cases = {
        {"logo.bmp", PF::Bitmap},
        {"PHOTO.JPG", PF::Jpeg},
        {"a/b.jpeg", PF::Jpeg},
        {"scan.jpe", PF::Jpeg},
        {"x.Png", PF::Png},
        {"chart.wmf", PF::Metafile},
        {"chart.EMF", PF::EnhancedMetafile},
        {"app.ico", PF::Icon},
        {"anim.gif", PF::Unknown},
        {"noextension", PF::Unknown},
        {"dir.png/file", PF::Unknown},
        {"trailing.", PF::Unknown},
    };
    // "dir.png/file" and "trailing." show that only a non-empty extension after the last separator
    // counts.
    for (const auto& [name, format] : cases) {
        SCOPED_TRACE(name);
        EXPECT_EQ(PictureFormatFromFileName(name), format);
    }
}

} // namespace
} // namespace vl
