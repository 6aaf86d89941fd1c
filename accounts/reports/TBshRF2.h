#pragma once
// The printed balance sheet: A4 portrait, the accounts in group and position order with their
// ending balance, a subtotal line after each group, the grand totals and the retained earnings.

#include "BalanceSheet.h"
#include "ReportLayout.h"

namespace orbalt::accounts::reports {

class TBshRF2 : public report::BandedReport {
public:
    // The balance sheet must outlive the report.
    TBshRF2(BalanceSheet const& bs, LayoutOptions const& options);

protected:
    void beforeRender() override { m_at = -1; m_group = 0; }
    bool nextRecord() override { return ++m_at < int(m_bs.rows.size()); }
    // The group's subtotal line follows its last row.
    bool nextSubRecord(bool first) override;

private:
    BalanceSheet const& m_bs;
    int m_at = -1;
    size_t m_group = 0;
};

} // namespace orbalt::accounts::reports
