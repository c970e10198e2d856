// Column storage, typed reads and writes, and the text conversions of each field kind.
#include "platform/table/field.h"

#include "base/date_time.h"
#include "base/exception.h"
#include "base/format.h"
#include "base/limits.h"
#include "base/number_text.h"
#include "platform/table/client_data_set.h"
#include "platform/unicode/text_case.h"

#include <algorithm>
#include <cstring>

namespace vl {

namespace {

// Three-way comparison using only operator<, giving -1, 0 or 1. Two values where neither is below
// the other (equal values, or a NaN double) give 0. Bools order false before true, which the null
// and length checks below rely on.
int Sign(auto a, auto b)
{
    return a < b ? -1 : (b < a ? 1 : 0);
}

// True when a UTF-16 unit in 0xD800–0xDFFF is not part of a high-then-low pair. That covers a low
// surrogate on its own, and a high one at the end or followed by anything but a low one. A valid
// pair is skipped as one.
bool HasUnpairedSurrogate(StringView text)
{
    for (size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        if (c < 0xD800 || c > 0xDFFF) continue;
        if (c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF)
            ++i;
        else
            return true;
    }
    return false;
}

// The stored form of a text: UTF-8, or UTF-16 units when UTF-8 cannot carry it.
bool EncodeText(StringView text, std::string& bytes)
{
    bytes.clear();
    // Returns true when the text is kept as UTF-16. The units are copied as they lie in memory,
    // two bytes each, so DecodeText reads them back with memcpy. The clear above keeps a reused
    // buffer from carrying earlier bytes.
    if (HasUnpairedSurrogate(text)) {
        bytes.assign(reinterpret_cast<const char*>(text.data()), text.size() * 2);
        return true;
    }
    AppendUtf8(bytes, text);
    return false;
}

void DecodeText(std::string_view bytes, bool utf16, String& out)
{
    // Appends to `out` rather than replacing it, so AppendText can build on what the caller
    // already holds. UTF-16 bytes go back as whole units, the byte count halved.
    if (utf16) {
        const size_t begin = out.size();
        out.resize(begin + bytes.size() / 2);
        std::memcpy(out.data() + begin, bytes.data(), bytes.size());
    } else {
        AppendUtf16(out, bytes);
    }
}

// The next code point of stored text; an unpaired surrogate stands for itself.
char32_t NextCodePoint(std::string_view bytes, bool utf16, size_t& pos)
{
    // Units are read with memcpy because the heap gives no alignment. A high surrogate followed by
    // a low one combines: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600. Anything else
    // returns the single unit.
    if (utf16) {
        char16_t u[2];
        std::memcpy(&u[0], bytes.data() + pos, 2);
        pos += 2;
        if (u[0] >= 0xD800 && u[0] <= 0xDBFF && pos + 2 <= bytes.size()) {
            std::memcpy(&u[1], bytes.data() + pos, 2);
            if (u[1] >= 0xDC00 && u[1] <= 0xDFFF) {
                pos += 2;
                return 0x10000 + ((char32_t(u[0]) - 0xD800) << 10) + (u[1] - 0xDC00);
            }
        }
        return u[0];
    }
    // Stored UTF-8 is well formed: it was written from UTF-16 here.
    const auto lead = static_cast<unsigned char>(bytes[pos]);
    // The lead byte gives the count of continuation bytes, and each one adds six more bits to the
    // masked lead. For C3 A9: extra is 1, 0xC3 & 0x1F = 3, and (3 << 6) | 0x29 = 0xE9.
    const int extra = lead < 0x80 ? 0 : lead < 0xE0 ? 1 : lead < 0xF0 ? 2 : 3;
    char32_t cp = extra == 0 ? lead : lead & (0x3F >> extra);
    for (int i = 1; i <= extra; ++i)
        cp = (cp << 6) | (static_cast<unsigned char>(bytes[pos + i]) & 0x3F);
    pos += 1 + extra;
    return cp;
}

// Stored cells in code point order (which is UTF-8 byte order, so plain bytes and UTF-8 text
// compare with memcmp); a total order, as sorting needs.
int CompareStored(std::string_view a, bool aUtf16, std::string_view b, bool bUtf16)
{
    // Both sides are UTF-8 or plain bytes: memcmp decides on the shared prefix, then the shorter
    // one sorts first.
    if (!aUtf16 && !bUtf16) {
        const int c = std::memcmp(a.data(), b.data(), std::min(a.size(), b.size()));
        return c != 0 ? (c < 0 ? -1 : 1) : Sign(a.size(), b.size());
    }
    // At least one side is UTF-16, so both are walked one code point at a time, putting the two
    // stored forms on one scale.
    size_t i = 0;
    size_t j = 0;
    while (i < a.size() && j < b.size()) {
        const char32_t x = NextCodePoint(a, aUtf16, i);
        const char32_t y = NextCodePoint(b, bUtf16, j);
        if (x != y) return x < y ? -1 : 1;
    }
    // Reached when a side runs out. The side with bytes left is longer and sorts after; both
    // exhausted gives 0.
    return Sign(i < a.size(), j < b.size());
}

// Reads "dddd" style fixed-width digit groups for date-time text.
bool ReadDigits(StringView text, size_t pos, size_t count, int& value)
{
    // The caller keeps pos + count within the text; ParseDateTimeText fixes the length at 10 or 19
    // before any call.
    value = 0;
    for (size_t i = pos; i < pos + count; ++i) {
        if (text[i] < u'0' || text[i] > u'9') return false;
        value = value * 10 + (text[i] - u'0');
    }
    return true;
}

// "yyyy-mm-dd", optionally followed by "T" or a blank and "hh:nn:ss".
std::optional<double> ParseDateTimeText(StringView text)
{
    // Only "yyyy-mm-dd" (10) and "yyyy-mm-dd hh:nn:ss" (19) pass, so every fixed index below is in
    // range.
    if (text.size() != 10 && text.size() != 19) return std::nullopt;
    int year, month, day;
    if (!ReadDigits(text, 0, 4, year) || text[4] != u'-' || !ReadDigits(text, 5, 2, month) ||
        text[7] != u'-' || !ReadDigits(text, 8, 2, day))
        return std::nullopt;
    double date = 0;
    // Calendar checks are left to TryEncodeDate. A date it refuses makes the result nullopt rather
    // than an exception, so the caller chooses the message.
    if (!TryEncodeDate(year, month, day, date)) return std::nullopt;
    if (text.size() == 10) return date;
    int hour, minute, second;
    if ((text[10] != u'T' && text[10] != u' ') || !ReadDigits(text, 11, 2, hour) ||
        text[13] != u':' || !ReadDigits(text, 14, 2, minute) || text[16] != u':' ||
        !ReadDigits(text, 17, 2, second))
        return std::nullopt;
    double time = 0;
    // Milliseconds are always 0, since the text carries none.
    if (!TryEncodeTime(hour, minute, second, 0, time)) return std::nullopt;
    return CombineDateTime(date, time);
}

void AppendTwoDigits(String& out, int value)
{
    out.push_back(static_cast<char16_t>(u'0' + value / 10));
    out.push_back(static_cast<char16_t>(u'0' + value % 10));
}

// Writes the form ParseDateTimeText reads back, with "T" between date and time, so TextForm output
// converts again. Only whole seconds are written.
String DateTimeText(double days)
{
    const DateParts d = DecodeDate(days);
    const TimeParts t = DecodeTime(days);
    String out = IntToStr(d.Year);
    // Pads the year with zeros to four digits: year 7 becomes "0007", while a five-digit year
    // keeps all its digits.
    out.insert(0, 4 - std::min<size_t>(out.size(), 4), u'0');
    out.push_back(u'-');
    AppendTwoDigits(out, d.Month);
    out.push_back(u'-');
    AppendTwoDigits(out, d.Day);
    out.push_back(u'T');
    AppendTwoDigits(out, t.Hour);
    out.push_back(u':');
    AppendTwoDigits(out, t.Minute);
    out.push_back(u':');
    AppendTwoDigits(out, t.Second);
    return out;
}

// The length in UTF-16 units, the measure a wide string's Size() limits.
size_t StoredUtf16Length(std::string_view bytes, bool utf16)
{
    return utf16 ? bytes.size() / 2 : Utf16Length(bytes);
}

} // namespace

size_t Utf16Length(std::string_view utf8)
{
    size_t units = 0;
    for (const char c : utf8) {
        const auto byte = static_cast<unsigned char>(c);
        // Continuation bytes (10xxxxxx) add nothing, so "é" (C3 A9) counts 1. A four-byte lead
        // (11110xxx) adds a second unit, so F0 9F 98 80 counts 2, one surrogate pair.
        units += (byte & 0xC0) != 0x80; // one unit per code point
        units += (byte & 0xF8) == 0xF0; // and a second for four-byte sequences
    }
    return units;
}

TField::TField(TClientDataSet& dataSet, String name, TFieldType type, int32_t size, int32_t fieldNo)
    : FDataSet(dataSet)
    , FName(std::move(name))
    , FType(type)
    , FSize(size)
    , FFieldNo(fieldNo)
{}

// ----- storage -------------------------------------------------------------------------------

size_t TField::Width() const
{
    // Bytes per record in FFixed. Zero marks a variable-width kind (wide string, memo, blob) whose
    // cells live in FHeap instead.
    switch (FType) {
    case TFieldType::ftBoolean:
        return 1;
    case TFieldType::ftInteger:
        return 4;
    case TFieldType::ftDateTime:
    case TFieldType::ftFMTBcd:
        return 8;
    default:
        return 0;
    }
}

void TField::AddRow()
{
    // Each bit vector grows by one 64-bit word when the row count reaches a multiple of 64, so
    // record 64 lands in a fresh word. The UTF-16 and repeat bits exist only for variable-width
    // kinds.
    if (FRows % 64 == 0) {
        FNulls.push_back(0);
        if (Width() == 0) {
            FUtf16.push_back(0);
            FRepeats.push_back(0);
        }
    }
    // A new row starts null. A variable-width row starts as an empty, non-repeat cell whose end is
    // the current heap size.
    const uint32_t record = FRows++;
    FNulls[record / 64] |= uint64_t(1) << (record % 64);
    if (const size_t width = Width()) {
        FFixed.resize(FFixed.size() + width);
    } else {
        FEnds.push_back(static_cast<uint32_t>(FHeap.size()));
        SetBit(FRepeats, record, false);
    }
}

void TField::DropLastRow()
{
    Expects(FRows > 0, "no row to drop");
    --FRows;
    if (const size_t width = Width()) {
        // Only the last record can be dropped. For variable-width kinds the heap is cut back to
        // the previous record's end, so the dropped cell's bytes are reused by the next write.
        FFixed.resize(FFixed.size() - width);
    } else {
        FEnds.pop_back();
        FHeap.resize(FEnds.empty() ? 0 : FEnds.back());
    }
}

void TField::ShrinkToFit()
{
    // Releases spare capacity, such as after a table is fully loaded. MemoryUsage counts capacity,
    // not size, so its figure falls after this.
    FNulls.shrink_to_fit();
    FUtf16.shrink_to_fit();
    FRepeats.shrink_to_fit();
    FFixed.shrink_to_fit();
    FHeap.shrink_to_fit();
    FEnds.shrink_to_fit();
}

size_t TField::MemoryUsage() const
{
    return (FNulls.capacity() + FUtf16.capacity() + FRepeats.capacity()) * sizeof(uint64_t) +
           FFixed.capacity() + FHeap.capacity() + FEnds.capacity() * sizeof(uint32_t);
}

bool TField::NullAt(uint32_t record) const
{
    return Bit(FNulls, record);
}

void TField::SetNullAt(uint32_t record, bool null)
{
    SetBit(FNulls, record, null);
}

template <typename T>
T TField::FixedAt(uint32_t record) const
{
    T value;
    // memcpy is used because FFixed is a plain byte array with no alignment for T. T must match
    // Width() for the kind, or records would not line up.
    std::memcpy(&value, FFixed.data() + size_t(record) * sizeof(T), sizeof(T));
    return value;
}

template <typename T>
void TField::SetFixed(T value)
{
    // Throws unless a record is being appended. The null bit is cleared only after the value is in
    // place.
    const uint32_t record = WritableRecord();
    std::memcpy(FFixed.data() + size_t(record) * sizeof(T), &value, sizeof(T));
    SetNullAt(record, false);
}

std::string_view TField::CellBytes(uint32_t record, bool& utf16) const
{
    // A repeated cell stored no bytes: its end is its run's, and the run's first cell knows
    // where they begin.
    const uint32_t first = RunStart(record);
    // Example: records 3, 4 and 5 hold "ab", with 4 and 5 flagged as repeats. For record 5,
    // RunStart gives 3, begin is FEnds[2], and FEnds[5] equals FEnds[3], so all three read the
    // same two bytes.
    const uint32_t begin = first == 0 ? 0 : FEnds[first - 1];
    // The UTF-16 flag is kept per record. A repeat always shares its run's flag, because StoreCell
    // repeats only when the flags match.
    utf16 = Bit(FUtf16, record);
    return std::string_view(FHeap.data() + begin, FEnds[record] - begin);
}

uint32_t TField::RunStart(uint32_t record) const
{
    // Walks back over repeat flags. Record 0 never repeats, and StoreCell caps how far a run
    // reaches, so this takes at most MaxRepeatRun steps.
    while (record > 0 && Bit(FRepeats, record))
        --record;
    return record;
}

void TField::StoreCell(std::string_view bytes, bool utf16)
{
    const uint32_t record = WritableRecord();
    // The record being appended is the last one, so its bytes are the heap's tail.
    const uint32_t begin = record == 0 ? 0 : FEnds[record - 1];
    // Data sorted for a report repeats a group's key in every row: a text equal to the one
    // before keeps no bytes of its own.
    bool repeat = false;
    // Empty bytes never count as a repeat, since an empty cell takes no heap bytes either way.
    // Otherwise the whole run before this record is matched: same UTF-16 flag, run not past
    // MaxRepeatRun, same bytes.
    if (record > 0 && !bytes.empty()) {
        const uint32_t first = RunStart(record - 1);
        const uint32_t runBegin = first == 0 ? 0 : FEnds[first - 1];
        repeat = record - first <= MaxRepeatRun && Bit(FUtf16, record - 1) == utf16 &&
                 std::string_view(FHeap.data() + runBegin, begin - runBegin) == bytes;
    }
    // Cuts the heap back to where this record starts, dropping bytes an earlier write to the same
    // record left behind, so a second write replaces the first.
    FHeap.resize(begin);
    if (!repeat) {
        // The check subtracts from the limit so that begin + size cannot overflow. begin is within
        // the limit because every earlier append passed this check.
        if (bytes.size() > limits::TableColumnMaxBytes - begin)
            throw ELimitExceeded(
                Format(u"Field '%s' would hold more than %d bytes of data",
                       {FName, static_cast<int64_t>(limits::TableColumnMaxBytes)}));
        FHeap.append(bytes.data(), bytes.size());
    }
    // For a repeat the end equals begin, the previous record's end, which CellBytes relies on.
    FEnds[record] = static_cast<uint32_t>(FHeap.size());
    SetBit(FRepeats, record, repeat);
    SetBit(FUtf16, record, utf16);
    SetNullAt(record, false);
}

void TField::StoreText(StringView text)
{
    // thread_local keeps the encoding buffer's capacity from call to call on one thread. StoreCell
    // copies the bytes into the heap before the buffer is reused.
    thread_local std::string bytes;
    const bool utf16 = EncodeText(text, bytes);
    StoreCell(bytes, utf16);
}

uint32_t TField::WritableRecord()
{
    // Between Append and Post the table's current record is the one being appended, so writes go
    // to it alone.
    if (FDataSet.State() != TDataSetState::dsInsert)
        throw EDatabaseError(u"The table is not appending a record");
    return FDataSet.CurrentRecord();
}

uint32_t TField::ReadableRecord() const
{
    // May be NoRecord when there is no current record. Every read checks for that before touching
    // storage.
    return FDataSet.CurrentRecord();
}

void TField::ExpectKind(bool ok, const char* what) const
{
    Expects(ok, what);
}

// ----- reads ---------------------------------------------------------------------------------

bool TField::IsNull() const
{
    const uint32_t record = ReadableRecord();
    return record == NoRecord || NullAt(record);
}

String TField::AsText() const
{
    String out;
    AppendText(out);
    return out;
}

void TField::AppendText(String& out) const
{
    // Text kinds only; blobs go through AsBytes. A null or absent record appends nothing, leaving
    // `out` as it was.
    ExpectKind(IsText(), "text read of a field that holds no text");
    const uint32_t record = ReadableRecord();
    if (record == NoRecord || NullAt(record)) return;
    bool utf16;
    const std::string_view bytes = CellBytes(record, utf16);
    DecodeText(bytes, utf16, out);
}

int32_t TField::AsInteger() const
{
    ExpectKind(FType == TFieldType::ftInteger, "integer read of a field of another kind");
    const uint32_t record = ReadableRecord();
    return record == NoRecord || NullAt(record) ? 0 : FixedAt<int32_t>(record);
}

Decimal TField::AsDecimal() const
{
    // An integer reads as a decimal scaled by UnitsPerOne, so 7 becomes 7 × UnitsPerOne units.
    // Every kind but integer and decimal fails the check below.
    if (FType == TFieldType::ftInteger)
        return Decimal::FromUnits(int64_t(AsInteger()) * Decimal::UnitsPerOne);
    ExpectKind(FType == TFieldType::ftFMTBcd, "decimal read of a field of another kind");
    const uint32_t record = ReadableRecord();
    return record == NoRecord || NullAt(record) ? Decimal()
                                                : Decimal::FromUnits(FixedAt<int64_t>(record));
}

double TField::AsFloat() const
{
    // A date-time reads as its day count. Every other kind goes through AsDecimal, which takes
    // integers and decimals and rejects the rest.
    if (FType == TFieldType::ftDateTime) return AsDateTime();
    return AsDecimal().ToDouble();
}

bool TField::AsBoolean() const
{
    ExpectKind(FType == TFieldType::ftBoolean, "boolean read of a field of another kind");
    const uint32_t record = ReadableRecord();
    return record != NoRecord && !NullAt(record) && FixedAt<uint8_t>(record) != 0;
}

double TField::AsDateTime() const
{
    ExpectKind(FType == TFieldType::ftDateTime, "date-time read of a field of another kind");
    const uint32_t record = ReadableRecord();
    return record == NoRecord || NullAt(record) ? 0 : FixedAt<double>(record);
}

std::string TField::AsBytes() const
{
    ExpectKind(FType == TFieldType::ftBlob, "byte read of a field that is no blob");
    const uint32_t record = ReadableRecord();
    if (record == NoRecord || NullAt(record)) return {};
    bool utf16;
    return std::string(CellBytes(record, utf16));
}

void TField::SaveToStream(Stream& target) const
{
    target.Write(AsBytes());
}

// ----- writes --------------------------------------------------------------------------------

void TField::Clear()
{
    // A variable-width kind first stores an empty cell, which resets this record's heap bytes and
    // end offset. The null bit is set afterwards because StoreCell clears it.
    const uint32_t record = WritableRecord();
    if (Width() == 0) StoreCell({}, false);
    SetNullAt(record, true);
}

void TField::SetText(StringView text, const FormatSettings& settings)
{
    // Text and blob kinds store the text as is. The empty text stays an empty, non-null value
    // here.
    switch (FType) {
    case TFieldType::ftWideString:
        // Size counts UTF-16 units, so each character outside the basic plane uses two of them.
        if (text.size() > static_cast<size_t>(FSize))
            throw EDatabaseError(
                Format(u"Field '%s' takes at most %d characters, not %d",
                       {FName, static_cast<int64_t>(FSize), static_cast<int64_t>(text.size())}));
        StoreText(text);
        return;
    case TFieldType::ftWideMemo:
        StoreText(text);
        return;
    case TFieldType::ftBlob:
        StoreCell(ToUtf8(text), false);
        return;
    default:
        break;
    }
    // For the remaining kinds the empty text means null.
    if (text.empty()) {
        Clear();
        return;
    }
    if (const auto cell = TryParseText(text, settings)) {
        Store(*cell);
        return;
    }
    // Parsing failed, and each kind throws with its own message naming the text.
    switch (FType) {
    case TFieldType::ftBoolean:
        throw EConvertError(Format(u"'%s' is not a boolean value", {text}));
    case TFieldType::ftDateTime:
        throw EConvertError(Format(u"'%s' is not a date and time (yyyy-mm-dd hh:nn:ss)", {text}));
    case TFieldType::ftFMTBcd:
        Decimal::Parse(text, settings); // refused above, so this raises the decimal's message
        [[fallthrough]];
    default:
        throw EConvertError(Format(u"'%s' is not an integer", {text}));
    }
}

void TField::SetUtf8Text(std::string_view utf8)
{
    ExpectKind(IsText(), "text write to a field that holds no text");
    // The limit is measured in UTF-16 units straight from the UTF-8 bytes, with no decoding. The
    // bytes are then stored unchanged as UTF-8.
    if (FType == TFieldType::ftWideString) {
        const size_t length = Utf16Length(utf8);
        if (length > static_cast<size_t>(FSize))
            throw EDatabaseError(
                Format(u"Field '%s' takes at most %d characters, not %d",
                       {FName, static_cast<int64_t>(FSize), static_cast<int64_t>(length)}));
    }
    StoreCell(utf8, false);
}

void TField::SetBoolean(bool value)
{
    switch (FType) {
    case TFieldType::ftBoolean:
        SetFixed<uint8_t>(value ? 1 : 0);
        return;
    case TFieldType::ftInteger:
        SetFixed<int32_t>(value ? 1 : 0);
        return;
    case TFieldType::ftFMTBcd:
        SetFixed<int64_t>(value ? Decimal::UnitsPerOne : 0);
        return;
    case TFieldType::ftWideString:
    case TFieldType::ftWideMemo:
        // Goes through SetText, so a wide string whose Size() is below 5 refuses "False" with
        // EDatabaseError.
        SetText(value ? TrueText : FalseText);
        return;
    default:
        throw EConvertError(Format(u"Field '%s' takes no boolean value", {FName}));
    }
}

void TField::SetInteger(int32_t value)
{
    if (FType == TFieldType::ftFMTBcd) {
        // An integer written to a decimal is scaled by UnitsPerOne, so 3 becomes 3 × UnitsPerOne
        // units, the same value AsDecimal reads back.
        SetFixed<int64_t>(int64_t(value) * Decimal::UnitsPerOne);
        return;
    }
    ExpectKind(FType == TFieldType::ftInteger, "integer write to a field of another kind");
    SetFixed<int32_t>(value);
}

void TField::SetDecimal(Decimal value)
{
    ExpectKind(FType == TFieldType::ftFMTBcd, "decimal write to a field of another kind");
    SetFixed<int64_t>(value.Units());
}

void TField::SetDateTime(double days)
{
    ExpectKind(FType == TFieldType::ftDateTime, "date-time write to a field of another kind");
    SetFixed<double>(days);
}

void TField::SetBytes(std::string_view bytes)
{
    ExpectKind(FType == TFieldType::ftBlob, "byte write to a field that is no blob");
    StoreCell(bytes, false);
}

void TField::LoadFromStream(Stream& source)
{
    ExpectKind(FType == TFieldType::ftBlob, "byte write to a field that is no blob");
    // SIZE_MAX asks for the whole remainder of the stream. StoreCell's column limit still applies.
    StoreCell(source.ReadAll(SIZE_MAX).View(), false);
}

// ----- conversions and index comparisons -----------------------------------------------------

std::optional<FieldCell> TField::TryParseText(StringView text, const FormatSettings& settings) const
{
    FieldCell cell;
    // A successful parse always yields a non-null cell. Null comes only from the empty text, which
    // SetText handles before parsing.
    cell.Null = false;
    switch (FType) {
    case TFieldType::ftWideString:
        // Too-long text yields nothing rather than throwing, so ConvertCell can report the
        // conversion as failed.
        if (text.size() > static_cast<size_t>(FSize)) return std::nullopt;
        cell.Utf16 = EncodeText(text, cell.Bytes);
        return cell;
    case TFieldType::ftWideMemo:
        cell.Utf16 = EncodeText(text, cell.Bytes);
        return cell;
    case TFieldType::ftBlob:
        cell.Bytes = ToUtf8(text);
        return cell;
    case TFieldType::ftBoolean:
        // The words compare without case, so "true" and "TRUE" both give 1. Otherwise a number is
        // tried: "0" or "0.00" gives 0, and "2.5" gives 1.
        if (SameText(text, TrueText) || SameText(text, FalseText)) {
            cell.Int = SameText(text, TrueText) ? 1 : 0;
            return cell;
        }
        if (const auto number = Decimal::TryParse(text, settings)) {
            cell.Int = number->Units() != 0 ? 1 : 0;
            return cell;
        }
        return std::nullopt;
    case TFieldType::ftDateTime:
        if (const auto days = ParseDateTimeText(text)) {
            cell.Float = *days;
            return cell;
        }
        return std::nullopt;
    case TFieldType::ftFMTBcd:
        if (const auto number = Decimal::TryParse(text, settings)) {
            cell.Int = number->Units();
            return cell;
        }
        return std::nullopt;
    case TFieldType::ftInteger: {
        int32_t value = 0;
        if (!TryStrToInt(text, value)) return std::nullopt;
        cell.Int = value;
        return cell;
    }
    }
    return std::nullopt;
}

void TField::Store(const FieldCell& cell)
{
    // A null cell clears the appended record, the same effect as SetText with the empty text.
    if (cell.Null) {
        Clear();
        return;
    }
    switch (FType) {
    case TFieldType::ftWideString:
    case TFieldType::ftWideMemo:
    case TFieldType::ftBlob:
        StoreCell(cell.Bytes, cell.Utf16);
        return;
    case TFieldType::ftBoolean:
        SetFixed<uint8_t>(cell.Int != 0);
        return;
    case TFieldType::ftDateTime:
        SetFixed<double>(cell.Float);
        return;
    case TFieldType::ftFMTBcd:
        SetFixed<int64_t>(cell.Int);
        return;
    case TFieldType::ftInteger:
        SetFixed<int32_t>(static_cast<int32_t>(cell.Int));
        return;
    }
}

FieldCell TField::CellAt(uint32_t record) const
{
    FieldCell cell;
    // A null record yields the default cell: Null set and every value zero.
    if (NullAt(record)) return cell;
    cell.Null = false;
    switch (FType) {
    case TFieldType::ftWideString:
    case TFieldType::ftWideMemo:
    case TFieldType::ftBlob:
        // The stored bytes are copied into the cell together with their UTF-16 flag, so the cell
        // stays valid after later writes to the heap.
        cell.Bytes = CellBytes(record, cell.Utf16);
        break;
    case TFieldType::ftBoolean:
        cell.Int = FixedAt<uint8_t>(record);
        break;
    case TFieldType::ftDateTime:
        cell.Float = FixedAt<double>(record);
        break;
    case TFieldType::ftFMTBcd:
        cell.Int = FixedAt<int64_t>(record);
        break;
    case TFieldType::ftInteger:
        cell.Int = FixedAt<int32_t>(record);
        break;
    }
    return cell;
}

String TField::TextForm(uint32_t record) const
{
    // Nulls are not checked here; ConvertCell checks them first. Each form is one TryParseText
    // accepts, and decimals use English settings, the same ones ConvertCell parses with.
    switch (FType) {
    case TFieldType::ftWideString:
    case TFieldType::ftWideMemo: {
        const FieldCell cell = CellAt(record);
        String text;
        DecodeText(cell.Bytes, cell.Utf16, text);
        return text;
    }
    case TFieldType::ftBlob:
        return FromUtf8(CellAt(record).Bytes);
    case TFieldType::ftBoolean:
        return String(FixedAt<uint8_t>(record) ? TrueText : FalseText);
    case TFieldType::ftDateTime:
        return DateTimeText(FixedAt<double>(record));
    case TFieldType::ftFMTBcd:
        return Decimal::FromUnits(FixedAt<int64_t>(record)).ToText(FormatSettings::English());
    case TFieldType::ftInteger:
        return IntToStr(FixedAt<int32_t>(record));
    }
    return String();
}

std::optional<FieldCell> TField::ConvertCell(const TField& source, uint32_t record) const
{
    if (source.NullAt(record)) return FieldCell();
    // For the same kind, or text to text, the stored cell is reused unconverted. Only a
    // wide-string target checks its length: a 300-unit memo into a wide string with Size() 255
    // gives nothing.
    if (source.FType == FType || (source.IsText() && IsText())) {
        FieldCell cell = source.CellAt(record);
        if (FType == TFieldType::ftWideString &&
            StoredUtf16Length(cell.Bytes, cell.Utf16) > static_cast<size_t>(FSize))
            return std::nullopt;
        return cell;
    }
    // Everything else goes through text. A boolean true headed for a wide string becomes "True"
    // and is stored as that text; a text headed for a blob becomes its UTF-8 bytes.
    return TryParseText(source.TextForm(record), FormatSettings::English());
}

int TField::CompareRecords(uint32_t a, uint32_t b) const
{
    const bool aNull = NullAt(a);
    const bool bNull = NullAt(b);
    // Nulls sort first: a null against a value gives Sign(false, true) = -1, and two nulls are
    // equal.
    if (aNull || bNull) return Sign(!aNull, !bNull);
    switch (FType) {
    case TFieldType::ftWideString:
    case TFieldType::ftWideMemo:
    case TFieldType::ftBlob: {
        bool aUtf16, bUtf16;
        const std::string_view x = CellBytes(a, aUtf16);
        const std::string_view y = CellBytes(b, bUtf16);
        // Text and byte cells compare by code point through CompareStored, which can mix UTF-8 and
        // UTF-16 cells.
        return CompareStored(x, aUtf16, y, bUtf16);
    }
    case TFieldType::ftBoolean:
        return Sign(FixedAt<uint8_t>(a), FixedAt<uint8_t>(b));
    case TFieldType::ftDateTime:
        // Date-times compare as doubles through Sign, so a NaN compares equal to everything.
        return Sign(FixedAt<double>(a), FixedAt<double>(b));
    case TFieldType::ftFMTBcd:
        return Sign(FixedAt<int64_t>(a), FixedAt<int64_t>(b));
    case TFieldType::ftInteger:
        return Sign(FixedAt<int32_t>(a), FixedAt<int32_t>(b));
    }
    return 0;
}

int TField::CompareCell(const FieldCell& cell, uint32_t record) const
{
    const bool recordNull = NullAt(record);
    // The cell is the left side. A null cell against a value gives -1, keeping the same null-first
    // order as CompareRecords.
    if (cell.Null || recordNull) return Sign(!cell.Null, !recordNull);
    bool utf16;
    switch (FType) {
    case TFieldType::ftWideString:
    case TFieldType::ftWideMemo:
    case TFieldType::ftBlob: {
        const std::string_view bytes = CellBytes(record, utf16);
        return CompareStored(cell.Bytes, cell.Utf16, bytes, utf16);
    }
    case TFieldType::ftBoolean:
        // Widened to int64 so that Sign compares values of one type with cell.Int.
        return Sign(cell.Int, int64_t(FixedAt<uint8_t>(record)));
    case TFieldType::ftDateTime:
        return Sign(cell.Float, FixedAt<double>(record));
    case TFieldType::ftFMTBcd:
        return Sign(cell.Int, FixedAt<int64_t>(record));
    case TFieldType::ftInteger:
        return Sign(cell.Int, int64_t(FixedAt<int32_t>(record)));
    }
    return 0;
}

} // namespace vl
