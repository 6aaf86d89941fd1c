#pragma once
// The trial balance, general ledger and statement of account as the main window runs them:
// the dialog, then the figures of the open year, then the preview (or, for the trial balance,
// the spreadsheet). Reports read with the rights of the session's password; a year closed
// read-only is read, never written.

#include "GeneralLedger.h"
#include "ReportRange.h"
#include "SheetDelivery.h"

#include "db/Progress.h"
#include "report/BandedReport.h"
#include "store/ActiveContext.h"

#include <QObject>
#include <functional>
#include <memory>

class QAction;
class QDialog;

namespace orbalt::accounts {

class TAccTrDlg;
class TBalTrDlg;
class TLookUpAccPF;

class ReportWindows : public QObject {
    Q_OBJECT
public:
    ReportWindows(store::ActiveBooks& books, db::Notifier& notifier, ui::TBrDateForm& datePicker, QWidget* parent);
    ~ReportWindows() override;

    TBalTrDlg* trialBalanceDialog() const { return m_tbDlg; }
    TAccTrDlg* ledgerDialog() const { return m_glDlg; }
    // "Accounts Record" of the trial-balance, ledger and statement dialogs shows this picker.
    void setAccountPicker(TLookUpAccPF& picker);

    void runTrialBalance();   // Reports › Trial Balance
    void runLedger();         // Reports › General Ledger
    void runStatement();      // Reports › Statement of Account

    // Makes the main window's report commands live; `command` gives the action of a caption.
    void connectCommands(std::function<QAction*(QString const&)> const& command);

    // How a dialog is shown and a report previewed; tests put their own here.
    std::function<int(QDialog&)> execDialog;
    std::function<void(report::Document, QString const& title, Qt::LayoutDirection)> preview;
    // What shows the progress of a long report and lets the person stop it.
    std::function<std::unique_ptr<db::Progress>()> progress;
    // Where the trial balance's spreadsheet goes and how it is opened.
    SheetDelivery sheets;

private:
    void show(report::BandedReport& layout, QString const& title);
    bool askLedger(reports::LedgerQuery& query);

    store::ActiveBooks& m_books;
    db::Notifier& m_notifier;
    QWidget* m_parent;
    TBalTrDlg* m_tbDlg;
    TAccTrDlg* m_glDlg;
};

} // namespace orbalt::accounts
