/*
 * Tests the band classes: each kind's number and name from the band table, data levels, and
 * child-band links that refuse loops. It also covers links that clear when their target is
 * destroyed, column stepping, the dataset driven by a row count, and the attribute text written by
 * Diff and AllDiff. ChildChain builds a report, a page, a master data band and three child bands
 * on that page, so the tests can link and destroy them.
 */
#include "base/exception.h"
#include "model/band_kinds.h"
#include "model/data_band.h"
#include "model/dataset_adapter.h"
#include "model/report.h"
#include "model/report_page.h"
#include "platform/component/class_builder.h"
#include "support/report_fixtures.h"

#include <gtest/gtest.h>

namespace vl {
namespace {

struct BandCase
{
    const ClassInfo& Class;
    int Number;
    const char16_t* Name;
};

TEST(TvlxBand, NumbersAndNamesFollowTheBandTable)
{
    // The numbers run from 0 to 17 in table order; TvlxNullBand also reports 0, the same number as
    // ReportTitle.
    const BandCase cases[] = {
        {TvlxReportTitle::StaticClass(), 0, u"ReportTitle"},
        {TvlxReportSummary::StaticClass(), 1, u"ReportSummary"},
        {TvlxPageHeader::StaticClass(), 2, u"PageHeader"},
        {TvlxPageFooter::StaticClass(), 3, u"PageFooter"},
        {TvlxHeader::StaticClass(), 4, u"Header"},
        {TvlxFooter::StaticClass(), 5, u"Footer"},
        {TvlxMasterData::StaticClass(), 6, u"MasterData"},
        {TvlxDetailData::StaticClass(), 7, u"DetailData"},
        {TvlxSubdetailData::StaticClass(), 8, u"SubdetailData"},
        {TvlxDataBand4::StaticClass(), 9, u"Data4"},
        {TvlxDataBand5::StaticClass(), 10, u"Data5"},
        {TvlxDataBand6::StaticClass(), 11, u"Data6"},
        {TvlxGroupHeader::StaticClass(), 12, u"GroupHeader"},
        {TvlxGroupFooter::StaticClass(), 13, u"GroupFooter"},
        {TvlxChild::StaticClass(), 14, u"Child"},
        {TvlxColumnHeader::StaticClass(), 15, u"ColumnHeader"},
        {TvlxColumnFooter::StaticClass(), 16, u"ColumnFooter"},
        {TvlxOverlay::StaticClass(), 17, u"Overlay"},
        {TvlxNullBand::StaticClass(), 0, u"Null"},
    };
    for (const BandCase& c : cases) {
        SCOPED_TRACE(ToUtf8(c.Class.Name()));
        std::unique_ptr<Persistent> made = c.Class.Create();
        auto* band = dynamic_cast<TvlxBand*>(made.get());
        ASSERT_NE(band, nullptr);
        EXPECT_EQ(band->BandNumber(), c.Number);
        EXPECT_EQ(band->BandName(), c.Name);
        if (auto* data = dynamic_cast<TvlxDataBand*>(band)) {
            // A data band's level is its number minus 5: MasterData 6 gives 1, DetailData 7 gives
            // 2, and Data6 11 gives 6.
            EXPECT_EQ(data->DataLevel(), c.Number - 5);
        }
    }
}

// A band class of a later unit that derives from a table class takes that class's number.
class TestMasterData : public TvlxMasterData
{
public:
    static const ClassInfo& StaticClass()
    {
        static const ClassInfo info =
            DescribeClass<TestMasterData, TvlxMasterData>(u"TvlxTestMasterData").Build();
        return info;
    }
    const ClassInfo& ClassType() const override { return StaticClass(); }
};

TEST(TvlxBand, SubclassesOfATableClassTakeItsNumber)
{
    TestMasterData band;
    // TestMasterData has no table entry of its own, so it gets MasterData's 6 through its
    // registered parent, and with it data level 1.
    EXPECT_EQ(band.BandNumber(), 6);
    EXPECT_EQ(band.DataLevel(), 1);
}

// Members are built in declaration order, so the page exists before its bands are created on it;
// the page holds the bands, and TakeChild hands one back out.
struct ChildChain
{
    EngineReport Report;
    TvlxReportPage* Page = TvlxComponent::Create<TvlxReportPage>(&Report);
    TvlxMasterData* Data = TvlxComponent::Create<TvlxMasterData>(Page);
    TvlxChild* A = TvlxComponent::Create<TvlxChild>(Page);
    TvlxChild* B = TvlxComponent::Create<TvlxChild>(Page);
    TvlxChild* C = TvlxComponent::Create<TvlxChild>(Page);
};

TEST(TvlxBand, ChildChainsThatLoopAreRefused)
{
    ChildChain t;
    t.Data->SetChild(t.A);
    t.A->SetChild(t.B);
    t.B->SetChild(t.C);
    struct Refusal
    {
        const char* What;
        TvlxBand* Band;
        TvlxChild* Child;
        TvlxChild* Kept;
    };
    // The chain is Data to A to B to C. C cannot take itself, and it cannot take A, which leads
    // back to C; B cannot take itself either. Kept is the link that must remain after a refusal: C
    // keeps none and B keeps C.
    const Refusal refusals[] = {
        {"itself", t.C, t.C, nullptr},
        {"through a chain", t.C, t.A, nullptr},
        {"one step back", t.B, t.B, t.C},
    };
    for (const Refusal& r : refusals) {
        SCOPED_TRACE(r.What);
        try {
            r.Band->SetChild(r.Child);
            FAIL() << "a looping chain was accepted";
        } catch (const Exception& e) {
            EXPECT_EQ(e.Message(), u"clCirRefNotAllow");
        }
        EXPECT_EQ(r.Band->Child(), r.Kept);
    }
    // A chain that only shares a tail is fine, and so is clearing.
    t.Data->SetChild(t.B);
    EXPECT_EQ(t.Data->Child(), t.B);
    t.A->SetChild(nullptr);
    EXPECT_EQ(t.A->Child(), nullptr);
}

TEST(TvlxBand, ChildLinkEmptiesWhenTheChildGoes)
{
    ChildChain t;
    t.Data->SetChild(t.A);
    // TakeChild takes A out of the page and reset destroys it; Data's link must then read null
    // rather than point at the freed band.
    t.Page->TakeChild(t.A).reset();
    EXPECT_EQ(t.Data->Child(), nullptr);
}

TEST(TvlxDataBand, CurColumnWrapsAndMovesTheBand)
{
    TvlxMasterData band;
    band.FColumns = 3;
    band.FColumnWidth = 100;
    band.FColumnGap = 10;
    band.FMaxY = 50;
    // Column 3 of 3 sits at (3 − 1) × (100 + 10) = 220, and a move within range keeps FMaxY.
    band.SetCurColumn(3);
    EXPECT_EQ(band.CurColumn(), 3);
    EXPECT_EQ(band.Left(), 220);
    EXPECT_EQ(band.FMaxY, 50);
    band.SetCurColumn(4); // past the last column: back to the first
    EXPECT_EQ(band.CurColumn(), 1);
    EXPECT_EQ(band.Left(), 0);
    // Wrapping back to the first column puts the band at left 0 and resets FMaxY to 0.
    EXPECT_EQ(band.FMaxY, 0);

    band.FColumns = 0; // one column
    band.FMaxY = 7;
    // With no columns set, any column past 1 wraps to 1 and FMaxY is reset again.
    band.SetCurColumn(2);
    EXPECT_EQ(band.CurColumn(), 1);
    EXPECT_EQ(band.FMaxY, 0);
}

// Counts the records a data band's virtual dataset walks.
int WalkedRecords(TvlxDataSet& ds)
{
    int records = 0;
    // The cap of 100 ends the loop if Eof never turns true, so a broken dataset fails the count
    // instead of hanging the test.
    for (ds.First(); !ds.Eof() && records < 100; ds.Next())
        ++records;
    return records;
}

TEST(TvlxDataBand, RowCountDrivesTheVirtualDataSet)
{
    TvlxMasterData band;
    band.SetRowCount(3);
    TvlxDataSet* virtualRows = band.VirtualDataSet();
    ASSERT_NE(virtualRows, nullptr);
    EXPECT_EQ(band.VirtualDataSet(), virtualRows); // made once
    EXPECT_EQ(WalkedRecords(*virtualRows), 3);
    // The same dataset object follows later row counts, and a count of 0 gives no records.
    band.SetRowCount(5);
    EXPECT_EQ(WalkedRecords(*virtualRows), 5);
    band.SetRowCount(0);
    EXPECT_EQ(WalkedRecords(*virtualRows), 0);
}

TEST(TvlxDataBand, DataSetLinkEmptiesWhenTheAdapterGoes)
{
    EngineReport report;
    auto* page = TvlxComponent::Create<TvlxReportPage>(&report);
    auto* band = TvlxComponent::Create<TvlxMasterData>(page);
    auto adapter = std::make_unique<TvlxUserDataSet>();
    adapter->SetUserName(u"Orders");
    band->SetDataSetName(u"orders"); // found in the process-wide list without a lookup hook
    EXPECT_EQ(band->DataSet(), adapter.get());
    EXPECT_EQ(band->DataSetName(), u"Orders");
    // Both the band and the page point at the adapter. While linked, DataSetName reports the
    // adapter's own spelling, "Orders". Once the adapter is destroyed, both links must empty and
    // the name goes back to the text the band was given.
    page->SetDataSet(adapter.get());
    adapter.reset();
    EXPECT_EQ(band->DataSet(), nullptr);
    EXPECT_EQ(page->DataSet(), nullptr);
    EXPECT_EQ(band->DataSetName(), u"orders");
}

TEST(TvlxBand, DiffAlwaysStoresTheTopAndTheDrillNameOfACollapsibleGroup)
{
    TvlxGroupHeader design;
    design.SetBounds(0, 40, 100, 20);
    design.FDrillName = u"G1";
    TvlxGroupHeader copy;
    copy.SetBounds(0, 40, 100, 20);
    copy.FDrillName = u"G1";
    EXPECT_EQ(copy.Diff(design), u" t=\"40\""); // equal bands still store their top
    // Setting FDrillDown adds DrillName to the Diff even though the copy's name equals the
    // design's.
    copy.FDrillDown = true;
    EXPECT_EQ(copy.Diff(design), u" t=\"40\" DrillName=\"G1\"");
}

TEST(TvlxNullBand, FullDescriptionEndsWithItsPosition)
{
    TvlxNullBand band;
    band.SetBounds(12, 34, 100, 5);
    String text = band.AllDiff(nullptr);
    // The last 14 characters of the full description must be exactly the left and top attributes,
    // with the left one first.
    EXPECT_EQ(text.substr(text.size() - 14), u" l=\"12\" t=\"34\"");
}

} // namespace
} // namespace vl
