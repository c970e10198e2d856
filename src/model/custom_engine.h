// The band engine as the report and its scripts see it: the seam between report preparation and
// the engine run, which keeps the model below the engine and the prepared-page store.
//
// The report owns one engine, handed to it by whoever builds the report (TvlxReport::SetEngine;
// the request pipeline gives it the band engine) and calls Run once per preparation, after its
// script has compiled and run. The engine owns the prepared-page store, so the page numbers,
// the pictures, anchors and the clearing of the last prepared report are asked of it as well.
// A report without an engine fails its run with a clear error instead of producing nothing.
//
// The engine is a Persistent so that report scripts can hold it as "Engine" like any other
// report object (script objects are Persistents, see script/reflected_class.h).
#pragma once

#include "base/string.h"
#include "base/variant.h"
#include "platform/component/class_info.h"

#include <cstdint>

namespace vl {

class TvlxBand;
class TvlxComponent;
class TvlxCustomOutline;
class TvlxCustomPreviewPages;

// The failure of a report asked to run or to show its pages without an engine.
inline constexpr StringView NoEngineMessage = u"The report has no band engine";

class TvlxCustomEngine : public Persistent
{
public:
    ~TvlxCustomEngine() override = default;

    static const ClassInfo& StaticClass();
    const ClassInfo& ClassType() const override { return StaticClass(); }

    // Runs the report's pages into the prepared-page store; False when the run did not happen
    // (band tree errors, cancelled dialogs). Errors of the run go to the report's error list or
    // are raised as Exceptions.
    virtual bool Run() = 0;
    // True only while Run works.
    virtual bool Running() const = 0;

    // Empties the prepared-page store (the last prepared report).
    virtual void ClearPreparedPages() = 0;
    // Forgets the objects told about every printed data record (cross-tabs register there).
    virtual void ClearNotifyList() = 0;

    // What the system variables show (see TsbSystemVariable).
    virtual double StartDate() const = 0;          // days since 30 December 1899, date part
    virtual double StartTime() const = 0;          // fraction of a day
    virtual int32_t LogicalPage() const = 0;       // "Page"
    virtual int32_t PhysicalPage() const = 0;      // "Page#": current prepared page + 1
    virtual int32_t LogicalTotalPages() const = 0; // "TotalPages"
    virtual int32_t TotalPages() const = 0; // "TotalPages#": first-pass page count of a double pass
    virtual int32_t CurLine() const = 0;    // "Line"
    virtual int32_t CurLineThrough() const = 0; // "Line#"

    // The value of aggregate `name` (SUM, AVG, MIN, MAX, COUNT) over `expression` for `band`.
    virtual Variant GetAggregateValue(StringView name,
                                      StringView expression,
                                      const Variant& band,
                                      int64_t flags) = 0;

    // The objects a report script sees as "Engine" and "Outline".
    virtual const Persistent* ScriptObject() const { return this; }
    virtual TvlxCustomOutline& Outline() const = 0;

    // The prepared-page store the engine fills; owned by the engine.
    virtual TvlxCustomPreviewPages& PreviewPages() const = 0;
    // Puts the picture of `picture` into the store once; its index there.
    virtual int32_t StorePicture(TvlxComponent& picture) = 0;

    // ---- What report scripts call while the engine runs (the script classes check Running)
    // Prints `band` (and its child chain) at the current position; nothing for nullptr.
    virtual void ShowBand(TvlxBand* band) = 0;
    virtual void NewPage() = 0;
    virtual void NewColumn() = 0;
    // Ends the run at the next check.
    virtual void StopReport() = 0;
    // Space left below the current position for bands, pixels.
    virtual double FreeSpace() const = 0;
    // The current position from the top of the printable area, pixels.
    virtual double CurY() const = 0;
    // An anchor named `text` at the current position, and the output page (from 1) of the first
    // anchor named `text`.
    virtual void AddAnchor(const String& text) = 0;
    virtual int32_t GetAnchorPage(const String& text) = 0;
};

} // namespace vl
