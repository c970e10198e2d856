// Cross-tab views: a matrix of aggregated cell values under a row header and a column header,
// with subtotals and grand totals, printed through the band engine as bands of text views.
//
// TvlxCrossView is filled by report scripts (AddValue, typically in OnBeforePrint);
// TvlxDBCrossView walks its dataset, reading each level as a field or an expression.
//
// Contract:
// - The look of every header item and cell comes from text views the cross-tab owns (the seven
//   memo lists below); they sit outside the report's object tree, and the property data block
//   "Memos" stores them with the cell functions and sort orders. Lists only grow with the levels.
// - Printing happens inside GetData: the matrix is filled, built, measured (pixels) and printed
//   from the engine's current position on as many pages as it needs; the view itself is never
//   stored on a prepared page.
// - An invalid cross-tab refuses AddValue with "Cross-tab is not valid"; errors of row, column
//   or cell expressions end the preparation as the report raises them.
#pragma once

#include "model/memo_view.h"
#include "model/view.h"
#include "model/xml_serializer.h"
#include "objects/cross_matrix.h"
#include "platform/component/string_list.h"

#include <memory>
#include <vector>

namespace vl {

class ClassRegistry;
class TvlxEngine;
class TvlxReport;

using CrossMemoList = std::vector<std::unique_ptr<TvlxCustomMemoView>>;

// The measured sizes of a built matrix, kept from EndMatrix to the output (pixels).
struct CrossLayout
{
    std::vector<double> LevelWidths;  // row header, per level
    std::vector<double> LevelHeights; // column header, per level
    std::vector<double> RowTop;       // per row leaf from the top of the cells, and the end
    std::vector<double> ColumnLeft;   // per column leaf from the left of the cells, and the end
    // Sizes of the cell levels: heights per row leaf (levels stacked), or widths per column leaf
    // (PlainCells: levels side by side).
    std::vector<std::vector<double>> Parts;
    // With several cell levels each level is labelled by its cell header memo: in a column at
    // the right of the row header (levels stacked), or, with PlainCells, in a row below the
    // column header. The width of that column or the height of that row; 0 when not shown.
    double CellHeaderSize = 0;
    bool CellHeadersInRows = false;
    bool CellHeadersInColumns = false;
};

class TvlxCustomCrossView : public TvlxView, public CustomPropData
{
public:
    TvlxCustomCrossView();
    ~TvlxCustomCrossView() override;

    static const ClassInfo& StaticClass();
    const ClassInfo& ClassType() const override { return StaticClass(); }

    // ---- Levels (setting one grows the memo lists)
    int32_t RowLevels() const { return FRowLevels; }
    void SetRowLevels(int32_t value);
    int32_t ColumnLevels() const { return FColumnLevels; }
    void SetColumnLevels(int32_t value);
    int32_t CellLevels() const { return FCellLevels; }
    void SetCellLevels(int32_t value);

    TvlxCrossFunction CellFunction(size_t level) const { return FCellFunctions[level]; }
    void SetCellFunction(size_t level, TvlxCrossFunction value) { FCellFunctions[level] = value; }
    TvlxCrossSortOrder RowSort(size_t level) const { return FRowSort[level]; }
    void SetRowSort(size_t level, TvlxCrossSortOrder value) { FRowSort[level] = value; }
    TvlxCrossSortOrder ColumnSort(size_t level) const { return FColumnSort[level]; }
    void SetColumnSort(size_t level, TvlxCrossSortOrder value) { FColumnSort[level] = value; }

    // ---- Where each level's value comes from: one entry per level, a field name or an
    // expression (published by the dataset cross-tab; the script cross-tab names its levels).
    const StringList& RowFields() const { return FRowFields; }
    void SetRowFields(const StringList& v) { FRowFields.Assign(v); }
    const StringList& ColumnFields() const { return FColumnFields; }
    void SetColumnFields(const StringList& v) { FColumnFields.Assign(v); }
    const StringList& CellFields() const { return FCellFields; }
    void SetCellFields(const StringList& v) { FCellFields.Assign(v); }

    // ---- The memo lists (see the file comment); index checks are the caller's.
    CrossMemoList& CellMemos() { return FCellMemos; }
    CrossMemoList& CellHeaderMemos() { return FCellHeaderMemos; }
    CrossMemoList& ColumnMemos() { return FColumnMemos; }
    CrossMemoList& ColumnTotalMemos() { return FColumnTotalMemos; }
    CrossMemoList& CornerMemos() { return FCornerMemos; }
    CrossMemoList& RowMemos() { return FRowMemos; }
    CrossMemoList& RowTotalMemos() { return FRowTotalMemos; }

    // ---- The matrix
    virtual bool IsCrossValid() const;
    void BeginMatrix();
    // Throws Exception("Cross-tab is not valid") on an invalid cross-tab.
    void AddValue(std::span<const Variant> rows,
                  std::span<const Variant> columns,
                  std::span<const Variant> cells);
    // Builds the header trees with totals and measures every item and cell.
    void EndMatrix();
    virtual void FillMatrix() {}
    Variant GetValue(size_t row, size_t column, size_t cell) const;
    size_t RowCount() const { return FMatrix.RowLeaves().size(); }
    size_t ColCount() const { return FMatrix.ColumnLeaves().size(); }
    bool IsTotalRow(size_t row) const;
    bool IsTotalColumn(size_t column) const;
    bool IsGrandTotalRow(size_t row) const;
    bool IsGrandTotalColumn(size_t column) const;
    std::vector<Variant> GetRowIndexes(size_t row) const;
    std::vector<Variant> GetColumnIndexes(size_t column) const;
    double RowHeaderWidth() const { return FRowHeaderWidth; }
    double ColumnHeaderHeight() const { return FColumnHeaderHeight; }
    TvlxCrossMatrix& Matrix() { return FMatrix; }
    bool ClearBeforePrint = true;

    // ---- Engine hooks
    void BeforeStartReport() override;
    void BeforePrint() override;
    void GetData() override;

    // ---- Property data: "Memos"
    bool
    ReadCustomProp(StringView name, PropDataReader& reader, TvlxXMLSerializer& serializer) override;
    void WriteCustomProps(PropDataWriter& writer) const override;

    // ---- Published flags and sizes
    bool FAutoSize = true;
    bool FBorder = true;
    double FGapX = 3;
    double FGapY = 3;
    double FMinWidth = 0;
    double FMaxWidth = 200;
    double FDefHeight = 0;
    double FAddWidth = 0;
    double FAddHeight = 0;
    bool FPlainCells = false;
    bool FJoinEqualCells = false;
    bool FAllowDuplicates = true;
    bool FSuppressNullRecords = true;
    bool FShowColumnHeader = true;
    bool FShowRowHeader = true;
    bool FShowColumnTotal = true;
    bool FShowRowTotal = true;
    bool FShowCorner = true;
    bool FShowTitle = true;
    bool FRepeatHeaders = true;
    bool FKeepTogether = false;
    bool FKeepRowsTogether = false;
    bool FDownThenAcross = false;
    ComponentLink<TvlxCustomCrossView> FNextCross;
    double FNextCrossGap = 0;
    String FOnCalcWidth;
    String FOnCalcHeight;
    String FOnPrintCell;
    String FOnPrintColumnHeader;
    String FOnPrintRowHeader;

    // ---- The owned memos
    CrossMemoList FCellMemos;
    CrossMemoList FCellHeaderMemos;
    CrossMemoList FColumnMemos;
    CrossMemoList FColumnTotalMemos;
    CrossMemoList FCornerMemos;
    CrossMemoList FRowMemos;
    CrossMemoList FRowTotalMemos;

    // ---- Layout after EndMatrix (pixels)
    bool FColumnHeaderVisible = false;
    bool FRowHeaderVisible = false;
    bool FCornerVisible = false;
    double FTitleHeight = 0; // row of the title memos above the column header

protected:
    // Called after a level count changed.
    virtual void LevelsChanged() {}
    TvlxReport* OwningReport() const;

    StringList FRowFields;
    StringList FColumnFields;
    StringList FCellFields;
    // Names and gaps of the memos for the report's scripts.
    void NameMemos();

private:
    void GrowMemoLists();
    CrossTotalSpec TotalSpec(const CrossMemoList& totals, bool show, bool hasItems) const;
    void Measure();
    // The cell header memo labelling cell level `level` of a row (column with PlainCells) of
    // total index `totalIndex`.
    TvlxCustomMemoView& CellHeaderMemo(int32_t totalIndex, size_t level) const;
    void Print(TvlxEngine& engine);

    int32_t FRowLevels = 1;
    int32_t FColumnLevels = 1;
    int32_t FCellLevels = 1;
    std::array<TvlxCrossFunction, CrossMaxLevels> FCellFunctions;
    std::array<TvlxCrossSortOrder, CrossMaxLevels> FRowSort;
    std::array<TvlxCrossSortOrder, CrossMaxLevels> FColumnSort;
    TvlxCrossMatrix FMatrix;
    std::unique_ptr<CrossLayout> FLayout = std::make_unique<CrossLayout>();
    double FRowHeaderWidth = 0;
    double FColumnHeaderHeight = 0;
    bool FPrinting = false; // the matrix is being printed (GetData below it)

    friend class CrossPrinter;
};

// The cross-tab that report scripts fill through AddValue.
class TvlxCrossView : public TvlxCustomCrossView
{
public:
    TvlxCrossView();

    static const ClassInfo& StaticClass();
    const ClassInfo& ClassType() const override { return StaticClass(); }

protected:
    // Names the levels: "Cell" for a single one, else "Cell1", "Cell2", ... (likewise "Row"
    // and "Column").
    void LevelsChanged() override;
};

// The cross-tab that reads its records from a dataset: one entry per level in each field list,
// a field name of the dataset or an expression.
class TvlxDBCrossView : public TvlxCustomCrossView
{
public:
    static const ClassInfo& StaticClass();
    const ClassInfo& ClassType() const override { return StaticClass(); }

    bool IsCrossValid() const override;
    void FillMatrix() override;
};

// Registers the cross-tab classes and their script members.
void RegisterCrossClasses(ClassRegistry& registry);

} // namespace vl
