#pragma once
// The printed trial balance: A4 landscape, one line per account, Master lines on silver,
// Branch lines hidden by the print-branches rule, the totals of the Branch accounts.

#include "ReportLayout.h"
#include "TrialBalance.h"

namespace orbalt::accounts::reports {

class TBalRF1 : public report::BandedReport {
public:
    // The trial balance must outlive the report.
    TBalRF1(TrialBalance const& tb, LayoutOptions const& options);

protected:
    void beforeRender() override { m_at = -1; }
    bool nextRecord() override { return ++m_at < int(m_tb.rows.size()); }

private:
    TrialBalance const& m_tb;
    int m_at = -1;
};

} // namespace orbalt::accounts::reports
