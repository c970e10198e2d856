// The engine run: initialisation and the band trees, the passes, the report and page runs, and
// what the report and the store ask of the engine.
#include "engine/engine.h"

#include "base/date_time.h"
#include "base/exception.h"
#include "engine/band_tree.h"
#include "model/band_kinds.h"
#include "model/data_band.h"
#include "model/dataset_adapter.h"
#include "model/report.h"
#include "model/report_page.h"
#include "model/units.h"
#include "platform/clock.h"

#include <memory>

namespace vl {

namespace {

std::vector<TvlxReportPage*> ReportPages(const TvlxReport& report)
{
    std::vector<TvlxReportPage*> pages;
    for (const auto& child : report.Objects())
        if (auto* page = dynamic_cast<TvlxReportPage*>(child.get())) pages.push_back(page);
    return pages;
}

} // namespace

// The initialiser order follows the member order in engine.h, where FStore comes before
// FPreviewPages, so the reference binds to a store that already exists; swapping those two members
// would bind it to an unconstructed object.
TvlxEngine::TvlxEngine(TvlxReport& report)
    : FReport(report)
    , FStore(std::make_unique<TvlxPreviewPages>(&report))
    , FPreviewPages(*FStore)
    , FAggregates(report)
{
    // The store asks its host whether the run is going on and whether it was terminated, so the
    // engine registers itself as soon as the store exists.
    FPreviewPages.SetHost(this);
}

TvlxEngine::~TvlxEngine()
{
    // The back-pointer is cleared only while it still names this engine, so a store whose host was
    // changed keeps its new host.
    if (FPreviewPages.Host() == this) FPreviewPages.SetHost(nullptr);
}

// ---- The run

bool TvlxEngine::Run()
{
    // Initialize set FRunning before it built the trees, so a failed check must reset it here;
    // Finalize is not run on this path, and the reasons are in the report's Errors.
    if (!Initialize()) {
        FRunning = false;
        return false;
    }
    bool result = false;
    try {
        // Every dataset is initialised before OnStartReport, so the script of that event already
        // finds them ready.
        for (TvlxDataSet* dataSet : FReport.GetDataSetList())
            dataSet->Initialize();
        FReport.DoNotifyEvent(&FReport, FReport.OnStartReport);
        // A cancelled dialog step still runs OnStopReport and Finalize, but Run returns False.
        if (RunDialogs()) {
            RunPasses();
            result = true;
        }
        FReport.DoNotifyEvent(&FReport, FReport.OnStopReport);
    } catch (...) {
        // The run ends at its first error, which goes on to the report unchanged; the datasets
        // and the store are put in order first. OnStopReport is not run after a failure: more
        // script would only bury the error under a second one.
        Finalize();
        throw;
    }
    Finalize();
    return result;
}

bool TvlxEngine::Initialize()
{
    // The store's memory settings are the report's: without them its file cache never starts.
    const TvlxEngineOptions& engineOptions = FReport.EngineOptions();
    FStore->Options.UseFileCache = engineOptions.UseFileCache;
    FStore->Options.MaxMemSize = engineOptions.MaxMemSize;
    FPreviewPages.Initialize();
    // Output pages are appended at the end of the store for this run.
    FPreviewPages.SetAddPageAction(TvlxAddPageAction::apAdd);
    const LocalDateTime now = SystemClock().Now();
    FStartDate = DateOf(now);
    FStartTime = TimeOf(now);
    FRunning = true;
    // A keep left over from an earlier run must not swallow the first bands of this one.
    BreakAllKeep();
    FCurVColumn = 0;
    FTitlePrinted = false;
    FHBandNamesTree.clear();
    FHeaderList.Clear();
    FPage = nullptr;
    FAggregates.Clear();

    // Each page's tree is built twice, around the hand-over of its objects to vertical bands.
    for (TvlxReportPage* page : ReportPages(FReport)) {
        BuildBandTree(*page, false, FReport.Errors());
        HandOverToVerticalBands(*page);
        BuildBandTree(*page, true, FReport.Errors());
    }
    CheckDataSets();
    // Both the tree building and CheckDataSets report through the same list; Initialize fails on
    // any entry found there.
    return FReport.Errors().Empty();
}

void TvlxEngine::CheckDataSets()
{
    TvlxDataSet* reportDataSet = FReport.DataSet();
    for (TvlxReportPage* page : ReportPages(FReport)) {
        TvlxDataSet* pageDataSet = page->DataSet();
        // A clash between the report's and a page's dataset stops the whole check, so later pages
        // are not examined. A clash with a band's dataset only ends that page's band loop. Only
        // the page's direct sub-bands are compared.
        if (reportDataSet != nullptr && reportDataSet == pageDataSet) {
            FReport.Errors().Add(
                u"Cannot use the same dataset for Report.DataSet and Page.DataSet");
            return;
        }
        for (TvlxBand* band : page->FSubBands) {
            TvlxDataSet* bandDataSet = BandDataSet(*band);
            if (reportDataSet != nullptr && bandDataSet == reportDataSet) {
                FReport.Errors().Add(
                    u"Cannot use the same dataset for Report.DataSet and Band.DataSet");
                break;
            }
            if (pageDataSet != nullptr && bandDataSet == pageDataSet) {
                FReport.Errors().Add(
                    u"Cannot use the same dataset for Page.DataSet and Band.DataSet");
                break;
            }
        }
    }
}

bool TvlxEngine::RunDialogs()
{
    // Dialog forms are never shown here; a script procedure named by OnRunDialogs may still
    // cancel the run by setting its argument to False.
    if (FReport.OnRunDialogs.empty()) return true;
    // The argument starts as True; the script cancels by setting it to False, and a Null argument
    // counts as going on.
    Variant args[1] = {Variant(true)};
    FReport.DoParamEvent(FReport.OnRunDialogs, args);
    return args[0].IsNull() || args[0].ToBool();
}

void TvlxEngine::RunPasses()
{
    // Source pages and aggregate items are registered once per run and serve both passes.
    for (TvlxReportPage* page : ReportPages(FReport)) {
        FPreviewPages.AddSourcePage(*page);
        FAggregates.AddItems(*page);
    }
    // With a single pass the only pass is final; with a double pass the first one only counts
    // pages.
    FFinalPass = !DoublePass();
    FTotalPages = 0;
    FPreviewPages.BeginPass();
    RunReportPages();
    if (DoublePass()) {
        // TotalPages is 0 throughout the first pass and takes the first pass's page count for the
        // second.
        FTotalPages = FPreviewPages.Count();
        FPreviewPages.SetCurPage(FPreviewPages.Count() - 1);
        FPreviewPages.ClearFirstPassPages();
        // Aggregates restart, so the second pass does not add its records to the totals of the
        // first.
        FAggregates.ClearValues();
        FFinalPass = true;
        RunReportPages();
    }
}

void TvlxEngine::Finalize()
{
    for (TvlxDataSet* dataSet : FReport.GetDataSetList())
        dataSet->Finalize();
    FPreviewPages.Finish();
    FRunning = false;
    // The items point at template bands, which the report reloads after the run.
    FAggregates.Clear();
}

void TvlxEngine::StopReport()
{
    FReport.SetTerminated(true);
}

bool TvlxEngine::Terminated() const
{
    return FReport.Terminated();
}

void TvlxEngine::SetTerminated(bool value)
{
    FReport.SetTerminated(value);
}

bool TvlxEngine::DoublePass() const
{
    return FReport.EngineOptions().DoublePass;
}

// ---- Report pages

void TvlxEngine::RunReportPages()
{
    // Line# counts through one pass: every pass starts it again.
    for (TvlxReportPage* page : ReportPages(FReport))
        for (const auto& child : page->Objects())
            if (auto* band = dynamic_cast<TvlxBand*>(child.get())) band->FLineThrough = 1;

    FFirstReportPage = true;
    TvlxDataSet* dataSet = FReport.DataSet();
    // Without a report dataset the pages run once. With one they run once per record, and an empty
    // dataset runs no page at all.
    if (dataSet == nullptr) {
        RunAllPages();
        return;
    }
    dataSet->First();
    while (!dataSet->Eof() && !Terminated()) {
        RunAllPages();
        dataSet->Next();
    }
}

void TvlxEngine::RunAllPages()
{
    for (TvlxReportPage* page : ReportPages(FReport)) {
        if (Terminated()) break;
        if (!page->Visible() || page->IsSubReport()) continue; // subreports print their pages
        RunReportPage(*page);
        // This is cleared after the first visible page run, even when that run printed nothing.
        FFirstReportPage = false;
    }
}

void TvlxEngine::RunReportPage(TvlxReportPage& page)
{
    FPage = &page;
    FIsFirstBand = true;
    FReport.DoNotifyEvent(&page, page.FOnBeforePrint);
    // With a page dataset the page runs once per record; otherwise it runs PageCount times, and a
    // count of 0 runs it never. The before and after events fire in either case.
    if (TvlxDataSet* dataSet = page.DataSet()) {
        dataSet->First();
        while (!dataSet->Eof() && !Terminated()) {
            RunPageOnce(page);
            dataSet->Next();
        }
    } else {
        for (int32_t i = 0; i < page.PageCount() && !Terminated(); ++i)
            RunPageOnce(page);
    }
    FReport.DoNotifyEvent(&page, page.FOnAfterPrint);
}

void TvlxEngine::RunPageOnce(TvlxReportPage& page)
{
    // A page with no sub-bands passes this check only with PrintIfEmpty, because
    // HasPrintableDetail answers False for a page container. Without it, no output page is started
    // at all.
    if (!HasPrintableDetail(page, page.FSubBands, FReport.EngineOptions().PrintIfEmpty)) return;
    StartPage();
    ShowPageObjects(page);
    // A manual-build script replaces the data bands entirely.
    if (!page.FOnManualBuild.empty())
        FReport.DoNotifyEvent(&page, page.FOnManualBuild);
    else
        RunDataBands(page.FSubBands);
    // FIsLastPage is set only while the last output page of this page run is measured and ended.
    FIsLastPage = true;
    const bool endless = page.FEndlessHeight || page.FEndlessWidth;
    if (endless) {
        // An endless width gives paper as wide as the content width plus both margins, the margins
        // converted from mm to pixels.
        const double paperWidth =
            page.FEndlessWidth
                ? page.LeftMargin() * PixelsPerMm + FPageWidth + page.RightMargin() * PixelsPerMm
                : page.PaperWidth() * PixelsPerMm;
        double paperHeight = page.PaperHeight() * PixelsPerMm;
        if (page.FEndlessHeight) {
            // An endless height makes the page end where the content ended, with the footers below
            // it.
            FPageHeight = FooterHeight() + FCurY;
            paperHeight = FPageHeight + (page.TopMargin() + page.BottomMargin()) * PixelsPerMm;
        }
        UpdateEndlessDimensions(paperWidth, paperHeight);
    }
    EndPage();
    // The page is frozen only after EndPage has placed its footers.
    if (endless) FreezeEndlessPage();
    FIsLastPage = false;
}

void TvlxEngine::ShowPageObjects(TvlxReportPage& page)
{
    // Views placed on the page itself print once per page run at their design places. They
    // travel in a carrier band for the time of printing and go back to their places after.
    std::vector<size_t> places;
    // Indices are recorded first and pointers gathered next, because taking a child out shifts the
    // indices of those after it.
    for (size_t i = 0; i < page.ObjectCount(); ++i)
        if (page.Object(i)->IsView()) places.push_back(i);
    if (places.empty()) return;

    TvlxNullBand carrier;
    carrier.SetBounds(0, 0, FPageWidth, GetPageHeight());
    carrier.SetFont(page.Font()); // views that follow the page's font keep it
    std::vector<TvlxComponent*> moved;
    for (size_t index : places)
        moved.push_back(page.Object(index));
    for (TvlxComponent* view : moved)
        carrier.AddChild(page.TakeChild(view));
    carrier.AlignChildren();

    // The views keep their design coordinates, so the carrier prints from the page's origin, and
    // the engine's position is restored afterwards.
    const double saveX = FCurX;
    const double saveY = FCurY;
    FCurX = 0;
    FCurY = 0;
    // The views go back whatever happens while the carrier prints.
    struct PutBack
    {
        TvlxNullBand& Carrier;
        TvlxReportPage& Page;
        const std::vector<size_t>& Places;
        ~PutBack()
        {
            // Both Places and the carrier's children are in ascending design order. Taking the
            // carrier's first child each time and inserting it at the next index therefore returns
            // every view to its own place. The destructor also runs when printing throws.
            for (size_t i = 0; i < Places.size() && Carrier.ObjectCount() > 0; ++i)
                Page.InsertChild(Places[i], Carrier.TakeChild(Carrier.Object(0)));
        }
    } putBack{carrier, page, places};
    ShowBand(&carrier);
    FCurX = saveX;
    FCurY = saveY;
}

// ---- Measures

double TvlxEngine::ChainHeight(const TvlxBand* band) const
{
    double height = 0;
    for (; band != nullptr; band = band->Child())
        height += band->Height();
    return height;
}

double TvlxEngine::HeaderHeight() const
{
    if (FPage == nullptr) return 0;
    // The header heights include their child chains, while FooterHeight counts only the footer
    // bands themselves.
    return ChainHeight(FPage->FindBand<TvlxColumnHeader>()) +
           ChainHeight(FPage->FindBand<TvlxPageHeader>());
}

double TvlxEngine::FooterHeight() const
{
    if (FPage == nullptr) return 0;
    double height = 0;
    if (auto* footer = FPage->FindBand<TvlxColumnFooter>()) height += footer->Height();
    if (auto* footer = FPage->FindBand<TvlxPageFooter>()) height += footer->Height();
    return height;
}

double TvlxEngine::GetPageHeight() const
{
    // On an endless page the height always reaches just past CurY plus the footers, so it grows as
    // bands are placed.
    if (FPage != nullptr && FPage->FEndlessHeight) return FooterHeight() + FCurY;
    return FPageHeight;
}

double TvlxEngine::FreeSpace() const
{
    if (FPage != nullptr && FPage->FEndlessHeight) return 1000000;
    // A remembered previous footer height, when not 0, takes the place of the current page's
    // footers.
    if (FPrevFooterHeight != 0) return FPageHeight - FPrevFooterHeight - FCurY;
    return FPageHeight - FooterHeight() - FCurY;
}

// ---- Seam answers

void TvlxEngine::ClearPreparedPages()
{
    FPreviewPages.Clear();
}

int32_t TvlxEngine::LogicalPage() const
{
    return FPreviewPages.GetLogicalPageNo();
}

int32_t TvlxEngine::PhysicalPage() const
{
    // The store's page index counts from 0, while the physical page number counts from 1.
    return FPreviewPages.CurPage() + 1;
}

int32_t TvlxEngine::LogicalTotalPages() const
{
    return FPreviewPages.GetLogicalTotalPages();
}

Variant TvlxEngine::GetAggregateValue(StringView name,
                                      StringView expression,
                                      const Variant& band,
                                      int64_t flags)
{
    // The current band and vertical column pick which aggregate answers the request.
    return FAggregates.GetValue(FCurBand, FCurVColumn, name, expression, band, flags);
}

TvlxCustomOutline& TvlxEngine::Outline() const
{
    return FPreviewPages.Outline();
}

int32_t TvlxEngine::StorePicture(TvlxComponent& picture)
{
    return FPreviewPages.AddPicture(picture);
}

void TvlxEngine::AddAnchor(const String& text)
{
    FStore->AddAnchor(text);
}

int32_t TvlxEngine::GetAnchorPage(const String& text)
{
    return FStore->GetAnchorPage(text);
}

} // namespace vl
