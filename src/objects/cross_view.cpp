// Cross-tab views: published properties, the owned memo lists and their property data block,
// the matrix operations and the dataset fill.
#include "objects/cross_view.h"

#include "base/exception.h"
#include "base/scoped_value.h"
#include "base/stream.h"
#include "engine/engine.h"
#include "model/dataset_adapter.h"
#include "model/prop_data.h"
#include "model/report.h"
#include "platform/component/class_builder.h"
#include "platform/component/class_registry.h"
#include "script/script.h"
#include "template/xml_document.h"

#include <algorithm>

namespace vl {

namespace {

// Which memo list a new memo belongs to. NewMemo picks its alignment, font and text from this.
enum class MemoKind
{
    Cell,
    CellHeader,
    Column,
    ColumnTotal,
    Corner,
    Row,
    RowTotal
};

// All four frame sides, so every new memo starts fully framed.
TvlxFrameTypes AllSides()
{
    return {TvlxFrameType::ftLeft,
            TvlxFrameType::ftRight,
            TvlxFrameType::ftTop,
            TvlxFrameType::ftBottom};
}

// Builds the default memo for a list: expressions off, framed on all sides, vertically centred, 60
// by 20. index is the memo's position in its list.
std::unique_ptr<TvlxCustomMemoView> NewMemo(MemoKind kind, size_t index)
{
    auto memo = std::make_unique<TvlxMemoView>();
    memo->SetAllowExpressions(false);
    memo->MutableFrame().SetTyp(AllSides());
    memo->SetVAlign(TVAlign::vaCenter);
    memo->SetBounds(0, 0, 60, 20);
    switch (kind) {
    case MemoKind::Cell:
        memo->SetHAlign(THAlign::haRight);
        break;
    case MemoKind::CellHeader:
        break;
    case MemoKind::ColumnTotal:
    case MemoKind::RowTotal: {
        memo->SetHAlign(THAlign::haCenter);
        TvlxFont font = memo->Font();
        font.SetStyle({TFontStyle::fsBold});
        memo->SetFont(font);
        // In the total lists, position 0 is the grand total, so the first total memo reads "Grand
        // Total" and later ones read "Total".
        memo->SetText(index == 0 ? u"Grand Total" : u"Total");
        break;
    }
    case MemoKind::Column:
    case MemoKind::Row:
    case MemoKind::Corner:
        memo->SetHAlign(THAlign::haCenter);
        break;
    }
    return memo;
}

// Only appends, so lists never shrink when levels drop, and memos for higher levels keep their
// settings through a reduce-then-raise. Each new memo gets its position as index: growing from 1
// to 3 creates memos with index 1 and 2.
void Grow(CrossMemoList& list, size_t count, MemoKind kind)
{
    while (list.size() < count)
        list.push_back(NewMemo(kind, list.size()));
}

// Pairs an element name with a pointer to one of the view's memo lists, so naming and storage can
// walk all the lists in one loop.
struct NamedList
{
    StringView Element;
    CrossMemoList TvlxCustomCrossView::*List;
};

} // namespace

// ---- Class descriptions

const ClassInfo& TvlxCustomCrossView::StaticClass()
{
    using C = TvlxCustomCrossView;
    // The three level properties go through their getter and setter pairs, so the range check and
    // memo growth in the setters also run when these properties are assigned through the class
    // description.
    static const ClassInfo info =
        DescribeClass<C, TvlxView>(u"TvlxCustomCrossView")
            .Prop<&C::FAddHeight>(u"AddHeight")
            .Prop<&C::FAddWidth>(u"AddWidth")
            .Prop<&C::FAllowDuplicates>(u"AllowDuplicates", true)
            .Prop<&C::FAutoSize>(u"AutoSize", true)
            .Prop<&C::FBorder>(u"Border", true)
            .Prop<&C::CellLevels, &C::SetCellLevels>(u"CellLevels", 1)
            .Prop<&C::ColumnLevels, &C::SetColumnLevels>(u"ColumnLevels", 1)
            .Prop<&C::FDefHeight>(u"DefHeight")
            .Prop<&C::FDownThenAcross>(u"DownThenAcross", false)
            .Prop<&C::FGapX>(u"GapX")
            .Prop<&C::FGapY>(u"GapY")
            .Prop<&C::FJoinEqualCells>(u"JoinEqualCells", false)
            .Prop<&C::FKeepTogether>(u"KeepTogether", false)
            .Prop<&C::FKeepRowsTogether>(u"KeepRowsTogether", false)
            .Prop<&C::FMaxWidth>(u"MaxWidth")
            .Prop<&C::FMinWidth>(u"MinWidth")
            .Prop<&C::FNextCross>(u"NextCross")
            .Prop<&C::FNextCrossGap>(u"NextCrossGap")
            .Prop<&C::FPlainCells>(u"PlainCells", false)
            .Prop<&C::FRepeatHeaders>(u"RepeatHeaders", true)
            .Prop<&C::RowLevels, &C::SetRowLevels>(u"RowLevels", 1)
            .Prop<&C::FShowColumnHeader>(u"ShowColumnHeader", true)
            .Prop<&C::FShowColumnTotal>(u"ShowColumnTotal", true)
            .Prop<&C::FShowCorner>(u"ShowCorner", true)
            .Prop<&C::FShowRowHeader>(u"ShowRowHeader", true)
            .Prop<&C::FShowRowTotal>(u"ShowRowTotal", true)
            .Prop<&C::FShowTitle>(u"ShowTitle", true)
            .Prop<&C::FSuppressNullRecords>(u"SuppressNullRecords", true)
            .Prop<&C::FOnCalcHeight>(u"OnCalcHeight")
            .Prop<&C::FOnCalcWidth>(u"OnCalcWidth")
            .Prop<&C::FOnPrintCell>(u"OnPrintCell")
            .Prop<&C::FOnPrintColumnHeader>(u"OnPrintColumnHeader")
            .Prop<&C::FOnPrintRowHeader>(u"OnPrintRowHeader")
            .Build();
    return info;
}

const ClassInfo& TvlxCrossView::StaticClass()
{
    static const ClassInfo info =
        DescribeClass<TvlxCrossView, TvlxCustomCrossView>(u"TvlxCrossView").Build();
    return info;
}

const ClassInfo& TvlxDBCrossView::StaticClass()
{
    using D = TvlxDBCrossView;
    // The database variant adds the field lists and the dataset on top of the custom cross-tab
    // properties.
    static const ClassInfo info = DescribeClass<D, TvlxCustomCrossView>(u"TvlxDBCrossView")
                                      .Prop<&D::CellFields, &D::SetCellFields>(u"CellFields")
                                      .Prop<&D::ColumnFields, &D::SetColumnFields>(u"ColumnFields")
                                      .Prop<&D::DataSet, &D::SetDataSet>(u"DataSet")
                                      .Prop<&D::DataSetName, &D::SetDataSetName>(u"DataSetName")
                                      .Prop<&D::RowFields, &D::SetRowFields>(u"RowFields")
                                      .Build();
    return info;
}

// ---- Construction and levels

TvlxCustomCrossView::TvlxCustomCrossView()
{
    // The matrix prints as bands of its own; the view is never kept on a prepared page.
    TvlxComponentStyles style = vlComponentStyle();
    style.Exclude(TvlxComponentStyle::csPreviewVisible);
    SetComponentStyle(style);
    // Every level starts as a sum with ascending sorts. The arrays are indexed up to
    // CrossMaxLevels, so raising the levels later needs no new storage.
    FCellFunctions.fill(TvlxCrossFunction::cfSum);
    FRowSort.fill(TvlxCrossSortOrder::soAscending);
    FColumnSort.fill(TvlxCrossSortOrder::soAscending);
    SetBounds(0, 0, 200, 100);
    // Creates memos for the initial levels, so every list holds at least its minimum count from
    // construction onward.
    GrowMemoLists();
}

TvlxCustomCrossView::~TvlxCustomCrossView() = default;

void TvlxCustomCrossView::SetRowLevels(int32_t value)
{
    // Accepts 0 to CrossMaxLevels, so zero levels is legal here; IsCrossValid is what later
    // demands a cell level. Memos grow before LevelsChanged runs.
    if (value < 0 || value > int32_t(CrossMaxLevels)) throw Exception(u"Invalid property value");
    FRowLevels = value;
    GrowMemoLists();
    LevelsChanged();
}

void TvlxCustomCrossView::SetColumnLevels(int32_t value)
{
    if (value < 0 || value > int32_t(CrossMaxLevels)) throw Exception(u"Invalid property value");
    FColumnLevels = value;
    GrowMemoLists();
    LevelsChanged();
}

void TvlxCustomCrossView::SetCellLevels(int32_t value)
{
    if (value < 0 || value > int32_t(CrossMaxLevels)) throw Exception(u"Invalid property value");
    FCellLevels = value;
    GrowMemoLists();
    LevelsChanged();
}

// Sizes each list for the current levels. With 2 cell levels, 1 row and 1 column, cells need
// 2*2*2=8 and cell headers (1+1)*2=4, and corners need 1+3=4. The column, row and total lists keep
// one memo even at zero levels.
void TvlxCustomCrossView::GrowMemoLists()
{
    const auto cells = size_t(FCellLevels);
    const auto rows = size_t(FRowLevels);
    const auto columns = size_t(FColumnLevels);
    Grow(FCellMemos, cells * (rows + 1) * (columns + 1), MemoKind::Cell);
    Grow(FCellHeaderMemos, (std::max(rows, columns) + 1) * cells, MemoKind::CellHeader);
    Grow(FColumnMemos, std::max<size_t>(columns, 1), MemoKind::Column);
    Grow(FColumnTotalMemos, std::max<size_t>(columns, 1), MemoKind::ColumnTotal);
    Grow(FRowMemos, std::max<size_t>(rows, 1), MemoKind::Row);
    Grow(FRowTotalMemos, std::max<size_t>(rows, 1), MemoKind::RowTotal);
    Grow(FCornerMemos, rows + 3, MemoKind::Corner);
}

TvlxCrossView::TvlxCrossView()
{
    LevelsChanged();
}

// Resets the field lists to placeholder names whenever a level count changes, discarding any names
// set before. One level gets the bare base name, and several get numbered names: 3 row levels give
// Row1, Row2, Row3, and 0 levels leave the list empty.
void TvlxCrossView::LevelsChanged()
{
    auto name = [](StringList& list, StringView base, int32_t levels) {
        list.Clear();
        if (levels == 1) {
            list.Add(String(base));
            return;
        }
        for (int32_t i = 1; i <= levels; ++i)
            list.Add(String(base) + IntToStr(int64_t(i)));
    };
    name(FRowFields, u"Row", RowLevels());
    name(FColumnFields, u"Column", ColumnLevels());
    name(FCellFields, u"Cell", CellLevels());
}

TvlxReport* TvlxCustomCrossView::OwningReport() const
{
    return dynamic_cast<TvlxReport*>(Report());
}

// Names each memo as view name + list element + position (e.g. Cross1Cell0) and copies the view's
// gaps into it. The memos are added to the report script under those names only when the view has
// a name and an owning report, so an unnamed view registers no bare names such as Cell0.
void TvlxCustomCrossView::NameMemos()
{
    const NamedList lists[] = {
        {u"CellHeader", &TvlxCustomCrossView::FCellHeaderMemos},
        {u"Cell", &TvlxCustomCrossView::FCellMemos},
        {u"Column", &TvlxCustomCrossView::FColumnMemos},
        {u"ColumnTotal", &TvlxCustomCrossView::FColumnTotalMemos},
        {u"Row", &TvlxCustomCrossView::FRowMemos},
        {u"RowTotal", &TvlxCustomCrossView::FRowTotalMemos},
        {u"Corner", &TvlxCustomCrossView::FCornerMemos},
    };
    TvlxReport* report = OwningReport();
    for (const NamedList& l : lists) {
        CrossMemoList& list = this->*l.List;
        for (size_t i = 0; i < list.size(); ++i) {
            TvlxCustomMemoView& memo = *list[i];
            memo.SetName(Name() + String(l.Element) + IntToStr(int64_t(i)));
            memo.SetGapX(FGapX);
            memo.SetGapY(FGapY);
            if (report != nullptr && !Name().empty())
                report->Script().AddObject(
                    memo.Name(), static_cast<const Persistent*>(&memo), memo.ClassType().Name());
        }
    }
}

// ---- The matrix

bool TvlxCustomCrossView::IsCrossValid() const
{
    // The base view needs only a cell level; the database view adds its own checks.
    return FCellLevels >= 1 && FRowLevels >= 0 && FColumnLevels >= 0;
}

// Hands a snapshot of the current settings to the matrix, so later edits to levels or sorts do not
// reach a matrix already begun. Only the first FCellLevels functions are passed, while the sort
// arrays go whole. The header sizes reset until EndMatrix measures them again.
void TvlxCustomCrossView::BeginMatrix()
{
    TvlxCrossMatrix::Options o;
    o.RowLevels = FRowLevels;
    o.ColumnLevels = FColumnLevels;
    o.CellLevels = FCellLevels;
    o.RowSort.assign(FRowSort.begin(), FRowSort.end());
    o.ColumnSort.assign(FColumnSort.begin(), FColumnSort.end());
    o.Functions.assign(FCellFunctions.begin(), FCellFunctions.begin() + FCellLevels);
    o.AllowDuplicates = FAllowDuplicates;
    o.SuppressNullRecords = FSuppressNullRecords;
    FMatrix.Begin(o);
    FRowHeaderWidth = 0;
    FColumnHeaderHeight = 0;
}

void TvlxCustomCrossView::AddValue(std::span<const Variant> rows,
                                   std::span<const Variant> columns,
                                   std::span<const Variant> cells)
{
    // A view that fails IsCrossValid throws, whether the call comes from a script or from
    // FillMatrix.
    if (!IsCrossValid()) throw Exception(u"Cross-tab is not valid");
    // A band shown again on a new page while its matrix prints runs its script events again;
    // their records are in the matrix already.
    if (FPrinting) return;
    FMatrix.AddValue(rows, columns, cells);
}

CrossTotalSpec
TvlxCustomCrossView::TotalSpec(const CrossMemoList& totals, bool show, bool hasItems) const
{
    CrossTotalSpec spec;
    for (size_t i = 0; i < totals.size(); ++i) {
        // Entry 0, the grand total, follows the view's Show flag, and only when that axis has
        // levels; deeper totals follow each memo's own Visible. With ShowRowTotal true but no row
        // levels, the grand-total row is hidden.
        const bool visible = i == 0 ? show && hasItems : totals[i]->Visible();
        spec.Visible.push_back(visible);
        // A total's text is the memo's first line: the memo text ends with CR LF.
        String text = totals[i]->Text();
        while (!text.empty() && (text.back() == u'\n' || text.back() == u'\r'))
            text.pop_back();
        spec.Texts.push_back(std::move(text));
    }
    return spec;
}

void TvlxCustomCrossView::EndMatrix()
{
    // Uses the levels the matrix was begun with, not the current properties, so the totals match
    // the shape of the matrix being built.
    const bool hasRows = FMatrix.Settings().RowLevels > 0;
    const bool hasColumns = FMatrix.Settings().ColumnLevels > 0;
    FMatrix.Build(TotalSpec(FRowTotalMemos, FShowRowTotal, hasRows),
                  TotalSpec(FColumnTotalMemos, FShowColumnTotal, hasColumns));
    // Header sizes are measured only after the build, so EndMatrix must follow BeginMatrix and the
    // AddValue calls.
    Measure();
}

Variant TvlxCustomCrossView::GetValue(size_t row, size_t column, size_t cell) const
{
    return FMatrix.Value(row, column, cell);
}

bool TvlxCustomCrossView::IsTotalRow(size_t row) const
{
    // An out-of-range row answers false instead of failing: the count check short-circuits before
    // the leaf lookup.
    return row < RowCount() && FMatrix.RowLeaves()[row]->IsTotal;
}

bool TvlxCustomCrossView::IsTotalColumn(size_t column) const
{
    return column < ColCount() && FMatrix.ColumnLeaves()[column]->IsTotal;
}

bool TvlxCustomCrossView::IsGrandTotalRow(size_t row) const
{
    // A total at level 0 is the grand total; a total at a deeper level is a subtotal.
    return IsTotalRow(row) && FMatrix.RowLeaves()[row]->Level == 0;
}

bool TvlxCustomCrossView::IsGrandTotalColumn(size_t column) const
{
    return IsTotalColumn(column) && FMatrix.ColumnLeaves()[column]->Level == 0;
}

std::vector<Variant> TvlxCustomCrossView::GetRowIndexes(size_t row) const
{
    // The header values along the leaf's path, or an empty list for an index past the end.
    return row < RowCount() ? FMatrix.RowLeaves()[row]->Values() : std::vector<Variant>{};
}

std::vector<Variant> TvlxCustomCrossView::GetColumnIndexes(size_t column) const
{
    return column < ColCount() ? FMatrix.ColumnLeaves()[column]->Values() : std::vector<Variant>{};
}

// ---- Engine hooks

void TvlxCustomCrossView::BeforeStartReport()
{
    // Memo names and their script objects are refreshed at each report start, so a renamed view is
    // picked up.
    NameMemos();
}

void TvlxCustomCrossView::BeforePrint()
{
    // The band holding the view may be shown again while the matrix prints (a title or header
    // repeated on the new page): that copy leaves the matrix alone and prints nothing.
    if (FPrinting) return;
    TvlxView::BeforePrint();
    // With ClearBeforePrint, a new matrix begins each time the view prints. Otherwise the matrix
    // begun earlier keeps taking AddValue calls from earlier bands.
    if (ClearBeforePrint) BeginMatrix();
}

void TvlxCustomCrossView::GetData()
{
    if (FPrinting) return;
    TvlxView::GetData();
    // A matrix never begun (no BeforePrint) takes the current levels now.
    if (FMatrix.Settings().CellLevels != FCellLevels || FMatrix.Settings().Functions.empty())
        BeginMatrix();
    // Only a valid view reads its data source. An invalid one still builds and measures whatever
    // scripts have added.
    if (IsCrossValid()) FillMatrix();
    EndMatrix();
    TvlxReport* report = OwningReport();
    auto* engine = report != nullptr ? dynamic_cast<TvlxEngine*>(report->Engine()) : nullptr;
    // Prints only inside a running engine. FPrinting stays true for the whole Print call and is
    // restored by ScopedValue even on an exception, so the re-entrant BeforePrint, GetData and
    // AddValue calls return early.
    if (engine != nullptr && engine->Running()) {
        ScopedValue<bool> printing(FPrinting, true);
        Print(*engine);
    }
}

// ---- Dataset fill

bool TvlxDBCrossView::IsCrossValid() const
{
    // Valid only with a dataset, at least one cell level, and exactly one field entry per level on
    // each axis; 2 row levels with 3 row fields fail.
    return DataSet() != nullptr && CellLevels() > 0 && FRowFields.Count() == size_t(RowLevels()) &&
           FColumnFields.Count() == size_t(ColumnLevels()) &&
           FCellFields.Count() == size_t(CellLevels());
}

void TvlxDBCrossView::FillMatrix()
{
    TvlxDataSet* ds = DataSet();
    if (ds == nullptr) return;
    TvlxReport* report = OwningReport();
    // Opens and rewinds the dataset, so each fill walks every record from the first.
    ds->Open();
    ds->First();
    // Buffers sized to the field lists and reused for every record; AddValue receives them as
    // spans.
    std::vector<Variant> rows(FRowFields.Count());
    std::vector<Variant> columns(FColumnFields.Count());
    std::vector<Variant> cells(FCellFields.Count());
    // A level is a field of the dataset when it names one, else an expression; the field list
    // stays the same during the walk, so that is decided once.
    auto fieldFlags = [&](const StringList& list) {
        std::vector<bool> flags;
        for (size_t i = 0; i < list.Count(); ++i)
            flags.push_back(ds->HasField(list[i]));
        return flags;
    };
    const std::vector<bool> rowIsField = fieldFlags(FRowFields);
    const std::vector<bool> columnIsField = fieldFlags(FColumnFields);
    const std::vector<bool> cellIsField = fieldFlags(FCellFields);
    auto read =
        [&](const StringList& list, const std::vector<bool>& isField, std::vector<Variant>& out) {
            for (size_t i = 0; i < list.Count(); ++i) {
                // Field levels read the current record. Expression levels are evaluated by the
                // report for each record, and without a report they become null.
                if (isField[i])
                    out[i] = ds->FieldValue(list[i]);
                else if (report != nullptr)
                    out[i] = report->Calc(list[i]);
                else
                    out[i] = Variant::Null();
            }
        };
    while (!ds->Eof()) {
        // Stops when the report is terminated; records added so far stay in the matrix.
        if (report != nullptr && report->Terminated()) break;
        read(FRowFields, rowIsField, rows);
        read(FColumnFields, columnIsField, columns);
        read(FCellFields, cellIsField, cells);
        // Goes through AddValue, so the validity check and the printing guard apply just as they
        // do for script calls.
        AddValue(rows, columns, cells);
        ds->Next();
    }
}

// ---- Property data

namespace {

// Element names for the stored memo lists. Reading and writing share this table, so the XML
// element names match on both sides.
constexpr NamedList StoredLists[] = {
    {u"cellmemos", &TvlxCustomCrossView::FCellMemos},
    {u"cellheadermemos", &TvlxCustomCrossView::FCellHeaderMemos},
    {u"columnmemos", &TvlxCustomCrossView::FColumnMemos},
    {u"columntotalmemos", &TvlxCustomCrossView::FColumnTotalMemos},
    {u"cornermemos", &TvlxCustomCrossView::FCornerMemos},
    {u"rowmemos", &TvlxCustomCrossView::FRowMemos},
    {u"rowtotalmemos", &TvlxCustomCrossView::FRowTotalMemos},
};

// Strips only spaces, not tabs or line breaks, from both ends: "  3 " gives "3". Input made only
// of spaces gives an empty string.
String Trimmed(StringView text)
{
    size_t b = 0;
    size_t e = text.size();
    while (b < e && text[b] == u' ')
        ++b;
    while (e > b && text[e - 1] == u' ')
        --e;
    return String(text.substr(b, e - b));
}

} // namespace

bool TvlxCustomCrossView::ReadCustomProp(StringView name,
                                         PropDataReader& reader,
                                         TvlxXMLSerializer& serializer)
{
    // Only the Memos property is handled here; false tells the caller the name was not consumed.
    if (name != u"Memos") return false;
    std::string bytes;
    // Accepts the data either as binary or as a string converted to UTF-8 bytes; WriteCustomProps
    // writes the string form.
    if (reader.PeekType() == PropDataType::vaBinary)
        bytes = reader.ReadBinary();
    else
        bytes = ToUtf8(reader.ReadString());
    MemoryStream stream(std::move(bytes));
    TvlxXMLDocument doc;
    doc.LoadFromStream(stream);
    const TvlxXMLItem& root = doc.Root();
    for (const NamedList& l : StoredLists) {
        const int at = root.Find(l.Element);
        // A missing element leaves that list's memos as they were.
        if (at < 0) continue;
        CrossMemoList& list = this->*l.List;
        const TvlxXMLItem& items = root[at];
        // Loads only into memos that already exist. Stored items beyond the current list size are
        // ignored, and memos without a stored item keep their settings, so the list sizes at load
        // time bound what is restored.
        for (int i = 0; i < items.Count() && size_t(i) < list.size(); ++i)
            serializer.XMLToObj(items[i].Text(), *list[size_t(i)]);
    }
    // Reads at most count items from an element into target through convert. An item with the text
    // " 2 " is trimmed and stored as convert(2).
    auto readNumbers = [&](StringView element, auto& target, size_t count, auto convert) {
        const int at = root.Find(element);
        if (at < 0) return;
        const TvlxXMLItem& items = root[at];
        for (int i = 0; i < items.Count() && size_t(i) < count; ++i) {
            const Variant v(Trimmed(items[i].Text()));
            target[size_t(i)] = convert(int32_t(v.ToInt64()));
        }
    };
    // Out-of-range ordinals such as -1 fall back to sum here and to ascending in toSort, instead
    // of being cast to an undefined enum value.
    auto toFunction = [](int32_t n) {
        return n >= 0 && n < int32_t(CrossFunctionNames.size()) ? TvlxCrossFunction(n)
                                                                : TvlxCrossFunction::cfSum;
    };
    auto toSort = [](int32_t n) {
        return n >= 0 && n < int32_t(CrossSortOrderNames.size()) ? TvlxCrossSortOrder(n)
                                                                 : TvlxCrossSortOrder::soAscending;
    };
    readNumbers(u"cellfunctions", FCellFunctions, CrossMaxLevels, toFunction);
    readNumbers(u"columnsort", FColumnSort, CrossMaxLevels, toSort);
    readNumbers(u"rowsort", FRowSort, CrossMaxLevels, toSort);
    return true;
}

// Writes every memo list and the per-level numbers as one XML document under the Memos property,
// in the shape ReadCustomProps reads. Each memo item is named after its class and holds that
// memo's own XML.
void TvlxCustomCrossView::WriteCustomProps(PropDataWriter& writer) const
{
    TvlxXMLDocument doc;
    TvlxXMLItem& root = doc.Root();
    root.SetName(u"cross");
    TvlxXMLSerializer serializer;
    for (const NamedList& l : StoredLists) {
        TvlxXMLItem& items = root.Add(l.Element);
        for (const auto& memo : this->*l.List) {
            TvlxXMLItem& item = items.Add(String(memo->ClassType().Name()));
            item.SetText(serializer.ObjToXML(*memo));
        }
    }
    auto writeNumbers = [&](StringView element, auto begin, size_t count) {
        TvlxXMLItem& items = root.Add(element);
        for (size_t i = 0; i < count; ++i)
            items.Add(u"item").SetText(IntToStr(int64_t(begin[i])));
    };
    // Only the used cell functions are written, but the sort counts follow the memo list sizes,
    // which are at least one. With RowLevels 0, one rowsort item is still written.
    writeNumbers(u"cellfunctions", FCellFunctions.begin(), size_t(FCellLevels));
    writeNumbers(u"columnsort", FColumnSort.begin(), FColumnMemos.size());
    writeNumbers(u"rowsort", FRowSort.begin(), FRowMemos.size());
    MemoryStream out;
    doc.SaveToStream(out);
    writer.WriteName(u"Memos");
    writer.WriteUtf8String(FromUtf8(out.Bytes()));
}

// ---- Registration

void RegisterCrossScript();

// Registers both concrete view classes, then the script members, which RegisterCrossScript adds
// only once.
void RegisterCrossClasses(ClassRegistry& registry)
{
    registry.Register(TvlxCrossView::StaticClass());
    registry.Register(TvlxDBCrossView::StaticClass());
    RegisterCrossScript();
}

} // namespace vl
