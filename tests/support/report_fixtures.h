// Helpers for tests that drive a report: a report with the band engine attached as the request
// pipeline builds it, an engine whose run is a test's function, and the property data block of
// the report's attribute-text lists.
#pragma once

#include "engine/engine.h"
#include "model/custom_engine.h"
#include "model/prop_data.h"
#include "model/report.h"
#include "store/preview_pages.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace vl {

// The band engine's prepared-page store of `report`.
inline TvlxPreviewPages& StoreOf(TvlxReport& report)
{
    return dynamic_cast<TvlxPreviewPages&>(report.PreviewPages());
}

// A report with the band engine (and so a prepared-page store), as the pipeline makes it.
class EngineReport : public TvlxReport
{
public:
    EngineReport() { SetEngine(std::make_unique<TvlxEngine>(*this)); }
};

// An engine whose run is `OnRun`; it counts its runs and fixes what the system variables show.
class FakeEngine : public TvlxCustomEngine
{
public:
    std::function<bool()> OnRun = [] { return true; };
    int Runs = 0;

    bool Run() override
    {
        ++Runs;
        FRunning = true;
        struct Stop
        {
            bool& R;
            ~Stop() { R = false; }
        } stop{FRunning};
        return OnRun();
    }
    bool Running() const override { return FRunning; }
    void ClearPreparedPages() override {}
    void ClearNotifyList() override {}
    double StartDate() const override { return 45000; }
    double StartTime() const override { return 0.5; }
    int32_t LogicalPage() const override { return 3; }
    int32_t PhysicalPage() const override { return 4; }
    int32_t LogicalTotalPages() const override { return 5; }
    int32_t TotalPages() const override { return 6; }
    int32_t CurLine() const override { return 7; }
    int32_t CurLineThrough() const override { return 8; }
    Variant GetAggregateValue(StringView, StringView, const Variant&, int64_t) override
    {
        return Variant(int32_t(42));
    }
    TvlxCustomOutline& Outline() const override { return FStore->Outline(); }
    TvlxPreviewPages& PreviewPages() const override { return *FStore; }
    int32_t StorePicture(TvlxComponent& picture) override { return FStore->AddPicture(picture); }
    void ShowBand(TvlxBand*) override {}
    void NewPage() override {}
    void NewColumn() override {}
    void StopReport() override {}
    double FreeSpace() const override { return 0; }
    double CurY() const override { return 0; }
    void AddAnchor(const String& text) override { FStore->AddAnchor(text); }
    int32_t GetAnchorPage(const String& text) override { return FStore->GetAnchorPage(text); }

private:
    bool FRunning = false;
    std::unique_ptr<TvlxPreviewPages> FStore = std::make_unique<TvlxPreviewPages>();
};

// The hexadecimal property data block of one of the report's lists ("Datasets", "Variables"):
// a list of items, each a list holding one attribute text.
inline std::string ListBlock(StringView name, const std::vector<String>& items)
{
    PropDataWriter writer;
    writer.WriteName(name);
    writer.WriteListBegin();
    for (const String& item : items) {
        writer.WriteListBegin();
        writer.WriteWideString(item);
        writer.WriteListEnd();
    }
    writer.WriteListEnd();
    return ToUtf8(BytesToHex(writer.Bytes()));
}

} // namespace vl
