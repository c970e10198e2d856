// The report side of the expression engine: `Calc` (whole-text name shortcut, then the cache of
// compiled expressions), name resolution for fields, system variables, report and global
// variables, the script-visible Get and Set, and the report-level macro functions.
//
// The report object implements TsbReportHost and owns one TsbReportEvaluator; the evaluator never
// names report classes, so it builds before them and tests drive it with a small fake host.
//
// Order of a name's resolution (ResolveName): a field reference `Dataset."Field"` through the
// host's datasets (Null replaced by the field type's default while ConvertNulls is on), the
// system variables, the host's value callback, report variables (a String without CR LF is an
// expression and goes through Calc), global variables, then a script item that is not a
// procedure or function.
#pragma once

#include "base/string.h"
#include "base/variant.h"
#include "script/expression_cache.h"
#include "script/report_host.h"
#include "script/script.h"

#include <cstdint>

namespace vl {

class TsbReportEvaluator
{
public:
    TsbReportEvaluator(TsbReportHost& host, TsbScript& reportScript);
    TsbReportEvaluator(const TsbReportEvaluator&) = delete;
    TsbReportEvaluator& operator=(const TsbReportEvaluator&) = delete;

    // Before a run: empties the cache, removes what an earlier run added to the report script,
    // and adds Value, Self (of selfClass), Get, Set and the macro functions IIF, SUM, AVG, MIN,
    // MAX, COUNT, marked as this evaluator's items. The report then adds its objects and compiles
    // its ScriptText (its own owner mark).
    void PrepareScript(StringView language, StringView selfClass = u"TvlxView");

    // Evaluates an expression text. Errors become report errors (see the file comment); with
    // fromScript (Report.Calc inside a script) they are raised without entering the list.
    // Throws Exception with the error text; returns Null when a division by zero is ignored.
    Variant Calc(StringView expr, TsbScript* script = nullptr, bool fromScript = false);

    // Resolves a name by the rules above; false when nothing matches.
    bool ResolveName(StringView name, Variant& value);

    // The script's Get: unresolved names add "Unknown variable or datafield: Name" to the error
    // list and give Null.
    Variant Get(StringView name);

    void SetSelf(const void* object);
    void SetValue(const Variant& value);

    TsbScript& ReportScript() { return FScript; }
    TvlxExpressionCache& Cache() { return FCache; }
    TsbReportHost& Host() { return FHost; }

private:
    TsbReportHost& FHost;
    TsbScript& FScript;
    TvlxExpressionCache FCache;
    TsbCustomVariable* FValueItem = nullptr;
    TsbCustomVariable* FSelfItem = nullptr;
    size_t FCalcDepth = 0;
};

} // namespace vl
