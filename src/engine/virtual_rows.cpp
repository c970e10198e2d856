// Data bands that repeat without a dataset stop at a named bound.
#include "engine/virtual_rows.h"

#include "base/exception.h"
#include "base/format.h"
#include "base/limits.h"
#include "model/band_kinds.h"
#include "model/data_band.h"

#include <algorithm>

namespace vl {

void CheckVirtualRows(const TvlxDataBand& band)
{
    if (band.DataSet() != nullptr) return;
    if (std::max(band.RowCount(), band.FLineN) <= limits::DataBandMaxVirtualRows) return;
    throw ELimitExceeded(
        Format(u"Data band %s would print more than %d rows without a dataset (RowCount)",
               {band.Name(), int64_t(limits::DataBandMaxVirtualRows)}));
}

} // namespace vl
