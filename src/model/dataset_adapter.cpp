// Dataset adapters: the record counter and range rules, the field list with aliases, and the
// reading of one in-memory table field by field kind.
#include "model/dataset_adapter.h"

#include "base/exception.h"
#include "base/format.h"
#include "base/format_date_time.h"
#include "platform/component/class_builder.h"
#include "platform/component/class_registry.h"
#include "platform/unicode/identifier.h"
#include "platform/unicode/text_case.h"

#include <algorithm>
#include <unordered_map>

namespace vl {

namespace {

// The list is a function-local static, so it is built on first use and adapters constructed during
// static initialisation still find it. It holds raw pointers it does not own; the constructor
// appends and the destructor erases, which keeps every entry a live adapter.
std::vector<TvlxDataSet*>& DataSetList()
{
    static std::vector<TvlxDataSet*> list;
    return list;
}

// Trims characters up to the blank from both ends.
StringView Trimmed(StringView text)
{
    // Everything up to and including the blank counts, so tabs and line breaks go too: "\t Orders
    // \n" becomes "Orders". The result is a view into the caller's text and must not outlive it.
    while (!text.empty() && text.front() <= u' ')
        text.remove_prefix(1);
    while (!text.empty() && text.back() <= u' ')
        text.remove_suffix(1);
    return text;
}

// Bytes read as 8-bit text: each byte one character.
String BytesAsText(std::string_view bytes)
{
    String text;
    text.reserve(bytes.size());
    // Reading through unsigned char maps bytes 0x80 to 0xFF onto U+0080 to U+00FF instead of
    // negative values; byte 0xE9 becomes the character 0xE9.
    for (unsigned char b : bytes)
        text.push_back(char16_t(b));
    return text;
}

// The field's value as the table shows it: texts as they are, numbers and dates in the
// locale's forms, booleans as True and False, blobs as 8-bit text; the empty text for null.
String DisplayTextOf(const TField& field)
{
    // Null is tested before the kind, so a null boolean or integer shows as empty text, never
    // "False" or "0".
    if (field.IsNull()) return {};
    switch (field.DataType()) {
    case TFieldType::ftWideString:
    case TFieldType::ftWideMemo:
        return field.AsText();
    case TFieldType::ftBoolean:
        return String(field.AsBoolean() ? TrueText : FalseText);
    case TFieldType::ftDateTime:
        return FormatDateTime(u"", field.AsDateTime());
    case TFieldType::ftFMTBcd:
        // Read as a decimal and formatted by the decimal itself, not through AsFloat as ValueOf
        // does without BCDToCurrency.
        return field.AsDecimal().ToText();
    case TFieldType::ftInteger:
        return IntToStr(field.AsInteger());
    case TFieldType::ftBlob:
        return BytesAsText(field.AsBytes());
    }
    // Kinds not listed above show as empty text, just like null.
    return {};
}

// What a field holds, for replacing its null value.
TvlxFieldCategory CategoryOf(const TField& field)
{
    // Only wide strings are Text and only booleans Boolean; memos, blobs, date-times, integers and
    // decimals all fall to Numeric.
    switch (field.DataType()) {
    case TFieldType::ftWideString:
        return TvlxFieldCategory::Text;
    case TFieldType::ftBoolean:
        return TvlxFieldCategory::Boolean;
    default:
        return TvlxFieldCategory::Numeric;
    }
}

// Display width by field kind: a wide string's size, 20 for date-times, else 10.
int32_t DisplayWidthOf(const TField& field)
{
    switch (field.DataType()) {
    case TFieldType::ftWideString:
        return field.Size();
    case TFieldType::ftDateTime:
        return 20;
    default:
        return 10;
    }
}

// The line of a "Field=Alias" list split at its first "="; a line without one names the field
// and is its own alias.
struct AliasLine
{
    StringView Field;
    StringView Alias;
};

AliasLine SplitAlias(StringView line)
{
    // Only the first "=" splits, so "A=B=C" gives field "A" and alias "B=C"; "Name" gives {Name,
    // Name}, and an empty line gives two empty parts. Both parts are views into `line`.
    const size_t eq = line.find(u'=');
    if (eq == StringView::npos) return {line, line};
    return {line.substr(0, eq), line.substr(eq + 1)};
}

} // namespace

// ---- TvlxDataSet

const ClassInfo& TvlxDataSet::StaticClass()
{
    // Built once on first call. The values after the property names match the header's field
    // initialisers. CloseDataSource and OpenDataSource are not described here but in
    // TvlxCustomDBDataSet, so user datasets do not offer them to templates.
    static const ClassInfo info =
        DescribeClass<TvlxDataSet, TvlxDialogComponent>(u"TvlxDataSet")
            .Prop<&TvlxDataSet::Enabled, &TvlxDataSet::SetEnabled>(u"Enabled", true)
            .Prop<&TvlxDataSet::RangeBegin, &TvlxDataSet::SetRangeBegin>(u"RangeBegin",
                                                                         TvlxRangeBegin::rbFirst)
            .Prop<&TvlxDataSet::RangeEnd, &TvlxDataSet::SetRangeEnd>(u"RangeEnd",
                                                                     TvlxRangeEnd::reLast)
            .Prop<&TvlxDataSet::RangeEndCount, &TvlxDataSet::SetRangeEndCount>(u"RangeEndCount", 0)
            .Prop<&TvlxDataSet::UserName, &TvlxDataSet::SetUserName>(u"UserName")
            .Build();
    return info;
}

TvlxDataSet::TvlxDataSet()
{
    DataSetList().push_back(this);
}

TvlxDataSet::~TvlxDataSet()
{
    // std::erase removes every occurrence, so after destruction FindDataSetByUserName can no
    // longer return this adapter.
    std::erase(DataSetList(), this);
}

void CheckComponentName(const String& name)
{
    if (!IsValidIdent(name)) throw Exception(Format(u"'%s' is not a valid component name", {name}));
}

void TvlxDataSet::SetName(const String& name)
{
    // Clearing a name is fine; a new one must be an identifier.
    if (!name.empty()) CheckComponentName(name);
    // The base call comes after the check, so an invalid name leaves the component unchanged;
    // FUserName is filled afterwards from Name(), and only when empty, so a user name set earlier
    // survives later renames.
    TvlxDialogComponent::SetName(name);
    if (FUserName.empty()) FUserName = Name();
}

void TvlxDataSet::SetUserName(const String& value)
{
    // The test trims but the stored value keeps its blanks, so " Orders " is stored with them and
    // compared with them by FindDataSetByUserName.
    if (Trimmed(value).empty()) throw Exception(u"Invalid property value");
    FUserName = value;
}

// The base answers describe an adapter without fields: empty text, width 10, Numeric, null, no
// fields, no blobs, and blob copies that do nothing.
String TvlxDataSet::FieldDisplayText(StringView /*name*/)
{
    return {};
}

int32_t TvlxDataSet::FieldDisplayWidth(StringView /*name*/)
{
    return 10;
}

TvlxFieldCategory TvlxDataSet::FieldCategory(StringView /*name*/)
{
    return TvlxFieldCategory::Numeric;
}

Variant TvlxDataSet::FieldValue(StringView /*name*/)
{
    return Variant::Null();
}

Variant TvlxDataSet::FieldValueAndCategory(StringView name, TvlxFieldCategory& category)
{
    // Both calls are virtual, so a subclass overriding only FieldValue or FieldCategory still
    // answers here; the value is read before the category.
    Variant value = FieldValue(name);
    category = FieldCategory(name);
    return value;
}

int32_t TvlxDataSet::FieldsCount()
{
    return 0;
}

bool TvlxDataSet::IsBlobField(StringView /*name*/)
{
    return false;
}

void TvlxDataSet::AssignBlobTo(StringView /*name*/, StringList& /*target*/) {}

void TvlxDataSet::AssignBlobTo(StringView /*name*/, MemoryStream& /*target*/) {}

void TvlxDataSet::GetFieldList(StringList& list)
{
    list.Clear();
}

bool TvlxDataSet::HasField(StringView name)
{
    // The list is rebuilt through the virtual GetFieldList on every call and scanned linearly; an
    // adapter over a table compares against its aliases, hidden ones excluded. An empty list gives
    // false.
    StringList list;
    GetFieldList(list);
    return std::any_of(list.Lines().begin(), list.Lines().end(), [name](const String& field) {
        return SameText(field, name);
    });
}

void TvlxDataSet::Open()
{
    if (OnOpen) OnOpen(*this);
}

void TvlxDataSet::Close()
{
    if (OnClose) OnClose(*this);
}

void TvlxDataSet::First()
{
    // Counter and end flag are reset before OnFirst, so the handler sees RecNo 0.
    FRecNo = 0;
    FEof = false;
    if (OnFirst) OnFirst(*this);
}

void TvlxDataSet::Next()
{
    FEof = false;
    ++FRecNo;
    // With reCount the counter stops on the last index: RangeEndCount 3 walks 0, 1, 2, and Next
    // from 2 makes 3, puts RecNo back to 2, sets the end flag and skips OnNext. With a count of 0,
    // Next from 0 leaves RecNo at -1. Other range ends only count upwards.
    if (FRangeEnd == TvlxRangeEnd::reCount && FRecNo >= FRangeEndCount) {
        FRecNo = FRangeEndCount - 1;
        FEof = true;
        return;
    }
    if (OnNext) OnNext(*this);
}

void TvlxDataSet::Prior()
{
    // There is no lower bound, so RecNo can go negative; the end flag is left as it was.
    --FRecNo;
    if (OnPrior) OnPrior(*this);
}

bool TvlxDataSet::Eof()
{
    // Only reCount can end the walk here: a count of 0 ends it before the first Next. With reLast
    // or reCurrent the answer is false unless OnCheckEOF changes it, and the handler may also
    // clear a true result.
    bool eof = FRangeEnd == TvlxRangeEnd::reCount && (FRecNo >= FRangeEndCount || FEof);
    if (OnCheckEOF) OnCheckEOF(*this, eof);
    return eof;
}

int32_t TvlxDataSet::RecordCount()
{
    // Only a range running from the first record for a fixed count has a known size; rbCurrent
    // with reCount 5 still gives 0.
    if (FRangeBegin == TvlxRangeBegin::rbFirst && FRangeEnd == TvlxRangeEnd::reCount)
        return FRangeEndCount;
    return 0;
}

void TvlxDataSet::AddReportError(const String& text) const
{
    // Without a linked report the error is dropped; the prefix is the report's FCurObject.
    TvlxReport* report = FReportRef.Get();
    if (report == nullptr) return;
    report->Errors().Add(report->FCurObject + u": " + text);
}

String TvlxDataSet::FieldNotFoundText(StringView name) const
{
    // UserName "Orders" and name "Qty" give: Field not found: Orders."Qty".
    String text = u"Field not found: ";
    text += FUserName;
    text += u".\"";
    text += name;
    text += u'"';
    return text;
}

// ---- TvlxUserDataSet

const ClassInfo& TvlxUserDataSet::StaticClass()
{
    static const ClassInfo info = DescribeClass<TvlxUserDataSet, TvlxDataSet>(u"TvlxUserDataSet")
                                      .Prop<&TvlxUserDataSet::FFields>(u"Fields")
                                      .Build();
    return info;
}

Variant TvlxUserDataSet::FieldValue(StringView name)
{
    Variant value = Variant::Null();
    const String fieldName(name);
    // Both events run in order on the same Variant, so OnNewGetValue sees what OnGetValue left and
    // may replace it. The name is copied into a String because the events take a const String&.
    if (OnGetValue) OnGetValue(fieldName, value);
    if (OnNewGetValue) OnNewGetValue(*this, fieldName, value);
    return value;
}

String TvlxUserDataSet::FieldDisplayText(StringView name)
{
    const Variant value = FieldValue(name);
    // Null and empty Variants both show as empty text.
    if (value.IsNull() || value.IsEmpty()) return {};
    return value.ToText();
}

void TvlxUserDataSet::GetFieldList(StringList& list)
{
    // The field list is Fields as it stands: its order kept, duplicates included.
    list.SetLines(FFields.Lines());
}

// ---- TvlxCustomDBDataSet

const ClassInfo& TvlxCustomDBDataSet::StaticClass()
{
    static const ClassInfo info =
        DescribeClass<TvlxCustomDBDataSet, TvlxDataSet>(u"TvlxCustomDBDataSet")
            .Prop<&TvlxDataSet::CloseDataSource, &TvlxDataSet::SetCloseDataSource>(
                u"CloseDataSource", false)
            .Prop<&TvlxCustomDBDataSet::FAliases>(u"FieldAliases")
            .Prop<&TvlxDataSet::OpenDataSource, &TvlxDataSet::SetOpenDataSource>(u"OpenDataSource",
                                                                                 true)
            .Build();
    return info;
}

String TvlxCustomDBDataSet::ConvertAlias(StringView alias) const
{
    // The first line whose alias matches wins. With lines "CustNo=Customer" and "Name", "customer"
    // gives "CustNo", "Name" gives "Name", and an unknown "X" comes back as "X".
    for (const String& line : FAliases.Lines()) {
        const AliasLine parts = SplitAlias(line);
        if (SameText(parts.Alias, alias)) return String(parts.Field);
    }
    return String(alias);
}

String TvlxCustomDBDataSet::GetAlias(StringView fieldName) const
{
    // The reverse lookup: the first line whose field part matches gives its alias.
    for (const String& line : FAliases.Lines()) {
        const AliasLine parts = SplitAlias(line);
        if (SameText(parts.Field, fieldName)) return String(parts.Alias);
    }
    return String(fieldName);
}

int32_t TvlxCustomDBDataSet::FieldsCount()
{
    // Counted from a freshly built list each call, so duplicates are included, unlike FFields,
    // which drops them.
    StringList list;
    GetFieldList(list);
    return static_cast<int32_t>(list.Count());
}

void TvlxCustomDBDataSet::RebuildFieldList(const TClientDataSet& table)
{
    StringList names;
    GetFieldList(names);
    // Alias -> field once, first line of an alias winning as in ConvertAlias, so the list costs
    // O(n log n) however many fields and aliases there are.
    std::unordered_map<StringView, StringView, TextHash, TextEqual> fieldOfAlias;
    for (const String& line : FAliases.Lines()) {
        const AliasLine parts = SplitAlias(line);
        // try_emplace keeps the first field for an alias. The map's views point into FAliases
        // lines, which must not change while the list is rebuilt.
        fieldOfAlias.try_emplace(parts.Alias, parts.Field);
    }
    // FFields is cleared here and FFieldIndex below, since the index holds positions into FFields
    // and both must be rebuilt together.
    FFields.clear();
    FFields.reserve(names.Count());
    for (const String& name : names.Lines()) {
        auto alias = fieldOfAlias.find(name);
        // A name that is no alias is looked up in the table under its own name, which covers every
        // name when no aliases are set.
        const StringView fieldName = alias != fieldOfAlias.end() ? alias->second : name;
        // A name the table lacks is still kept with a null field, so FindEntry finds it and the
        // readers report it as not found.
        FFields.push_back(FieldEntry{name, table.FindField(fieldName)});
    }
    // Sorted without case; of equal names the first one stays.
    std::stable_sort(FFields.begin(), FFields.end(), [](const FieldEntry& a, const FieldEntry& b) {
        return CompareText(a.Name, b.Name) < 0;
    });
    auto duplicate = [](const FieldEntry& a, const FieldEntry& b) {
        return SameText(a.Name, b.Name);
    };
    // Because the sort was stable, unique keeps the first of each run of equal names in
    // GetFieldList order: "Name" then "name" leaves only "Name".
    FFields.erase(std::unique(FFields.begin(), FFields.end(), duplicate), FFields.end());
    FFieldIndex.clear();
    // The index is built last, when sorting and dropping duplicates have fixed each entry's
    // position.
    for (size_t i = 0; i < FFields.size(); ++i)
        FFieldIndex.emplace(FFields[i].Name, i);
}

const TvlxCustomDBDataSet::FieldEntry* TvlxCustomDBDataSet::FindEntry(StringView name) const
{
    auto at = FFieldIndex.find(name);
    // The pointer points into FFields and holds only until the next rebuild; before any rebuild
    // the index is empty and every name gives nullptr.
    return at == FFieldIndex.end() ? nullptr : &FFields[at->second];
}

// ---- TvlxDBDataset

const ClassInfo& TvlxDBDataset::StaticClass()
{
    static const ClassInfo info =
        DescribeClass<TvlxDBDataset, TvlxCustomDBDataSet>(u"TvlxDBDataset")
            .Prop<&TvlxDBDataset::BCDToCurrency, &TvlxDBDataset::SetBCDToCurrency>(u"BCDToCurrency",
                                                                                   false)
            .Build();
    return info;
}

TvlxDBDataset::TvlxDBDataset() = default;

TvlxDBDataset::~TvlxDBDataset()
{
    // The hooks capture `this`, so they must be taken off before the adapter goes, or the table's
    // notifications would call into a destroyed object.
    Unhook();
}

void TvlxDBDataset::SetDataSet(TClientDataSet* table)
{
    FDataSet.SetDataSet(table);
    // DataSet and DataSource exclude each other; setting either to nullptr leaves the other as it
    // was.
    if (table != nullptr) FDataSource = nullptr;
}

void TvlxDBDataset::SetDataSource(TDataSource* source)
{
    FDataSource = source;
    if (source != nullptr) FDataSet.SetDataSet(nullptr);
}

TClientDataSet* TvlxDBDataset::GetDataSet() const
{
    // A direct table wins over the data source's table.
    if (TClientDataSet* table = FDataSet.DataSet()) return table;
    return FDataSource != nullptr ? FDataSource->DataSet() : nullptr;
}

void TvlxDBDataset::Initialize()
{
    TClientDataSet* table = GetDataSet();
    // Thrown before any hook is set, so a failed Initialize leaves the table untouched.
    if (table == nullptr) throw Exception(Format(u"DataSet %s is not connected to data", {Name()}));
    // Hooked once per run: hooking again would chain the hook to itself.
    if (FHooked.DataSet() != table) {
        Unhook();
        // The table's current handlers are saved before being replaced, so TableOpened and
        // TableClosing can call them on, and Unhook can put them back.
        FSaveOpenEvent = table->AfterOpen();
        FSaveCloseEvent = table->BeforeClose();
        table->SetAfterOpen([this](TClientDataSet& t) { TableOpened(t); });
        table->SetBeforeClose([this](TClientDataSet& t) { TableClosing(t); });
        FHooked.SetDataSet(table);
    }
    // Clearing FInitialized makes the first read of this run open the table and rebuild the field
    // list.
    FOwnEof = false;
    FInitialized = false;
}

void TvlxDBDataset::Unhook()
{
    TClientDataSet* table = FHooked.DataSet();
    if (table == nullptr) return;
    // With no hooked table there is nothing to restore. A moved-from std::function is valid but in
    // an unspecified state, so the saved handlers are set to nullptr explicitly afterwards.
    table->SetAfterOpen(std::move(FSaveOpenEvent));
    table->SetBeforeClose(std::move(FSaveCloseEvent));
    FSaveOpenEvent = nullptr;
    FSaveCloseEvent = nullptr;
    FHooked.SetDataSet(nullptr);
}

void TvlxDBDataset::TableOpened(TClientDataSet& table)
{
    // The table came back: the next read rebuilds the field list against it.
    FInitialized = false;
    if (FSaveOpenEvent) FSaveOpenEvent(table);
}

void TvlxDBDataset::TableClosing(TClientDataSet& table)
{
    // The next read reopens and rebuilds; the remembered record is dropped. The table's own
    // handler runs after this bookkeeping.
    FInitialized = false;
    FBookmark.reset();
    if (FSaveCloseEvent) FSaveCloseEvent(table);
}

void TvlxDBDataset::Finalize()
{
    if (TClientDataSet* table = GetDataSet()) {
        // The cursor returns to the remembered record only while the table is active and the
        // bookmark still valid, and before the table may be closed.
        if (FBookmark && table->Active() && table->BookmarkValid(*FBookmark))
            table->GotoBookmark(*FBookmark);
        FBookmark.reset();
        // The hooks are still in place here, so this close passes through TableClosing, which
        // calls the table's own handler.
        if (FCloseDataSource) table->Close();
    }
    Unhook();
    FInitialized = false;
}

void TvlxDBDataset::Open()
{
    // Runs once per initialisation; a handler of OnOpen that reads fields comes back here and
    // returns at once, because FInitialized is already true by then.
    if (FInitialized) return;
    TClientDataSet* table = GetDataSet();
    if (table == nullptr) throw Exception(Format(u"DataSet %s is not connected to data", {Name()}));
    // Opening the table fires AfterOpen, which resets FInitialized through TableOpened; setting
    // FInitialized only further down keeps that reset from undoing this open.
    if (FOpenDataSource && !table->Active()) table->Open();
    RebuildFieldList(*table);
    FBookmark.reset();
    // A bookmark is taken only when a range rule needs the current record, and before First or
    // Next can move the cursor.
    if (table->Active() &&
        (FRangeBegin == TvlxRangeBegin::rbCurrent || FRangeEnd == TvlxRangeEnd::reCurrent))
        FBookmark = table->GetBookmark();
    FInitialized = true;
    TvlxCustomDBDataSet::Open();
}

TClientDataSet& TvlxDBDataset::OpenTable()
{
    // Every reader calls this first, so the field list and bookmark exist before any field is
    // read.
    Open();
    return *GetDataSet();
}

void TvlxDBDataset::Close()
{
    // OnClose runs first; the table is then closed whatever CloseDataSource says, which also goes
    // through TableClosing while hooked.
    TvlxCustomDBDataSet::Close();
    FBookmark.reset();
    FInitialized = false;
    if (TClientDataSet* table = GetDataSet()) table->Close();
}

void TvlxDBDataset::First()
{
    TClientDataSet& table = OpenTable();
    // With rbCurrent the walk starts at the remembered record if it is still valid, and falls back
    // to the table's first record otherwise.
    if (FRangeBegin == TvlxRangeBegin::rbCurrent && FBookmark && table.BookmarkValid(*FBookmark))
        table.GotoBookmark(*FBookmark);
    else if (table.Active())
        table.First();
    FOwnEof = false;
    TvlxCustomDBDataSet::First();
}

void TvlxDBDataset::Next()
{
    TClientDataSet& table = OpenTable();
    // Tested before moving, so the remembered record is the last one visited: once the cursor is
    // on it, Next sets the own end flag and neither moves the table nor counts, nor fires OnNext.
    if (FRangeEnd == TvlxRangeEnd::reCurrent && FBookmark &&
        table.CompareBookmarks(table.GetBookmark(), *FBookmark) == 0) {
        FOwnEof = true;
        return;
    }
    if (table.Active()) table.Next();
    TvlxCustomDBDataSet::Next();
}

void TvlxDBDataset::Prior()
{
    TClientDataSet& table = OpenTable();
    if (table.Active()) table.Prior();
    TvlxCustomDBDataSet::Prior();
}

bool TvlxDBDataset::Eof()
{
    // The base test keeps reCount and OnCheckEOF in force on top of the table's own end.
    TClientDataSet& table = OpenTable();
    // A closed table has nothing to walk.
    return TvlxCustomDBDataSet::Eof() || !table.Active() || table.Eof() || FOwnEof;
}

int32_t TvlxDBDataset::RecordCount()
{
    TClientDataSet& table = OpenTable();
    // The table's own count, ignoring the range rules the base applies.
    return table.Active() ? table.RecordCount() : 0;
}

TField* TvlxDBDataset::TableField(StringView name) const
{
    TClientDataSet* table = GetDataSet();
    // Goes through ConvertAlias each call, a linear scan over the aliases, and does not open the
    // table, so width and category can be asked before Open.
    return table != nullptr ? table->FindField(ConvertAlias(name)) : nullptr;
}

Variant TvlxDBDataset::FieldValue(StringView name)
{
    OpenTable();
    // Only names in the field list count: with aliases "CustNo=Customer", "Customer" reads CustNo,
    // but "CustNo" itself is reported as not found.
    const FieldEntry* entry = FindEntry(name);
    if (entry == nullptr || entry->Field == nullptr) {
        AddReportError(FieldNotFoundText(name));
        return Variant::Null();
    }
    return ValueOf(*entry->Field);
}

Variant TvlxDBDataset::ValueOf(const TField& field) const
{
    if (field.IsNull()) return Variant::Null();
    switch (field.DataType()) {
    case TFieldType::ftFMTBcd:
        // The decimal is passed in currency units, not through a double.
        if (FBCDToCurrency) return Variant::FromCurrencyScaled(field.AsDecimal().ToCurrencyUnits());
        return Variant(field.AsFloat());
    case TFieldType::ftWideString:
    case TFieldType::ftWideMemo:
        return Variant(field.AsText());
    case TFieldType::ftBlob:
        return Variant(BytesAsText(field.AsBytes()));
    case TFieldType::ftBoolean:
        return Variant(field.AsBoolean());
    case TFieldType::ftDateTime:
        return Variant::FromDate(field.AsDateTime());
    case TFieldType::ftInteger:
        return Variant(field.AsInteger());
    }
    // Kinds not listed give null.
    return Variant::Null();
}

String TvlxDBDataset::FieldDisplayText(StringView name)
{
    TClientDataSet& table = OpenTable();
    // A closed table shows the placeholder Orders."Qty" and records no error.
    if (!table.Active()) {
        String text = FUserName;
        text += u".\"";
        text += name;
        text += u'"';
        return text;
    }
    // With an empty field list the raw name goes straight to the table, without alias conversion,
    // and a missing field gives empty text without an error line.
    if (FFields.empty()) {
        const TField* field = table.FindField(name);
        return field != nullptr ? DisplayTextOf(*field) : String();
    }
    const FieldEntry* entry = FindEntry(name);
    if (entry == nullptr || entry->Field == nullptr) {
        // The error text is both recorded and returned, so the output shows it in place of the
        // value.
        String text = FieldNotFoundText(name);
        AddReportError(text);
        return text;
    }
    return DisplayTextOf(*entry->Field);
}

int32_t TvlxDBDataset::FieldDisplayWidth(StringView name)
{
    const TField* field = TableField(name);
    // 10 for an unknown field, as in the base.
    return field != nullptr ? DisplayWidthOf(*field) : 10;
}

TvlxFieldCategory TvlxDBDataset::FieldCategory(StringView name)
{
    const TField* field = TableField(name);
    return field != nullptr ? CategoryOf(*field) : TvlxFieldCategory::Numeric;
}

Variant TvlxDBDataset::FieldValueAndCategory(StringView name, TvlxFieldCategory& category)
{
    OpenTable();
    const FieldEntry* entry = FindEntry(name);
    // A name of the field list reads the field it is bound to, the one its alias names; any
    // other name takes the reporting path of FieldValue.
    if (entry == nullptr || entry->Field == nullptr)
        return TvlxDataSet::FieldValueAndCategory(name, category);
    // Category and value come from the same entry field, so they cannot disagree, and the table is
    // searched only once.
    category = CategoryOf(*entry->Field);
    return ValueOf(*entry->Field);
}

bool TvlxDBDataset::IsBlobField(StringView name)
{
    OpenTable();
    const FieldEntry* entry = FindEntry(name);
    // A missing entry or one with no table field is simply not a blob.
    return entry != nullptr && entry->Field != nullptr && entry->Field->IsBlob();
}

void TvlxDBDataset::AssignBlobTo(StringView name, StringList& target)
{
    if (!IsBlobField(name)) return;
    // IsBlobField has opened the table and checked both the entry and its field, so both are
    // non-null here.
    const TField& field = *FindEntry(name)->Field;
    if (field.DataType() == TFieldType::ftWideMemo)
        target.SetText(field.AsText());
    else
        target.SetText(BytesAsText(field.AsBytes()));
}

void TvlxDBDataset::AssignBlobTo(StringView name, MemoryStream& target)
{
    if (!IsBlobField(name)) return;
    const TField& field = *FindEntry(name)->Field;
    if (field.DataType() == TFieldType::ftWideMemo) {
        // Text goes into a byte stream as UTF-8, the encoding of every text stream here.
        target.Write(ToUtf8(field.AsText()));
    } else {
        field.SaveToStream(target);
    }
    // Rewound so the reader starts from the first byte.
    target.SetPosition(0);
}

void TvlxDBDataset::GetFieldList(StringList& list)
{
    list.Clear();
    if (!FAliases.Empty()) {
        for (const String& line : FAliases.Lines()) {
            const AliasLine parts = SplitAlias(line);
            // With aliases the table is not consulted: "-Memo=Notes" is skipped, "CustNo=Customer"
            // offers "Customer", and "Name" offers "Name".
            if (!parts.Field.empty() && parts.Field.front() == u'-') continue;
            list.Add(String(parts.Alias));
        }
        return;
    }
    // Without aliases or a table the list stays empty.
    if (TClientDataSet* table = GetDataSet()) list.SetLines(table->GetFieldNames());
}

// ---- The process-wide list

const std::vector<TvlxDataSet*>& GlobalDataSets()
{
    return DataSetList();
}

namespace {

// The report an adapter belongs to: the report of its tree, or a report that holds it as a
// component; nullptr for adapters of a data module.
const TvlxComponent* OwningReport(const TvlxDataSet& dataSet)
{
    if (const TvlxComponent* report = dataSet.Report()) return report;
    // The cast gives nullptr for an owner that is not a TvlxComponent, which then counts as no
    // owning report.
    const auto* owner = dynamic_cast<const TvlxComponent*>(dataSet.Owner());
    return owner != nullptr && owner->IsReport() ? owner : nullptr;
}

} // namespace

TvlxDataSet*
FindDataSetByUserName(StringView name, const TvlxComponent* report, TvlxDataSet* previous)
{
    if (name.empty()) return nullptr;
    // The first match in creation order wins. An adapter of another report is skipped and the
    // search goes on, so with "Orders" in report A and in a data module, a search from report B
    // returns the data module's adapter.
    for (TvlxDataSet* dataSet : DataSetList()) {
        if (!SameText(dataSet->UserName(), name)) continue;
        const TvlxComponent* owner = OwningReport(*dataSet);
        if (owner == nullptr || owner == report) return dataSet;
    }
    return previous;
}

void RegisterDataClasses(ClassRegistry& registry)
{
    registry.Register(TvlxUserDataSet::StaticClass());
    registry.Register(TvlxDBDataset::StaticClass());
}

} // namespace vl
