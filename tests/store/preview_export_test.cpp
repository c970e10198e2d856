// Walking the prepared pages for an export filter: the page list, header and footer suppression,
// and how a walk ends when it is terminated or fails.
#include "base/string.h"
#include "preview_fixture.h"
#include "store/export_filter.h"
#include "store/page_list.h"
#include "store/preview_pages.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace vl {
namespace {

// Writes every call as a line: "start", "page 0", "object PageHeader1", "end 0", "finish".
class RecordingFilter : public TvlxCustomExportFilter
{
public:
    RecordingFilter()
        : TvlxCustomExportFilter(NoRegister{})
    {
        // Cleared so the walk is driven only by the fields each test sets in code.
        SetShowDialog(false);
    }

    // Answers StartResult; a test that sets it false expects Export to return false with "start"
    // as the only call.
    bool Start() override
    {
        Calls.push_back("start");
        return StartResult;
    }
    // Records the zero-based index Export passes in; Pages() turns it into the numbering of the
    // page list.
    void StartPage(TvlxComponent* page, int index) override
    {
        (void)page;
        Calls.push_back("page " + std::to_string(index));
    }
    // Each object is recorded before the failure or stop is triggered, which is why the expected
    // lists in the failure and termination tests still contain MasterData1.
    void ExportObject(TvlxComponent* obj) override
    {
        // Leaving the page background out keeps Calls to the bands, so expected lists name only
        // PageHeader1, MasterData1 and PageFooter1.
        if (obj->Name() == u"_pagebackground") return; // checked where the views exist
        Calls.push_back("object " + ToUtf8(obj->Name()));
        // The exception goes back into Export; the failure test still expects "end 0" and "finish"
        // to be recorded and the message to be gathered into the report's errors.
        if (obj->Name() == FailOn) throw Exception(u"Disk full");
        // Termination goes through the host, so StopOn does nothing while Host stays null; after
        // it the walk skips the footer and every later page but still ends the page and finishes.
        if (obj->Name() == StopOn && Host != nullptr) Host->SetTerminated(true);
    }
    void FinishPage(TvlxComponent* page, int index) override
    {
        (void)page;
        Calls.push_back("end " + std::to_string(index));
    }
    void Finish() override { Calls.push_back("finish"); }

    // The pages that were started, from 1.
    std::vector<int> Pages() const
    {
        std::vector<int> pages;
        for (const std::string& call : Calls)
            if (call.starts_with("page ")) pages.push_back(std::stoi(call.substr(5)) + 1);
        return pages;
    }

    // Every call in the order the walk made it; several tests compare the whole list.
    std::vector<std::string> Calls;
    bool StartResult = true;
    // Name of the object whose export throws; compared with each object's name in ExportObject.
    String FailOn;
    String StopOn;
    // The host that StopOn terminates through; null in tests that never stop the walk.
    TvlxPreviewPagesHost* Host = nullptr;
};

// Five pages, each with a page header, one row and a page footer.
struct ExportFixture : PreviewFixture
{
    // Each of the five pages gets its objects in the order header, row at top 40, footer, which is
    // the order the one-page test expects back from the walk.
    ExportFixture()
    {
        Store->AddSourcePage(*Page);
        for (int page = 0; page < 5; ++page) {
            Store->AddPage(*Page);
            Store->AddObject(*Header);
            StoreRows({40});
            Store->AddObject(*Footer);
        }
    }
};

// Against a count of 5: blanks and spaces around items or the dash are ignored, "3-" runs up to 5,
// a reversed range gives nothing, repeats collapse and the result is sorted, and ranges are
// clipped to 5 while a single "7" is kept.
TEST(PageList, NamesPagesFromOne)
{
    struct Case
    {
        StringView Text;
        std::vector<int32_t> Pages;
    } cases[] = {
        {u"", {}},
        {u"   ", {}},
        {u"2,4-5", {2, 4, 5}},
        {u" 2 , 4 - 5 ", {2, 4, 5}},
        {u"3-", {3, 4, 5}},
        {u"5-3", {}},
        {u"4,1,4", {1, 4}},
        {u"1-2000000000", {1, 2, 3, 4, 5}}, // clipped to the pages there are
        {u"7", {7}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(ToUtf8(c.Text));
        EXPECT_EQ(ParsePageList(c.Text, 5), c.Pages);
    }
}

TEST(PageList, ItemThatIsNoNumberIsAnError)
{
    // "1,,2" fails too, since the empty item between the commas is no number; only the ending of
    // the message is checked.
    for (StringView text : {u"a", u"1,x", u"2-b", u"1,,2"}) {
        SCOPED_TRACE(ToUtf8(text));
        try {
            ParsePageList(text, 5);
            ADD_FAILURE() << "no error";
        } catch (const EConvertError& e) {
            EXPECT_TRUE(ToUtf8(e.Message()).ends_with("is not a valid integer value"))
                << ToUtf8(e.Message());
        }
    }
}

TEST(PreviewExport, PageListChoosesThePagesWalked)
{
    struct Case
    {
        StringView List;
        std::vector<int> Pages;
    } cases[] = {
        {u"", {1, 2, 3, 4, 5}},
        {u"2,4-5", {2, 4, 5}},
        {u"3-", {3, 4, 5}},
        {u"9", {}},
    };
    // An empty list walks all five pages; "9" names no page there is, so no page starts, yet start
    // and finish are still called and Export returns true.
    for (const Case& c : cases) {
        SCOPED_TRACE(ToUtf8(c.List));
        ExportFixture f;
        RecordingFilter filter;
        filter.SetPageNumbers(String(c.List));
        EXPECT_TRUE(f.Store->Export(filter));
        EXPECT_EQ(filter.Pages(), c.Pages);
        EXPECT_EQ(filter.Calls.front(), "start");
        EXPECT_EQ(filter.Calls.back(), "finish");
    }
}

TEST(PreviewExport, OnePageIsItsObjectsInOrderBetweenStartAndFinish)
{
    ExportFixture f;
    RecordingFilter filter;
    filter.SetPageNumbers(u"1");
    EXPECT_TRUE(f.Store->Export(filter));
    EXPECT_EQ(filter.Calls,
              (std::vector<std::string>{"start",
                                        "page 0",
                                        "object PageHeader1",
                                        "object MasterData1",
                                        "object PageFooter1",
                                        "end 0",
                                        "finish"}));
    // After the walk, the filter's Report points at the report the store was made for.
    EXPECT_EQ(filter.Report(), f.Report.get());
}

TEST(PreviewExport, SuppressedHeadersAndFootersStayOnFirstAndLastPage)
{
    ExportFixture f;
    RecordingFilter filter;
    filter.SuppressPageHeadersFooters = true;
    EXPECT_TRUE(f.Store->Export(filter));
    auto count = [&](const std::string& call) {
        return std::count(filter.Calls.begin(), filter.Calls.end(), call);
    };
    EXPECT_EQ(count("object PageHeader1"), 1);
    EXPECT_EQ(count("object PageFooter1"), 1);
    EXPECT_EQ(count("object MasterData1"), 5);
    // Calls[2] is the first object after "start" and "page 0"; size() - 3 is the last object
    // before "end 4" and "finish".
    EXPECT_EQ(filter.Calls[2], "object PageHeader1");                       // on the first page
    EXPECT_EQ(filter.Calls[filter.Calls.size() - 3], "object PageFooter1"); // on the last
}

TEST(PreviewExport, DataOnlyExportsObjectsOfDataBandsOnly)
{
    ExportFixture f;
    RecordingFilter filter;
    filter.SetDataOnly(true);
    filter.SetPageNumbers(u"1");
    // None of the fixture's objects lies inside a data band, so each page is started and ended
    // with nothing in between.
    EXPECT_TRUE(f.Store->Export(filter));
    // Bands sit on the page, not in a data band.
    EXPECT_EQ(filter.Calls, (std::vector<std::string>{"start", "page 0", "end 0", "finish"}));
}

TEST(PreviewExport, StartSayingNoEndsTheWalk)
{
    ExportFixture f;
    RecordingFilter filter;
    filter.StartResult = false;
    EXPECT_FALSE(f.Store->Export(filter));
    EXPECT_EQ(filter.Calls, (std::vector<std::string>{"start"}));
}

TEST(PreviewExport, TerminatedExportEndsQuietlyAndFinishes)
{
    ExportFixture f;
    f.Host.Stop = true; // left over from an earlier run: cleared when the export starts
    RecordingFilter filter;
    filter.Host = &f.Host;
    // The walk stops right after MasterData1 is recorded; Export still returns true and leaves the
    // report without errors.
    filter.StopOn = u"MasterData1";
    EXPECT_TRUE(f.Store->Export(filter));
    EXPECT_EQ(
        filter.Calls,
        (std::vector<std::string>{
            "start", "page 0", "object PageHeader1", "object MasterData1", "end 0", "finish"}));
    EXPECT_TRUE(f.Report->Errors().Empty());
}

TEST(PreviewExport, FailingFilterStillFinishesAndReportsTheError)
{
    ExportFixture f;
    RecordingFilter filter;
    filter.FailOn = u"MasterData1";
    try {
        // Export is expected to rethrow the filter's error inside a listing of all errors, each
        // followed by CRLF, only after the walk has ended the page and finished.
        f.Store->Export(filter);
        ADD_FAILURE() << "no error";
    } catch (const Exception& e) {
        EXPECT_EQ(ToUtf8(e.Message()), "The following error(s) have occured:\r\nDisk full\r\n");
    }
    EXPECT_EQ(
        filter.Calls,
        (std::vector<std::string>{
            "start", "page 0", "object PageHeader1", "object MasterData1", "end 0", "finish"}));
    ASSERT_EQ(f.Report->Errors().Count(), 1u);
}

TEST(PreviewExport, BadPageListIsReportedBeforeAnythingStarts)
{
    struct DropErrors : TestHost
    {
        // With errors not rethrown, Export answers false and the error is kept only in the report.
        bool ReThrowErrors() const override { return false; }
    };
    ExportFixture f;
    DropErrors host;
    f.Store->SetHost(&host);
    RecordingFilter filter;
    filter.SetPageNumbers(u"1,two");
    // The list is parsed before Start, so the bad item "two" leaves no call at all, and the report
    // holds the conversion message for it.
    EXPECT_FALSE(f.Store->Export(filter));
    EXPECT_TRUE(filter.Calls.empty());
    ASSERT_EQ(f.Report->Errors().Count(), 1u);
    EXPECT_EQ(ToUtf8(f.Report->Errors().Lines()[0]), "'two' is not a valid integer value");
}

TEST(PreviewExport, CurrentPageOnlyIsTheFirstWithoutAPreview)
{
    ExportFixture f;
    RecordingFilter filter;
    // With CurPage set and no preview attached, only page 1 is walked.
    filter.CurPage = true;
    EXPECT_TRUE(f.Store->Export(filter));
    EXPECT_EQ(filter.Pages(), (std::vector<int>{1}));
}

TEST(PreviewExport, FileCacheSendsExportedPagesBackOut)
{
    // With the file cache on, a walk leaves the pages it read back in the temporary file, and a
    // second walk reads them back again unchanged.
    std::vector<std::string> expected;
    {
        // A walk over an in-memory store gives the reference calls that the cached store must
        // reproduce.
        ExportFixture f;
        RecordingFilter filter;
        EXPECT_TRUE(f.Store->Export(filter));
        expected = filter.Calls;
    }
    // Built by hand instead of through ExportFixture, so the cache options are in place before any
    // page is added.
    PreviewFixture f;
    f.Store->Options.UseFileCache = true;
    f.Store->Options.MaxMemSize = 0;
    f.Store->AddSourcePage(*f.Page);
    for (int page = 0; page < 5; ++page) {
        f.Store->AddPage(*f.Page);
        f.Store->AddObject(*f.Header);
        f.StoreRows({40});
        f.Store->AddObject(*f.Footer);
    }
    // The second walk reads back the pages the first one sent out again, and both walks must yield
    // the same calls.
    for (int walk = 0; walk < 2; ++walk) {
        SCOPED_TRACE(walk);
        RecordingFilter filter;
        EXPECT_TRUE(f.Store->Export(filter));
        EXPECT_EQ(filter.Calls, expected);
        // The first two pages always stay; every later one has left memory again.
        EXPECT_TRUE(f.Store->PagesItem()[1].Loaded());
        for (int page = 2; page < 5; ++page)
            EXPECT_FALSE(f.Store->PagesItem()[page].Loaded()) << page;
    }
}

} // namespace
} // namespace vl
