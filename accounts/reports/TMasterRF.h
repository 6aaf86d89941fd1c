#pragma once
// The printed master data lists: companies (TCompRF) and cost centres (TCostRF) on A4
// portrait, the chart of accounts with each account's movement (TAccRF) on A4 landscape.

#include "ListingLayout.h"
#include "MasterLists.h"

namespace orbalt::accounts::reports {

// Column titles on the first page only.
class TCompRF : public RowsReport<CompanyRow> {
public:
    TCompRF(std::vector<CompanyRow> const& rows, LayoutOptions const& options);
};

// Column titles on every page.
class TCostRF : public RowsReport<CostCentreRow> {
public:
    TCostRF(std::vector<CostCentreRow> const& rows, LayoutOptions const& options);
};

// Master rows on silver; rows the hidden-master rule leaves out do not print. Column titles on
// the first page only.
class TAccRF : public RowsReport<ChartListRow> {
public:
    TAccRF(std::vector<ChartListRow> const& rows, LayoutOptions const& options);
};

} // namespace orbalt::accounts::reports
