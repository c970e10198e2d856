// Two-dimensional symbols (QR Code, Micro QR, Data Matrix, PDF417, Aztec) encoded by libzint into
// a matrix of dark and light modules; the caller draws the modules. libzint is used for encoding
// only, and its header stays inside this module.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vl {

enum class SymbolKind : uint8_t
{
    QRCode,
    MicroQR,
    DataMatrix,
    PDF417,
    Aztec
};

struct SymbolMatrix
{
    int Rows = 0;
    int Columns = 0;
    std::vector<uint8_t> Dark;      // Rows x Columns, row by row; 1 = dark module
    std::vector<double> RowHeights; // per row, in module widths (PDF417 rows are taller)

    bool IsDark(int row, int column) const
    {
        return Dark[size_t(row) * size_t(Columns) + size_t(column)] != 0;
    }
};

// Encodes UTF-8 `text`. `errorLevel` 0 leaves the symbology's default; otherwise QR and Micro QR
// take 1..4 (L, M, Q, H), PDF417 0..8 given as 1..9, Aztec 1..4 (10%, 23%, 36%, 50%); Data
// Matrix has a fixed error correction and ignores it. Text that is not ASCII is encoded as UTF-8
// with its ECI where the symbology has ECIs. Throws Exception with the encoder's message when
// the text cannot be encoded (too long, characters the symbology cannot hold).
SymbolMatrix EncodeSymbol(SymbolKind kind, std::string_view text, int errorLevel);

} // namespace vl
