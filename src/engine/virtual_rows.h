// The bound on the records of a data band's built-in dataset (RowCount without a dataset).
#pragma once

namespace vl {

class TvlxDataBand;

// Throws ELimitExceeded when `band` iterates its built-in dataset and its RowCount, or the record
// it is about to print (FLineN), passes limits::DataBandMaxVirtualRows. A band over a real dataset
// passes: its records are bounded by the request. Called before each record, so a RowCount that
// a script raises while the band runs is caught as well.
void CheckVirtualRows(const TvlxDataBand& band);

} // namespace vl
