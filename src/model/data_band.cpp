// Data bands: their properties, virtual records and page columns.
#include "model/data_band.h"

#include "model/band_props_internal.h"
#include "model/dataset_adapter.h"

namespace vl {

using namespace band_props;

const ClassInfo& TvlxDataBand::StaticClass()
{
    // The class description is built once, on first use. The shared band properties published
    // through band_props flags are interleaved with the band's own properties, which keeps the
    // whole published list in alphabetical order.
    static const ClassInfo info = [] {
        auto b = DescribeClass<TvlxDataBand, TvlxBand>(u"TvlxDataBand");
        Publish(b, bpAllowSplit | bpChild);
        b.Prop<&TvlxDataBand::FColumnGap>(u"ColumnGap")
            .Prop<&TvlxDataBand::FColumns>(u"Columns", 0)
            .Prop<&TvlxDataBand::FColumnWidth>(u"ColumnWidth")
            .Prop<&TvlxDataBand::DataSet, &TvlxDataBand::SetDataSet>(u"DataSet")
            .Prop<&TvlxDataBand::DataSetName, &TvlxDataBand::SetDataSetName>(u"DataSetName")
            .Prop<&TvlxDataBand::FFooterAfterEach>(u"FooterAfterEach", false);
        Publish(b, bpKeepChild);
        b.Prop<&TvlxDataBand::FKeepFooter>(u"KeepFooter", false)
            .Prop<&TvlxDataBand::FKeepHeader>(u"KeepHeader", false)
            .Prop<&TvlxDataBand::FKeepTogether>(u"KeepTogether", false);
        Publish(b, bpOutlineText | bpPrintChildIfInvisible);
        b.Prop<&TvlxDataBand::FPrintIfDetailEmpty>(u"PrintIfDetailEmpty", false)
            .Prop<&TvlxDataBand::RowCount, &TvlxDataBand::SetRowCount>(u"RowCount", 0);
        Publish(b, bpStartNewPage | bpStretched);
        b.Prop<&TvlxDataBand::FOnMasterDetail>(u"OnMasterDetail");
        return b.Build();
    }();
    return info;
}

TvlxDataBand::TvlxDataBand() = default;
TvlxDataBand::~TvlxDataBand() = default;

// Data kinds are counted from MasterData, which gives 1, and they must follow it consecutively in
// BandKind. For example, the kind two places after MasterData gives 3. Kinds that are not data
// bands give 0.
int TvlxDataBand::DataLevel() const
{
    const BandKind kind = Kind();
    if (!IsDataBandKind(kind)) return 0;
    return static_cast<int>(kind) - static_cast<int>(BandKind::MasterData) + 1;
}

TvlxDataSet* TvlxDataBand::DataSet() const
{
    return FDataSet.Get();
}

void TvlxDataBand::SetDataSet(TvlxDataSet* value)
{
    FDataSet.Set(value);
}

String TvlxDataBand::DataSetName() const
{
    // The linked dataset's current user name wins. If the link has emptied because its target went
    // away, the stored name is returned instead.
    return FDataSet ? FDataSet->UserName() : FDataSetName;
}

void TvlxDataBand::SetDataSetName(const String& value)
{
    // The name is kept even when the lookup finds nothing; in that case the link is set to
    // nullptr.
    FDataSetName = value;
    FDataSet.Set(FindDataSet(*this, value));
}

void TvlxDataBand::SetRowCount(int32_t value)
{
    FRowCount = value;
    // Before the virtual dataset exists there is nothing to update; VirtualDataSet reads FRowCount
    // when it creates one.
    if (FVirtualDataSet) FVirtualDataSet->SetRangeEndCount(value);
}

// Created on first call and owned by the band; it ends its range after RowCount records.
TvlxDataSet* TvlxDataBand::VirtualDataSet()
{
    if (!FVirtualDataSet) {
        FVirtualDataSet = std::make_unique<TvlxUserDataSet>();
        FVirtualDataSet->SetRangeEnd(TvlxRangeEnd::reCount);
        FVirtualDataSet->SetRangeEndCount(FRowCount);
    }
    return FVirtualDataSet.get();
}

void TvlxDataBand::SetCurColumn(int32_t value)
{
    // Any value past the last column wraps to 1, and the first column resets FMaxY. With FColumns
    // 0, every positive value becomes 1. For column 3 with ColumnWidth 200 and ColumnGap 10, Left
    // becomes 2 × 210 = 420.
    if (value > FColumns) value = 1;
    if (value == 1) FMaxY = 0;
    FCurColumn = value;
    SetLeft((FCurColumn - 1) * (FColumnWidth + FColumnGap));
}

// These data band classes add no properties; each one differs only by its registered class name.
const ClassInfo& TvlxMasterData::StaticClass()
{
    static const ClassInfo info =
        DescribeClass<TvlxMasterData, TvlxDataBand>(u"TvlxMasterData").Build();
    return info;
}

const ClassInfo& TvlxDetailData::StaticClass()
{
    static const ClassInfo info =
        DescribeClass<TvlxDetailData, TvlxDataBand>(u"TvlxDetailData").Build();
    return info;
}

const ClassInfo& TvlxSubdetailData::StaticClass()
{
    static const ClassInfo info =
        DescribeClass<TvlxSubdetailData, TvlxDataBand>(u"TvlxSubdetailData").Build();
    return info;
}

const ClassInfo& TvlxDataBand4::StaticClass()
{
    static const ClassInfo info =
        DescribeClass<TvlxDataBand4, TvlxDataBand>(u"TvlxDataBand4").Build();
    return info;
}

const ClassInfo& TvlxDataBand5::StaticClass()
{
    static const ClassInfo info =
        DescribeClass<TvlxDataBand5, TvlxDataBand>(u"TvlxDataBand5").Build();
    return info;
}

const ClassInfo& TvlxDataBand6::StaticClass()
{
    static const ClassInfo info =
        DescribeClass<TvlxDataBand6, TvlxDataBand>(u"TvlxDataBand6").Build();
    return info;
}

} // namespace vl
