// The linear barcode engine: module strings against values worked out by hand from the
// published tables, text preparation and check digits, ratio limits and error messages.
#include "base/exception.h"
#include "objects/barcode.h"
#include "support/expect_error.h"

#include <cmath>
#include <gtest/gtest.h>

namespace vl {

namespace {

using T = TvlxBarcodeType;

// Width digits (bar first) in the module alphabet, so expected strings can be written the way
// the published tables print them.
std::string Widths(std::initializer_list<std::string_view> symbols)
{
    std::string out;
    for (std::string_view s : symbols) {
        bool bar = true;
        for (char w : s) {
            out += char((bar ? '5' : '0') + (w - '1'));
            bar = !bar;
        }
    }
    return out;
}

std::string EncodeText(T type, StringView text, bool checkSum = false)
{
    TvlxBarcode b;
    b.Typ = type;
    b.Text = String(text);
    b.CheckSum = checkSum;
    return b.Encode();
}

} // namespace

TEST(Barcode, ModuleStringsMatchThePublishedTables)
{
    struct Case
    {
        T Type;
        StringView Text;
        bool CheckSum;
        std::string Expected;
    };
    const Case cases[] = {
        // Start/stop "*" and "A" of Code 39, each followed by the narrow gap.
        {T::bcCode39,
         u"A",
         false,
         "5150606050"
         "6050515060"
         "515060605"},
        // Characters outside the Code 39 table are skipped.
        {T::bcCode39,
         u"a~A",
         false,
         "5150606050"
         "6050515060"
         "515060605"},
        // Check character: "A" (10) mod 43 is "A" again.
        {T::bcCode39,
         u"A",
         true,
         "5150606050"
         "6050515060"
         "6050515060"
         "515060605"},
        // Code 128 B: start 104, "A" = 33, check (104 + 33) mod 103 = 34, stop.
        {T::bcCode128B, u"A", false, Widths({"211214", "111323", "131123", "2331112"})},
        // Code 128 A: a control character (value 64 + 1) and a lower-case letter (not in A:
        // a blank, value 0); check (103 + 65 + 2 x 0) mod 103 = 65.
        {T::bcCode128A,
         u"\x01"
         u"a",
         false,
         Widths({"211412", "121124", "212222", "121124", "2331112"})},
        // Code 128 C: "12345" is encoded as 01 23 45; check (105 + 1 + 46 + 135) mod 103 = 81.
        {T::bcCode128C,
         u"12345",
         false,
         Widths({"211232", "222122", "312131", "113123", "121142", "2331112"})},
        // EAN-128 C: FNC1 after the start at position 1; (105 + 102 + 2 x 12) mod 103 = 25.
        {T::bcCodeEAN128C,
         u"12",
         false,
         Widths({"211232", "411131", "112232", "321122", "2331112"})},
        // Code 93 "TEST93": checks C = "+" (41) and K = "6".
        {T::bcCode93,
         u"TEST93",
         false,
         Widths({"111141",
                 "211221",
                 "221211",
                 "211122",
                 "211221",
                 "141111",
                 "111411",
                 "113121",
                 "121311",
                 "1111411"})},
        // Interleaved 2 of 5: 1 (10001) over 2 (01001), 3 (11000) over 4 (00101).
        {T::bcCode_2_5_interleaved,
         u"1234",
         false,
         "5050"
         "6051505061"
         "6060515051"
         "605"},
        // An odd last digit is dropped without CalcCheckSum.
        {T::bcCode_2_5_interleaved,
         u"123",
         false,
         "5050"
         "6051505061"
         "605"},
        // With it, "123" gets its check digit 6 first: pairs 12 and 36 (11000 over 01100).
        {T::bcCode_2_5_interleaved,
         u"123",
         true,
         "5050"
         "6051505061"
         "6061515050"
         "605"},
        {T::bcCode_2_5_industrial,
         u"1",
         false,
         "55055050"
         "6050505060"
         "55050550"},
        {T::bcCode_2_5_matrix,
         u"1",
         false,
         "705050"
         "605060"
         "70505"},
        // MSI "12": check over the character codes: s = 49, v = 50, 2v = 100 -> 1; a = 0 -> 0.
        {T::bcCodeMSI,
         u"12",
         false,
         "60"
         "51515160"
         "51516051"
         "51515151"
         "515"},
        // PostNet "1" (00011): short bars A, tall bars 5, each followed by a space.
        {T::bcCodePostNet,
         u"1",
         false,
         "51"
         "A1A1A15151"
         "5"},
        // Codabar: start A (0011010), "1" (0000110), stop B (0101001); out-of-set "x" skipped.
        {T::bcCodeCodabar,
         u"1x",
         false,
         "5061515"
         "0"
         "5050615"
         "0"
         "5151506"},
        // EAN-13 5901234123457: parity ABBAAB after the 5.
        {T::bcCodeEAN13,
         u"5901234123457",
         false,
         "505"
         "2506"
         "0517"
         "0616"
         "1516"
         "0805"
         "1705"
         "05050"
         "6160"
         "6061"
         "5350"
         "5071"
         "5170"
         "5251"
         "505"},
        // EAN-8 40170725: set A then set C.
        {T::bcCodeEAN8,
         u"40170725",
         false,
         "505"
         "0526"
         "2605"
         "1615"
         "0706"
         "05050"
         "7150"
         "5251"
         "6061"
         "5170"
         "505"},
        // UPC-E0 123456 (check 5 of UPC-A 01234500006): parity BAABBA.
        {T::bcCodeUPC_E0,
         u"1234565",
         false,
         "505"
         "0616"
         "1516"
         "0805"
         "1705"
         "0715"
         "0508"
         "050505"},
        // Two-digit supplement 12: 12 mod 4 = 0, both odd.
        {T::bcCodeUPC_Supp2,
         u"12",
         false,
         "506"
         "1615"
         "05"
         "1516"},
        // Five-digit supplement 52495: check (3 x 14 + 9 x 11) mod 10 = 1 -> BABAA.
        {T::bcCodeUPC_Supp5,
         u"52495",
         false,
         "506"
         "0715"
         "05"
         "1516"
         "05"
         "1705"
         "05"
         "2506"
         "05"
         "0625"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(ToUtf8(c.Text) + " as " + ToUtf8(BarcodeTypeText(c.Type)));
        EXPECT_EQ(EncodeText(c.Type, c.Text, c.CheckSum), c.Expected);
    }
}

TEST(Barcode, TextPreparationAddsCheckDigitsAndPads)
{
    struct Case
    {
        T Type;
        StringView Text;
        bool CheckSum;
        StringView Prepared;
    };
    const Case cases[] = {
        {T::bcCodeEAN13, u"123456789012", true, u"1234567890128"},
        // Thirteen characters are used as they are, even with CalcCheckSum.
        {T::bcCodeEAN13, u"1234567890123", true, u"1234567890123"},
        {T::bcCodeEAN13, u"42", false, u"0000000000042"},
        {T::bcCodeEAN8, u"4017072", true, u"40170725"},
        {T::bcCodeEAN8, u"12", false, u"00000012"},
        // UPC-A and UPC-E: a text without its check digit keeps all its digits.
        {T::bcCodeUPC_A, u"03600029145", true, u"036000291452"},
        {T::bcCodeUPC_A, u"036000291459", true, u"036000291452"},
        {T::bcCodeUPC_A, u"3600029145", true, u"036000291452"},
        {T::bcCodeUPC_A, u"36000291452", false, u"036000291452"},
        {T::bcCodeUPC_E0, u"123456", true, u"1234565"},
        // UPC-E: the check digit comes from the UPC-A number 01234500006 (and from 11234500006
        // for number system 1).
        {T::bcCodeUPC_E0, u"1234560", true, u"1234565"},
        {T::bcCodeUPC_E1, u"1234560", true, u"1234562"},
        // Last digit 0..2 moves the zeros into the middle: 04210000526 -> 4.
        {T::bcCodeUPC_E0, u"4252610", true, u"4252614"},
        {T::bcCodeUPC_Supp5, u"7", false, u"00007"},
        {T::bcCodeEAN128C, u"&FNC1;0101234", true, u"&FNC1;01012347"},
        // Letters count as 0 in the check digit: 2 x 3 + 1 = 7 -> 3.
        {T::bcCodeEAN128B, u"AB12", true, u"AB123"},
        // Numeric types drop surrounding blanks.
        {T::bcCodePostNet, u"  12 ", false, u"12"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(ToUtf8(c.Text) + " as " + ToUtf8(BarcodeTypeText(c.Type)));
        TvlxBarcode b;
        b.Typ = c.Type;
        b.Text = String(c.Text);
        b.CheckSum = c.CheckSum;
        b.Encode();
        EXPECT_EQ(ToUtf8(b.Text), ToUtf8(c.Prepared));
    }
}

TEST(Barcode, CheckDigits)
{
    EXPECT_EQ(Modulo10CheckDigit(u"590123412345"), u'7');
    EXPECT_EQ(Modulo10CheckDigit(u"4017072"), u'5');
    EXPECT_EQ(Modulo10CheckDigit(u""), u'0');
}

TEST(Barcode, BadTextsFailWithTheSymbologysMessage)
{
    struct Case
    {
        T Type;
        StringView Text;
        bool CheckSum;
        const char* Message;
    };
    const Case cases[] = {
        {T::bcCodeEAN8, u"123456789", false, "Invalid Text len (EAN8)"},
        {T::bcCodeEAN13, u"12345678901234", false, "Invalid Text len (EAN13)"},
        {T::bcCodeEAN13, u"12A4", false, "Barcode must be numeric"},
        {T::bcCode_2_5_interleaved, u"12 34", false, "Barcode must be numeric"},
        {T::bcCodeEAN128C, u"&FNC1;12x", false, "Barcode must be numeric"},
        {T::bcCode93, u"abc", false, "TvlxBarcode:Code93 bad Data <abc>"},
        {T::bcCodeUPC_A, u"1234567890123", false, "Invalid Text len (UPC_A)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(ToUtf8(c.Text) + " as " + ToUtf8(BarcodeTypeText(c.Type)));
        EXPECT_EQ(ErrorMessageOf([&] { EncodeText(c.Type, c.Text, c.CheckSum); }), c.Message);
    }
}

TEST(Barcode, RatioIsKeptWithinTheSymbologysLimits)
{
    struct Case
    {
        T Type;
        double Ratio;
        int Wide; // m1 after Encode
    };
    const Case cases[] = {
        {T::bcCode39, 5, 3},          // limited to 3
        {T::bcCode39, 1, 2},          // limited to 2
        {T::bcCode_2_5_matrix, 2, 2}, // 2.25 rounds to 2
        {T::bcCode128B, 1, 1},        // used unchanged
        {T::bcCode93, 3, 3},
        {T::bcCode128B, 1e12, 100}, // bounded so the widths stay whole numbers that fit
        {T::bcCode128B, std::nan(""), 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(ToUtf8(BarcodeTypeText(c.Type)));
        TvlxBarcode b;
        b.Typ = c.Type;
        b.Text = u"1";
        b.Ratio = c.Ratio;
        b.Encode();
        EXPECT_EQ(b.ElementWidth('1'), c.Wide);
        EXPECT_EQ(b.ElementWidth('3'), c.Wide * 2);
    }
}

TEST(Barcode, TotalWidthRejectsCodesOutsideTheAlphabet)
{
    TvlxBarcode b;
    EXPECT_EQ(b.TotalWidth("5018"), 1 + 1 + 2 + 4);
    EXPECT_EQ(ErrorMessageOf([&] { b.TotalWidth("5x"); }), "TvlxBarcode: internal Error");
}

TEST(Barcode, TextPiecesFollowTheSymbology)
{
    TvlxBarcode ean;
    ean.Typ = T::bcCodeEAN13;
    ean.Text = u"5901234123457";
    const int w = ean.TotalWidth(ean.Encode());
    ASSERT_EQ(w, 95);
    const auto pieces = ean.TextPieces(w);
    ASSERT_EQ(pieces.size(), 3u);
    EXPECT_EQ(ToUtf8(pieces[0].Text), "5");
    EXPECT_EQ(pieces[0].X, -8);
    EXPECT_EQ(ToUtf8(pieces[2].Text), "123457");
    EXPECT_EQ(pieces[2].StripEnd, 91);

    TvlxBarcode gs1;
    gs1.Typ = T::bcCodeEAN128B;
    gs1.Text = u"&FNC1;10AB";
    const int gw = gs1.TotalWidth(gs1.Encode());
    const auto one = gs1.TextPieces(gw);
    ASSERT_EQ(one.size(), 1u);
    EXPECT_EQ(ToUtf8(one[0].Text), "10AB");
    EXPECT_TRUE(one[0].Centered);
    EXPECT_EQ(one[0].X, gw / 2.0);
}

} // namespace vl
