// The linear barcode engine: turns a text into the module string of one of 23 symbologies
// (bars and spaces with their widths) and tells where the human-readable text goes. The
// barcode view (barcode_view.h) draws what the engine produces.
//
// The module string is over this alphabet, read left to right:
//   '0'..'3'  space of width m0..m3
//   '5'..'8'  bar of width m0..m3
//   'A'..'D'  short bar (bottom two fifths of the bar length) of width m0..m3
// where m0 = Modul, m1 = round(Modul x Ratio), m2 = m1 x 3 div 2, m3 = m1 x 2. With the default
// ratio 2 these are one to four modules, which the EAN, UPC and Code 128 tables rely on.
#pragma once

#include "base/string.h"

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace vl {

enum class TvlxBarcodeType : uint8_t
{
    bcCode_2_5_interleaved,
    bcCode_2_5_industrial,
    bcCode_2_5_matrix,
    bcCode39,
    bcCode39Extended,
    bcCode128A,
    bcCode128B,
    bcCode128C,
    bcCode93,
    bcCode93Extended,
    bcCodeMSI,
    bcCodePostNet,
    bcCodeCodabar,
    bcCodeEAN8,
    bcCodeEAN13,
    bcCodeUPC_A,
    bcCodeUPC_E0,
    bcCodeUPC_E1,
    bcCodeUPC_Supp2,
    bcCodeUPC_Supp5,
    bcCodeEAN128A,
    bcCodeEAN128B,
    bcCodeEAN128C
};
inline constexpr std::array<StringView, 23> BarcodeTypeNames{u"bcCode_2_5_interleaved",
                                                             u"bcCode_2_5_industrial",
                                                             u"bcCode_2_5_matrix",
                                                             u"bcCode39",
                                                             u"bcCode39Extended",
                                                             u"bcCode128A",
                                                             u"bcCode128B",
                                                             u"bcCode128C",
                                                             u"bcCode93",
                                                             u"bcCode93Extended",
                                                             u"bcCodeMSI",
                                                             u"bcCodePostNet",
                                                             u"bcCodeCodabar",
                                                             u"bcCodeEAN8",
                                                             u"bcCodeEAN13",
                                                             u"bcCodeUPC_A",
                                                             u"bcCodeUPC_E0",
                                                             u"bcCodeUPC_E1",
                                                             u"bcCodeUPC_Supp2",
                                                             u"bcCodeUPC_Supp5",
                                                             u"bcCodeEAN128A",
                                                             u"bcCodeEAN128B",
                                                             u"bcCodeEAN128C"};
constexpr std::span<const StringView> EnumNames(TvlxBarcodeType)
{
    return BarcodeTypeNames;
}

// The display name of a symbology ("EAN13", "Code39 Extended", "Codebar", ...).
StringView BarcodeTypeText(TvlxBarcodeType type);

enum class TvlxCheckSumMethod : uint8_t
{
    csmNone,
    csmModulo10
};

// One piece of human-readable text: drawn from X (modules from the left end of the bars; for a
// centred piece X is the centre) on a background strip from StripStart to StripEnd.
struct BarcodeTextPiece
{
    String Text;
    double X = 0;
    bool Centered = false;
    double StripStart = 0;
    double StripEnd = 0;
};

// The modulo 10 check digit of a digit text: weights 3 and 1 alternately from the rightmost
// digit (which weighs 3); (10 - sum mod 10) mod 10. Characters other than digits count as 0.
char16_t Modulo10CheckDigit(StringView digits);

class TvlxBarcode
{
public:
    TvlxBarcodeType Typ = TvlxBarcodeType::bcCodeEAN13;
    String Text;
    bool CheckSum = false;
    TvlxCheckSumMethod CheckSumMethod = TvlxCheckSumMethod::csmModulo10;
    int Modul = 1;      // narrow element width
    double Ratio = 2.0; // wide-to-narrow ratio, limited per symbology by Encode

    // Brings Ratio into the symbology's limits, prepares Text (trimming, padding, check digits,
    // which may change it) and returns the module string. Throws Exception with the symbology's
    // message ("Barcode must be numeric", "Invalid Text len (EAN8)", ...).
    std::string Encode();

    // Width of one module code in modules (m0..m3); 0 for a code outside the alphabet.
    int ElementWidth(char code) const;
    // The total width of a module string; throws "TvlxBarcode: internal Error" for a code
    // outside the alphabet.
    int TotalWidth(std::string_view modules) const;

    // The human-readable text pieces for a drawing `totalWidth` modules wide (after Encode).
    std::vector<BarcodeTextPiece> TextPieces(int totalWidth) const;
    // EAN-8, EAN-13, UPC-A, UPC-E0 and UPC-E1: the text interrupts the bars instead of lying
    // below them.
    bool HasEanTextLayout() const;

private:
    void LimitRatio();
};

} // namespace vl
