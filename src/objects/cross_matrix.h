// The matrix behind a cross-tab view: records (row key, column key, cell values) collected into
// two ordered key collections and a cell table, then turned into header trees with subtotal and
// grand-total items and their total cells. It knows nothing about text views or pages; the view
// (cross_view.h) measures and prints what this builds.
//
// Contract:
// - Keys hold one value per level; a side with 0 levels uses one implicit level whose value is
//   always the same, so every record falls into one row (or column).
// - Cells are addressed by the ids the collections hand out (stable while records are added);
//   after Build, every leaf of a header tree, totals included, carries the id of its cells.
// - Numeric cells keep running sums (minimum and maximum keep the extreme value), and a count of
//   the non-null values; averages are divided when they are read (Value).
// - String values collect as lines separated by CR LF, each once when duplicates are not allowed.
#pragma once

#include "base/string.h"
#include "base/variant.h"

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <unordered_map>
#include <vector>

namespace vl {

enum class TvlxCrossFunction
{
    cfNone,
    cfSum,
    cfMin,
    cfMax,
    cfAvg,
    cfCount
};
inline constexpr std::array<StringView, 6> CrossFunctionNames{
    u"cfNone", u"cfSum", u"cfMin", u"cfMax", u"cfAvg", u"cfCount"};
constexpr std::span<const StringView> EnumNames(TvlxCrossFunction)
{
    return CrossFunctionNames;
}

enum class TvlxCrossSortOrder
{
    soAscending,
    soDescending,
    soNone,
    soGrouping
};
inline constexpr std::array<StringView, 4> CrossSortOrderNames{
    u"soAscending", u"soDescending", u"soNone", u"soGrouping"};
constexpr std::span<const StringView> EnumNames(TvlxCrossSortOrder)
{
    return CrossSortOrderNames;
}

// Most levels a side or a cell can have.
inline constexpr size_t CrossMaxLevels = 32;

// One item of a header tree: a distinct value at its level, or a total.
class TvlxCrossHeader
{
public:
    Variant Value;          // the key value at this level (the total's text for totals)
    int32_t Level = -1;     // 0 for the children of the root; -1 for the root
    bool IsTotal = false;   // subtotal or grand total
    int32_t TotalIndex = 0; // levels - level for a total made at that level; 0 otherwise
    int32_t CellId = -1;    // leaves: the id of their row or column of cells
    int32_t LeafIndex = -1; // leaves: position among the leaves
    // Placement in pixels, relative to the header's own origin.
    double Left = 0;
    double Top = 0;
    double Width = 0;
    double Height = 0;
    TvlxCrossHeader* Parent = nullptr;
    std::vector<std::unique_ptr<TvlxCrossHeader>> Items;

    bool IsLeaf() const { return Items.empty(); }
    // The values of the path from the first level down to this item.
    std::vector<Variant> Values() const;
};

// Totals a side shows: per level, whether its total memo is visible and its text (level 0 is the
// grand total, the others the subtotals closing a group at that level).
struct CrossTotalSpec
{
    std::vector<bool> Visible;
    std::vector<String> Texts;
};

class TvlxCrossMatrix
{
public:
    struct Options
    {
        int32_t RowLevels = 1;
        int32_t ColumnLevels = 1;
        int32_t CellLevels = 1;
        std::vector<TvlxCrossSortOrder> RowSort;
        std::vector<TvlxCrossSortOrder> ColumnSort;
        std::vector<TvlxCrossFunction> Functions;
        bool AllowDuplicates = true;
        bool SuppressNullRecords = true;
    };

    // Empties the matrix and takes the levels, sort orders and functions for the next fill.
    void Begin(const Options& options);
    // Adds one record; missing values count as null, extra ones are ignored.
    void AddValue(std::span<const Variant> rows,
                  std::span<const Variant> columns,
                  std::span<const Variant> cells);
    // Builds both header trees with their totals and computes the total cells.
    void Build(const CrossTotalSpec& rowTotals, const CrossTotalSpec& columnTotals);

    const Options& Settings() const { return FOptions; }
    // Whether records gave real rows (columns): false with no records or with 0 levels.
    bool HasRows() const { return FOptions.RowLevels > 0 && !FRows.Keys.empty(); }
    bool HasColumns() const { return FOptions.ColumnLevels > 0 && !FColumns.Keys.empty(); }
    bool Empty() const { return FRows.Keys.empty(); }

    // After Build: the trees and their leaves in printed order.
    TvlxCrossHeader& RowRoot() { return FRows.Root; }
    TvlxCrossHeader& ColumnRoot() { return FColumns.Root; }
    const std::vector<TvlxCrossHeader*>& RowLeaves() const { return FRows.Leaves; }
    const std::vector<TvlxCrossHeader*>& ColumnLeaves() const { return FColumns.Leaves; }

    // The value of cell level `cell` at leaf positions (row, column): averages divided, null when
    // no record fell there or a position is out of range.
    Variant Value(size_t row, size_t column, size_t cell) const;

private:
    struct Cell
    {
        Variant Value;     // sum, extreme, count or collected lines
        int64_t Count = 0; // non-null values added
    };
    struct KeyItem
    {
        std::vector<Variant> Key;
        int32_t Id = 0;
    };
    struct Side
    {
        int32_t Levels = 0; // stored levels (1 for a side with none)
        std::vector<TvlxCrossSortOrder> Sort;
        std::vector<KeyItem> Keys;
        // Linear modes find keys through their joined text.
        std::unordered_map<String, int32_t> ById;
        int32_t NextId = 0;
        TvlxCrossHeader Root;
        std::vector<TvlxCrossHeader*> Leaves;
    };

    // The id of `key` in `side`, inserting it where its sort order says.
    int32_t FindOrInsert(Side& side, std::vector<Variant> key);
    void BuildTree(Side& side, const CrossTotalSpec& totals, int32_t realLevels);
    Cell* CellAt(int32_t rowId, int32_t columnId, size_t level);
    const Cell* CellAt(int32_t rowId, int32_t columnId, size_t level) const;
    void AddToCell(Cell& cell, const Variant& value, TvlxCrossFunction function) const;
    // Total cells of the total leaves of `totals` against every leaf of `other`.
    void ComputeTotals(const Side& totals, const Side& other, bool totalsAreRows);

    Options FOptions;
    Side FRows;
    Side FColumns;
    // Per row id, the cells of every column id (CellLevels each).
    std::vector<std::vector<Cell>> FCells;
};

} // namespace vl
