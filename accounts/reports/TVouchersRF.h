#pragma once
// The printed credit invoice: one invoice per page run, its header (customer, L.P.O., terms,
// amount in words), its lines with amounts and unit prices in whole and decimal columns, the
// invoice total, and at the foot of each page the sum of the amounts printed on that page.

#include "CreditInvoices.h"
#include "ReportLayout.h"

namespace orbalt::accounts::reports {

struct CreditInvoiceLayout {
    bool noDate = false;          // "No Date": the invoice date is not printed
    LayoutOptions options;        // the printout's language stays English; names follow the query
};

class TVouchersRF : public report::BandedReport {
public:
    TVouchersRF(std::vector<CreditInvoice> invoices, CreditInvoiceLayout const& layout);

protected:
    bool nextRecord() override;
    QVariant groupKey(int level) const override;

private:
    CreditInvoice const& invoice() const { return m_invoices[m_inv]; }
    CreditInvoiceLine const& line() const { return invoice().lines[m_line]; }

    std::vector<CreditInvoice> m_invoices;
    int m_inv = 0;
    int m_line = -1;
    int m_printedInv = 0;   // invoice of the last line printed
    Money m_pageSum;
};

} // namespace orbalt::accounts::reports
