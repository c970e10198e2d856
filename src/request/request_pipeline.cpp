// The order of the request's steps; each step relies on the ones before it.
#include "request/request_pipeline.h"

#include "base/exception.h"
#include "base/format.h"
#include "request/report_binding.h"
#include "request/report_module.h"
#include "request/request_binding.h"
#include "request/request_reader.h"
#include "request/table_builder.h"

namespace vl {

void RunRequestPipeline(Stream& input, int32_t stringFieldSize, Stream& document)
{
    // The tables are the pipeline's; the data module's adapters and links only read them.
    std::vector<BuiltTable> tables;
    TReportGenerator module;
    auto json = ReadRequest(input);
    const JsonObject request = json->Root().GetObject();

    if (const auto datasets = OptionalObjectMember(request, "datasets")) {
        tables = BuildTables(*datasets, stringFieldSize);
        RegisterTables(module, tables);
    }
    if (const auto links = OptionalObjectMember(request, "links")) ApplyLinks(module, *links);
    LoadTemplate(module.vlxReport1(), request);
    ApplyVariables(module.vlxReport1(), request);
    // The template and the variables are applied: the parsed request is no longer needed, and
    // freeing it leaves the engine its memory.
    json.reset();
    module.Export2PDF(document);
}

} // namespace vl
