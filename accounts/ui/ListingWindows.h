#pragma once
// The master data lists and the voucher listings as the main window runs them: the dialog
// where there is one, the figures of the open year (companies: of the master database), then
// the preview, from which they print or go to PDF. They read with the session's rights.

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

class ListingDlg;
class TGlQDlg;
class TGlQDlg2;
class TRecQDlg;
class TRecQDlg2;

class ListingWindows : public QObject {
    Q_OBJECT
public:
    ListingWindows(store::ActiveBooks& books, db::Notifier& notifier, ui::TBrDateForm& datePicker, QWidget* parent);

    TGlQDlg* glDescribedDialog() const { return m_glDlg; }
    TGlQDlg2* glTotalDialog() const { return m_glDlg2; }
    TRecQDlg* recDescribedDialog() const { return m_recDlg; }
    TRecQDlg2* recTotalDialog() const { return m_recDlg2; }

    void runCompanies();      // Reports › Main Data › Company Data
    void runCostCentres();    // Reports › Main Data › Cost Centers
    void runAccounts();       // Reports › Main Data › Accounts
    void runGlDescribed();    // Reports › General Vouchers › Described Report
    void runGlTotal();        // Reports › General Vouchers › Total Report
    void runRecDescribed();   // Reports › Reciept/Payment V. › Described Report
    void runRecTotal();       // Reports › Reciept/Payment V. › Total Report

    // Makes the main window's listing commands live; `command` gives the action of a caption.
    void connectCommands(std::function<QAction*(QString const&)> const& command);

    // How a dialog is shown and a report previewed; tests put their own here.
    std::function<int(QDialog&)> execDialog;
    std::function<void(report::Document, QString const& title, Qt::LayoutDirection)> preview;
    // What shows the progress of a report's pages and lets the person stop it.
    std::function<std::unique_ptr<db::Progress>()> progress;

private:
    // Runs a report's work; an engine failure goes to the notifier.
    void guarded(std::function<void()> const& work);
    // Renders and previews; an empty report shows nothing.
    void show(report::BandedReport& layout, QString const& title);
    bool ask(ListingDlg& dialog);

    store::ActiveBooks& m_books;
    db::Notifier& m_notifier;
    TGlQDlg* m_glDlg;
    TGlQDlg2* m_glDlg2;
    TRecQDlg* m_recDlg;
    TRecQDlg2* m_recDlg2;
};

} // namespace orbalt::accounts
