// Output pages and columns: the start of a page run and of each output page (overlay, title,
// page header, re-printed headers, column header), the end of a page (column footer, report
// summary, page footer, overlay on top), the breaks to a new page or page column, and the paper
// of endless pages, which grows with their content.
#include "base/scoped_value.h"
#include "base/whole_number.h"
#include "engine/engine.h"
#include "model/band_kinds.h"
#include "model/data_band.h"
#include "model/paper_size.h"
#include "model/report.h"
#include "model/report_page.h"
#include "model/units.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace vl {

// Begins a run of the current design page. The header list is rebuilt with the title and page
// header in the page's chosen order, so that AddOutputPage prints them in that order. Counters,
// columns and first/last page flags start over, and the outline goes back to its root.
void TvlxEngine::StartPage()
{
    // FInPageStart stays set through the whole start of the page, including the bands that
    // AddOutputPage shows.
    ScopedValue<bool> inPageStart(FInPageStart, true);
    auto* title = FPage->FindBand<TvlxReportTitle>();
    auto* pageHeader = FPage->FindBand<TvlxPageHeader>();
    FHeaderList.Clear();
    FOutlineGroups.clear();
    if (FPage->FTitleBeforeHeader) {
        FHeaderList.AddItem(title, 0, false);
        FHeaderList.AddItem(pageHeader, 0, false);
    } else {
        FHeaderList.AddItem(pageHeader, 0, false);
        FHeaderList.AddItem(title, 0, false);
    }
    // Printable area in pixels is the paper minus both margins, in mm, times PixelsPerMm; for
    // example, 210 mm of paper with 10 mm margins leaves 190 mm.
    FPageHeight = (FPage->PaperHeight() - FPage->TopMargin() - FPage->BottomMargin()) * PixelsPerMm;
    FPageWidth = (FPage->PaperWidth() - FPage->LeftMargin() - FPage->RightMargin()) * PixelsPerMm;
    FCurX = 0;
    FCurY = 0;
    FPageCurX = 0;
    FCurColumn = 1;
    FVMasterBand = nullptr;
    FIsFirstPage = true;
    FIsLastPage = false;
    FPreviewPages.Outline().LevelRoot();
    if (FPage->FResetPageNumbers) FPreviewPages.ResetLogicalPageNumber();

    // When the page continues on the previous output page, printing resumes below that page's last
    // Y. The title is shown directly there, with no new page, overlay or page header.
    if (FPreviewPages.Count() > 0 && FPage->FPrintOnPreviousPage) {
        FPreviewPages.SetCurPage(FPreviewPages.Count() - 1);
        FCurY = FPreviewPages.GetLastY();
        FHeaderList.RemoveItem(title);
        ShowBand(title);
    } else {
        AddOutputPage();
    }
    if (FFirstReportPage) FPreviewPages.SetFirstPage(FPreviewPages.CurPage());

    // NewColumn returns to this Y for every further column, so columns start below whatever the
    // page start printed.
    FFirstColumnY = FCurY;
    auto* columnHeader = FPage->FindBand<TvlxColumnHeader>();
    ShowBand(columnHeader);
    // Listed after being shown, so the column header is reprinted on later pages and columns at
    // FPageCurX.
    FHeaderList.AddItem(columnHeader, FPageCurX, false);
    // Whichever path was taken, the title does not stay in the list for later output pages.
    FHeaderList.RemoveItem(title);
    AddPageOutline();
}

// The page's outline item goes at the root, at position 0 of the output page.
void TvlxEngine::AddPageOutline()
{
    FPreviewPages.Outline().LevelRoot();
    if (FPage->FOutlineText.empty()) return;
    FReport.FCurObject = FPage->Name();
    FPreviewPages.Outline().AddItem(FReport.Calc(FPage->FOutlineText).ToText(), 0);
}

// Returns true only when an item was added; StartGroups then records the header, so
// ShowGroupFooters knows to leave that outline level.
bool TvlxEngine::AddBandOutline(TvlxBand& band)
{
    if (band.FOutlineText.empty() || !band.Visible()) return false;
    // FCurY is already below the band just shown, so the item points at its top; for example,
    // FCurY 300 and height 40 give 260.
    const double height = band.FStretched ? band.FStretchedHeight : band.Height();
    FReport.FCurObject = band.Name();
    const String text = FReport.Calc(band.FOutlineText).ToText();
    FPreviewPages.Outline().AddItem(text,
                                    RoundToInt<int32_t>(FCurY - height, OutOfRange::Saturate));
    return true;
}

// Starts a new output page: the background overlay first, then each band of the header list that
// still applies, at its stored left position.
void TvlxEngine::AddOutputPage()
{
    ScopedValue<bool> inPageStart(FInPageStart, true);
    FPrevFooterHeight = 0;
    FPreviewPages.AddPage(*FPage);
    FCurY = 0;
    auto* overlay = FPage->FindBand<TvlxOverlay>();
    if (overlay != nullptr && !overlay->FPrintOnTop) ShowBand(overlay);
    // Reset again so the overlay takes no room from the content.
    FCurY = 0;
    FFirstColumnY = 0;

    for (int32_t i = 0; i < FHeaderList.Count(); ++i) {
        const TvlxHeaderListItem item = FHeaderList[i];
        auto* band = dynamic_cast<TvlxBand*>(item.Band);
        if (band == nullptr || band == FStartNewPageBand) continue;
        const bool dataHeader = dynamic_cast<TvlxHeader*>(band) != nullptr;
        const bool groupHeader = dynamic_cast<TvlxGroupHeader*>(band) != nullptr;
        // Data headers and kept items are left out while a block is kept without its footer; they
        // come back with the pasted block.
        if (((dataHeader && FKeepHeader) || item.IsInKeepList) && !FKeepFooter) continue;
        if ((dataHeader || groupHeader) && FDontShowHeaders) continue;
        // FLastBandOnPage is the band that broke the page; a data header that broke it prints on
        // its own.
        if (dataHeader && band == FLastBandOnPage) continue;
        auto* pageHeader = dynamic_cast<TvlxPageHeader*>(band);
        // On the first page, a page header that must not print there is replaced by its child, or
        // by nothing.
        if (pageHeader != nullptr && FIsFirstPage && !pageHeader->FPrintOnFirstPage) {
            if (!pageHeader->FPrintChildIfInvisible) continue;
            band = pageHeader->Child(); // printed in the header's place
            if (band == nullptr) continue;
        }

        // The title prints once: a page its own content starts must not show it again.
        const bool title = dynamic_cast<TvlxReportTitle*>(item.Band) != nullptr;
        if (title) {
            FHeaderList.RemoveItem(item.Band);
            --i;
        }

        // The reprinted band runs with its own line counters and left position; the caller's
        // values come back afterwards.
        const double saveX = FCurX;
        const int32_t saveLine = FCurLine;
        const int32_t saveLineThrough = FCurLineThrough;
        FCurX = item.Left;
        FCurLine = band->FLineN;
        FCurLineThrough = band->FLineThrough;
        {
            ScopedValue<bool> fromAddPage(FCallFromAddPage, true);
            ScopedValue<bool> fromPageHeader(FCallFromPHeader, pageHeader != nullptr);
            ReprintBand(*band);
        }
        FCurX = saveX;
        FCurLine = saveLine;
        FCurLineThrough = saveLineThrough;

        if (title && FIsFirstBand) FTitlePrinted = true;
        // Columns on this page start below the page header.
        if (pageHeader != nullptr) FFirstColumnY = FCurY;
    }
}

// Closes the output page. With FLeavePageOpen, set by NewPageLeavingOpen, nothing is printed and
// only the first-page flag is cleared.
void TvlxEngine::EndPage()
{
    if (FLeavePageOpen) {
        FIsFirstPage = false;
        return;
    }
    // FCallFromEndPage is set while the summary prints. If the summary breaks the page, the nested
    // EndPage skips the column footer and the summary.
    if (!FCallFromEndPage) {
        if (auto* footer = FPage->FindBand<TvlxColumnFooter>()) {
            const double saveX = FCurX;
            FCurX -= FPageCurX;
            ScopedValue<bool> placeDirectly(FPlaceDirectly, true);
            ShowBand(footer);
            FCurX = saveX;
        }
    }
    // Pages before the last go back to the first column.
    if (!FIsLastPage) {
        FCurX = FPageCurX;
        FCurColumn = 1;
    } else if (!FCallFromEndPage) {
        ScopedValue<bool> fromEndPage(FCallFromEndPage, true);
        auto* summary = FPage->FindBand<TvlxReportSummary>();
        ShowBand(summary);
        // The summary made the endless page longer: the paper grows with it.
        if (summary != nullptr && FPage->FEndlessHeight)
            UpdateEndlessDimensions(
                FPage->LeftMargin() * PixelsPerMm + FPageWidth + FPage->RightMargin() * PixelsPerMm,
                GetPageHeight() + (FPage->TopMargin() + FPage->BottomMargin()) * PixelsPerMm);
    }
    // FreezeEndlessPage takes this as the height used on an endless page.
    FPageEndY = GetPageHeight();

    if (auto* footer = FPage->FindBand<TvlxPageFooter>()) {
        // A nested call from the summary's page break never counts as the last page.
        const bool lastPage = FIsLastPage && !FCallFromEndPage;
        // The footer sits at the bottom of the page; a page height of 1000 and a footer of 60 put
        // it at 940.
        FCurY = GetPageHeight() - footer->Height();
        FPrevFooterHeight = lastPage && footer->FPrintOnLastPage ? footer->Height() : 0;
        const bool leftOut =
            (FIsFirstPage && !footer->FPrintOnFirstPage) || (lastPage && !footer->FPrintOnLastPage);
        if (leftOut) {
            // Prepared and put back unplaced; its aggregates keep their values.
            PrepareBand(*footer);
            UnprepareBand(*footer);
        } else {
            const double saveX = FCurX;
            FCurX = 0;
            ScopedValue<bool> inPageStart(FInPageStart, true); // stored once, never moved
            ShowBand(footer);
            FCurX = saveX;
        }
    }
    auto* overlay = FPage->FindBand<TvlxOverlay>();
    // Printed after the footer so that it lies above all content.
    if (overlay != nullptr && overlay->FPrintOnTop) {
        FCurY = 0;
        ScopedValue<bool> inPageStart(FInPageStart, true);
        ShowBand(overlay);
    }
    FIsFirstPage = false;
}

// Breaks to a new page. A kept block is cut from the old page, the page is ended and a new one
// started, and the block is pasted below the reprinted headers. For example, FCurY 900, FKeepCurY
// 200 and a kept band of 100 make a block of 800. If the page height minus a footer of 60 and
// headers of 200 is 740, the keep is broken.
void TvlxEngine::NewPage()
{
    // A kept block that cannot fit below the headers of any page would only leave an empty page
    // behind: it is let go and printed where it is.
    if (FKeeping && FKeepBand != nullptr &&
        FCurY - FKeepCurY + FKeepBand->Height() > GetPageHeight() - FooterHeight() - HeaderHeight())
        BreakAllKeep();

    TvlxBand* travellingHeader = nullptr;
    if (FKeeping) {
        if (FKeepFooter && FKeepBand != nullptr) FAggregates.DeleteValue(*FKeepBand);
        FPreviewPages.CutObjects(FKeepPosition);
        // The data header travels with the block when the block began with it; only a header
        // that was to be re-printed goes back into the list afterwards.
        auto* data = dynamic_cast<TvlxDataBand*>(FCurBand);
        if (data != nullptr && std::abs(FPreviewPages.GetLastY() - FCurY) >= CoordinateTolerance &&
            FHeaderList.RemoveItem(data->FHeader))
            travellingHeader = data->FHeader;
    }
    // Set only while the page ends and the new one starts, so that AddOutputPage skips reprinting
    // the breaking band.
    FLastBandOnPage = FCurBand;
    EndPage();
    // The old page's paper is fixed before the next page is added.
    if (FPage->FEndlessHeight) FreezeEndlessPage();
    AddOutputPage();
    FLastBandOnPage = nullptr;
    if (FKeeping) {
        FAggregates.EndKeep();
        MoveKeptBlock(0);
        if (FKeepFooter && FKeepBand != nullptr) FAggregates.RestoreValue(*FKeepBand);
        if (travellingHeader != nullptr) FHeaderList.AddItem(travellingHeader, FPageCurX, false);
    }
    // Keep state ends here whether or not a block was kept.
    FKeeping = false;
    FKeepHeader = false;
    FKeepCurY = 0;
    AddPageOutline();
}

// Pastes the cut block at (x, FCurY) and shifts its outline items and anchors to the new top.
// FCurY then continues below the pasted objects.
void TvlxEngine::MoveKeptBlock(double x)
{
    FPreviewPages.PasteObjects(x, FCurY);
    const auto newTop = RoundToInt<int32_t>(FCurY, OutOfRange::Saturate);
    FPreviewPages.Outline().ShiftItems(FKeepOutline, newTop);
    FPreviewPages.ShiftAnchors(FKeepAnchor, newTop);
    FCurY = FPreviewPages.GetLastY(x);
}

// The page is ended without footer or summary, but a new one starts.
void TvlxEngine::NewPageLeavingOpen()
{
    ScopedValue<bool> leaveOpen(FLeavePageOpen, true);
    NewPage();
}

// Only an endless-width page grows, and never shrinks: widths 800 then 950 leave 950.
bool TvlxEngine::WidenEndlessPage(double width)
{
    if (FPage == nullptr || !FPage->FEndlessWidth) return false;
    FPageWidth = std::max(FPageWidth, width);
    return true;
}

// Moves to the next page column, or to a new page after the last column. Unlike NewPage, a kept
// block moved here ends its keep.
void TvlxEngine::NewColumn()
{
    if (FCurColumn >= FPage->Columns()) {
        NewPage();
        return;
    }
    if (FKeeping) {
        if (FKeepFooter && FKeepBand != nullptr) FAggregates.DeleteValue(*FKeepBand);
        FPreviewPages.CutObjects(FKeepPosition);
        FCurY = FPreviewPages.GetLastY();
    }
    FLastBandOnPage = FCurBand;
    if (auto* footer = FPage->FindBand<TvlxColumnFooter>()) {
        ScopedValue<bool> placeDirectly(FPlaceDirectly, true);
        ShowBand(footer);
    }
    ++FCurColumn;
    // Column positions are zero-based, so column 2 uses position 1.
    const double columnX =
        FPage->ColumnPositionMm(static_cast<size_t>(FCurColumn - 1)) * PixelsPerMm;
    FCurY = FFirstColumnY;
    for (int32_t i = 0; i < FHeaderList.Count(); ++i) {
        const TvlxHeaderListItem item = FHeaderList[i];
        auto* band = dynamic_cast<TvlxBand*>(item.Band);
        // Page headers span the page and are not repeated per column.
        if (band == nullptr || dynamic_cast<TvlxPageHeader*>(band) != nullptr) continue;
        if (band == FLastBandOnPage || item.IsInKeepList || FKeepHeader) continue;
        FCurX = item.Left + columnX;
        ScopedValue<bool> placeDirectly(FPlaceDirectly, true);
        ReprintBand(*band);
    }
    FCurX = FPageCurX + columnX;
    FLastBandOnPage = nullptr;
    if (FKeeping) {
        FAggregates.EndKeep();
        MoveKeptBlock(FCurX);
        if (FKeepFooter && FKeepBand != nullptr) FAggregates.RestoreValue(*FKeepBand);
        BreakAllKeep();
    }
}

// The band and each of its children carry Overflow only while this one ShowBand runs.
void TvlxEngine::ReprintBand(TvlxBand& band)
{
    std::vector<TvlxBand*> chain;
    for (TvlxBand* b = &band; b != nullptr; b = b->Child())
        chain.push_back(b);
    for (TvlxBand* b : chain)
        b->Overflow = true;
    // Overflow is cleared whatever the printing raises.
    struct ClearOverflow
    {
        std::vector<TvlxBand*>& Chain;
        ~ClearOverflow()
        {
            for (TvlxBand* b : Chain)
                b->Overflow = false;
        }
    } clear{chain};
    ShowBand(&band);
}

void TvlxEngine::UpdateEndlessDimensions(double width, double height)
{
    FPreviewPages.UpdatePageDimensions(*FPage, width, height);
}

// Pixels go back to mm and the margins are added again, giving this output page a custom paper of
// the size it reached.
void TvlxEngine::FreezeEndlessPage()
{
    // The output page just ended keeps its own paper: later pages of the same design page may
    // end at other heights.
    auto* page = dynamic_cast<TvlxReportPage*>(FPreviewPages.Page(FPreviewPages.CurPage()));
    // Without a report page in the preview, the page keeps its paper.
    if (page == nullptr) return;
    const double width = FPage->FEndlessWidth
                             ? FPageWidth / PixelsPerMm + FPage->LeftMargin() + FPage->RightMargin()
                             : FPage->PaperWidth();
    const double height = FPage->FEndlessHeight
                              ? FPageEndY / PixelsPerMm + FPage->TopMargin() + FPage->BottomMargin()
                              : FPage->PaperHeight();
    page->SetSizeAndDimensions(CustomPaperSize, width, height);
    FPreviewPages.ModifyPage(FPreviewPages.CurPage(), *page);
}

} // namespace vl
