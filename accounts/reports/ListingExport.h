#pragma once
// A listing as a spreadsheet (.xlsx): one sheet named after the listing, the column names on
// the first row, one row per table row below; amounts and numbers as numbers, dates as dates.

#include "ListingTable.h"

namespace orbalt::accounts::reports {

// Writes a new workbook at path (replacing one there); throws report::ReportError when it
// cannot be written.
void exportListing(ListingTable const& table, QString const& path);

} // namespace orbalt::accounts::reports
