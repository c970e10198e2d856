// The base of fixtures that run the real pipeline on small request tables: the tables are built
// and registered with the data module as a request would do it, a report is loaded from template
// XML over them and prepared by the band engine into the prepared-page store.
#pragma once

#include "base/exception.h"
#include "base/stream.h"
#include "model/model_classes.h"
#include "model/report.h"
#include "platform/component/class_registry.h"
#include "request/report_module.h"
#include "request/request_binding.h"
#include "request/table_builder.h"
#include "store/preview_pages.h"
#include "support/report_fixtures.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace vl {

class ReportRunFixture : public ::testing::Test
{
protected:
    // Builds the tables of `datasets` (the request's "datasets" object) and registers each with
    // the data module; errors are raised (simReThrow), as the generator does.
    void UseTables(const char* datasets)
    {
        RegisterModelClasses(ClassRegistry::Global());
        auto document = JsonDocument::Parse(datasets);
        ASSERT_TRUE(document) << "bad test JSON";
        Tables = BuildTables(document->Root().GetObject(), 8000);
        RegisterTables(Generator, Tables);
        Report().EngineOptions().NewSilentMode = TvlxSilentMode::simReThrow;
    }

    TvlxReport& Report() { return Generator.vlxReport1(); }
    TvlxPreviewPages& Store() { return StoreOf(Report()); }

    // The dataset list entries naming every built table.
    std::vector<String> AllTables() const
    {
        std::vector<String> names;
        for (const BuiltTable& table : Tables)
            names.push_back(u"DataSet=\"" + table.Name + u"\" DataSetName=\"" + table.Name + u"\"");
        return names;
    }

    // Loads a report whose dataset list is `dataSets` and whose content is `pages` (page
    // elements); `reportAttrs` go on the report's element.
    void LoadReport(const std::string& pages,
                    const std::vector<String>& dataSets,
                    const std::string& reportAttrs = "")
    {
        const std::string xml =
            "<?xml version=\"1.0\" encoding=\"utf-8\" standalone=\"no\"?><TvlxReport " +
            reportAttrs + " PropData=\"" + ListBlock(u"Datasets", dataSets) + "\">" + pages +
            "</TvlxReport>";
        MemoryStream stream;
        stream.Write(xml);
        stream.SetPosition(0);
        Report().LoadFromStream(stream);
    }

    // Prepares the report; the error message, "" on success.
    std::string Prepare()
    {
        try {
            Report().PrepareReport();
        } catch (const Exception& e) {
            return e.what();
        }
        return {};
    }

    std::vector<BuiltTable> Tables;
    TReportGenerator Generator;
};

} // namespace vl
