// A report over small request tables, prepared by the real engine, with the printed text views
// of each output page listed at their absolute positions.
#pragma once

#include "base/exception.h"
#include "base/stream.h"
#include "model/memo_view.h"
#include "model/model_classes.h"
#include "model/report.h"
#include "platform/component/class_registry.h"
#include "request/report_module.h"
#include "request/request_binding.h"
#include "request/table_builder.h"
#include "store/preview_pages.h"
#include "support/report_run.h"

#include <cmath>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace vl {

class ReportRunTest : public ReportRunFixture
{
protected:
    // Loads a report holding `pages` (TvlxReportPage elements) over every table.
    void Load(const std::string& pages) { LoadReport(pages, AllTables()); }

    // The text views of output page `index` in storing order: "text@left,top", positions
    // rounded to whole pixels and absolute on the page.
    std::string PrintedTexts(int32_t index)
    {
        std::string out;
        TvlxComponent* page = Store().Page(index);
        for (const auto& band : page->Objects()) {
            for (const auto& object : band->Objects()) {
                auto* memo = dynamic_cast<TvlxMemoView*>(object.get());
                if (memo == nullptr) continue;
                if (!out.empty()) out += " ";
                std::string text = ToUtf8(memo->Text());
                while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
                    text.pop_back();
                out += text + "@" + std::to_string(std::lround(band->Left() + memo->Left())) + "," +
                       std::to_string(std::lround(band->Top() + memo->Top()));
            }
        }
        return out;
    }

    // The bands of output page `index`: "Name@top+height".
    std::string PrintedBands(int32_t index)
    {
        std::string out;
        for (const auto& band : Store().Page(index)->Objects()) {
            if (!out.empty()) out += " ";
            out += ToUtf8(band->Name()) + "@" + std::to_string(std::lround(band->Top())) + "+" +
                   std::to_string(std::lround(band->Height()));
        }
        return out;
    }
};

// A text view element.
inline std::string Memo(const std::string& name,
                        double left,
                        double top,
                        double width,
                        double height,
                        const std::string& text,
                        const std::string& attrs = "")
{
    auto number = [](double v) {
        std::string s = std::to_string(v);
        s.erase(s.find_last_not_of('0') + 1);
        if (s.back() == '.') s.pop_back();
        return s;
    };
    return "<TvlxMemoView Name=\"" + name + "\" Left=\"" + number(left) + "\" Top=\"" +
           number(top) + "\" Width=\"" + number(width) + "\" Height=\"" + number(height) +
           "\" Text=\"" + text + "\" " + attrs + "/>";
}

} // namespace vl
