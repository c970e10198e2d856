// Record walks over placeable WMF and EMF data: sizes, counts, the end record, header totals.
#include "platform/images/metafile_records.h"

#include "platform/images/image_error.h"
#include "platform/images/metafile_module.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace vl {
namespace {

uint16_t U16(std::string_view b, size_t at)
{
    return uint16_t(uint8_t(b[at]) | uint8_t(b[at + 1]) << 8);
}
int16_t I16(std::string_view b, size_t at)
{
    return int16_t(U16(b, at));
}
uint32_t U32(std::string_view b, size_t at)
{
    return uint32_t(U16(b, at)) | uint32_t(U16(b, at + 2)) << 16;
}
int32_t I32(std::string_view b, size_t at)
{
    return int32_t(U32(b, at));
}
void PutU16(std::string& b, size_t at, uint16_t v)
{
    b[at] = char(v & 0xFF);
    b[at + 1] = char(v >> 8);
}
void PutU32(std::string& b, size_t at, uint32_t v)
{
    PutU16(b, at, uint16_t(v & 0xFFFF));
    PutU16(b, at + 2, uint16_t(v >> 16));
}

constexpr size_t PlaceableHeaderBytes = 22;
constexpr size_t WmfHeaderBytes = 18;
constexpr size_t WmfRecordHeaderBytes = 6;

// The parameter words a WMF record with counted contents needs, or 0 when its contents are not
// counted (then any size of at least the record header will do). `params` starts at the first
// parameter; `words` is how many the record has.
bool WmfCountsFit(uint16_t function, std::string_view params, size_t words)
{
    auto word = [&](size_t i) { return U16(params, i * 2); };
    switch (function) {
    case 0x0324: // POLYGON
    case 0x0325: // POLYLINE
        return words >= 1 && 1 + 2 * size_t(word(0)) <= words;
    case 0x0538: { // POLYPOLYGON
        if (words < 1) return false;
        const size_t polygons = word(0);
        if (1 + polygons > words) return false;
        size_t points = 0;
        for (size_t i = 0; i < polygons; ++i)
            points += word(1 + i);
        return 1 + polygons + 2 * points <= words;
    }
    case 0x0521: // TEXTOUT: length, string (padded to words), y, x
        return words >= 1 && 1 + (size_t(word(0)) + 1) / 2 + 2 <= words;
    case 0x0A32: { // EXTTEXTOUT: y, x, length, options, [rectangle], string
        if (words < 4) return false;
        const size_t rect = (word(3) & 0x0006) ? 4 : 0;
        return 4 + rect + (size_t(word(2)) + 1) / 2 <= words;
    }
    default:
        return true;
    }
}

// The point lists of EMF's poly records, checked in 64 bits: the library's own check multiplies
// counts in 32 bits, so a count near 2^30 wraps to a size that passes.
bool EmfCountsFit(uint32_t type, std::string_view r)
{
    const uint64_t size = r.size();
    switch (type) {
    case 2:
    case 3:
    case 4:
    case 5:
    case 6: // POLYBEZIER .. POLYLINETO, 32-bit points
    case 85:
    case 86:
    case 87:
    case 88:
    case 89: { // the same with 16-bit points
        if (size < 28) return false;
        const uint64_t pointBytes = type < 85 ? 8 : 4;
        return 28 + uint64_t(U32(r, 24)) * pointBytes <= size;
    }
    case 7:
    case 8:
    case 90:
    case 91: { // POLYPOLYLINE, POLYPOLYGON (32- and 16-bit points)
        if (size < 32) return false;
        const uint64_t polygons = U32(r, 24), points = U32(r, 28);
        const uint64_t pointBytes = type < 90 ? 8 : 4;
        return 32 + polygons * 4 + points * pointBytes <= size;
    }
    default:
        return true;
    }
}

} // namespace

CheckedMetafile CheckPlaceableMetafile(std::string_view bytes)
{
    if (bytes.size() < PlaceableHeaderBytes + WmfHeaderBytes)
        throw EInvalidGraphic("The metafile is truncated");
    CheckedMetafile out;
    const int left = I16(bytes, 6), top = I16(bytes, 8);
    const int right = I16(bytes, 10), bottom = I16(bytes, 12);
    const double inch = U16(bytes, 14) ? U16(bytes, 14) : 1440;
    out.Size = {std::abs(right - left) * 96.0 / inch, std::abs(bottom - top) * 96.0 / inch};
    out.BoxLeft = left * 72.0 / inch;
    out.BoxTop = top * 72.0 / inch;
    out.BoxRight = right * 72.0 / inch;
    out.BoxBottom = bottom * 72.0 / inch;
    if (out.Size.Width < 1 || out.Size.Height < 1)
        throw EInvalidGraphic("The metafile has no size");

    const size_t first = PlaceableHeaderBytes + WmfHeaderBytes;
    out.Bytes.assign(bytes.substr(0, first));
    uint32_t maxRecord = 3;
    size_t at = first;
    while (true) {
        if (at + WmfRecordHeaderBytes > bytes.size()) {
            out.Cut = true;
            break;
        }
        const uint32_t words = U32(bytes, at);
        const uint16_t function = U16(bytes, at + 4);
        if (function == 0) break; // the end record
        if (words < 3 || words > (bytes.size() - at) / 2 ||
            !WmfCountsFit(function, bytes.substr(at + 6, size_t(words) * 2 - 6), words - 3)) {
            out.Cut = true;
            break;
        }
        out.Bytes.append(bytes.substr(at, size_t(words) * 2));
        maxRecord = std::max(maxRecord, words);
        ++out.Records;
        at += size_t(words) * 2;
    }
    out.Bytes.append("\x03\x00\x00\x00\x00\x00", 6);
    ++out.Records;
    // Header: file size in words, largest record in words (players size buffers by them).
    PutU32(out.Bytes,
           PlaceableHeaderBytes + 6,
           uint32_t((out.Bytes.size() - PlaceableHeaderBytes) / 2));
    PutU32(out.Bytes, PlaceableHeaderBytes + 12, maxRecord);
    PutU16(out.Bytes, PlaceableHeaderBytes + 2, 9); // header size in words
    return out;
}

CheckedMetafile CheckEnhancedMetafile(std::string_view bytes)
{
    constexpr size_t MinHeaderBytes = 88;
    if (bytes.size() < MinHeaderBytes || U32(bytes, 0) != 1)
        throw EInvalidGraphic("The metafile is truncated");
    const uint32_t headerBytes = U32(bytes, 4);
    if (headerBytes < MinHeaderBytes || headerBytes > bytes.size() || headerBytes % 4 != 0)
        throw EInvalidGraphic("The metafile header is broken");
    CheckedMetafile out;
    // The frame is in hundredths of a millimetre.
    const double frameW = double(I32(bytes, 32)) - I32(bytes, 24);
    const double frameH = double(I32(bytes, 36)) - I32(bytes, 28);
    out.Size = {std::abs(frameW) / 2540 * 96, std::abs(frameH) / 2540 * 96};
    if (out.Size.Width < 1 || out.Size.Height < 1)
        throw EInvalidGraphic("The metafile has no size");

    const VlEmfRecordSafe recordSafe = LoadMetafilePlayer().EmfRecordSafe;
    std::string record(bytes.substr(0, headerBytes)); // a copy: the check reads it in place
    if (!recordSafe(record.data())) throw EInvalidGraphic("The metafile header is broken");
    out.Bytes = record;
    out.Records = 1;
    size_t at = headerBytes;
    while (true) {
        if (at + 8 > bytes.size()) {
            out.Cut = true;
            break;
        }
        const uint32_t type = U32(bytes, at);
        const uint32_t size = U32(bytes, at + 4);
        if (type == 14) break; // EMR_EOF
        if (size < 8 || size % 4 != 0 || size > bytes.size() - at) {
            out.Cut = true;
            break;
        }
        record.assign(bytes.substr(at, size));
        if (!EmfCountsFit(type, record) || !recordSafe(record.data())) {
            out.Cut = true;
            break;
        }
        out.Bytes.append(record);
        ++out.Records;
        at += size;
    }
    // EMR_EOF: no palette entries, palette offset 16, its own size 20.
    static constexpr char Eof[20] = {14, 0, 0,  0, 20, 0, 0,  0, 0, 0,
                                     0,  0, 16, 0, 0,  0, 20, 0, 0, 0};
    out.Bytes.append(Eof, sizeof Eof);
    ++out.Records;
    PutU32(out.Bytes, 48, uint32_t(out.Bytes.size())); // nBytes
    PutU32(out.Bytes, 52, uint32_t(out.Records));      // nRecords
    return out;
}

} // namespace vl
