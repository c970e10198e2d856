// The encoders of the single symbologies, each from a prepared text to a module string (see
// barcode.h for the alphabet). Text preparation (trimming, padding, check digits) happens before,
// in TvlxBarcode::Encode; these functions only apply the published tables.
#pragma once

#include "base/string.h"

#include <string>

namespace vl {

// Width digits ("211412": bar 2, space 1, bar 1, ...) as module codes, starting with a bar.
std::string WidthsToModules(std::string_view widths);

std::string EncodeInterleaved25(StringView digits);
std::string EncodeIndustrial25(StringView digits);
std::string EncodeMatrix25(StringView digits);
// `withCheck` adds the modulo 43 check character.
std::string EncodeCode39(StringView text, bool withCheck);
// Full ASCII: each character below 128 becomes its Code 39 pair, others are dropped.
String Code39FullAscii(StringView text);
// Code 128 in the given start set (103 A, 104 B, 105 C); `fnc1First` puts FNC1 after the start
// (EAN-128). "&FNC1;" in the text is FNC1 in every set.
std::string EncodeCode128(StringView text, int startValue, bool fnc1First);
// Throws "TvlxBarcode:Code93 bad Data <text>" for a character outside the table.
std::string EncodeCode93(StringView text, bool fullAscii);
std::string EncodeMSI(StringView digits);
// The MSI check digit over the character codes of the text.
char16_t MsiCheckDigit(StringView digits);
std::string EncodePostNet(StringView digits);
std::string EncodeCodabar(StringView text);
std::string EncodeEAN8(StringView digits);
std::string EncodeEAN13(StringView digits);
std::string EncodeUPCA(StringView digits);
// `parityDigit` selects the parity pattern; `numberSystem1` gives the UPC-E1 (opposite) parities.
std::string EncodeUPCE(StringView digits, int parityDigit, bool numberSystem1);
std::string EncodeSupplement(StringView digits);
// The UPC-E check digit: the modulo 10 check of the UPC-A number the six digits stand for.
char16_t UpcECheckDigit(StringView sixDigits, bool numberSystem1);

} // namespace vl
