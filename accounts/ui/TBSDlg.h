#pragma once
// The balance-sheet dialog: the To date (the From date comes, hidden, from the last profit and
// loss run), the cost range, "End of Year Balance Sheet", the period's result, and the
// spreadsheet fields.

#include "ProfitLoss.h"
#include "SheetReportDlg.h"

class QCheckBox;
class QLabel;

namespace orbalt::accounts {

class TBSDlg : public SheetReportDlg {
    Q_OBJECT
public:
    TBSDlg(reports::PeriodResults const& results, ui::TBrDateForm& datePicker, db::Notifier& notifier, QWidget* parent = nullptr);

    QCheckBox* EOY;         // "End of Year Balance Sheet"
    QLabel* ResultLabel;    // the period's result beside "Profit & Loss ="

    // Copied from "End of Year Balance Sheet" when clicked; kept for the session.
    bool endOfYear() const { return m_endOfYear; }
    // The From date, null when empty (from the very beginning).
    QDate fromDate() const;

protected:
    void showEvent(QShowEvent* event) override;
    void retranslate() override;

private:
    reports::PeriodResults const& m_results;
    QLabel* m_resultCaption;
    bool m_endOfYear = false;
};

} // namespace orbalt::accounts
