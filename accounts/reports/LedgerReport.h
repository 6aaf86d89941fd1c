#pragma once
// What the printed general ledger and the statement of account share: one account per page,
// its header with the opening balance, a line per journal line with the running balance, and
// a footer on the account's last page with its totals.

#include "GeneralLedger.h"
#include "ReportLayout.h"

#include <memory>

namespace orbalt::accounts::reports {

// The opening balance as the account header prints it: "#########.000", and "0.000" where
// that picture prints nothing of a zero.
QString openingText(Money opening);

class LedgerReport : public report::BandedReport {
public:
    using Band = report::Band;

protected:
    // Column captions that differ between the two reports.
    struct Texts {
        Caption voucherNo;
    };
    LedgerReport(db::Database& db, LedgerQuery query, LayoutOptions const& options, report::Orientation orientation,
                 Texts const& texts);

    void beforeRender() override;
    bool nextRecord() override { return m_ledger->next(); }
    QVariant groupKey(int) const override { return m_ledger->account().accNo; }

    GeneralLedger const& ledger() const { return *m_ledger; }
    Language language() const { return m_language; }
    // Horizontal positions are laid out for a portrait page and stretched to the band.
    double scaleX() const { return bandWidth() / 190.0; }
    Band& accountHeader() { return groups[0].header; }
    Band& accountFooter() { return groups[0].footer; }
    // Adds the column captions to the account header at y.
    void addColumnTitles(double y);

private:
    db::Database& m_db;
    LedgerQuery m_query;
    Language m_language;
    Texts m_texts;
    std::unique_ptr<GeneralLedger> m_ledger;
    LedgerTotals m_shownTotals;             // of the account the footer closes
};

} // namespace orbalt::accounts::reports
