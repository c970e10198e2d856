/*
 * Tests the engine's band tree and data-band printing by loading small reports of probe-carrying
 * bands over the Shop tables and preparing them. Each test compares three results with expected
 * strings: the text Prepare returns (empty on success), the probe log in printing order, and the
 * bands stored on each output page. Most tests are table-driven, so every case reloads the report,
 * and cases that read the log clear it first. Page geometry follows from millimetre paper
 * converted to about 3.78 px per mm and bands 20 px high.
 */
#include "engine_fixture.h"

namespace vl {
namespace {

using namespace enginetest;

// ---- Band tree

struct TreeErrorCase
{
    // Shown through SCOPED_TRACE, so a failing check names its case.
    const char* Name;
    // Concatenated band elements that make up the only page of the report.
    std::string Bands;
    std::string Errors; // lines after the combined error's first line
};

// Each case holds at least one tree error. The engine gathers all of them into one message under a
// fixed first line, and then prints and stores nothing.
TEST_F(EngineTest, MisplacedBandsAreReportedTogetherAndNothingPrints)
{
    // In the last case the page order is Footer1, DetailData1, GroupFooter1, yet the expected text
    // lists Footer1's error last. The message order therefore does not follow page order.
    const TreeErrorCase cases[] = {
        {"detail without master",
         Data("DetailData", "DetailData1", 20, "Orders", "n"),
         "Incorrect band position: DetailData1\r\n"},
        {"subdetail right under a master",
         Data("MasterData", "MasterData1", 20, "Customers", "name") +
             Data("SubdetailData", "SubdetailData1", 60, "Orders", "n"),
         "Incorrect band position: SubdetailData1\r\n"},
        {"header below its band",
         Data("MasterData", "MasterData1", 20, "Customers", "name") +
             Band("Footer", "Footer1", 60) + Band("Header", "Header1", 100),
         "Unconnected header/footer Header1\r\n"},
        {"group footer without a header",
         Data("MasterData", "MasterData1", 20, "Customers", "name") +
             Band("GroupFooter", "GroupFooter1", 60),
         "No group header for GroupFooter1\r\n"},
        {"group header without a data band",
         Data("MasterData", "MasterData1", 20, "Customers", "name") +
             Band("GroupHeader", "GroupHeader1", 60, "Condition=\"1\""),
         "No data band for the group GroupHeader1\r\n"},
        {"several at once, sorted",
         Band("Footer", "Footer1", 10) + Data("DetailData", "DetailData1", 40, "Orders", "n") +
             Band("GroupFooter", "GroupFooter1", 80),
         "Incorrect band position: DetailData1\r\nNo group header for GroupFooter1\r\n"
         "Unconnected header/footer Footer1\r\n"},
    };
    for (const TreeErrorCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // SetUp clears the log only once per test, and Load does not clear it, so without this
        // line a case's entries would carry over into the next case.
        ProbeLog.clear();
        Load(c.Bands);
        // Every error line, including the last, ends in "\r\n", so c.Errors is appended directly
        // after the header line.
        EXPECT_EQ(Prepare(), "The following error(s) have occured:\r\n" + c.Errors);
        EXPECT_EQ(Log(), "");
        // No output pages exist, so a tree error stops the run before any band is placed.
        EXPECT_EQ(Store().Count(), 0);
    }
}

TEST_F(EngineTest, TreeAttachesHeadersFootersGroupsAndDetailsByPosition)
{
    // Page order differs from position order on purpose: positions decide.
    Load(Data("DetailData", "DetailData1", 140, "Orders", "n") + Band("Footer", "Footer1", 200) +
         Band("GroupFooter", "GroupFooter1", 180) +
         Band("GroupHeader", "GroupHeader2", 80, "Condition=\"2\"") +
         Band("GroupHeader", "GroupHeader1", 60, "Condition=\"1\"") +
         Data("MasterData", "MasterData1", 100, "Customers", "name") +
         Band("Header", "Header1", 20) +
         // At the same printed position as MasterData1: left out without an error.
         Data("MasterData", "MasterData2", 100, "Customers", "name"));
    // BuildBandTree is called directly so the links can be inspected without a run; the page is
    // the only page element loaded.
    auto& page = static_cast<TvlxReportPage&>(*Report().FindObject(u"Page1"));
    TvlxErrorList errors;
    BuildBandTree(page, false, errors);
    EXPECT_TRUE(errors.Empty()) << ToUtf8(errors.Text());

    // FindObject returns a plain component, so each band found by name is cast here to reach its
    // tree fields.
    auto band = [&](const char16_t* name) {
        return static_cast<TvlxBand*>(Report().FindObject(name));
    };
    TvlxBand* master = band(u"MasterData1");
    // Only MasterData1 hangs under the page. MasterData2 shares its top of 100, so it is left out,
    // and headers, footers and groups are linked through their own fields rather than as
    // sub-bands.
    EXPECT_EQ(page.FSubBands, std::vector<TvlxBand*>{master});
    EXPECT_EQ(master->FSubBands, std::vector<TvlxBand*>{band(u"DetailData1")});
    // Group bands leave the order before headers and footers are attached, so the header
    // counts as right above the master.
    EXPECT_EQ(master->FHeader, band(u"Header1"));
    EXPECT_EQ(master->FFooter, nullptr); // the detail is right below the master
    EXPECT_EQ(band(u"DetailData1")->FFooter, band(u"Footer1"));
    // A master's group is the outermost header: GroupHeader1 at top 60 sits above GroupHeader2 at
    // top 80.
    EXPECT_EQ(master->FGroup, band(u"GroupHeader1"));
    // The outer group header lists the nesting chain outer first, itself included.
    EXPECT_EQ(band(u"GroupHeader1")->FSubBands,
              (std::vector<TvlxBand*>{band(u"GroupHeader1"), band(u"GroupHeader2")}));
    // The single group footer closes the inner group, so the outer header keeps no footer.
    EXPECT_EQ(band(u"GroupHeader2")->FFooter, band(u"GroupFooter1"));
    EXPECT_EQ(band(u"GroupHeader1")->FFooter, nullptr);
}

// ---- Data bands

struct RunCase
{
    const char* Name;
    std::string Bands;
    std::string Log;
};

TEST_F(EngineTest, MasterDetailRecordsPrintInOrder)
{
    const std::string detail = Data("DetailData", "DetailData1", 60, "Orders", "n");
    // SetUp links Orders to Customers through customer_id = id, so Ana (1) gets orders 3, 1, 2 in
    // table order, Eva (3) gets 9, 8, and Ivo (2) gets none.
    const RunCase cases[] = {
        {"masters without details are left out",
         Data("MasterData", "MasterData1", 20, "Customers", "name") + detail,
         "MasterData1:Ana DetailData1:3 DetailData1:1 DetailData1:2 "
         "MasterData1:Eva DetailData1:9 DetailData1:8"},
        {"PrintIfDetailEmpty keeps them",
         Data("MasterData", "MasterData1", 20, "Customers", "name", "PrintIfDetailEmpty=\"True\"") +
             detail,
         "MasterData1:Ana DetailData1:3 DetailData1:1 DetailData1:2 MasterData1:Ivo "
         "MasterData1:Eva DetailData1:9 DetailData1:8"},
        {"a master alone prints every record",
         Data("MasterData", "MasterData1", 20, "Customers", "name"),
         "MasterData1:Ana MasterData1:Ivo MasterData1:Eva"},
        {"header once before, footer once after",
         Band("Header", "Header1", 0) + Data("MasterData", "MasterData1", 20, "Customers", "name") +
             Band("Footer", "Footer1", 40),
         "Header1 MasterData1:Ana MasterData1:Ivo MasterData1:Eva Footer1"},
        {"FooterAfterEach",
         Data("MasterData", "MasterData1", 20, "Customers", "name", "FooterAfterEach=\"True\"") +
             Band("Footer", "Footer1", 40),
         "MasterData1:Ana Footer1 MasterData1:Ivo Footer1 MasterData1:Eva Footer1"},
        {"an empty dataset prints neither header nor footer",
         Band("Header", "Header1", 0) + Data("MasterData", "MasterData1", 20, "Empty", "x") +
             Band("Footer", "Footer1", 40),
         ""},
        {"RowCount limits the records of a dataset",
         Data("MasterData", "MasterData1", 20, "Customers", "name", "RowCount=\"2\""),
         "MasterData1:Ana MasterData1:Ivo"},
        {"RowCount without a dataset counts virtual records",
         Band("MasterData", "MasterData1", 20, "RowCount=\"3\""),
         "MasterData1 MasterData1 MasterData1"},
        {"a child follows its band, also an invisible one with PrintChildIfInvisible",
         Data("MasterData",
              "MasterData1",
              20,
              "Customers",
              "name",
              "Visible=\"False\" PrintChildIfInvisible=\"True\" Child=\"Child1\"") +
             Band("Child", "Child1", 60, "", "Source=\"Customers\" Field=\"name\""),
         "Child1:Ana Child1:Ivo Child1:Eva"},
        {"a visible band's child",
         Data("MasterData", "MasterData1", 20, "Customers", "name", "Child=\"Child1\"") +
             Band("Child", "Child1", 60),
         "MasterData1:Ana Child1 MasterData1:Ivo Child1 MasterData1:Eva Child1"},
    };
    for (const RunCase& c : cases) {
        SCOPED_TRACE(c.Name);
        ProbeLog.clear();
        Load(c.Bands);
        // ASSERT ends the whole test at the first case that fails to prepare, so later cases do
        // not run against a failed report.
        ASSERT_EQ(Prepare(), "");
        EXPECT_EQ(Log(), c.Log);
    }
}

// A band without a dataset repeats RowCount times, up to a bound that ends the run at once; over a
// dataset RowCount only caps the records, so the bound does not apply.
TEST_F(EngineTest, RowCountWithoutADatasetIsBounded)
{
    // 100001 is one row over the bound. The error is raised before any row is prepared, which is
    // why the log stays empty.
    Load(Band("MasterData", "MasterData1", 20, "RowCount=\"100001\""));
    EXPECT_NE(Prepare().find("Data band MasterData1 would print more than 100000 rows without a "
                             "dataset (RowCount)"),
              std::string::npos);
    EXPECT_EQ(Log(), "");

    ProbeLog.clear();
    // RowCount is the largest int here, but the dataset's three records end the band first, so no
    // error is raised.
    Load(Data("MasterData", "MasterData1", 20, "Customers", "name", "RowCount=\"2147483647\""));
    ASSERT_EQ(Prepare(), "");
    EXPECT_EQ(Log(), "MasterData1:Ana MasterData1:Ivo MasterData1:Eva");
}

TEST_F(EngineTest, LineRestartsPerMasterAndLineThroughCountsOn)
{
    // The detail probe has no Source, so each entry shows only the band name and "#Line/Line#".
    Load(Data("MasterData", "MasterData1", 20, "Customers", "name") +
         Band("DetailData", "DetailData1", 60, "DataSetName=\"Orders\"", "Lines=\"True\""));
    ASSERT_EQ(Prepare(), "");
    // Line starts again at 1 for each master, while Line# keeps counting: Ana's orders are 1/1 to
    // 3/3, and Eva's are 1/4 and 2/5.
    EXPECT_EQ(Log(),
              "MasterData1:Ana DetailData1#1/1 DetailData1#2/2 DetailData1#3/3 "
              "MasterData1:Eva DetailData1#1/4 DetailData1#2/5");
}

// Tops are stored per page and stacked 20 apart. The footer sits at the paper height minus its own
// height: 377.953 − 20 = 357.95, which StoredPages truncates to 357. Ivo prints nothing because he
// has no orders.
TEST_F(EngineTest, BandsAreStoredOnPagesInPrintingOrder)
{
    // 100 mm of paper are 377.953 px: a page header (20), a footer (20) and 16 bands of 20.
    Load(Band("PageHeader", "PageHeader1", 0) + Band("PageFooter", "PageFooter1", 300) +
         Data("MasterData", "MasterData1", 40, "Customers", "name") +
         Data("DetailData", "DetailData1", 80, "Orders", "n"));
    ASSERT_EQ(Prepare(), "");
    EXPECT_EQ(StoredPages(),
              std::vector<std::string>{
                  "PageHeader1@0 MasterData1@20 DetailData1@40 DetailData1@60 DetailData1@80 "
                  "MasterData1@100 DetailData1@120 DetailData1@140 PageFooter1@357"});
}

// The footer starts at 113.39 − 20 = 93.39. Bands at 20, 40 and 60 end by 80, and a fourth would
// end at 100, so the printing order Ana, 3, 1 | 2, Eva, 9 | 8 splits over three pages.
TEST_F(EngineTest, BandsThatDoNotFitGoOnTheNextPage)
{
    // 30 mm of paper: 113.39 px, room for a header, three bands of 20 and a footer of 20.
    Load(Band("PageHeader", "PageHeader1", 0) + Band("PageFooter", "PageFooter1", 300) +
             Data("MasterData", "MasterData1", 40, "Customers", "name") +
             Data("DetailData", "DetailData1", 80, "Orders", "n"),
         "PaperHeight=\"30\"");
    ASSERT_EQ(Prepare(), "");
    EXPECT_EQ(StoredPages(),
              (std::vector<std::string>{
                  "PageHeader1@0 MasterData1@20 DetailData1@40 DetailData1@60 PageFooter1@93",
                  "PageHeader1@0 DetailData1@20 MasterData1@40 DetailData1@60 PageFooter1@93",
                  "PageHeader1@0 DetailData1@20 PageFooter1@93"}));
}

// The report's dataset runs the page once per customer. Because Orders follow Customers, each run
// prints only that customer's orders. Ivo's run prints nothing, so the only difference between the
// cases is whether his empty page is stored.
TEST_F(EngineTest, ReportDataSetRunsThePagesPerRecord)
{
    struct Case
    {
        const char* Name;
        bool PrintIfEmpty;
        int Pages;
    } cases[] = {
        {"empty page runs print", true, 3},
        {"PrintIfEmpty off leaves them out", false, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        ProbeLog.clear();
        // Orders follow Customers, so each page run shows the orders of one customer.
        Load(Data("MasterData", "MasterData1", 20, "Orders", "n"), "", "DataSetName=\"Customers\"");
        // Set after Load, because Load builds a new report whose options would otherwise replace
        // this value.
        Report().EngineOptions().PrintIfEmpty = c.PrintIfEmpty;
        ASSERT_EQ(Prepare(), "");
        EXPECT_EQ(Log(), "MasterData1:3 MasterData1:1 MasterData1:2 MasterData1:9 MasterData1:8");
        EXPECT_EQ(Store().Count(), c.Pages);
    }
}

// Binding Customers at two levels of the same run is rejected before printing, with one message
// naming both levels.
TEST_F(EngineTest, ADataSetServesOnlyOneOfReportPageAndBand)
{
    const struct
    {
        const char* Name;
        std::string Report;
        std::string Page;
        std::string Error;
    } cases[] = {
        {"report and page",
         "DataSetName=\"Customers\"",
         "DataSetName=\"Customers\"",
         "Cannot use the same dataset for Report.DataSet and Page.DataSet"},
        {"report and band",
         "DataSetName=\"Customers\"",
         "",
         "Cannot use the same dataset for Report.DataSet and Band.DataSet"},
        {"page and band",
         "",
         "DataSetName=\"Customers\"",
         "Cannot use the same dataset for Page.DataSet and Band.DataSet"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        ProbeLog.clear();
        // In the "report and band" case the page has no dataset, so the clash is between the
        // report's Customers and the band's Customers.
        Load(Data("MasterData", "MasterData1", 20, "Customers", "name"), c.Page, c.Report);
        EXPECT_EQ(Prepare(), "The following error(s) have occured:\r\n" + c.Error + "\r\n");
        EXPECT_EQ(Log(), "");
    }
}

TEST_F(EngineTest, AnEmptyPageIsLeftOutWithoutPrintIfEmpty)
{
    // An empty dataset leaves only the page header to print. Since the log stays empty, that
    // header's probe is never prepared either.
    Load(Band("PageHeader", "PageHeader1", 0) +
         Data("MasterData", "MasterData1", 20, "Empty", "x"));
    Report().EngineOptions().PrintIfEmpty = false;
    ASSERT_EQ(Prepare(), "");
    EXPECT_EQ(Store().Count(), 0);
    EXPECT_EQ(Log(), "");
}

TEST_F(EngineTest, GroupsBreakWhenTheConditionChanges)
{
    // Sales A, A, B. The footer of a group sees the group's last record.
    const struct
    {
        const char* Name;
        std::string HideIfSingleDataRecord;
        std::string Log;
    } cases[] = {
        {"footers for every group",
         "False",
         "GroupHeader1:A MasterData1:1 MasterData1:2 GroupFooter1:2 GroupHeader1:B MasterData1:3 "
         "GroupFooter1:3"},
        {"no footer for a group of one record",
         "True",
         "GroupHeader1:A MasterData1:1 MasterData1:2 GroupFooter1:2 GroupHeader1:B "
         "MasterData1:3"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        ProbeLog.clear();
        // The condition reads field g of Sales (&quot; is the quote inside the attribute), so the
        // group breaks between A and B. The footer probe logs n, which shows the group's last
        // record: 2 for A, 3 for B.
        Load(Band("GroupHeader",
                  "GroupHeader1",
                  20,
                  "Condition=\"Sales.&quot;g&quot;\"",
                  "Source=\"Sales\" Field=\"g\"") +
             Data("MasterData", "MasterData1", 40, "Sales", "n") +
             Band("GroupFooter",
                  "GroupFooter1",
                  60,
                  "HideIfSingleDataRecord=\"" + c.HideIfSingleDataRecord + "\"",
                  "Source=\"Sales\" Field=\"n\""));
        ASSERT_EQ(Prepare(), "");
        EXPECT_EQ(Log(), c.Log);
    }
}

struct FlowCase
{
    const char* Name;
    std::string Bands;
    std::string PageAttrs;
    std::vector<std::string> Pages;
};

// 30 mm of paper are 113.39 px: below a page header of 20 and above a page footer of 20 there
// is room for three bands of 20.
TEST_F(EngineTest, PageFlowRepeatsAndKeepsWhatTheBandsAskFor)
{
    // A page header at 0 and a page footer at the bottom, shared by the cases that need them.
    const std::string pageBands =
        Band("PageHeader", "PageHeader1", 0) + Band("PageFooter", "PageFooter1", 300);
    // With 20 mm paper (75.59 px) the footer starts at 55.59. Three records would need 60 px, and
    // the first page holds only two even though its footer is not printed. With KeepTogether on 40
    // mm paper (151.18 px, footer at 131), Ana and her three orders fill 20 to 100. Eva's three
    // bands would end at 160, so all of them move to page 2.
    const FlowCase cases[] = {
        {"StartNewPage: every record but the first begins a page",
         Data("MasterData", "MasterData1", 40, "Customers", "name", "StartNewPage=\"True\""),
         "",
         {"MasterData1@0", "MasterData1@0", "MasterData1@0"}},
        {"a page footer left out on the first page",
         Band("PageFooter", "PageFooter1", 300, "PrintOnFirstPage=\"False\"") +
             Data("MasterData", "MasterData1", 40, "Sales", "n"),
         "PaperHeight=\"20\"",
         {"MasterData1@0 MasterData1@20", "MasterData1@0 PageFooter1@55"}},
        {"a page footer left out on the last page",
         Band("PageFooter", "PageFooter1", 300, "PrintOnLastPage=\"False\"") +
             Data("MasterData", "MasterData1", 40, "Customers", "name"),
         "",
         {"MasterData1@0 MasterData1@20 MasterData1@40"}},
        {"a header with ReprintOnNewPage comes back below the page header",
         pageBands + Band("Header", "Header1", 30, "ReprintOnNewPage=\"True\"") +
             Data("MasterData", "MasterData1", 40, "Customers", "name") +
             Data("DetailData", "DetailData1", 80, "Orders", "n"),
         "PaperHeight=\"30\"",
         {"PageHeader1@0 Header1@20 MasterData1@40 DetailData1@60 PageFooter1@93",
          "PageHeader1@0 Header1@20 DetailData1@40 DetailData1@60 PageFooter1@93",
          "PageHeader1@0 Header1@20 MasterData1@40 DetailData1@60 PageFooter1@93",
          "PageHeader1@0 Header1@20 DetailData1@40 PageFooter1@93"}},
        {"KeepTogether moves a master with its details to the next page",
         pageBands +
             Data("MasterData", "MasterData1", 40, "Customers", "name", "KeepTogether=\"True\"") +
             Data("DetailData", "DetailData1", 80, "Orders", "n"),
         "PaperHeight=\"40\"",
         {"PageHeader1@0 MasterData1@20 DetailData1@40 DetailData1@60 DetailData1@80 "
          "PageFooter1@131",
          "PageHeader1@0 MasterData1@20 DetailData1@40 DetailData1@60 PageFooter1@131"}},
        {"the summary flows onto a new page, with the page footer on both",
         pageBands + Data("MasterData", "MasterData1", 40, "Customers", "name") +
             Band("ReportSummary", "ReportSummary1", 200),
         "PaperHeight=\"30\"",
         {"PageHeader1@0 MasterData1@20 MasterData1@40 MasterData1@60 PageFooter1@93",
          "PageHeader1@0 ReportSummary1@20 PageFooter1@93"}},
    };
    for (const FlowCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // The log is not cleared or read here, because only the stored pages are compared.
        Load(c.Bands, c.PageAttrs);
        ASSERT_EQ(Prepare(), "");
        EXPECT_EQ(StoredPages(), c.Pages);
    }
}

TEST_F(EngineTest, ColumnsOfADataBandFillRowsBelowTheTallestRecord)
{
    // Seven virtual records in three columns of 30 px: rows of 3, 3 and 1.
    Load(Band("MasterData",
              "MasterData1",
              20,
              "RowCount=\"7\" Columns=\"3\" ColumnWidth=\"30\" ColumnGap=\"5\""));
    ASSERT_EQ(Prepare(), "");
    // Lefts step by the column width plus the gap (30 + 5 = 35, giving 0, 35, 70), and rows step
    // by the band height of 20. With no page header the first row starts at top 0, not at the
    // band's design top of 20.
    EXPECT_EQ(StoredPages(true),
              std::vector<std::string>{
                  "MasterData1@0,0 MasterData1@35,0 MasterData1@70,0 MasterData1@0,20 "
                  "MasterData1@35,20 MasterData1@70,20 MasterData1@0,40"});
}

} // namespace
} // namespace vl
