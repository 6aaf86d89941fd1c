#pragma once
// The stock listings as plain tables for CSV and workbooks: the data model's field names as
// column names (Tot, Def, DefAmt, SCost, TotalQty for the computed values), and a row with
// "TOTAL" in its first column (in Serial for the page-grouped reports) where the printed
// report shows a total. Page-grouped reports repeat the group's fields on each of its rows.

#include "StockReportLayouts.h"

#include "report/RowTable.h"

namespace orbalt::stock::reports {

// The report's rows; the table's title is the English title.
report::RowTable listingTable(db::Database& year, StockListing which, ListingChoices const& choices);

} // namespace orbalt::stock::reports
