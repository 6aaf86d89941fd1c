#pragma once
// The listings as plain tables, for CSV and spreadsheet output: named columns and rows of
// typed cells (text, whole number, Money, QDate, bool; null for blank). The described listings
// give one row per voucher line, the voucher's fields repeated on each.

#include "MasterLists.h"
#include "VoucherListings.h"

#include "report/RowTable.h"

#include <QTextStream>

namespace orbalt::accounts::reports {

using ListingTable = report::RowTable;

ListingTable companiesTable(std::vector<CompanyRow> const& rows);
ListingTable costCentresTable(std::vector<CostCentreRow> const& rows);
// The printed rows only, as the report shows them.
ListingTable chartTable(std::vector<ChartListRow> const& rows);
ListingTable glDescribedTable(std::vector<GlVoucher> const& vouchers);
ListingTable glTotalsTable(GlTotalListing const& listing);
// A voucher without lines gives one row with the line columns blank.
ListingTable recDescribedTable(std::vector<RecVoucher> const& vouchers);
ListingTable recTotalsTable(RecTotalListing const& listing);

// Header line, then the rows: amounts with three decimals and a dot, dates YYYY-MM-DD, yes/no
// as True/False.
void writeListingCsv(ListingTable const& table, QTextStream& out);

} // namespace orbalt::accounts::reports
