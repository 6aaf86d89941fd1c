#pragma once
// The voucher windows (general vouchers, receipts and payments, credit invoices) and the
// printing of credit invoices, made once with the data module and pickers they work on, and
// the main-window commands that open them: each command opens the components its window
// needs, shows the window modally and closes them afterwards.

#include "AccDM.h"

#include "report/Page.h"
#include "store/ActiveContext.h"

#include <QObject>
#include <QSet>
#include <functional>
#include <memory>

class QAction;
class QDialog;
class QWidget;

namespace orbalt::ui {
class TBrDateForm;
}

namespace orbalt::accounts {

class TCreditInvDlg;
class TGLF;
class TLookUpAccPF;
class TLookUpCostF;
class TRecieveF;
class TVouchersF;

class VoucherWindows : public QObject {
    Q_OBJECT
public:
    VoucherWindows(store::ActiveBooks& books, db::Notifier& notifier, ui::TBrDateForm& datePicker, QWidget* parent);
    ~VoucherWindows() override;

    TAccDM& dm() { return *m_dm; }
    TGLF* generalVouchers() const { return m_gl; }
    TRecieveF* receipts() const { return m_rec; }
    TVouchersF* invoices() const { return m_invoices; }
    TCreditInvDlg* invoiceDialog() const { return m_invoiceDlg; }
    TLookUpAccPF* accountPicker() const { return m_accountPicker; }
    TLookUpCostF* costPicker() const { return m_costPicker; }

    void openGeneralVouchers();    // "General Vouchers"
    void openReceipts();           // "Reciept Vouchers"
    void openPayments();           // "Payment Vouchers"
    void openCreditInvoices();     // "Credit Invoices"
    void printCreditInvoices();    // Reports › "Credit Invoices": the dialog, then the preview

    // Makes the main window's commands of these windows live; `command` gives the action of a caption.
    void connectCommands(std::function<QAction*(QString const&)> const& command);

    // How a window or dialog is shown and a report previewed; tests put their own here.
    std::function<int(QDialog&)> execDialog;
    std::function<void(report::Document, QString const& title, Qt::LayoutDirection)> preview;

signals:
    // A window closed in which a voucher was saved, posted or deleted.
    void vouchersChanged();

private:
    void run(QList<db::Dataset*> const& datasets, QDialog& window);
    void openReceiptWindow(bool receipts);

    store::ActiveBooks& m_books;
    std::unique_ptr<TAccDM> m_dm;
    TLookUpAccPF* m_accountPicker;
    TLookUpCostF* m_costPicker;
    TGLF* m_gl;
    TRecieveF* m_rec;
    TVouchersF* m_invoices;
    TCreditInvDlg* m_invoiceDlg;
    QSet<db::Dataset*> m_watched;   // their saves and deletes raise m_changed
    bool m_changed = false;
};

} // namespace orbalt::accounts
