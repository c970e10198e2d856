/*
 * Tests the PDF writing helpers: coordinate and integer text, escaped literal strings, UTF-16 text
 * strings, date text, GUID-based file identifiers, ten-digit cross-reference offsets and the
 * object writer's byte position. The formatting tests check exact strings, and also compare
 * against std::to_chars with two fixed decimals. The writer tests build a minimal document with a
 * test helper, then walk its cross-reference table entry by entry to each "N 0 obj" line. Finally
 * they save the file and run the external qpdf and pdfinfo tools on it.
 */
#include "base/exception.h"
#include "pdf/pdf_objects.h"
#include "pdf/pdf_test_tools.h"

#include <charconv>
#include <clocale>
#include <cmath>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace vl {

// The cases pin two decimals in every result. Small negatives and negative zero print without a
// sign, and NaN and infinity both give "0.00".
TEST(FormatCoord, TwoDecimalsWithAPointWhateverTheLocale)
{
    // A locale with a decimal comma must not reach PDF syntax.
    const char* old = std::setlocale(LC_ALL, "hr_HR.UTF-8");
    const struct
    {
        double Value;
        const char* Expected;
    } cases[] = {
        {12.5, "12.50"},
        {0, "0.00"},
        {-3, "-3.00"},
        {595.2756, "595.28"},
        {-0.001, "0.00"},
        {-0.0, "0.00"},
        {1.005, "1.00"}, // the binary value lies below the half
        {123456789.125, "123456789.12"},
        {NAN, "0.00"},
        {INFINITY, "0.00"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Expected);
        EXPECT_EQ(FormatCoord(c.Value), c.Expected);
    }
    EXPECT_EQ(IntText(-1234567), "-1234567");
    // setlocale returns null when the locale is not installed; in that case nothing changed, so
    // the reset is skipped.
    if (old) std::setlocale(LC_ALL, "C");
}

TEST(FormatCoord, SameDigitsAsTheExactConversion)
{
    // Values near halves of a hundredth, on both sides of zero and across magnitudes, against
    // the exactly rounded conversion of the standard library.
    std::vector<double> values = {0.005,
                                  0.015,
                                  0.125,
                                  -0.125,
                                  2.675,
                                  -2.675,
                                  0.0049999,
                                  -0.0049999,
                                  -0.005,
                                  1e9 - 0.005,
                                  999999999.995,
                                  1e12 + 0.125};
    // Covers -200 to 200 in steps of 0.007, offset by 0.0005 so that no value is an exact
    // thousandth.
    for (int i = -200000; i <= 200000; i += 7)
        values.push_back(i / 1000.0 + 0.0005);
    // Each mantissa is i * 2654435761 (unsigned, so it wraps) modulo 1000003. It is scaled by 2^0
    // down to 2^-39, and the sign alternates with the parity of i.
    for (int i = 1; i < 4000; ++i)
        values.push_back(std::ldexp(double(i * 2654435761u % 1000003), -(i % 40)) *
                         (i % 2 ? 1 : -1));
    for (double v : values) {
        char text[48];
        // to_chars writes no terminator, so the expected text runs from text up to r.ptr; 48 bytes
        // holds the largest value here with two decimals.
        const auto r = std::to_chars(text, text + sizeof text, v, std::chars_format::fixed, 2);
        std::string exact(text, r.ptr);
        // FormatCoord prints no sign on zero, so the reference's negative zero is folded to match.
        if (exact == "-0.00") exact = "0.00";
        // ASSERT stops at the first mismatch, so one systematic error does not produce thousands
        // of failures.
        ASSERT_EQ(FormatCoord(v), exact) << v;
    }
}

TEST(PdfStrings, EscapeLiteralAndTextStrings)
{
    // The explicit lengths 13 and 18 keep the embedded NUL in both strings. Parentheses and
    // backslash get a backslash, CR and LF become \r and \n, and NUL and 0xFF pass through
    // unchanged.
    EXPECT_EQ(EscapeLiteral(std::string("a(b)c\\d\re\nf\x00\xFF", 13)),
              std::string("a\\(b\\)c\\\\d\\re\\nf\x00\xFF", 18));
    EXPECT_EQ(HexTextString(u""), "<FEFF>");
    // The byte-order mark FEFF always comes first, even for the empty string. The character
    // outside the BMP becomes the surrogate pair D83D DE00.
    EXPECT_EQ(HexTextString(u"Vellum \u010D\U0001F600"),
              "<FEFF00560065006C006C0075006D0020010DD83DDE00>");
    // Unlike HexTextString, this returns raw big-endian bytes, with the FE FF mark.
    EXPECT_EQ(Utf16BeBytes(u"A\u010D"), std::string("\xFE\xFF\x00\x41\x01\x0D", 6));
    EXPECT_EQ(ObjectRef(12), "12 0 R");
}

TEST(PdfStrings, DateText)
{
    EXPECT_EQ(PdfDateText({2026, 1, 7, 9, 5, 3}), "D:20260107090503");
    // A three-digit year is zero-padded to four digits; every other field takes two.
    EXPECT_EQ(PdfDateText({999, 12, 31, 23, 59, 59}), "D:09991231235959");
}

TEST(PdfStrings, FileIdentifierIsTheDigestOfTheGuidRegistryText)
{
    const Guid guid = {0x6B,
                       0x29,
                       0xFC,
                       0x40,
                       0xCA,
                       0x47,
                       0x10,
                       0x67,
                       0xB3,
                       0x1D,
                       0x00,
                       0xDD,
                       0x01,
                       0x06,
                       0x62,
                       0xDA};
    // Braces, uppercase hex and 8-4-4-4-12 groups, with the bytes printed in stored order.
    EXPECT_EQ(GuidRegistryText(guid), "{6B29FC40-CA47-1067-B31D-00DD010662DA}");
    // md5("{6B29FC40-CA47-1067-B31D-00DD010662DA}") computed independently.
    EXPECT_EQ(FileIdentifier(guid), "b326cb5cfd416b5d67b5fba872d65d8b");

    const Guid fresh = SystemClock().NewGuid();
    // 38 characters are 32 hex digits, 4 hyphens and 2 braces.
    EXPECT_EQ(GuidRegistryText(fresh).size(), 38u);
    EXPECT_NE(SystemClock().NewGuid(), fresh);
}

TEST(PdfObjectWriter, OffsetsHaveTenDigitsUpToTheLimit)
{
    EXPECT_EQ(OffsetText(0), "0000000000");
    EXPECT_EQ(OffsetText(1234), "0000001234");
    EXPECT_EQ(OffsetText(PdfMaxOffset), "9999999999");
    // The largest value with ten digits is accepted; one more cannot fit the fixed entry width and
    // throws ELimitExceeded.
    EXPECT_THROW(OffsetText(PdfMaxOffset + 1), ELimitExceeded);
}

// Every cross-reference line is 20 bytes and points at the first byte of "{N} 0 obj"; object 1
// is reserved first and written last, and its entry holds the offset where it was written.
TEST(PdfObjectWriter, CrossReferenceTablePointsAtEveryObject)
{
    const std::string id = "0123456789abcdef0123456789abcdef";
    const std::string pdf = test::MinimalDocument(id, nullptr);

    // Adding 2 skips the CR LF before "xref", so xref is the keyword's own offset. 11 is the
    // length of "startxref\r\n".
    const size_t xref = pdf.rfind("\r\nxref\r\n") + 2;
    const size_t startxref = pdf.rfind("startxref\r\n") + 11;
    EXPECT_EQ(std::stoull(pdf.substr(startxref)), xref);
    // The 31 bytes are "xref\r\n" (6), "0 6\r\n" (5) and object 0's 20-byte free entry.
    ASSERT_EQ(pdf.substr(xref, 31), "xref\r\n0 6\r\n0000000000 65535 f\r\n");
    // Skips the 11-byte header and object 0's entry to reach object 1's entry.
    size_t line = xref + 11 + 20;
    for (uint32_t number = 1; number <= 5; ++number, line += 20) {
        SCOPED_TRACE(number);
        EXPECT_EQ(pdf.substr(line + 10, 10), " 00000 n\r\n");
        const size_t offset = std::stoull(pdf.substr(line, 10));
        // The 8 extra bytes are " 0 obj\r\n" after the object number.
        EXPECT_EQ(pdf.substr(offset, IntText(number).size() + 8), IntText(number) + " 0 obj\r\n");
    }
    EXPECT_EQ(pdf.substr(line, 8), "trailer\r");
    EXPECT_NE(pdf.find("/ID [<" + id + "><" + id + ">]\r\n"), std::string::npos);
    EXPECT_TRUE(pdf.ends_with("%%EOF\r\n"));
    // Object 1's entry sits right after object 0's. Since it is written last, its offset lies past
    // the first page object.
    const size_t pagesOffset = std::stoull(pdf.substr(xref + 31, 10));
    EXPECT_GT(pagesOffset, pdf.find("/Type /Page\r\n"));

    const auto path = test::TempPath("minimal.pdf");
    test::SaveBytes(path, pdf);
    const auto check = test::RunTool("qpdf --check " + path.string());
    EXPECT_EQ(check.Status, 0) << check.Output;
    EXPECT_NE(check.Output.find("No syntax or stream encoding errors"), std::string::npos)
        << check.Output;
    const auto info = test::RunTool("pdfinfo " + path.string());
    EXPECT_EQ(test::InfoField("\n" + info.Output, "Title"), "Title") << info.Output;
}

// Large pieces bypass the buffer; offsets must still count every byte in order.
TEST(PdfObjectWriter, PositionCountsBufferedAndDirectWrites)
{
    MemoryStream out;
    PdfObjectWriter pdf(out);
    pdf.EmitLine("%PDF-1.5");
    pdf.EmitRaw(std::string(100000, 'x'));
    pdf.EmitLine("");
    const uint32_t n = pdf.BeginNewObject();
    // "%PDF-1.5" plus CR LF is 10 bytes, then 100000 raw bytes, then the empty line's CR LF (2
    // bytes). So object 1 starts at 100012.
    EXPECT_EQ(pdf.ObjectOffset(n), 10u + 100000 + 2);
    // Flush pushes out any buffered bytes, so the stream's size can be compared with the counted
    // position.
    pdf.Flush();
    EXPECT_EQ(out.Bytes().size(), pdf.Position());
    EXPECT_EQ(out.Bytes().substr(pdf.ObjectOffset(n), 8), "1 0 obj\r");
}

} // namespace vl
