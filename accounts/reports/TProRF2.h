#pragma once
// The printed profit and loss or trading account: A4 landscape, the balances of every account
// of the statement (Masters on silver), the totals of the Branch accounts, the result and the
// period's credit-minus-debit movement.

#include "ProfitLoss.h"
#include "ReportLayout.h"

namespace orbalt::accounts::reports {

class TProRF2 : public report::BandedReport {
public:
    // The figures must outlive the report; `result` is what the result line prints
    // (PeriodResults::record).
    TProRF2(ProfitLoss const& pl, Money result, LayoutOptions const& options);

protected:
    void beforeRender() override { m_at = -1; }
    bool nextRecord() override { return ++m_at < int(m_pl.figures.rows.size()); }

private:
    ProfitLoss const& m_pl;
    int m_at = -1;
};

} // namespace orbalt::accounts::reports
