// Request bytes -> JSON object -> typed tables, with every variable read as text and quoted.
#include "base/stream.h"
#include "fuzz/fuzz_support.h"
#include "request/request_reader.h"
#include "request/table_builder.h"

#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    vl::fuzz::RunExpectingCleanErrors([&] {
        vl::MemoryStream input(std::string(reinterpret_cast<const char*>(data), size));
        const auto document = vl::ReadRequest(input);
        const vl::JsonObject request = document->Root().GetObject();
        if (const auto datasets = vl::OptionalObjectMember(request, "datasets")) {
            // A small budget: inflating is fuzzed on its own, and big outputs only slow this.
            vl::InflateBudget budget{size_t(1) << 20, size_t(1) << 20};
            vl::BuildTables(*datasets, 100, budget);
        }
        if (const auto variables = vl::OptionalObjectMember(request, "variables"))
            for (const vl::JsonMember& member : variables->Members())
                vl::QuoteAsExpression(vl::JsonValueAsText(member.Value));
        vl::TemplateText(request);
    });
    return 0;
}
