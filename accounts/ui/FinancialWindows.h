#pragma once
// Profit and loss, trading and balance sheet as the main window runs them: the dialog, the
// figures of the open year, then the preview or the spreadsheet. The results of the profit
// and loss and trading runs are kept here for the program session; the balance sheet reads
// them.

#include "ProfitLoss.h"
#include "SheetDelivery.h"

#include "db/Notifier.h"
#include "db/Progress.h"
#include "report/BandedReport.h"
#include "store/ActiveContext.h"

#include <QObject>
#include <functional>
#include <memory>

class QAction;
class QDialog;

namespace orbalt::ui {
class TBrDateForm;
}

namespace orbalt::accounts {

class TBSDlg;
class TProDlg;

class FinancialWindows : public QObject {
    Q_OBJECT
public:
    FinancialWindows(store::ActiveBooks& books, db::Notifier& notifier, ui::TBrDateForm& datePicker, QWidget* parent);
    ~FinancialWindows() override;

    TProDlg* profitLossDialog() const { return m_proDlg; }
    TBSDlg* balanceSheetDialog() const { return m_bsDlg; }
    reports::PeriodResults const& results() const { return m_results; }

    void runProfitLoss();    // Reports › Profit And Loss
    void runTrading();       // Reports › TAccounts
    void runBalanceSheet();  // Reports › Balance Sheet

    // Makes the main window's commands live; `command` gives the action of a caption.
    void connectCommands(std::function<QAction*(QString const&)> const& command);

    // How a dialog is shown and a report previewed; tests put their own here.
    std::function<int(QDialog&)> execDialog;
    std::function<void(report::Document, QString const& title, Qt::LayoutDirection)> preview;
    // Where the spreadsheets go and how they are opened.
    SheetDelivery sheets;
    // What shows the progress of a report's pages and lets the person stop it.
    std::function<std::unique_ptr<db::Progress>()> progress;

private:
    void runStatement(reports::IncomeStatement kind);
    void show(report::BandedReport& layout, QString const& title);
    // The run, with engine and spreadsheet errors shown to the user.
    void attempt(std::function<void()> const& run);

    store::ActiveBooks& m_books;
    db::Notifier& m_notifier;
    reports::PeriodResults m_results;
    TProDlg* m_proDlg;
    TBSDlg* m_bsDlg;
};

} // namespace orbalt::accounts
