// 2D symbols over libzint.
#include "platform/barcode/symbol_encoder.h"

#include "base/exception.h"

#include <memory>
#include <zint.h>

namespace vl {

namespace {

// Lets unique_ptr release the libzint symbol with ZBarcode_Delete on every path, including the
// throws below.
struct SymbolDeleter
{
    void operator()(zint_symbol* symbol) const { ZBarcode_Delete(symbol); }
};

// Maps the kind to the libzint symbology id; a value outside the enum falls back to QR Code.
int ZintSymbology(SymbolKind kind)
{
    switch (kind) {
    case SymbolKind::QRCode:
        return BARCODE_QRCODE;
    case SymbolKind::MicroQR:
        return BARCODE_MICROQR;
    case SymbolKind::DataMatrix:
        return BARCODE_DATAMATRIX;
    case SymbolKind::PDF417:
        return BARCODE_PDF417;
    case SymbolKind::Aztec:
        return BARCODE_AZTEC;
    }
    return BARCODE_QRCODE;
}

// True when every byte is below 0x80, so any UTF-8 multibyte sequence makes it false.
bool IsAscii(std::string_view text)
{
    for (char c : text)
        if (static_cast<unsigned char>(c) >= 0x80) return false;
    return true;
}

// libzint keeps each row as bits, the lowest bit of each byte first.
bool ModuleIsSet(const zint_symbol& symbol, int row, int column)
{
    // Column 10, for instance, is bit 2 of byte 1 of the row.
    return ((symbol.encoded_data[row][column >> 3] >> (column & 7)) & 1) != 0;
}

} // namespace

SymbolMatrix EncodeSymbol(SymbolKind kind, std::string_view text, int errorLevel)
{
    std::unique_ptr<zint_symbol, SymbolDeleter> symbol(ZBarcode_Create());
    if (!symbol) throw Exception("Cannot create the 2D symbol encoder");
    symbol->symbology = ZintSymbology(kind);
    symbol->input_mode = UNICODE_MODE;
    constexpr int Utf8Eci = 26;
    // Only text with bytes above ASCII gets the UTF-8 ECI, and Micro QR never gets it.
    if (!IsAscii(text) && kind != SymbolKind::MicroQR) symbol->eci = Utf8Eci;
    // A level above a symbology's range is ignored and leaves its default; PDF417 shifts 1..9 down
    // to 0..8.
    if (errorLevel > 0) {
        switch (kind) {
        case SymbolKind::QRCode:
        case SymbolKind::MicroQR:
            if (errorLevel <= 4) symbol->option_1 = errorLevel;
            break;
        case SymbolKind::PDF417:
            if (errorLevel <= 9) symbol->option_1 = errorLevel - 1;
            break;
        case SymbolKind::Aztec:
            if (errorLevel <= 4) symbol->option_1 = errorLevel;
            break;
        case SymbolKind::DataMatrix:
            break;
        }
    }
    const int result = ZBarcode_Encode(
        symbol.get(), reinterpret_cast<const unsigned char*>(text.data()), int(text.size()));
    // Results below ZINT_ERROR are warnings, and the symbol is still used.
    if (result >= ZINT_ERROR) throw Exception(std::string_view(symbol->errtxt));

    SymbolMatrix m;
    m.Rows = symbol->rows;
    m.Columns = symbol->width;
    m.Dark.resize(size_t(m.Rows) * size_t(m.Columns));
    m.RowHeights.resize(size_t(m.Rows), 1.0);
    for (int r = 0; r < m.Rows; ++r) {
        // A row height of zero leaves the default of one module width.
        if (symbol->row_height[r] > 0) m.RowHeights[size_t(r)] = symbol->row_height[r];
        for (int c = 0; c < m.Columns; ++c)
            m.Dark[size_t(r) * size_t(m.Columns) + size_t(c)] = ModuleIsSet(*symbol, r, c) ? 1 : 0;
    }
    return m;
}

} // namespace vl
