// The prepared-page store: source pages and aliases, stored differences and rebuilt pages, the
// file cache, passes, anchors, logical page numbers, filled height, cut and paste.
#include "base/string.h"
#include "preview_fixture.h"
#include "store/preview_pages.h"

#include <gtest/gtest.h>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace vl {
namespace {

// Tops of a rebuilt page's objects in stored order; the tests compare pages through this list.
std::vector<double> Tops(TvlxComponent& page)
{
    std::vector<double> tops;
    for (const auto& obj : page.Objects())
        tops.push_back(obj->Top());
    return tops;
}

// The search starts at 10000, halves while n > 1 and mn is free, then counts up while mn is taken.
// With only m2 taken, it halves 10000, 5000 … 4, 2, stops at the taken m2 and counts up to m3.
// With nothing taken, it halves down to 1, which is free.
TEST(PreviewDictionary, UniqueNamesFillFromOneAndSkipTakenOnes)
{
    struct Case
    {
        std::vector<String> Taken;
        const char* Expected;
    } cases[] = {
        {{}, "m1"},
        {{u"m1"}, "m2"},
        {{u"m1", u"m2", u"m3"}, "m4"},
        {{u"m2"}, "m3"},         // the search halves down to a taken name and counts up from it
        {{u"M1", u"m2"}, "m3"},  // aliases compare without case
        {{u"m10000"}, "m10001"}, // the first probe already taken
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Expected);
        TvlxDictionary d;
        for (const String& name : c.Taken)
            d.Add(name, u"Page0.X", nullptr);
        EXPECT_EQ(ToUtf8(d.CreateUniqueName(u"m")), c.Expected);
    }
}

// Past 10000 aliases of one kind the count resumes where the previous one ended; names taken
// by Add in between (ahead of the count, or in other case) must still be skipped, exactly as a
// fresh count would.
TEST(PreviewDictionary, UniqueNamesPastTenThousandMatchAFreshCount)
{
    // freshCount reruns that search from scratch over taken: with m1 to m9980 taken, 10000 is free
    // and 5000 is taken, so it counts up from 5000 and the first alias is m9981.
    std::set<std::string> taken;
    auto freshCount = [&] {
        auto used = [&](int64_t n) { return taken.contains("m" + std::to_string(n)); };
        int64_t n = 10000;
        while (n > 1 && !used(n))
            n /= 2;
        while (used(n))
            ++n;
        return "m" + std::to_string(n);
    };
    TvlxDictionary d;
    for (int n = 1; n <= 9980; ++n) {
        d.Add(u"m" + IntToStr(n), u"Page0.X", nullptr);
        taken.insert("m" + std::to_string(n));
    }
    // Names added between AddUnique calls: m9990 lies ahead of the count and must be skipped,
    // m10002 and m10302 lie past 10000, and M10100 differs only in case.
    const std::map<int, std::u16string> addedAt = {
        {3, u"m9990"}, {10, u"m10002"}, {100, u"M10100"}, {300, u"m10300"}, {301, u"m10302"}};
    for (int i = 0; i < 600; ++i) {
        if (auto it = addedAt.find(i); it != addedAt.end()) {
            d.Add(it->second, u"Page0.X", nullptr);
            std::string lower = ToUtf8(it->second);
            // The first letter is the only upper-case one in these names, so lowering it gives the
            // key that a case-blind comparison would match.
            lower[0] = 'm';
            taken.insert(lower);
        }
        // expected is taken before AddUnique and the result joins taken afterwards, so each step
        // is compared with a count over everything taken so far.
        const std::string expected = freshCount();
        const std::string name = ToUtf8(d.AddUnique(u"m", u"Page0.X", nullptr));
        ASSERT_EQ(name, expected) << "alias " << i;
        taken.insert(name);
    }
}

// Aliases b1 to b3 follow the order the bands were created; the source name joins the zero-based
// page index to the band's name; the lookup of B2 ignores case; the copy and the design band point
// at each other through FOriginalComponent.
TEST(PreviewPages, SourcePageGivesBandsAliasesAndSourceNames)
{
    PreviewFixture f;
    f.Store->AddSourcePage(*f.Page);
    ASSERT_EQ(f.Store->SourcePageCount(), 1u);
    EXPECT_EQ(ToUtf8(f.Header->FAliasName), "b1");
    EXPECT_EQ(ToUtf8(f.Data->FAliasName), "b2");
    EXPECT_EQ(ToUtf8(f.Footer->FAliasName), "b3");
    EXPECT_EQ(ToUtf8(f.Store->Dictionary().GetSourceName(u"b2")), "Page0.MasterData1");
    TvlxComponent* copy = f.Store->Dictionary().GetObject(u"B2");
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->FOriginalComponent.Get(), f.Data);
    EXPECT_EQ(f.Data->FOriginalComponent.Get(), copy);
    EXPECT_EQ(ToUtf8(copy->Name()), "MasterData1");
    EXPECT_NE(copy, f.Data);
}

TEST(PreviewPages, TwoDesignPagesGiveTwoSourcePagesAndNamedPageElements)
{
    PreviewFixture f;
    auto* second = TvlxComponent::Create<TvlxReportPage>(f.Report.get());
    second->SetName(u"Page2");
    auto* band = TvlxComponent::Create<TvlxReportSummary>(second);
    band->SetName(u"ReportSummary1");
    f.Store->AddSourcePage(*f.Page);
    f.Store->AddSourcePage(*second);
    // Stored page names follow the source page each page came from, so the third page is page0
    // again.
    f.Store->AddPage(*f.Page);
    f.Store->AddPage(*second);
    f.Store->AddPage(*f.Page);
    ASSERT_EQ(f.Store->Count(), 3);
    EXPECT_EQ(ToUtf8(f.Store->PagesItem()[0].Name()), "page0");
    EXPECT_EQ(ToUtf8(f.Store->PagesItem()[1].Name()), "page1");
    EXPECT_EQ(ToUtf8(f.Store->PagesItem()[2].Name()), "page0");
    // Aliases continue across pages.
    EXPECT_EQ(ToUtf8(band->FAliasName), "b4");
    // ReportSummary1 on the second design page gets b4 and a source name with page index 1.
    EXPECT_EQ(ToUtf8(f.Store->Dictionary().GetSourceName(u"b4")), "Page1.ReportSummary1");
    EXPECT_EQ(ToUtf8(f.Store->Page(1)->Name()), "Page2");
}

TEST(PreviewPages, StoredRowsRebuildAtTheirPositions)
{
    PreviewFixture f;
    f.Store->AddSourcePage(*f.Page);
    f.Store->AddPage(*f.Page);
    f.StoreRows({40, 60, 80});

    TvlxComponent* page = f.Store->Page(0);
    ASSERT_NE(page, nullptr);
    // Three rows of one band rebuild as three objects at their stored tops, with width and height
    // taken from the source copy.
    ASSERT_EQ(page->ObjectCount(), 3u);
    EXPECT_EQ(Tops(*page), (std::vector<double>{40, 60, 80}));
    for (const auto& obj : page->Objects()) {
        EXPECT_EQ(ToUtf8(obj->Name()), "MasterData1");
        EXPECT_TRUE(obj->InheritsFrom(TvlxMasterData::StaticClass()));
        EXPECT_DOUBLE_EQ(obj->Height(), 20);
        EXPECT_DOUBLE_EQ(obj->Width(), 700);
    }
}

TEST(PreviewPages, ARowThatOnlyMovedDownStoresJustItsTop)
{
    PreviewFixture f;
    f.Store->AddSourcePage(*f.Page);
    f.Store->AddPage(*f.Page);
    f.StoreRows({140});
    // The row is stored under its alias; only t is written, because the other values equal those
    // of the source copy, which sits at top 40.
    const TvlxXMLItem& row = f.Store->PagesItem()[0][0];
    EXPECT_EQ(ToUtf8(row.Name()), "b2");
    EXPECT_EQ(ToUtf8(row.Attribute(u"t")), "140");
    for (StringView other : {u"l", u"w", u"h", u"Name", u"Visible"}) {
        SCOPED_TRACE(ToUtf8(other));
        EXPECT_FALSE(row.PropExists(other));
    }
}

TEST(PreviewPages, ObjectsWithoutSourceCopyAndInvisibleObjects)
{
    PreviewFixture f;
    f.Store->AddSourcePage(*f.Page);
    f.Store->AddPage(*f.Page);
    // Made while running: stored complete, under its class name.
    TvlxChild made;
    made.SetBounds(0, 300, 700, 25);
    // made has no source copy, so it is stored in full under its class name; the invisible band
    // after it is not stored, which leaves one item.
    f.Store->AddObject(made);
    f.Data->SetVisible(false);
    f.Store->AddObject(*f.Data);
    ASSERT_EQ(f.Store->PagesItem()[0].Count(), 1);
    EXPECT_EQ(ToUtf8(f.Store->PagesItem()[0][0].Name()), "TvlxChild");
    TvlxComponent* page = f.Store->Page(0);
    ASSERT_EQ(page->ObjectCount(), 1u);
    EXPECT_DOUBLE_EQ(page->Object(0)->Top(), 300);
    EXPECT_DOUBLE_EQ(page->Object(0)->Height(), 25);
}

TEST(PreviewPages, AddToSourcePageRegistersObjectsMadeWhileRunning)
{
    PreviewFixture f;
    f.Store->AddSourcePage(*f.Page);
    auto* made = TvlxComponent::Create<TvlxChild>(f.Page);
    made->SetBounds(0, 500, 700, 12);
    f.Store->AddToSourcePage(*made);
    // Child1 was created after AddSourcePage, so it gets its alias only here.
    ASSERT_FALSE(made->FAliasName.empty());
    EXPECT_EQ(ToUtf8(f.Store->Dictionary().GetSourceName(made->FAliasName)), "Page0.Child1");
    f.Store->AddToSourcePage(*made); // once only
    // Three band aliases plus Child1's: the second call added no name.
    EXPECT_EQ(f.Store->Dictionary().Names().size(), 4u);

    f.Store->AddPage(*f.Page);
    f.Store->AddObject(*made);
    // Once registered, the object is stored under its alias like the bands and rebuilds at its own
    // top.
    EXPECT_EQ(f.Store->PagesItem()[0][0].Name(), made->FAliasName);
    EXPECT_DOUBLE_EQ(f.Store->Page(0)->Object(0)->Top(), 500);
}

TEST(PreviewPages, WriteOverMovesToAnExistingPage)
{
    PreviewFixture f;
    f.Store->AddSourcePage(*f.Page);
    f.Store->AddPage(*f.Page);
    f.StoreRows({40});
    f.Store->AddPage(*f.Page);
    f.StoreRows({40});
    // The engine goes back to the first page and writes over it.
    f.Store->SetCurPage(-1);
    f.Store->SetAddPageAction(TvlxAddPageAction::apWriteOver);
    f.Store->AddPage(*f.Page);
    f.StoreRows({60});
    EXPECT_EQ(f.Store->Count(), 2);
    EXPECT_EQ(f.Store->CurPage(), 0);
    EXPECT_EQ(Tops(*f.Store->Page(0)), (std::vector<double>{40, 60}));
    // apAdd appends even where a page exists.
    f.Store->SetCurPage(-1);
    // Under apAdd the same call appends page index 2 even though page 0 exists.
    f.Store->SetAddPageAction(TvlxAddPageAction::apAdd);
    f.Store->AddPage(*f.Page);
    EXPECT_EQ(f.Store->Count(), 3);
    EXPECT_EQ(f.Store->CurPage(), 2);
}

TEST(PreviewPages, FileCacheMovesOldPagesOutAndReadsThemBack)
{
    struct Case
    {
        bool UseFileCache;
        int32_t MaxMemSize;
        bool Unloaded; // pages before the last two leave memory
    } cases[] = {
        {true, 0, true},   // past the bound at every new page
        {true, 1, false},  // a few rows stay far below one megabyte
        {false, 0, false}, // no file cache
    };
    for (const Case& c : cases) {
        // MaxMemSize + 10 * UseFileCache gives 10, 11 and 0, one distinct trace per case.
        SCOPED_TRACE(c.MaxMemSize + 10 * c.UseFileCache);
        PreviewFixture f;
        f.Store->Options.UseFileCache = c.UseFileCache;
        f.Store->Options.MaxMemSize = c.MaxMemSize;
        f.Store->AddSourcePage(*f.Page);
        for (int page = 0; page < 6; ++page) {
            f.Store->AddPage(*f.Page);
            // The second top differs per page (60, 61.5, 63 and so on), so a page read back from
            // the file can be told from any other.
            f.StoreRows({40, 60 + page * 1.5});
        }
        // The first two pages are never unloadable; the last is the one being filled.
        EXPECT_EQ(!f.Store->PagesItem()[3].Loaded(), c.Unloaded);
        EXPECT_TRUE(f.Store->PagesItem()[1].Loaded());
        EXPECT_TRUE(f.Store->PagesItem()[5].Loaded());
        // Every page rebuilds with its own tops, including the pages that left memory and had to
        // be read back.
        for (int page = 0; page < 6; ++page) {
            SCOPED_TRACE(page);
            EXPECT_EQ(Tops(*f.Store->Page(page)), (std::vector<double>{40, 60 + page * 1.5}));
        }
    }
}

TEST(PreviewPages, PageCacheKeepsTheMostRecentPages)
{
    PreviewFixture f;
    f.Store->Options.PagesInCache = 2;
    f.Store->AddSourcePage(*f.Page);
    for (int page = 0; page < 3; ++page) {
        f.Store->AddPage(*f.Page);
        f.StoreRows({40.0 + page});
    }
    TvlxComponent* first = f.Store->Page(0);
    // A second request for a cached page returns the same object without rebuilding it.
    EXPECT_EQ(f.Store->Page(0), first); // cached
    f.Store->Page(1);
    f.Store->Page(2); // drops page 0, the least recently used
    TvlxComponent* again = f.Store->Page(0);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(Tops(*again), (std::vector<double>{40}));
    // Adding to the current page drops its cached copy.
    TvlxComponent* last = f.Store->Page(2);
    EXPECT_EQ(last->ObjectCount(), 1u);
    // Adding a row to page 2 drops its cached copy, so the next request rebuilds it with two
    // objects.
    f.StoreRows({90});
    EXPECT_EQ(f.Store->Page(2)->ObjectCount(), 2u);
    // Indexes outside 0 to Count() - 1 give null.
    EXPECT_EQ(f.Store->Page(-1), nullptr);
    EXPECT_EQ(f.Store->Page(3), nullptr);
}

TEST(PreviewPages, PageSizeIsThePaperInPixels)
{
    PreviewFixture f;
    f.Page->SetPaperSize(CustomPaperSize);
    f.Page->SetPaperWidth(100);
    f.Page->SetPaperHeight(50);
    f.Store->AddSourcePage(*f.Page);
    f.Store->AddPage(*f.Page);
    TvlxPageSize size = f.Store->PageSize(0);
    EXPECT_EQ(size.Width, 378);  // 100 mm at 3.77953 pixels each
    EXPECT_EQ(size.Height, 189); // 188.98 rounded
    // Page 1 does not exist, so its size is zero.
    size = f.Store->PageSize(1);
    EXPECT_EQ(size.Width, 0);
    EXPECT_EQ(size.Height, 0);
}

TEST(PreviewPages, LastYTakesBandsOfTheColumnAndHeadersAlways)
{
    PreviewFixture f;
    f.Store->AddSourcePage(*f.Page);
    f.Store->AddPage(*f.Page);
    // With nothing stored on the page and no column given, the answer is 0.
    EXPECT_EQ(f.Store->GetLastY(), 0);
    f.Store->AddObject(*f.Header); // 0 + 30, stored without "h": from the source band
    f.Data->SetBounds(0, 40, 300, 20);
    f.Store->AddObject(*f.Data); // column at 0: bottom 60
    f.Data->SetBounds(350, 40, 300, 50);
    f.Store->AddObject(*f.Data);   // column at 350: bottom 90
    f.Store->AddObject(*f.Footer); // page footers never count

    struct Case
    {
        double Column;
        double Expected;
    } cases[] = {{0, 90}, {350, 90}, {350.0005, 90}, {100, 30}};
    // At column 0 the band at 350 also counts, giving 90; at 350, and at 350.0005, which is taken
    // as 350, only that band counts; at 100 no data band matches and the header's bottom, 30,
    // remains.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Column);
        EXPECT_DOUBLE_EQ(f.Store->GetLastY(c.Column), c.Expected);
    }
    f.Data->SetBounds(0, 40, 300, 80);
    f.Store->AddObject(*f.Data);
    // A taller band at column 0 raises that column to 40 + 80 = 120 but leaves column 350 at 90.
    EXPECT_DOUBLE_EQ(f.Store->GetLastY(0), 120);
    EXPECT_DOUBLE_EQ(f.Store->GetLastY(350), 90);

    // An empty page answers the height carried over from an appended report.
    f.Store->AddPage(*f.Page);
    f.Store->SetLastY(77);
    EXPECT_DOUBLE_EQ(f.Store->GetLastY(), 77);
}

TEST(PreviewPages, BandExistsForItsOwnCopyAndForAnyPageFooter)
{
    PreviewFixture f;
    auto* columnFooter = f.AddBand<TvlxColumnFooter>(u"ColumnFooter1", 900, 10);
    f.Store->AddSourcePage(*f.Page);
    f.Store->AddPage(*f.Page);
    // A band exists only once its own copy is stored on the current page.
    EXPECT_FALSE(f.Store->BandExists(*f.Data));
    f.Store->AddObject(*f.Data);
    EXPECT_TRUE(f.Store->BandExists(*f.Data));
    EXPECT_FALSE(f.Store->BandExists(*f.Footer));
    EXPECT_FALSE(f.Store->BandExists(*columnFooter));

    f.Store->AddObject(*f.Footer);
    f.Store->AddObject(*columnFooter);
    TvlxPageFooter otherFooter;
    TvlxColumnFooter otherColumnFooter;
    // For page and column footers, any stored footer of the same kind counts; these two were never
    // added.
    EXPECT_TRUE(f.Store->BandExists(otherFooter));
    EXPECT_TRUE(f.Store->BandExists(otherColumnFooter));
    f.Store->AddPage(*f.Page);
    // A new page starts with no bands.
    EXPECT_FALSE(f.Store->BandExists(*f.Data));
}

TEST(PreviewPages, CutObjectsMoveToAnotherPageAtAnotherPlace)
{
    PreviewFixture f;
    f.Store->AddSourcePage(*f.Page);
    f.Store->AddPage(*f.Page);
    f.Store->AddObject(*f.Header);
    const int32_t position = f.Store->GetCurPosition();
    // The position counts the objects stored on the current page: the header makes 1.
    EXPECT_EQ(position, 1);
    f.StoreRows({900, 920});
    // Cutting from position 1 removes the two rows and leaves the page holding only the header.
    f.Store->CutObjects(position);
    EXPECT_EQ(f.Store->GetCurPosition(), 1);

    f.Store->AddPage(*f.Page);
    // The cut rows land on page 1 at left 5, the first at top 40 and the second keeping its 20
    // below it, so 900 and 920 become 40 and 60; the cutted item is gone after pasting.
    f.Store->PasteObjects(5, 40);
    EXPECT_EQ(f.Store->XMLDoc().Root().Find(u"cutted"), -1);
    EXPECT_EQ(Tops(*f.Store->Page(0)), (std::vector<double>{0}));
    TvlxComponent* second = f.Store->Page(1);
    EXPECT_EQ(Tops(*second), (std::vector<double>{40, 60}));
    ASSERT_EQ(second->ObjectCount(), 2u);
    EXPECT_DOUBLE_EQ(second->Object(0)->Left(), 5);
    EXPECT_DOUBLE_EQ(second->Object(1)->Left(), 5);
    f.Store->PasteObjects(0, 0); // nothing cut: nothing happens
    // The two pasted rows make the position 2.
    EXPECT_EQ(f.Store->GetCurPosition(), 2);
}

TEST(PreviewPages, AnchorPagesAreFoundByTextFromTheLast)
{
    PreviewFixture f;
    f.Store->AddSourcePage(*f.Page);
    f.Store->AddPage(*f.Page);
    f.Host.Y = 12.5; // halves go to the even neighbour
    f.Store->AddAnchor(u"Intro");
    f.Store->AddPage(*f.Page);
    f.Store->AddPage(*f.Page);
    f.Host.Y = 99.6;
    // Text with XML special characters must come back unchanged from the store.
    f.Store->AddAnchor(u"Total <\"&>");
    f.Store->AddAnchor(u"intro");

    struct Case
    {
        StringView Text;
        int32_t Page;
    } cases[] = {{u"Nowhere", 1}, {u"INTRO", 3}, {u"Total <\"&>", 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(ToUtf8(c.Text));
        // Matching ignores case and takes the last anchor with the text, so INTRO finds intro on
        // page index 2, returned counted from 1 as 3; an unknown text answers 1.
        EXPECT_EQ(f.Store->GetAnchorPage(c.Text), c.Page);
    }
    // Three anchors were added, so the last position is 2.
    EXPECT_EQ(f.Store->GetAnchorCurPosition(), 2);
    TvlxXMLItem& anchors = f.Store->XMLDoc().Root()[f.Store->XMLDoc().Root().Find(u"anchors")];
    EXPECT_EQ(ToUtf8(anchors[0].Attribute(u"top")), "12");
    EXPECT_EQ(ToUtf8(anchors[1].Attribute(u"top")), "100");

    // The anchors after position 0 moved to the next page, the first of them to top 7.
    f.Store->ShiftAnchors(0, 7);
    // The anchor at position 0 keeps page 0; the two after it move from page index 2 to 3, and
    // both move by 7 - 100, from top 100 to 7.
    EXPECT_EQ(ToUtf8(anchors[0].Attribute(u"page")), "0");
    EXPECT_EQ(ToUtf8(anchors[1].Attribute(u"page")), "3");
    EXPECT_EQ(ToUtf8(anchors[1].Attribute(u"top")), "7");
    EXPECT_EQ(ToUtf8(anchors[2].Attribute(u"top")), "7");
}

TEST(PreviewPages, LogicalPageNumbersCountPerRunAndTotalAtReset)
{
    PreviewFixture f;
    f.Host.Total = 9;
    f.Store->AddSourcePage(*f.Page);
    EXPECT_EQ(f.Store->GetLogicalPageNo(), 0); // no page: from the page index
    // Before any pass, the total comes from the host's TotalPages.
    EXPECT_EQ(f.Store->GetLogicalTotalPages(), 9);
    f.Store->BeginPass();
    f.Store->AddPage(*f.Page);
    f.Store->AddPage(*f.Page);
    // Inside a pass the logical number counts the pages added since BeginPass, and the total stays
    // 0 until a run ends.
    EXPECT_EQ(f.Store->GetLogicalPageNo(), 2);
    EXPECT_EQ(f.Store->GetLogicalTotalPages(), 0); // not yet known
    f.Store->ResetLogicalPageNumber();             // a page run with ResetPageNumbers ends
    f.Store->AddPage(*f.Page);
    f.Store->AddPage(*f.Page);
    f.Store->AddPage(*f.Page);
    f.Store->ResetLogicalPageNumber();

    TvlxXMLItem& numbers =
        f.Store->XMLDoc().Root()[f.Store->XMLDoc().Root().Find(u"logicalpagenumbers")];
    // Each reset writes the run's total to all of its pages: pages 1 and 2 of 2, then pages 1 to 3
    // of 3.
    const char* expected[][2] = {{"1", "2"}, {"2", "2"}, {"1", "3"}, {"2", "3"}, {"3", "3"}};
    ASSERT_EQ(numbers.Count(), 5);
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(ToUtf8(numbers[i].Attribute(u"n")), expected[i][0]);
        EXPECT_EQ(ToUtf8(numbers[i].Attribute(u"t")), expected[i][1]);
    }
    f.Store->SetCurPage(1);
    // Page index 1 is the second page of the first run: page 2 of 2.
    EXPECT_EQ(f.Store->GetLogicalPageNo(), 2);
    EXPECT_EQ(f.Store->GetLogicalTotalPages(), 2);
}

TEST(PreviewPages, SecondPassReplacesPagesAndKeepsFirstPassNumbers)
{
    PreviewFixture f;
    f.Host.Double = true;
    f.Host.Final = false;
    f.Store->AddSourcePage(*f.Page);
    f.Store->BeginPass();
    for (int page = 0; page < 3; ++page) {
        f.Store->AddPage(*f.Page);
        f.StoreRows({40});
        f.Store->AddAnchor(u"A" + IntToStr(page));
        f.Store->Outline().AddItem(u"Entry", 0);
        f.Store->Outline().LevelRoot();
    }
    f.Store->ResetLogicalPageNumber();

    f.Host.Final = true;
    // Drops the pages and outline of the first pass but keeps its anchors, so A2 still answers
    // page 3.
    f.Store->ClearFirstPassPages();
    EXPECT_EQ(f.Store->Count(), 0);
    EXPECT_EQ(f.Store->CurPage(), -1);
    EXPECT_EQ(f.Store->Outline().Count(), 0);
    EXPECT_EQ(f.Store->GetAnchorPage(u"A2"), 3); // anchors of the first pass stand
    f.Store->BeginPass();
    f.Store->AddPage(*f.Page);
    f.StoreRows({44, 64});
    EXPECT_EQ(f.Store->Count(), 1);
    EXPECT_EQ(f.Store->GetLogicalPageNo(), 1);
    // The second pass has made one page so far, but takes the total 3 written by the first pass's
    // reset.
    EXPECT_EQ(f.Store->GetLogicalTotalPages(), 3); // the first pass's total
    EXPECT_EQ(Tops(*f.Store->Page(0)), (std::vector<double>{44, 64}));
}

// A first pass of two only finds the page breaks: it stores bands without their views. The
// final pass, and the only pass of a single-pass run, store the views.
TEST(PreviewPages, OnlyTheFinalPassStoresTheViewsInsideBands)
{
    const struct
    {
        bool Double;
        bool Final;
        size_t Views;
    } cases[] = {{true, false, 0}, {true, true, 1}, {false, true, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.Double) + std::to_string(c.Final));
        PreviewFixture f;
        f.AddMemo(u"Memo1", 10, 100)->SetText(u"text");
        f.Host.Double = c.Double;
        f.Host.Final = c.Final;
        f.Store->AddSourcePage(*f.Page);
        f.Store->BeginPass();
        f.Store->AddPage(*f.Page);
        f.StoreRows({40, 60});
        const TvlxXMLItem& page = f.Store->PagesItem()[0];
        ASSERT_EQ(page.Count(), 2);
        EXPECT_EQ(ToUtf8(page[1].Attribute(u"t")), "60");
        // Count() of the second row is its views, and the memo is there only in the final pass.
        EXPECT_EQ(size_t(page[1].Count()), c.Views);
        // In every case the row at 60 with height 20 fills to 80, so page breaks come out the same
        // without the views.
        EXPECT_DOUBLE_EQ(f.Store->GetLastY(0), 80);
    }
}

TEST(PreviewPages, ClearFirstPassPagesKeepsWhatCameBeforeThePass)
{
    PreviewFixture f;
    f.Store->AddSourcePage(*f.Page);
    f.Store->AddPage(*f.Page);
    f.StoreRows({40});
    f.Store->Outline().AddItem(u"Before", 0);
    f.Store->Outline().LevelRoot();
    // This marks the point ClearFirstPassPages goes back to: the row at 60, page 1 and the entry
    // During are dropped, while page 0's row at 40 and the entry Before stay.
    f.Store->BeginPass(); // a second report appended on the same page
    f.StoreRows({60});
    f.Store->AddPage(*f.Page);
    f.StoreRows({40});
    f.Store->Outline().AddItem(u"During", 0);
    f.Store->ClearFirstPassPages();
    EXPECT_EQ(f.Store->Count(), 1);
    EXPECT_EQ(f.Store->CurPage(), 0);
    EXPECT_EQ(Tops(*f.Store->Page(0)), (std::vector<double>{40}));
    f.Store->Outline().LevelRoot();
    ASSERT_EQ(f.Store->Outline().Count(), 1);
    EXPECT_EQ(ToUtf8(f.Store->Outline().GetItem(0).Text), "Before");
}

TEST(PreviewOutline, EntriesNestAndShift)
{
    PreviewFixture f;
    f.Store->AddSourcePage(*f.Page);
    f.Store->AddPage(*f.Page);
    TvlxCustomOutline& outline = f.Store->Outline();
    outline.AddItem(u"Chapter", 10);
    // Added while Chapter is the current level, so Section nests under it, as LevelDown(0) shows
    // later.
    outline.AddItem(u"Section", 20);
    outline.LevelUp();
    outline.LevelUp();
    outline.LevelUp(); // never above the root
    f.Store->AddPage(*f.Page);
    // Appendix goes in at the root and records the current page, index 1.
    outline.AddItem(u"Appendix", 30);
    outline.LevelRoot();
    ASSERT_EQ(outline.Count(), 2);
    EXPECT_EQ(ToUtf8(outline.GetItem(1).Text), "Appendix");
    EXPECT_EQ(outline.GetItem(1).Page, 1);
    EXPECT_EQ(outline.GetCurPosition(), 2);
    // LevelDown(0) enters Chapter, whose only child is Section.
    outline.LevelDown(0);
    ASSERT_EQ(outline.Count(), 1);
    EXPECT_EQ(ToUtf8(outline.GetItem(0).Text), "Section");
    EXPECT_EQ(outline.GetItem(0).Top, 20);
    outline.LevelDown(5); // out of range: stays
    EXPECT_EQ(outline.Count(), 1);

    // Anchors leave the outline alone; entries after position 0 (Section, Appendix) move a
    // page on, Section to top 3.
    f.Store->ShiftAnchors(0, 3);
    outline.LevelRoot();
    EXPECT_EQ(outline.GetItem(1).Page, 1);
    // Chapter keeps page 0; the entries after it move a page on and by 3 - 20, so Section goes
    // from 20 to 3, and Appendix goes from 30 to 13 and from page 1 to 2.
    outline.ShiftItems(0, 3);
    EXPECT_EQ(outline.GetItem(0).Page, 0);
    EXPECT_EQ(outline.GetItem(1).Page, 2);
    EXPECT_EQ(outline.GetItem(1).Top, 13);
    outline.LevelDown(0);
    EXPECT_EQ(outline.GetItem(0).Page, 1);
    EXPECT_EQ(outline.GetItem(0).Top, 3);
}

TEST(PreviewPages, ClearEmptiesEverything)
{
    PreviewFixture f;
    f.Store->AddSourcePage(*f.Page);
    f.Store->AddPage(*f.Page);
    f.StoreRows({40});
    f.Store->AddAnchor(u"A");
    f.Store->Clear();
    EXPECT_EQ(f.Store->Count(), 0);
    EXPECT_EQ(f.Store->CurPage(), -1);
    EXPECT_EQ(f.Store->SourcePageCount(), 0u);
    EXPECT_EQ(f.Store->Dictionary().GetObject(u"b2"), nullptr);
    EXPECT_EQ(f.Store->GetAnchorCurPosition(), -1);
    // Clear also removes the copies made from the source pages, and the design band's link to its
    // copy reads null afterwards.
    EXPECT_EQ(f.Data->FOriginalComponent.Get(), nullptr); // the copies are gone
}

} // namespace
} // namespace vl
