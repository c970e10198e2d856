/*
 * Tests for the cross-tab matrix and the view that configures it. The matrix is driven in a fixed
 * order: Begin with options, then AddValue once per record, then Build with the total
 * specifications. After that, row and column leaves, cell values and header trees can be read. The
 * tests cover the aggregate functions and their totals, the row sort orders, grouping of repeated
 * keys and suppression of null records. The view tests cover validity, the memo lists that follow
 * the level counts, the generated field names and the round trip of the "Memos" custom property.
 */
#include "model/prop_data.h"
#include "model/xml_serializer.h"
#include "objects/cross_matrix.h"
#include "objects/cross_view.h"

#include <gtest/gtest.h>

namespace vl {

namespace {

struct Record
{
    Variant Row;
    Variant Column;
    Variant Cell;
};

// Builds a matrix with one row level, one column level and one cell level, using a single
// function. Totals are switched on with the label "Grand Total".
TvlxCrossMatrix Build(std::initializer_list<Record> records,
                      TvlxCrossFunction function,
                      TvlxCrossSortOrder rowSort = TvlxCrossSortOrder::soAscending)
{
    TvlxCrossMatrix m;
    TvlxCrossMatrix::Options o;
    o.Functions = {function};
    o.RowSort = {rowSort};
    m.Begin(o);
    for (const Record& r : records)
        m.AddValue(std::span(&r.Row, 1), std::span(&r.Column, 1), std::span(&r.Cell, 1));
    // The same specification serves rows and columns, so each axis ends in a Grand Total leaf.
    const CrossTotalSpec totals{{true}, {u"Grand Total"}};
    m.Build(totals, totals);
    return m;
}

// Every value of the matrix, rows then columns, as texts ("" for null).
std::vector<String> Texts(const TvlxCrossMatrix& m)
{
    std::vector<String> out;
    for (size_t r = 0; r < m.RowLeaves().size(); ++r)
        for (size_t c = 0; c < m.ColumnLeaves().size(); ++c)
            out.push_back(m.Value(r, c, 0).ToText());
    return out;
}

// Joins each leaf's key values with "/" and writes a null key as "null", so a missing key stays
// visible in the labels.
std::vector<String> RowLabels(const TvlxCrossMatrix& m)
{
    std::vector<String> out;
    for (const TvlxCrossHeader* leaf : m.RowLeaves()) {
        String label;
        for (const Variant& v : leaf->Values())
            label += (label.empty() ? u"" : u"/") + (v.IsNull() ? String(u"null") : v.ToText());
        out.push_back(label);
    }
    return out;
}

} // namespace

// Worked sums: row A is 4 + 2 = 6 under X and 7 under Y, 13 in total. The grand total column gives
// 7, 7 and 14. Averages work the same way, so row A's total is 13 / 3 and the grand total is 14 /
// 4 = 3.5.
TEST(CrossMatrix, CellFunctionsWithTheirTotals)
{
    // Rows A, B and Grand Total; columns X, Y and Grand Total. B has no record in Y.
    const std::initializer_list<Record> records = {
        {Variant(u"A"), Variant(u"X"), Variant(4)},
        {Variant(u"A"), Variant(u"X"), Variant(2)},
        {Variant(u"A"), Variant(u"Y"), Variant(7)},
        {Variant(u"B"), Variant(u"X"), Variant(1)},
    };
    const struct
    {
        TvlxCrossFunction Function;
        std::vector<String> Expected;
    } cases[] = {
        {TvlxCrossFunction::cfSum, {u"6", u"7", u"13", u"1", u"", u"1", u"7", u"7", u"14"}},
        {TvlxCrossFunction::cfMin, {u"2", u"7", u"2", u"1", u"", u"1", u"1", u"7", u"1"}},
        {TvlxCrossFunction::cfMax, {u"4", u"7", u"7", u"1", u"", u"1", u"4", u"7", u"7"}},
        {TvlxCrossFunction::cfCount, {u"2", u"1", u"3", u"1", u"", u"1", u"3", u"1", u"4"}},
        {TvlxCrossFunction::cfAvg,
         {u"3",
          u"7",
          Variant(13.0 / 3).ToText(),
          u"1",
          u"",
          u"1",
          Variant(7.0 / 3).ToText(),
          u"7",
          u"3.5"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(ToUtf8(CrossFunctionNames[size_t(c.Function)]));
        // Build runs once per function over the same four records.
        EXPECT_EQ(Texts(Build(records, c.Function)), c.Expected);
    }
}

TEST(CrossMatrix, SortOrdersPlaceKeys)
{
    const std::initializer_list<Record> records = {
        {Variant(u"b"), Variant(u"X"), Variant(1)},
        {Variant::Null(), Variant(u"X"), Variant(1)},
        {Variant(u"a"), Variant(u"X"), Variant(1)},
        {Variant(u"c"), Variant(u"X"), Variant(1)},
        {Variant(u"b"), Variant(u"X"), Variant(1)},
    };
    // Ascending puts the null key first and descending puts it after "a". soNone keeps
    // first-appearance order (b, null, a, c) and merges the second "b" into the first. The Grand
    // Total leaf stays last in every order.
    const struct
    {
        TvlxCrossSortOrder Sort;
        std::vector<String> Expected;
    } cases[] = {
        {TvlxCrossSortOrder::soAscending, {u"null", u"a", u"b", u"c", u"Grand Total"}},
        {TvlxCrossSortOrder::soDescending, {u"c", u"b", u"a", u"null", u"Grand Total"}},
        {TvlxCrossSortOrder::soNone, {u"b", u"null", u"a", u"c", u"Grand Total"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(ToUtf8(CrossSortOrderNames[size_t(c.Sort)]));
        EXPECT_EQ(RowLabels(Build(records, TvlxCrossFunction::cfSum, c.Sort)), c.Expected);
    }
}

TEST(CrossMatrix, GroupingKeepsSharedLeadingValuesTogether)
{
    auto labels = [](TvlxCrossSortOrder sort) {
        TvlxCrossMatrix m;
        TvlxCrossMatrix::Options o;
        // Two row levels give the keys "x/1", "y/1" and "x/2".
        o.RowLevels = 2;
        o.RowSort = {sort, sort};
        m.Begin(o);
        const Variant keys[][2] = {
            {Variant(u"x"), Variant(1)}, {Variant(u"y"), Variant(1)}, {Variant(u"x"), Variant(2)}};
        const Variant column(u"C");
        const Variant cell(1);
        for (const auto& key : keys)
            m.AddValue(key, std::span(&column, 1), std::span(&cell, 1));
        // No totals on either axis, so the top row items hold only the key values.
        m.Build({{false, false}, {}}, {{false}, {}});
        std::vector<String> out;
        for (const auto& top : m.RowRoot().Items)
            out.push_back(top->Value.ToText() + u":" + IntToStr(int64_t(top->Items.size())));
        return out;
    };
    EXPECT_EQ(labels(TvlxCrossSortOrder::soGrouping), (std::vector<String>{u"x:2", u"y:1"}));
    // Without grouping, a value that comes back after another makes a new item.
    EXPECT_EQ(labels(TvlxCrossSortOrder::soNone), (std::vector<String>{u"x:1", u"y:1", u"x:1"}));
}

TEST(CrossMatrix, NullRecordsAreSuppressedUnlessAsked)
{
    for (bool suppress : {true, false}) {
        SCOPED_TRACE(suppress);
        TvlxCrossMatrix m;
        TvlxCrossMatrix::Options o;
        o.SuppressNullRecords = suppress;
        m.Begin(o);
        const Variant null = Variant::Null();
        m.AddValue(std::span(&null, 1), std::span(&null, 1), std::span(&null, 1));
        // With suppression, a record whose keys and cell are all null adds nothing, so the matrix
        // stays empty.
        EXPECT_EQ(m.Empty(), suppress);
    }
}

TEST(CrossView, AddValueOnAnInvalidCrossTabFails)
{
    TvlxCrossView view;
    // A cross-tab with zero cell levels is invalid, so AddValue must throw before adding anything.
    view.SetCellLevels(0);
    const Variant v(1);
    try {
        view.AddValue(std::span(&v, 1), std::span(&v, 1), {});
        FAIL() << "no error";
    } catch (const Exception& e) {
        EXPECT_STREQ(e.what(), "Cross-tab is not valid");
    }
}

TEST(CrossView, MemoListsGrowWithTheLevelsAndNeverShrink)
{
    TvlxCrossView view;
    EXPECT_EQ(view.CellMemos().size(), 4u); // 1 x (1 + 1) x (1 + 1)
    EXPECT_EQ(view.CornerMemos().size(), 4u);
    EXPECT_EQ(view.ColumnTotalMemos()[0]->Text(), u"Grand Total\r\n");
    view.SetRowLevels(2);
    view.SetColumnLevels(2);
    // Two row and two column levels give 1 × (2 + 1) × (2 + 1) = 9 cell memos.
    EXPECT_EQ(view.CellMemos().size(), 9u);
    EXPECT_EQ(view.RowTotalMemos()[1]->Text(), u"Total\r\n");
    view.SetRowLevels(0);
    // Going back to zero row levels keeps the nine memos that already exist.
    EXPECT_EQ(view.CellMemos().size(), 9u);
}

TEST(CrossView, ScriptCrossTabNamesItsLevels)
{
    struct Case
    {
        int32_t Rows, Columns, Cells;
        std::vector<String> RowNames, ColumnNames, CellNames;
    };
    // A single level gets an unnumbered name, several levels are numbered from 1, and zero levels
    // give an empty list.
    const Case cases[] = {
        {1, 1, 1, {u"Row"}, {u"Column"}, {u"Cell"}},
        {2, 0, 3, {u"Row1", u"Row2"}, {}, {u"Cell1", u"Cell2", u"Cell3"}},
        {0, 3, 1, {}, {u"Column1", u"Column2", u"Column3"}, {u"Cell"}},
    };
    auto lines = [](const StringList& list) {
        std::vector<String> out;
        for (size_t i = 0; i < list.Count(); ++i)
            out.push_back(list[i]);
        return out;
    };
    for (const Case& c : cases) {
        TvlxCrossView view;
        view.SetRowLevels(c.Rows);
        view.SetColumnLevels(c.Columns);
        view.SetCellLevels(c.Cells);
        EXPECT_EQ(lines(view.RowFields()), c.RowNames) << c.Rows;
        EXPECT_EQ(lines(view.ColumnFields()), c.ColumnNames) << c.Columns;
        EXPECT_EQ(lines(view.CellFields()), c.CellNames) << c.Cells;
    }
}

TEST(CrossView, MemosBlockKeepsMemosFunctionsAndSortOrders)
{
    TvlxCrossView source;
    source.SetRowLevels(2);
    source.SetCellFunction(0, TvlxCrossFunction::cfAvg);
    source.SetRowSort(1, TvlxCrossSortOrder::soDescending);
    source.RowTotalMemos()[1]->SetText(u"Subtotal [VALUE]");
    source.CellMemos()[0]->SetHideZeros(true);
    PropDataWriter writer;
    // The writer receives the property name "Memos" followed by its data, which is why the reader
    // reads the name before handing the rest to ReadCustomProp.
    source.WriteCustomProps(writer);

    TvlxCrossView copy;
    // The copy gets the same two row levels as the source before reading, so that row index 1
    // exists for the restored sort and total memo.
    copy.SetRowLevels(2);
    PropDataReader reader(writer.Bytes());
    TvlxXMLSerializer serializer;
    ASSERT_EQ(reader.ReadName(), u"Memos");
    ASSERT_TRUE(copy.ReadCustomProp(u"Memos", reader, serializer));
    EXPECT_EQ(copy.CellFunction(0), TvlxCrossFunction::cfAvg);
    EXPECT_EQ(copy.RowSort(1), TvlxCrossSortOrder::soDescending);
    // Row level 0 was never changed in the source, so it keeps the ascending default after the
    // copy.
    EXPECT_EQ(copy.RowSort(0), TvlxCrossSortOrder::soAscending);
    // The restored text comes back with a trailing line break added.
    EXPECT_EQ(copy.RowTotalMemos()[1]->Text(), u"Subtotal [VALUE]\r\n");
    EXPECT_TRUE(copy.CellMemos()[0]->HideZeros());
}

} // namespace vl
