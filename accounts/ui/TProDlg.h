#pragma once
// The profit and loss and trading dialog: dates, cost range, "Disable TAccounts" (profit and
// loss only) and the spreadsheet fields. The account range is kept but not shown.

#include "ProfitLoss.h"
#include "SheetReportDlg.h"

class QCheckBox;
class QLabel;

namespace orbalt::accounts {

class TProDlg : public SheetReportDlg {
    Q_OBJECT
public:
    // "Disable TAccounts" is copied into results.ExcludeTrading when shown and when clicked.
    TProDlg(reports::PeriodResults& results, ui::TBrDateForm& datePicker, db::Notifier& notifier, QWidget* parent = nullptr);

    QCheckBox* TradeCB;     // "Disable TAccounts"

    // Caption and the trading box for the statement about to run.
    void prepare(reports::IncomeStatement kind);
    reports::IncomeStatement kind() const { return m_kind; }

protected:
    void showEvent(QShowEvent* event) override;
    void retranslate() override;

private:
    reports::PeriodResults& m_results;
    reports::IncomeStatement m_kind = reports::IncomeStatement::ProfitAndLoss;
    QLabel* m_costCaption;
};

} // namespace orbalt::accounts
