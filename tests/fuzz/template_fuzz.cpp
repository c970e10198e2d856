// Template bytes -> XML item tree (whole and partial loading, written back) -> report objects.
#include "base/stream.h"
#include "fuzz/fuzz_support.h"
#include "model/model_classes.h"
#include "model/report.h"
#include "objects/object_classes.h"
#include "platform/component/class_registry.h"
#include "template/xml_document.h"

#include <cstdint>
#include <functional>
#include <string>

namespace {

// Reads every unloaded item back, as the prepared-page store does on demand.
void LoadAll(vl::TvlxXMLDocument& document, vl::TvlxXMLItem& item)
{
    document.LoadItem(item);
    for (int i = 0; i < item.Count(); ++i)
        LoadAll(document, item[i]);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    vl::RegisterModelClasses(vl::ClassRegistry::Global());
    vl::RegisterObjectClasses(vl::ClassRegistry::Global());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    vl::fuzz::RunExpectingCleanErrors([&] {
        vl::MemoryStream input(bytes);
        vl::TvlxXMLDocument document;
        document.LoadFromStream(input, /*allowPartialLoading=*/true);
        LoadAll(document, document.Root());
        vl::MemoryStream written;
        document.SaveToStream(written);
    });
    vl::fuzz::RunExpectingCleanErrors([&] {
        vl::MemoryStream input(bytes);
        vl::TvlxReport report;
        report.LoadFromStream(input);
    });
    return 0;
}
