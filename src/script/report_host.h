// What the expression engine asks of the report it evaluates for: fields, system and report
// variables, aggregates and the error list. The report object implements TsbReportHost; the
// evaluator (report_evaluator.h) never names report classes.
#pragma once

#include "base/string.h"
#include "base/variant.h"

#include <cstdint>

namespace vl {

enum class TsbSystemVariable
{
    Date,
    Time,
    Page,         // logical page number
    PagePhysical, // "Page#"
    TotalPages,
    TotalPagesPhysical, // "TotalPages#"
    Line,               // row of the current data band
    LinePhysical,       // "Line#": row counted through all data bands
    CopyName            // "CopyName#": the global variable "CopyName0"
};

// What the evaluator asks of the report. Every name comparison is without case.
class TsbReportHost
{
public:
    virtual ~TsbReportHost() = default;

    // The current value of Field in the dataset with this user name. False when there is no such
    // dataset; typeDefault receives the field type's default (0, '' or False) used for Null.
    virtual bool
    ReadField(StringView dataset, StringView field, Variant& value, Variant& typeDefault) = 0;
    virtual Variant SystemValue(TsbSystemVariable variable) = 0;
    // Host value callbacks (the generator assigns none): true with a value that is not Empty.
    virtual bool HostValue(StringView /*name*/, Variant& /*value*/) { return false; }
    virtual bool ReportVariable(StringView name, Variant& value) = 0;
    virtual bool GlobalVariable(StringView name, Variant& value) = 0;
    // Set(Name, Value): creates the report variable when it does not exist.
    virtual void SetReportVariable(StringView name, const Variant& value) = 0;
    // The aggregate lookup of the engine: name is SUM, AVG, MIN, MAX or COUNT.
    virtual Variant
    Aggregate(StringView name, StringView expression, const Variant& band, int64_t flags) = 0;
    // The report's error list.
    virtual void AddError(const String& text) = 0;
    // Name of the object whose expressions are evaluated now ("" for none).
    virtual String CurrentObjectName() = 0;
    virtual bool ConvertNulls() = 0;
    virtual bool IgnoreDevByZero() = 0;
    virtual bool CaseSensitiveExpressions() = 0;
};

} // namespace vl
