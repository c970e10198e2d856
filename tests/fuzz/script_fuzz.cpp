// Script program text -> compiled -> run with the engine's function library under a small step
// budget, so a program that loops for ever ends with the budget's error.
#include "base/format_settings.h"
#include "fuzz/fuzz_support.h"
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
    const vl::String source =
        vl::FromUtf8(std::string_view(reinterpret_cast<const char*>(data), size));
    vl::fuzz::RunExpectingCleanErrors([&] {
        vl::TsbScript script;
        vl::RegisterSysFunctions(script, English());
        script.SetLines(source);
        if (!script.Compile()) return;
        script.ResetStepBudget(100'000);
        script.Execute();
    });
    return 0;
}
