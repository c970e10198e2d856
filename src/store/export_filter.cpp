// The export filter base and the process-wide list of filters.
#include "store/export_filter.h"

#include "platform/component/class_builder.h"

#include <algorithm>

namespace vl {

// The default constructor puts the filter in the global collection and sets FRegistered, so the
// destructor knows to take it out again.
TvlxCustomExportFilter::TvlxCustomExportFilter()
    : FRegistered(true)
{
    TvlxExportFilterCollection::Global().Add(this);
}

// FRegistered keeps its false default here, so the filter never enters the collection and its
// destructor leaves the collection alone.
TvlxCustomExportFilter::TvlxCustomExportFilter(NoRegister) {}

TvlxCustomExportFilter::~TvlxCustomExportFilter()
{
    // Only a registered filter is removed, which keeps the collection from holding a pointer to a
    // destroyed filter.
    if (FRegistered) TvlxExportFilterCollection::Global().Remove(this);
}

const ClassInfo& TvlxCustomExportFilter::StaticClass()
{
    using F = TvlxCustomExportFilter;
    // Built once, on the first call. The second arguments of Prop match the field initialisers in
    // the header (ShowDialog true, ExportNotPrintable and OverwritePrompt false).
    static const ClassInfo info =
        DescribeClass<F, Component>(u"TvlxCustomExportFilter")
            .Prop<&F::ShowDialog, &F::SetShowDialog>(u"ShowDialog", true)
            .Prop<&F::FileName, &F::SetFileName>(u"FileName")
            .Prop<&F::ExportNotPrintable, &F::SetExportNotPrintable>(u"ExportNotPrintable", false)
            .Prop<&F::UseFileCache, &F::SetUseFileCache>(u"UseFileCache")
            .Prop<&F::DefaultPath, &F::SetDefaultPath>(u"DefaultPath")
            .Prop<&F::ShowProgress, &F::SetShowProgress>(u"ShowProgress")
            .Prop<&F::OverwritePrompt, &F::SetOverwritePrompt>(u"OverwritePrompt", false)
            .Prop<&F::CreationTime, &F::SetCreationTime>(u"CreationTime")
            .Prop<&F::DataOnly, &F::SetDataOnly>(u"DataOnly")
            .Prop<&F::OnBeginExport, &F::SetOnBeginExport>(u"OnBeginExport")
            .Build();
    return info;
}

TvlxExportFilterCollection& TvlxExportFilterCollection::Global()
{
    // Created on first use and shared by every filter in the process.
    static TvlxExportFilterCollection collection;
    return collection;
}

void TvlxExportFilterCollection::Remove(TvlxCustomExportFilter* filter)
{
    // Erase-remove drops every copy of the pointer; a pointer that is not listed leaves the list
    // unchanged.
    FFilters.erase(std::remove(FFilters.begin(), FFilters.end(), filter), FFilters.end());
}

} // namespace vl
