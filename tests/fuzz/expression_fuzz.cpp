// Expression text -> the report's one-line function wrapper -> compiled -> evaluated, with the
// engine's own function library and a small step budget.
#include "base/format_settings.h"
#include "fuzz/fuzz_support.h"
#include "script/expression_cache.h"
#include "script/functions.h"
#include "script/script.h"

#include <cstdint>
#include <string_view>

namespace {

// The function library keeps a reference to its settings: they must outlive every script.
const vl::FormatSettings& English()
{
    static const vl::FormatSettings settings = vl::FormatSettings::English();
    return settings;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const vl::String expr =
        vl::FromUtf8(std::string_view(reinterpret_cast<const char*>(data), size));
    vl::fuzz::RunExpectingCleanErrors([&] {
        vl::TsbScript scope;
        vl::RegisterSysFunctions(scope, English());
        scope.ResetStepBudget(100'000);
        vl::TvlxExpressionCache cache;
        vl::String error;
        if (vl::TsbProcVariable* function = cache.Find(expr, scope, error)) {
            scope.CallProc(*function, {});
            // The second lookup must find the compiled function, not compile again.
            if (cache.Find(expr, scope, error) != function) __builtin_trap();
        }
    });
    return 0;
}
