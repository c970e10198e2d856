// The report's dataset list and the dataset side of name resolution.
#include "base/format.h"
#include "model/dataset_adapter.h"
#include "model/report.h"
#include "model/resources.h"
#include "platform/component/class_builder.h"

namespace vl {

// ---- Dataset list

const ClassInfo& TvlxReportDataSet::StaticClass()
{
    using T = TvlxReportDataSet;
    // Registers both properties over one shared reference: DataSet and DataSetName each overwrite
    // FDataSet, so when a template sets both, whichever the serializer applies last decides which
    // dataset the entry holds.
    static const ClassInfo info = DescribeClass<T, Persistent>(u"TvlxReportDataSet")
                                      .Prop<&T::DataSet, &T::SetDataSet>(u"DataSet")
                                      .Prop<&T::DataSetName, &T::SetDataSetName>(u"DataSetName")
                                      .Build();
    return info;
}

TvlxDataSet* TvlxReportDataSet::DataSet() const
{
    return FDataSet.Get();
}

void TvlxReportDataSet::SetDataSet(TvlxDataSet* value)
{
    FDataSet.Set(value);
}

void TvlxReportDataSet::SetDataSetName(const String& name)
{
    FDataSetName = name;
    // The name is stored even when nothing matches it, and the current reference is passed to
    // FindDataSetByUserName as the previous value; CheckDatasets later reports entries whose
    // dataset stayed null, using this stored name.
    FDataSet.Set(FindDataSetByUserName(name, FReport, FDataSet.Get()));
}

TvlxReportDataSet& TvlxReportDataSets::Add()
{
    // Each entry keeps the owning report's address, so the report must outlive the list. Because
    // FItems holds unique_ptr, the returned reference stays valid when the vector grows, until the
    // list is cleared.
    FItems.push_back(std::make_unique<TvlxReportDataSet>(&FReport));
    return *FItems.back();
}

TvlxReportDataSet* TvlxReportDataSets::Find(StringView userName) const
{
    // Linear scan, case-insensitive through SameText. Entries whose dataset is unresolved are
    // skipped, and when two entries share a user name the first one in list order wins.
    for (const auto& item : FItems) {
        const TvlxDataSet* d = item->DataSet();
        if (d != nullptr && SameText(d->UserName(), userName)) return item.get();
    }
    return nullptr;
}

// ---- Report

TvlxDataSet* TvlxReport::DataSet() const
{
    return FDataSet.Get();
}

void TvlxReport::SetDataSet(TvlxDataSet* value)
{
    FDataSet.Set(value);
}

void TvlxReport::SetDataSetName(const String& name)
{
    FDataSetName = name;
    FDataSet.Set(FindDataSet(FDataSet.Get(), name));
}

TvlxDataSet* TvlxReport::FindDataSet(TvlxDataSet* previous, StringView name) const
{
    // With UseGlobalDataSetList the report's own list is never consulted. Otherwise an empty name
    // clears the reference, and a name missing from the list returns previous unchanged. For
    // example, "Orders" not in the list keeps the dataset already set.
    if (FEngineOptions.UseGlobalDataSetList) return FindDataSetByUserName(name, this, previous);
    if (name.empty()) return nullptr;
    const TvlxReportDataSet* item = FDataSets.Find(name);
    return item != nullptr ? item->DataSet() : previous;
}

void TvlxReport::CheckDatasets()
{
    // Every resolved entry is bound to this report. An unresolved entry adds one clDSNotExist
    // message holding its stored name, so all bad entries are collected rather than stopping at
    // the first.
    for (size_t i = 0; i < FDataSets.Count(); ++i) {
        const TvlxReportDataSet& item = FDataSets.Item(i);
        if (TvlxDataSet* d = item.DataSet())
            d->SetReportRef(this); // its field errors go to this report's list
        else
            FErrors.Add(Format(ResourceText(u"clDSNotExist"), {item.DataSetName()}));
    }
}

TvlxDataSet* TvlxReport::GetDataset(StringView alias) const
{
    // Unlike FindDataSet, this always searches the report's own list, whatever
    // UseGlobalDataSetList says, and gives null on a miss.
    const TvlxReportDataSet* item = FDataSets.Find(alias);
    return item != nullptr ? item->DataSet() : nullptr;
}

void TvlxReport::GetDatasetAndField(StringView complexName,
                                    TvlxDataSet*& dataset,
                                    String& field) const
{
    dataset = nullptr;
    field.clear();
    // Splits at the first ." pair. For Orders."Total", at is 6, the alias is "Orders" and rest is
    // Total" with its last character dropped, giving Total. Input without the pair leaves dataset
    // null and field empty.
    const size_t at = complexName.find(u".\"");
    if (at == StringView::npos) return;
    dataset = GetDataset(complexName.substr(0, at));
    StringView rest = complexName.substr(at + 2);
    if (!rest.empty()) rest.remove_suffix(1);
    field = String(rest);
}

String TvlxReport::GetAlias(const TvlxDataSet* dataset) const
{
    // A null dataset gives an empty text. A dataset not in this report's list gets the clDSNotIncl
    // resource text instead of its name.
    if (dataset == nullptr) return {};
    for (size_t i = 0; i < FDataSets.Count(); ++i)
        if (FDataSets.Item(i).DataSet() == dataset) return dataset->UserName();
    return ResourceText(u"clDSNotIncl");
}

std::vector<TvlxDataSet*> TvlxReport::GetDataSetList(bool onlyDB) const
{
    std::vector<TvlxDataSet*> list;
    for (size_t i = 0; i < FDataSets.Count(); ++i) {
        TvlxDataSet* d = FDataSets.Item(i).DataSet();
        if (d == nullptr) continue;
        // With onlyDB, TvlxUserDataSet instances are dropped. Unresolved entries are always
        // skipped, and the list keeps list order.
        if (onlyDB && dynamic_cast<TvlxUserDataSet*>(d) != nullptr) continue;
        list.push_back(d);
    }
    return list;
}

std::vector<TvlxDataSet*> TvlxReport::GetActiveDataSetList() const
{
    // The global list is returned as is, without the Enabled filter applied to the report's own
    // list below.
    if (FEngineOptions.UseGlobalDataSetList) return GlobalDataSets();
    std::vector<TvlxDataSet*> list;
    for (TvlxDataSet* d : GetDataSetList())
        if (d->Enabled()) list.push_back(d);
    return list;
}

bool TvlxReport::ReadField(StringView dataset,
                           StringView field,
                           Variant& value,
                           Variant& typeDefault)
{
    // False only for an unknown alias. The report is bound lazily to a dataset that has none yet.
    // The category starts as Numeric before the call, and typeDefault becomes an empty string,
    // false or 0 to match the category.
    TvlxDataSet* d = GetDataset(dataset);
    if (d == nullptr) return false;
    if (d->ReportRef() == nullptr) d->SetReportRef(this);
    TvlxFieldCategory category = TvlxFieldCategory::Numeric;
    value = d->FieldValueAndCategory(field, category);
    switch (category) {
    case TvlxFieldCategory::Text:
        typeDefault = Variant(String());
        break;
    case TvlxFieldCategory::Boolean:
        typeDefault = Variant(false);
        break;
    case TvlxFieldCategory::Numeric:
        typeDefault = Variant(int32_t(0));
        break;
    }
    return true;
}

} // namespace vl
