// Measuring a built cross-tab (header items and cells from their memos' texts) and printing it
// through the band engine: the matrix is cut into column pieces that fit the page width and row
// pieces that fit the free height, and each piece becomes carrier bands of text views.
//
// Layout rule where corner, title and headers meet: the title row (corner memos 0 and 1) sits
// above the whole matrix and takes height only when one of the two has a text; below it the
// corner holds one memo per row level, as wide as that level of the row header and as high as
// the column header levels together. So the corner is always as wide as the row header and as
// high as the column header, and the levels of a header share one size.
#include "base/format_settings.h"
#include "engine/engine.h"
#include "model/band_kinds.h"
#include "model/display_format.h"
#include "model/report.h"
#include "model/report_variables.h"
#include "objects/cross_view.h"
#include "store/preview_pages.h"

#include <algorithm>
#include <numeric>

namespace vl {

namespace {

// A width and height in pixels; MeasureText returns both as zero for an invisible memo, and cell
// measuring treats a zero width as no size at all.
struct Size
{
    double Width = 0;
    double Height = 0;
};

// Empty text counts as blank too, and only spaces, CR and LF are skipped, so a tab or any other
// character makes the text count. Corner and title memos take room only when their text is not
// blank.
bool IsBlankText(const String& text)
{
    return std::all_of(
        text.begin(), text.end(), [](char16_t c) { return c == u' ' || c == u'\r' || c == u'\n'; });
}

// The memo's size for `text`: measured (width limited to MaxWidth) when `autoSize` or the memo
// has no size of its own, else the memo's size.
Size MeasureText(TvlxCustomMemoView& memo, const String& text, bool autoSize, double maxWidth)
{
    // An invisible memo measures as zero, so its header item or cell adds nothing to any level or
    // row.
    if (!memo.Visible()) return {};
    // The memo's own size is kept only when both sides are positive; a memo with zero width or
    // height is measured even without autoSize.
    if (!autoSize && memo.Width() > 0 && memo.Height() > 0) return {memo.Width(), memo.Height()};
    // Measuring changes width and text on the template memo that printing copies later, so both
    // are saved here and restored after the two calculations.
    const double width = memo.Width();
    const String saved = memo.Text();
    memo.SetWidth(maxWidth);
    // An empty text is measured as one space, so the result describes a blank line rather than no
    // text at all.
    memo.SetText(text.empty() ? String(u" ") : text);
    Size s{memo.CalcWidth(), memo.CalcHeight()};
    memo.SetWidth(width);
    memo.SetText(saved);
    return s;
}

// Clamps into [minWidth, maxWidth], and minWidth wins when the two cross. For example, Limit(500,
// 20, 300) is 300, Limit(5, 20, 300) is 20 and Limit(50, 20, 10) is 20.
double Limit(double value, double minWidth, double maxWidth)
{
    return std::max(minWidth, std::min(value, std::max(minWidth, maxWidth)));
}

// Collects depth first with each parent before its children and the root left out. Row and column
// items are visited, measured and printed in this order.
void AllItems(TvlxCrossHeader& item, std::vector<TvlxCrossHeader*>& out)
{
    for (auto& child : item.Items) {
        out.push_back(child.get());
        AllItems(*child, out);
    }
}

} // namespace

// Prints a measured cross-tab through the engine; see the file comment.
class CrossPrinter
{
public:
    // FLayout binds to the view's layout, so Measure must have filled it for the current matrix
    // before printing; all positions read later come from it.
    CrossPrinter(TvlxCustomCrossView& view, TvlxEngine& engine)
        : FView(view)
        , FEngine(engine)
        , FLayout(*view.FLayout)
    {}

    void Run();

private:
    // A half-open range [Begin, End) of leaf positions; column pieces and row pieces both use it.
    struct Piece
    {
        size_t Begin = 0;
        size_t End = 0;
    };

    TvlxCustomMemoView& HeaderMemo(const TvlxCrossHeader& item, bool rows) const;
    TvlxCustomMemoView&
    CellMemo(const TvlxCrossHeader& row, const TvlxCrossHeader& column, size_t level) const;
    String HeaderText(const TvlxCrossHeader& item, bool rows) const;
    // A copy of `memo` showing `text` at the given bounds on `band`; nullptr when it has no area.
    TvlxCustomMemoView* AddMemo(TvlxBand& band,
                                const TvlxCustomMemoView& memo,
                                const String& text,
                                double left,
                                double top,
                                double width,
                                double height,
                                TvlxFrameTypes extraSides = {}) const;
    std::vector<Piece> ColumnPieces(double firstLeft) const;
    size_t CutRows(size_t from, double available) const;
    void Store(TvlxBand& band, double left, double top, double width, double height);
    // One row piece of one column piece at (x, y); gives the y below it.
    double PrintPiece(const Piece& columns,
                      const Piece& rows,
                      double x,
                      double y,
                      bool columnHeader,
                      bool rowHeader);

    // OnPrintColumnHeader / OnPrintRowHeader for a printed header item.
    void HeaderEvent(const String& event, TvlxCustomMemoView* memo, const TvlxCrossHeader& item);

    TvlxCustomCrossView& FView;
    TvlxEngine& FEngine;
    CrossLayout& FLayout;
    // This default initializer reads FEngine, which works only because FEngine is declared above
    // FReport and is therefore bound first.
    TvlxReport* FReport = &FEngine.Report();
};

// ---- Measuring

void TvlxCustomCrossView::Measure()
{
    // The layout is reset first, so parts, offsets and level sizes from an earlier fill never leak
    // into this one.
    CrossLayout& layout = *FLayout;
    layout = CrossLayout{};
    const bool hasRows = FMatrix.HasRows();
    const bool hasColumns = FMatrix.HasColumns();
    FColumnHeaderVisible = FShowColumnHeader && hasColumns;
    FRowHeaderVisible = hasRows && FShowRowHeader;
    // The corner depends on both header flags and on real rows, but not on real columns.
    FCornerVisible = FShowCorner && FShowColumnHeader && FShowRowHeader && hasRows;
    const auto& rows = FMatrix.RowLeaves();
    const auto& columns = FMatrix.ColumnLeaves();
    const size_t cellLevels = size_t(FCellLevels);

    // Each level has its own memo, and a list shorter than the levels reuses its last memo for the
    // deeper ones. Totals draw from separate lists.
    auto headerMemo = [&](const TvlxCrossHeader& item, bool isRow) -> TvlxCustomMemoView& {
        const CrossMemoList& list = isRow ? (item.IsTotal ? FRowTotalMemos : FRowMemos)
                                          : (item.IsTotal ? FColumnTotalMemos : FColumnMemos);
        return *list[std::min(size_t(item.Level), list.size() - 1)];
    };
    // A total's value is its text and is shown unchanged; any other key value goes through the
    // level memo's display format.
    auto headerText = [&](const TvlxCrossHeader& item, TvlxCustomMemoView& memo) {
        return item.IsTotal ? item.Value.ToText() : FormatData(item.Value, memo.DisplayFormat());
    };

    // Header items.
    std::vector<TvlxCrossHeader*> rowItems;
    std::vector<TvlxCrossHeader*> columnItems;
    // Items are gathered once per side; the same lists feed the measuring, the level sizes and the
    // span corrections below.
    AllItems(FMatrix.RowRoot(), rowItems);
    AllItems(FMatrix.ColumnRoot(), columnItems);
    for (bool isRow : {true, false}) {
        const bool visible = isRow ? FRowHeaderVisible : FColumnHeaderVisible;
        for (TvlxCrossHeader* item : isRow ? rowItems : columnItems) {
            // Items of a hidden header get zero size, so they raise no level width or height
            // later.
            if (!visible) {
                item->Width = item->Height = 0;
                continue;
            }
            TvlxCustomMemoView& memo = headerMemo(*item, isRow);
            Size s = MeasureText(memo, headerText(*item, memo), FAutoSize, FMaxWidth);
            item->Width = Limit(s.Width, FMinWidth, FMaxWidth);
            // Widths are always clamped between FMinWidth and FMaxWidth. A column item also keeps
            // at least its memo's own height, while a row item takes only the measured one.
            item->Height = isRow ? s.Height : std::max(s.Height, memo.Height());
        }
    }

    // Cells: widths raise their column, heights their row (per cell level where levels stack).
    std::vector<double> columnWidth(columns.size(), 0);
    std::vector<double> rowHeight(rows.size(), 0);
    // With plain cells the levels sit side by side inside a column, so Parts is indexed by column
    // leaf and holds widths. Otherwise the levels stack inside a row, so Parts is indexed by row
    // leaf and holds heights.
    layout.Parts.assign(FPlainCells ? columns.size() : rows.size(),
                        std::vector<double>(cellLevels, 0));
    // Row total indexes run from 0 to RowLevels, so the stride is RowLevels + 1. For example, with
    // 2 row levels, 3 cell levels, a row total index of 1 and a column total index of 2, memo 3 *
    // (1 + 2 * 3) + k = 21 + k is used, clamped to the last memo.
    const size_t memoStride = size_t(FRowLevels) + 1;
    for (size_t r = 0; r < rows.size(); ++r) {
        for (size_t c = 0; c < columns.size(); ++c) {
            for (size_t k = 0; k < cellLevels; ++k) {
                const size_t index = cellLevels * (size_t(rows[r]->TotalIndex) +
                                                   size_t(columns[c]->TotalIndex) * memoStride) +
                                     k;
                TvlxCustomMemoView& memo = *FCellMemos[std::min(index, FCellMemos.size() - 1)];
                Size s;
                if (FAutoSize) {
                    const Variant v = FMatrix.Value(r, c, k);
                    // A null cell is measured as 0, the same text printing falls back to.
                    String text =
                        FormatData(v.IsNull() ? Variant(int32_t(0)) : v, memo.DisplayFormat());
                    s = MeasureText(memo, text, true, FMaxWidth);
                    // FAddWidth pads before the clamp, so the padded width still stays within the
                    // limits; FAddHeight pads without a limit.
                    s.Width = Limit(s.Width + FAddWidth, FMinWidth, FMaxWidth);
                    s.Height += FAddHeight;
                } else {
                    s = {memo.Width(), memo.Height()};
                }
                // A non-zero FDefHeight replaces both measured and template heights.
                if (FDefHeight != 0) s.Height = FDefHeight;
                // A zero-width cell, such as an invisible memo, also gives up its height, so it
                // cannot stretch the row.
                if (s.Width == 0) s.Height = 0;
                // Each cell raises only the maximum it shares: in plain mode its level's part
                // width and its row's height, otherwise its level's part height and its column's
                // width.
                if (FPlainCells) {
                    layout.Parts[c][k] = std::max(layout.Parts[c][k], s.Width);
                    rowHeight[r] = std::max(rowHeight[r], s.Height);
                } else {
                    layout.Parts[r][k] = std::max(layout.Parts[r][k], s.Height);
                    columnWidth[c] = std::max(columnWidth[c], s.Width);
                }
            }
        }
    }
    // Cell-level labels: their sizes raise the parts they label.
    layout.CellHeadersInRows = cellLevels > 1 && !FPlainCells && FRowHeaderVisible;
    // Labels for the cell levels appear only when there is more than one level. Stacked levels get
    // a label column in the row header, and plain levels get a label strip in the column header.
    layout.CellHeadersInColumns = cellLevels > 1 && FPlainCells && FColumnHeaderVisible;
    if (layout.CellHeadersInRows || layout.CellHeadersInColumns) {
        const auto& leaves = layout.CellHeadersInRows ? rows : columns;
        for (size_t i = 0; i < leaves.size(); ++i) {
            for (size_t k = 0; k < cellLevels; ++k) {
                TvlxCustomMemoView& memo = CellHeaderMemo(leaves[i]->TotalIndex, k);
                const Size s = MeasureText(memo, memo.Text(), FAutoSize, FMaxWidth);
                // The labels share a single size across all leaves (CellHeaderSize): width when
                // they sit in rows, height when they sit in columns. Along the other direction
                // each label can enlarge the part of its own level.
                if (layout.CellHeadersInRows) {
                    layout.CellHeaderSize =
                        std::max(layout.CellHeaderSize, Limit(s.Width, FMinWidth, FMaxWidth));
                    layout.Parts[i][k] = std::max(layout.Parts[i][k], s.Height);
                } else {
                    layout.CellHeaderSize = std::max(layout.CellHeaderSize, s.Height);
                    layout.Parts[i][k] =
                        std::max(layout.Parts[i][k], Limit(s.Width, FMinWidth, FMaxWidth));
                }
            }
        }
    }

    // Corner memo 2 is printed above the label column, so a non-blank text there can widen that
    // column.
    if (layout.CellHeadersInRows && FCornerVisible && !IsBlankText(FCornerMemos[2]->Text())) {
        TvlxCustomMemoView& corner = *FCornerMemos[2];
        layout.CellHeaderSize =
            std::max(layout.CellHeaderSize,
                     Limit(MeasureText(corner, corner.Text(), FAutoSize, FMaxWidth).Width,
                           FMinWidth,
                           FMaxWidth));
    }

    // Script events may set a column's width and a row's height.
    TvlxReport* report = OwningReport();
    // A column whose width a script changed keeps exactly that width later: it is not re-summed
    // from its parts and not widened by its header.
    std::vector<bool> widthFromScript(columns.size(), false);
    if (report != nullptr && !FOnCalcWidth.empty()) {
        for (size_t c = 0; c < columns.size(); ++c) {
            // The event receives the leaf index, its key values and the current width, and the
            // width is read back from the third parameter afterwards.
            Variant params[] = {Variant(int32_t(c)),
                                Variant::ArrayOf(columns[c]->Values()),
                                Variant(columnWidth[c])};
            report->DoParamEvent(FOnCalcWidth, params);
            const double width = params[2].ToDouble();
            // Only a changed width counts. In plain mode it is then split evenly over the parts,
            // for example 90 over 3 levels gives 30 each; the cellLevels check avoids dividing by
            // zero.
            if (width != columnWidth[c]) {
                columnWidth[c] = width;
                widthFromScript[c] = true;
                if (FPlainCells && cellLevels > 0)
                    layout.Parts[c].assign(cellLevels, width / double(cellLevels));
            }
        }
    }
    for (size_t r = 0; r < rows.size(); ++r) {
        // With stacked levels, a row's height is the sum of its level parts.
        if (!FPlainCells)
            rowHeight[r] = std::accumulate(layout.Parts[r].begin(), layout.Parts[r].end(), 0.0);
        // A header taller than its cells makes the row (its last level) taller.
        if (rows[r]->Height > rowHeight[r]) {
            // The extra height goes to the last part so that the cells still fill the row. For
            // example, parts 10 and 12 sum to 22, and a header 30 high raises the last part to 20.
            if (!FPlainCells && cellLevels > 0)
                layout.Parts[r].back() += rows[r]->Height - rowHeight[r];
            rowHeight[r] = rows[r]->Height;
        }
        // Unlike widths, a height from the event is always taken, and the leaves' header height is
        // applied before the event sees the value. With stacked levels the difference is added to
        // the last part.
        if (report != nullptr && !FOnCalcHeight.empty()) {
            Variant params[] = {
                Variant(int32_t(r)), Variant::ArrayOf(rows[r]->Values()), Variant(rowHeight[r])};
            report->DoParamEvent(FOnCalcHeight, params);
            const double height = params[2].ToDouble();
            if (height != rowHeight[r] && !FPlainCells && cellLevels > 0)
                layout.Parts[r].back() += height - rowHeight[r];
            rowHeight[r] = height;
        }
    }
    for (size_t c = 0; c < columns.size(); ++c) {
        if (widthFromScript[c]) continue;
        // In plain mode a column's width is the sum of its level parts, raised to the header
        // leaf's width when that is wider, with the surplus going to the last part.
        if (FPlainCells)
            columnWidth[c] = std::accumulate(layout.Parts[c].begin(), layout.Parts[c].end(), 0.0);
        if (columns[c]->Width > columnWidth[c]) {
            if (FPlainCells && cellLevels > 0)
                layout.Parts[c].back() += columns[c]->Width - columnWidth[c];
            columnWidth[c] = columns[c]->Width;
        }
    }

    // Level sizes: a total spans its level and every deeper one.
    const size_t rowLevels = size_t(std::max(FRowLevels, 1));
    // Each side has at least one level, matching the implicit level the matrix uses for a side
    // with none.
    const size_t columnLevels = size_t(std::max(FColumnLevels, 1));
    layout.LevelWidths.assign(rowLevels, 0);
    layout.LevelHeights.assign(columnLevels, 0);
    if (FRowHeaderVisible) {
        // Corner memos from index 3 on belong to the row levels in order. A non-blank corner text
        // sets the level's starting width, and header items can only widen it.
        for (size_t l = 0; l < rowLevels && 3 + l < FCornerMemos.size(); ++l) {
            TvlxCustomMemoView& corner = *FCornerMemos[3 + l];
            if (FCornerVisible && !IsBlankText(corner.Text()))
                layout.LevelWidths[l] =
                    Limit(MeasureText(corner, corner.Text(), FAutoSize, FMaxWidth).Width,
                          FMinWidth,
                          FMaxWidth);
        }
        // Only non-total items set a level's width here; totals, which span several levels, are
        // fitted afterwards.
        for (const TvlxCrossHeader* item : rowItems)
            if (!item->IsTotal)
                layout.LevelWidths[size_t(item->Level)] =
                    std::max(layout.LevelWidths[size_t(item->Level)], item->Width);
    }
    if (FColumnHeaderVisible) {
        for (const TvlxCrossHeader* item : columnItems)
            if (!item->IsTotal)
                layout.LevelHeights[size_t(item->Level)] =
                    std::max(layout.LevelHeights[size_t(item->Level)], item->Height);
    }
    // Sums the sizes from level `from` to the last level, which is the room of that level and
    // everything deeper. For example, with widths 40, 30 and 20, span(w, 1) is 50 and span(w, 0)
    // is 90.
    auto span = [](const std::vector<double>& sizes, size_t from) {
        return std::accumulate(sizes.begin() + ptrdiff_t(from), sizes.end(), 0.0);
    };
    // A total at level l spans levels l through the last, and any width it lacks there is added to
    // the last level. For example, with widths 40, 30 and 20, a level-1 total 70 wide lacks 20, so
    // the last level becomes 40.
    for (const TvlxCrossHeader* item : rowItems)
        if (item->IsTotal && FRowHeaderVisible) {
            const double missing = item->Width - span(layout.LevelWidths, size_t(item->Level));
            if (missing > 0) layout.LevelWidths.back() += missing;
        }
    for (const TvlxCrossHeader* item : columnItems)
        if (item->IsTotal && FColumnHeaderVisible) {
            const double missing = item->Height - span(layout.LevelHeights, size_t(item->Level));
            if (missing > 0) layout.LevelHeights.back() += missing;
        }

    // The title row above everything, when a title has a text.
    FTitleHeight = 0;
    // The title row exists only above a visible column header. Memo 0 sits over the row header and
    // memo 1 over the columns, and the taller of the two non-blank texts sets the height.
    if (FShowTitle && FColumnHeaderVisible) {
        for (size_t i : {size_t(0), size_t(1)}) {
            TvlxCustomMemoView& title = *FCornerMemos[i];
            if (!IsBlankText(title.Text()))
                FTitleHeight = std::max(
                    FTitleHeight, MeasureText(title, title.Text(), FAutoSize, FMaxWidth).Height);
        }
    }
    const double rowCellHeaders = layout.CellHeadersInRows ? layout.CellHeaderSize : 0;
    const double columnCellHeaders = layout.CellHeadersInColumns ? layout.CellHeaderSize : 0;
    // The label column or label strip is added to the header that holds it, and the column
    // header's height also includes the title row.
    FRowHeaderWidth = FRowHeaderVisible ? span(layout.LevelWidths, 0) + rowCellHeaders : 0;
    FColumnHeaderHeight =
        FColumnHeaderVisible ? FTitleHeight + span(layout.LevelHeights, 0) + columnCellHeaders : 0;

    // Leaf positions, then every item from its leaves.
    layout.RowTop.assign(rows.size() + 1, 0);
    // RowTop and ColumnLeft are prefix sums with one more entry than there are leaves, so entry i
    // + 1 minus entry i is leaf i's size and back() is the total. For example, heights 20 and 30
    // give 0, 20 and 50.
    for (size_t r = 0; r < rows.size(); ++r)
        layout.RowTop[r + 1] = layout.RowTop[r] + rowHeight[r];
    layout.ColumnLeft.assign(columns.size() + 1, 0);
    for (size_t c = 0; c < columns.size(); ++c)
        layout.ColumnLeft[c + 1] = layout.ColumnLeft[c] + columnWidth[c];

    // Measured item sizes are replaced here by final bounds: along the leaves from the offsets of
    // the leaves an item covers, and across the levels from the level sizes.
    auto place = [&](TvlxCrossHeader& root, bool isRow) {
        std::vector<TvlxCrossHeader*> items;
        AllItems(root, items);
        // Leaf ranges: each item covers the leaves from its first to its last.
        for (auto it = items.rbegin(); it != items.rend(); ++it) {
            TvlxCrossHeader& item = **it;
            size_t first = 0;
            size_t last = 0;
            if (item.IsLeaf()) {
                first = last = size_t(item.LeafIndex);
            } else {
                const TvlxCrossHeader* a = item.Items.front().get();
                const TvlxCrossHeader* b = item.Items.back().get();
                while (!a->IsLeaf())
                    a = a->Items.front().get();
                while (!b->IsLeaf())
                    b = b->Items.back().get();
                first = size_t(a->LeafIndex);
                last = size_t(b->LeafIndex);
            }
            const size_t level = size_t(item.Level);
            if (isRow) {
                item.Top = layout.RowTop[first];
                item.Height = layout.RowTop[last + 1] - item.Top;
                // A row item starts after the widths of the levels above it. A leaf, which
                // includes a total closing a shallow level, stretches over every deeper level,
                // while an inner item takes only its own level. For example, with widths 40, 30
                // and 20, an inner level-1 item gets left 40 and width 30, and a level-1 total
                // gets left 40 and width 50.
                item.Left = span(layout.LevelWidths, 0) - span(layout.LevelWidths, level);
                item.Width =
                    item.IsLeaf() ? span(layout.LevelWidths, level) : layout.LevelWidths[level];
            } else {
                item.Left = layout.ColumnLeft[first];
                item.Width = layout.ColumnLeft[last + 1] - item.Left;
                // Column items sit below the title row, with the same level arithmetic turned
                // vertical.
                item.Top =
                    FTitleHeight + span(layout.LevelHeights, 0) - span(layout.LevelHeights, level);
                item.Height =
                    item.IsLeaf() ? span(layout.LevelHeights, level) : layout.LevelHeights[level];
            }
        }
    };
    place(FMatrix.RowRoot(), true);
    place(FMatrix.ColumnRoot(), false);
}

TvlxCustomMemoView& TvlxCustomCrossView::CellHeaderMemo(int32_t totalIndex, size_t level) const
{
    // Labels are indexed by total index and cell level, with a negative total index treated as 0
    // and the index clamped to the last memo. For example, 2 cell levels, total index 1 and level
    // 1 give memo 3.
    const size_t index = size_t(FCellLevels) * size_t(std::max(totalIndex, 0)) + level;
    return *FCellHeaderMemos[std::min(index, FCellHeaderMemos.size() - 1)];
}

// ---- Printing

void TvlxCustomCrossView::Print(TvlxEngine& engine)
{
    // A fresh printer is built for each print and works from the layout that Measure left behind.
    CrossPrinter(*this, engine).Run();
}

// Chooses the memo exactly the way Measure's headerMemo does, so every item prints with the memo
// it was measured with.
TvlxCustomMemoView& CrossPrinter::HeaderMemo(const TvlxCrossHeader& item, bool rows) const
{
    const CrossMemoList& list = rows
                                    ? (item.IsTotal ? FView.FRowTotalMemos : FView.FRowMemos)
                                    : (item.IsTotal ? FView.FColumnTotalMemos : FView.FColumnMemos);
    return *list[std::min(size_t(item.Level), list.size() - 1)];
}

TvlxCustomMemoView& CrossPrinter::CellMemo(const TvlxCrossHeader& row,
                                           const TvlxCrossHeader& column,
                                           size_t level) const
{
    const size_t cells = size_t(FView.CellLevels());
    // This is the same index formula Measure uses for cells, with the stride RowLevels + 1.
    const size_t index = cells * (size_t(row.TotalIndex) +
                                  size_t(column.TotalIndex) * (size_t(FView.RowLevels()) + 1)) +
                         level;
    return *FView.FCellMemos[std::min(index, FView.FCellMemos.size() - 1)];
}

String CrossPrinter::HeaderText(const TvlxCrossHeader& item, bool rows) const
{
    if (item.IsTotal) return item.Value.ToText();
    return FormatData(item.Value, HeaderMemo(item, rows).DisplayFormat());
}

TvlxCustomMemoView* CrossPrinter::AddMemo(TvlxBand& band,
                                          const TvlxCustomMemoView& memo,
                                          const String& text,
                                          double left,
                                          double top,
                                          double width,
                                          double height,
                                          TvlxFrameTypes extraSides) const
{
    // Nothing is added for an empty area or an invisible template; callers receive nullptr, and
    // HeaderEvent then does nothing.
    if (width <= 0 || height <= 0 || !memo.Visible()) return nullptr;
    // The printed memo is a copy, so the template stays as the view defines it. The copy has no
    // highlight condition and no rotation, whatever the template carries.
    auto copy = std::make_unique<TvlxMemoView>();
    copy->Assign(memo);
    copy->MutableHighlight().SetCondition({});
    copy->SetRotation(0);
    copy->SetText(text);
    copy->SetBounds(left, top, width, height);
    // Extra sides are ORed into the frame, so any sides the template already draws are kept.
    if (extraSides.Mask() != 0)
        copy->MutableFrame().SetTyp(
            TvlxFrameTypes::FromMask(copy->Frame().Typ().Mask() | extraSides.Mask()));
    // The band owns the copy from here on, and the returned pointer is the one passed to print
    // events.
    return static_cast<TvlxCustomMemoView*>(band.AddChild(std::move(copy)));
}

void CrossPrinter::HeaderEvent(const String& event,
                               TvlxCustomMemoView* memo,
                               const TvlxCrossHeader& item)
{
    if (memo == nullptr || event.empty() || FReport == nullptr) return;
    // The indexes are the child positions along the path from the root down to the item, collected
    // while walking upward and inserted at the front. For example, the second child of the root's
    // first child gives [0, 1].
    std::vector<Variant> indexes;
    for (const TvlxCrossHeader* h = &item; h->Parent != nullptr; h = h->Parent) {
        const auto& siblings = h->Parent->Items;
        for (size_t i = 0; i < siblings.size(); ++i)
            if (siblings[i].get() == h) indexes.insert(indexes.begin(), Variant(int32_t(i)));
    }
    // The event receives the printed memo copy, the position path, the key values from level 0
    // down to the item, and the item's own value.
    Variant params[] = {Variant::FromObject(memo),
                        Variant::ArrayOf(indexes),
                        Variant::ArrayOf(item.Values()),
                        item.Value};
    FReport->DoParamEvent(event, params);
}

std::vector<CrossPrinter::Piece> CrossPrinter::ColumnPieces(double firstLeft) const
{
    std::vector<Piece> pieces;
    const size_t count = FView.ColCount();
    const double rowHeader = FView.FRowHeaderVisible ? FView.RowHeaderWidth() : 0;
    // An endless page grows to the matrix instead of cutting it.
    if (FEngine.WidenEndlessPage(firstLeft + rowHeader + FLayout.ColumnLeft.back()))
        return {Piece{0, count}};
    // The first piece shares its page with whatever lies left of the view and always shows the row
    // header.
    double available = FEngine.PageWidth() - firstLeft - rowHeader;
    Piece piece;
    for (size_t c = 0; c < count; ++c) {
        // Measures the width from the start of the current piece through column c.
        const double right = FLayout.ColumnLeft[c + 1] - FLayout.ColumnLeft[piece.Begin];
        // A column opens a new piece only when it is not the piece's first column, so a column
        // wider than the page still forms a piece of its own. The 0.01 allows for rounding.
        if (c > piece.Begin && right > available + 0.01) {
            piece.End = c;
            pieces.push_back(piece);
            piece.Begin = c;
            // Later pieces start at the page's left edge and have room for the row header only
            // when headers repeat. For example, with page width 500, firstLeft 50 and a row header
            // 100 wide, the first piece has 350 and each later one has 400.
            available = FEngine.PageWidth() - (FView.FRepeatHeaders ? rowHeader : 0);
        }
    }
    // The remaining columns always close a final piece.
    piece.End = count;
    pieces.push_back(piece);
    return pieces;
}

size_t CrossPrinter::CutRows(size_t from, double available) const
{
    const size_t count = FView.RowCount();
    const auto& rows = FView.Matrix().RowLeaves();
    size_t end = from;
    // Takes at least one row even when it is taller than the room, then adds rows while the offset
    // from `from` fits. For example, with RowTop 0, 20, 50, 90, from 0 and available 60, the cut
    // ends at 2.
    while (end < count &&
           (end == from || FLayout.RowTop[end + 1] - FLayout.RowTop[from] <= available + 0.01))
        ++end;
    if (FView.FKeepRowsTogether && end < count && end > from) {
        // Break before the top-level group that would not fit, unless it is the first one.
        const TvlxCrossHeader* group = rows[end];
        // Climbs to the level-0 item, whose parent is the root at level -1.
        while (group->Parent != nullptr && group->Parent->Level >= 0)
            group = group->Parent;
        // Steps back over the rows sharing that top-level item. If the group began at `from`, the
        // group is taller than the room, so the plain cut is kept and the group is split.
        size_t groupStart = end;
        while (groupStart > from) {
            const TvlxCrossHeader* g = rows[groupStart - 1];
            while (g->Parent != nullptr && g->Parent->Level >= 0)
                g = g->Parent;
            if (g != group) break;
            --groupStart;
        }
        if (groupStart > from) end = groupStart;
    }
    return end;
}

void CrossPrinter::Store(TvlxBand& band, double left, double top, double width, double height)
{
    // A band that ended up with no memos, for example because every area was empty, is not stored.
    band.SetBounds(left, top, width, height);
    if (band.ObjectCount() > 0) FEngine.PreviewPages().AddObject(band);
}

double CrossPrinter::PrintPiece(
    const Piece& columns, const Piece& rows, double x, double y, bool columnHeader, bool rowHeader)
{
    TvlxCrossMatrix& matrix = FView.Matrix();
    const auto& rowLeaves = matrix.RowLeaves();
    const auto& columnLeaves = matrix.ColumnLeaves();
    const double pieceLeft = FLayout.ColumnLeft[columns.Begin];
    const double pieceRight = FLayout.ColumnLeft[columns.End];
    const double pieceTop = FLayout.RowTop[rows.Begin];
    const double pieceBottom = FLayout.RowTop[rows.End];
    // Without the row header, the cells of the piece move left to x.
    const double rowHeaderWidth = rowHeader ? FView.RowHeaderWidth() : 0;

    if (columnHeader && FView.FColumnHeaderVisible) {
        TvlxNullBand band;
        // The corner is printed only with the row header, because it sits above it.
        if (rowHeader && FView.FCornerVisible) {
            // The corner memos span the column levels together with any label strip, everything
            // below the title row.
            const double levelsHeight = FView.ColumnHeaderHeight() - FView.FTitleHeight;
            double left = 0;
            for (size_t l = 0; l < FLayout.LevelWidths.size(); ++l) {
                const TvlxCustomMemoView& corner = *FView.FCornerMemos[3 + l];
                AddMemo(band,
                        corner,
                        corner.Text(),
                        left,
                        FView.FTitleHeight,
                        FLayout.LevelWidths[l],
                        levelsHeight);
                left += FLayout.LevelWidths[l];
            }
            // Corner memo 2 sits above the label column, right of the level corner memos.
            if (FLayout.CellHeadersInRows)
                AddMemo(band,
                        *FView.FCornerMemos[2],
                        FView.FCornerMemos[2]->Text(),
                        left,
                        FView.FTitleHeight,
                        FLayout.CellHeaderSize,
                        levelsHeight);
            if (FView.FTitleHeight > 0)
                AddMemo(band,
                        *FView.FCornerMemos[0],
                        FView.FCornerMemos[0]->Text(),
                        0,
                        0,
                        rowHeaderWidth,
                        FView.FTitleHeight);
        }
        // Title memo 1 spans just this piece's columns and is printed even when the row header is
        // absent.
        if (FView.FTitleHeight > 0)
            AddMemo(band,
                    *FView.FCornerMemos[1],
                    FView.FCornerMemos[1]->Text(),
                    rowHeaderWidth,
                    0,
                    pieceRight - pieceLeft,
                    FView.FTitleHeight);
        std::vector<TvlxCrossHeader*> items;
        AllItems(matrix.ColumnRoot(), items);
        for (const TvlxCrossHeader* item : items) {
            // Items are clipped to the piece, so an item spanning several pieces repeats in each
            // with the part inside it. For example, an item at 100 with width 300 in a piece from
            // 200 to 350 prints 150 wide at the row header's right edge.
            const double left = std::max(item->Left, pieceLeft);
            const double right = std::min(item->Left + item->Width, pieceRight);
            if (right - left < 0.01) continue;
            HeaderEvent(FView.FOnPrintColumnHeader,
                        AddMemo(band,
                                HeaderMemo(*item, false),
                                HeaderText(*item, false),
                                left - pieceLeft + rowHeaderWidth,
                                item->Top,
                                right - left,
                                item->Height),
                        *item);
        }
        if (FLayout.CellHeadersInColumns) {
            // The labels fill the bottom CellHeaderSize of the column header, one per level part
            // from left to right across each column.
            const double top = FView.ColumnHeaderHeight() - FLayout.CellHeaderSize;
            for (size_t c = columns.Begin; c < columns.End; ++c) {
                double left = FLayout.ColumnLeft[c] - pieceLeft + rowHeaderWidth;
                for (size_t k = 0; k < FLayout.Parts[c].size(); ++k) {
                    const TvlxCustomMemoView& memo =
                        FView.CellHeaderMemo(columnLeaves[c]->TotalIndex, k);
                    AddMemo(band,
                            memo,
                            memo.Text(),
                            left,
                            top,
                            FLayout.Parts[c][k],
                            FLayout.CellHeaderSize);
                    left += FLayout.Parts[c][k];
                }
            }
        }
        Store(band, x, y, rowHeaderWidth + pieceRight - pieceLeft, FView.ColumnHeaderHeight());
        y += FView.ColumnHeaderHeight();
    }

    if (rowHeader && FView.FRowHeaderVisible) {
        TvlxNullBand band;
        std::vector<TvlxCrossHeader*> items;
        AllItems(matrix.RowRoot(), items);
        for (const TvlxCrossHeader* item : items) {
            // Row items are clipped vertically to the piece's rows in the same way as column
            // items.
            const double top = std::max(item->Top, pieceTop);
            const double bottom = std::min(item->Top + item->Height, pieceBottom);
            if (bottom - top < 0.01) continue;
            HeaderEvent(FView.FOnPrintRowHeader,
                        AddMemo(band,
                                HeaderMemo(*item, true),
                                HeaderText(*item, true),
                                item->Left,
                                top - pieceTop,
                                item->Width,
                                bottom - top),
                        *item);
        }
        if (FLayout.CellHeadersInRows) {
            // The label column sits at the right edge of the row header, after the level widths.
            const double left = rowHeaderWidth - FLayout.CellHeaderSize;
            for (size_t r = rows.Begin; r < rows.End; ++r) {
                double top = FLayout.RowTop[r] - pieceTop;
                for (size_t k = 0; k < FLayout.Parts[r].size(); ++k) {
                    const TvlxCustomMemoView& memo =
                        FView.CellHeaderMemo(rowLeaves[r]->TotalIndex, k);
                    AddMemo(band,
                            memo,
                            memo.Text(),
                            left,
                            top,
                            FLayout.CellHeaderSize,
                            FLayout.Parts[r][k]);
                    top += FLayout.Parts[r][k];
                }
            }
        }
        // Row header items are stored below the column header band, because y has already advanced
        // past it.
        Store(band, x, y, rowHeaderWidth, pieceBottom - pieceTop);
    }

    const size_t cellLevels = size_t(FView.CellLevels());
    const bool plain = FView.FPlainCells;
    // Each row leaf gets its own band, so pages can break between rows.
    for (size_t r = rows.Begin; r < rows.End; ++r) {
        TvlxNullBand band;
        const double rowHeight = FLayout.RowTop[r + 1] - FLayout.RowTop[r];
        for (size_t c = columns.Begin; c < columns.End; ++c) {
            const double columnLeft = FLayout.ColumnLeft[c] - pieceLeft;
            const double columnWidth = FLayout.ColumnLeft[c + 1] - FLayout.ColumnLeft[c];
            double offset = 0;
            // Scripts and expressions see the cell being printed.
            GlobalVariables().SetValue(u"RowIndex", Variant(int32_t(r)));
            GlobalVariables().SetValue(u"ColumnIndex", Variant(int32_t(c)));
            for (size_t k = 0; k < cellLevels; ++k) {
                const TvlxCustomMemoView& memo = CellMemo(*rowLeaves[r], *columnLeaves[c], k);
                // In plain mode a part is the width of level k within column c; otherwise it is
                // the height of level k within row r.
                const double part = plain ? FLayout.Parts[c][k] : FLayout.Parts[r][k];
                Variant value = matrix.Value(r, c, k);
                // An empty crossing prints as 0, or as nothing when the memo hides zeros.
                if (value.IsNull()) value = Variant(int32_t(0));
                String text;
                // HideZeros blanks only numeric zeros; string values are always printed.
                if (!(memo.HideZeros() && !value.IsString() && value.ToDouble() == 0))
                    text = FormatData(value, memo.DisplayFormat());
                TvlxFrameTypes sides;
                // The border uses the edges of the whole matrix rather than the piece's. In plain
                // mode every level gets the top and bottom sides and only the outer levels get
                // left and right; stacked levels are the other way round.
                if (FView.FBorder) {
                    if (r == 0 && (plain || k == 0)) sides.Include(TvlxFrameType::ftTop);
                    if (c == 0 && (!plain || k == 0)) sides.Include(TvlxFrameType::ftLeft);
                    if (c + 1 == columnLeaves.size() && (!plain || k + 1 == cellLevels))
                        sides.Include(TvlxFrameType::ftRight);
                    if (r + 1 == rowLeaves.size() && (plain || k + 1 == cellLevels))
                        sides.Include(TvlxFrameType::ftBottom);
                }
                // Equal neighbours merge only between non-total cells in the same piece, with
                // stacked levels, and never into the piece's first column.
                const bool joinable = FView.FJoinEqualCells && !rowLeaves[r]->IsTotal &&
                                      !columnLeaves[c]->IsTotal && c > columns.Begin &&
                                      !columnLeaves[c - 1]->IsTotal && !plain;
                if (joinable && VarEquals(value, matrix.Value(r, c - 1, k))) {
                    // Widen the neighbour of the same level instead of printing this cell.
                    for (auto it = band.Objects().rbegin(); it != band.Objects().rend(); ++it) {
                        auto* left = dynamic_cast<TvlxCustomMemoView*>(it->get());
                        // Searching the band backward, the first memo at this level's vertical
                        // offset is the previous column's memo for level k. It is stretched to
                        // this column's right edge and centred, and a run of equal cells keeps
                        // stretching the same memo. A merged cell gets no memo of its own and
                        // raises no OnPrintCell.
                        if (left != nullptr && std::abs(left->Top() - offset) < 0.01) {
                            left->SetWidth(columnLeft + columnWidth - left->Left());
                            left->SetHAlign(THAlign::haCenter);
                            break;
                        }
                    }
                } else {
                    // Plain levels run left to right inside the column at full row height; stacked
                    // levels run top to bottom at full column width.
                    TvlxCustomMemoView* cell =
                        plain
                            ? AddMemo(
                                  band, memo, text, columnLeft + offset, 0, part, rowHeight, sides)
                            : AddMemo(
                                  band, memo, text, columnLeft, offset, columnWidth, part, sides);
                    if (cell != nullptr && !FView.FOnPrintCell.empty()) {
                        Variant params[] = {Variant::FromObject(cell),
                                            Variant(int32_t(r)),
                                            Variant(int32_t(c)),
                                            Variant(int32_t(k)),
                                            Variant::ArrayOf(rowLeaves[r]->Values()),
                                            Variant::ArrayOf(columnLeaves[c]->Values()),
                                            value};
                        FReport->DoParamEvent(FView.FOnPrintCell, params);
                    }
                }
                // The offset advances for merged and skipped cells too, so later levels keep their
                // places.
                offset += part;
            }
        }
        // The cell band sits to the right of the row header, whose width is 0 when this piece has
        // none.
        Store(band, x + rowHeaderWidth, y, pieceRight - pieceLeft, rowHeight);
        y += rowHeight;
    }
    return y;
}

void CrossPrinter::Run()
{
    // Nothing is printed unless there are both rows and columns.
    if (FView.RowCount() == 0 || FView.ColCount() == 0) return;
    TvlxCustomPreviewPages& store = FEngine.PreviewPages();
    const double viewTop = FView.Top();
    const double firstLeft = FEngine.CurX() + FView.Left();
    const double headerHeight = FView.FColumnHeaderVisible ? FView.ColumnHeaderHeight() : 0;
    // The height is the column header plus all rows, the same height that keep-together is checked
    // against.
    const double matrixHeight = headerHeight + FLayout.RowTop.back();

    double startY = FEngine.CurY() + viewTop;
    // If the column header does not fit below the view's top offset, the matrix starts on a new
    // page.
    const bool headerDoesNotFit = headerHeight > FEngine.FreeSpace() - viewTop;
    // Kept together only when a fresh page can hold the matrix; a taller one starts here.
    const double pageRoom =
        FEngine.GetPageHeight() - FEngine.HeaderHeight() - FEngine.FooterHeight();
    // For example, with page room 700 and 300 free, a matrix 500 high moves to a new page, while
    // one 900 high starts here and breaks.
    const bool matrixDoesNotFit = FView.FKeepTogether && matrixHeight <= pageRoom &&
                                  matrixHeight > FEngine.FreeSpace() - viewTop;
    if (headerDoesNotFit || matrixDoesNotFit) {
        FEngine.NewPage();
        // On a new page the matrix starts at the engine's CurY, without the view's top offset.
        startY = FEngine.CurY();
    }

    const std::vector<Piece> columnPieces = ColumnPieces(firstLeft);
    const size_t rowCount = FView.RowCount();
    const bool repeat = FView.FRepeatHeaders;
    // Returns the free space left below y, minus the column header when that header is printed
    // above the rows.
    auto available = [&](double y, bool header) {
        return FEngine.FreeSpace() - (y - FEngine.CurY()) - (header ? headerHeight : 0);
    };

    double endY = startY;
    int32_t endPage = store.CurPage();
    // A next cross-tab prints beside the last piece: right of its cells, from its top.
    TvlxCustomCrossView* next = FView.FNextCross.Get();
    // A view linked to itself is treated as having no next cross-tab.
    if (next == &FView) next = nullptr;
    double lastRight = firstLeft;
    double lastTop = startY;
    // Records the right edge and top of the last printed piece, including the row header when one
    // was printed, for placing the next cross-tab.
    auto printed = [&](const Piece& piece, double x, double top, bool rowHeader) {
        lastRight = x + (rowHeader && FView.FRowHeaderVisible ? FView.RowHeaderWidth() : 0) +
                    FLayout.ColumnLeft[piece.End] - FLayout.ColumnLeft[piece.Begin];
        lastTop = top;
    };
    // Across then down: each row piece prints all its column pieces before the next row piece
    // begins.
    if (!FView.FDownThenAcross) {
        size_t first = 0;
        bool firstPiece = true;
        while (first < rowCount) {
            // Every later row piece starts on a newly added page, after BreakAllKeep.
            if (!firstPiece) {
                store.SetAddPageAction(TvlxAddPageAction::apAdd);
                FEngine.BreakAllKeep();
                FEngine.NewPage();
                startY = FEngine.CurY();
            }
            // The column header is printed above the first row piece always, and above later ones
            // only when headers repeat.
            const bool header = firstPiece || repeat;
            // The other column pieces print at the same height on the following pages, below
            // their page header when that reaches further down.
            const double otherTop = std::max(startY, FEngine.HeaderHeight());
            double room = available(startY, header);
            // With several column pieces the rows must also fit on the later pages from otherTop
            // down, so the room is the smaller of the two.
            if (columnPieces.size() > 1)
                room = std::min(room,
                                FEngine.GetPageHeight() - FEngine.FooterHeight() - otherTop -
                                    (header ? headerHeight : 0));
            // The rows are cut once, and that same range prints in every column piece so that the
            // pieces line up.
            const Piece rows{first, CutRows(first, room)};
            const int32_t piecePage = store.CurPage();
            for (size_t j = 0; j < columnPieces.size(); ++j) {
                double x = firstLeft;
                if (j > 0) {
                    // The pieces of one row piece land on consecutive pages. The output goes
                    // on below the last row piece's first page, so that page is finished only
                    // when the engine leaves it for good.
                    store.SetAddPageAction(TvlxAddPageAction::apWriteOver);
                    // Only the second piece of the final row piece, when no next cross-tab
                    // follows, leaves its page open; the rest use NewPage.
                    if (j == 1 && rows.End == rowCount && next == nullptr)
                        FEngine.NewPageLeavingOpen();
                    else
                        FEngine.NewPage();
                    // Pieces after the first start at the page's left edge.
                    x = 0;
                }
                const double top = j == 0 ? startY : otherTop;
                const double bottom =
                    PrintPiece(columnPieces[j], rows, x, top, header, j == 0 || repeat);
                printed(columnPieces[j], x, top, j == 0 || repeat);
                FEngine.SetCurY(bottom);
                // endY follows the first column piece, whose page carries the view's band onward.
                if (j == 0) endY = bottom;
            }
            // endPage is the page where this row piece's first column piece printed.
            endPage = piecePage;
            first = rows.End;
            firstPiece = false;
        }
        if (columnPieces.size() > 1 && next == nullptr) {
            // The current page is finished and the store goes back to the page where the last row
            // piece began.
            FEngine.EndPage();
            store.SetCurPage(endPage);
            // The pages after it hold the matrix's other columns: output that goes past this
            // page starts a page of its own instead of writing over them.
            store.SetAddPageAction(TvlxAddPageAction::apAdd);
        }
    } else {
        // Down then across: each column piece prints all its row pieces before the next column
        // piece; every piece after the very first starts on a newly added page.
        for (size_t j = 0; j < columnPieces.size(); ++j) {
            size_t first = 0;
            while (first < rowCount) {
                double x = j == 0 ? firstLeft : 0;
                if (j > 0 || first > 0) {
                    store.SetAddPageAction(TvlxAddPageAction::apAdd);
                    FEngine.NewPage();
                    startY = FEngine.CurY();
                }
                // The header appears above the first row piece of each column piece, or above
                // every row piece when headers repeat.
                const bool header = first == 0 || repeat;
                const Piece rows{first, CutRows(first, available(startY, header))};
                // Here endY and CurY follow the last printed piece.
                endY = PrintPiece(columnPieces[j], rows, x, startY, header, j == 0 || repeat);
                printed(columnPieces[j], x, startY, j == 0 || repeat);
                FEngine.SetCurY(endY);
                first = rows.End;
            }
        }
    }
    if (next != nullptr) {
        // The engine stays on the last piece's page, back where that piece began.
        next->SetLeft(lastRight - FEngine.CurX() + FView.FNextCrossGap);
        // The next view's Top is subtracted so that, measured from this CurY, it starts level with
        // the last piece. For example, lastTop 300 and Top 20 give CurY 280. Without a next view,
        // CurY becomes endY less the view's top and height, floored at 0: endY 800, top 20 and
        // height 100 give 680.
        FEngine.SetCurY(std::max(0.0, lastTop - next->Top()));
        return;
    }
    // The band holding the view follows below the matrix.
    FEngine.SetCurY(std::max(0.0, endY - viewTop - FView.Height()));
}

} // namespace vl
