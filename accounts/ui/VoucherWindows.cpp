/*
 * Builds the voucher windows and their account and cost pickers once, all over one data module.
 * Each open command goes through run. run hooks the window's datasets so that saves and deletes
 * are noticed, opens them, shows the window modally, then cancels and closes them, and emits
 * vouchersChanged when anything was posted or deleted. printCreditInvoices shows the criteria
 * dialog, reads and renders the invoices and previews the pages. connectCommands ties main-window
 * actions to these methods by caption.
 */
#include "VoucherWindows.h"

#include "TCreditInvDlg.h"
#include "TGLF.h"
#include "TLookUpAccPF.h"
#include "TLookUpCostF.h"
#include "TRecieveF.h"
#include "TVouchersF.h"

#include "TVouchersRF.h"

#include "report/ui/ReportPreview.h"
#include "ui/GuiNotifier.h"

#include <QAction>

namespace orbalt::accounts {

namespace {

// Messages of the voucher windows and their postings, in the notifier's context.
[[maybe_unused]] char const* const voucherMessages[] = {
    QT_TRANSLATE_NOOP("Messages", "CanNot Open New Record"),
    QT_TRANSLATE_NOOP("Messages", "Warning! No Details"),
    QT_TRANSLATE_NOOP("Messages", "Total Not Equals"),
    QT_TRANSLATE_NOOP("Messages", "Warning!"),
    QT_TRANSLATE_NOOP("Messages", "Account Number Not Found"),
    QT_TRANSLATE_NOOP("Messages", "Error !! Account Number Not Found"),
    QT_TRANSLATE_NOOP("Messages", "Record Will be Deleted"),
    QT_TRANSLATE_NOOP("Messages", "The Record Will Be Deleted"),
    QT_TRANSLATE_NOOP("Messages", "Data in master Not Complete"),
};

// The main window's entries for the credit invoices (its other captions are its own).
[[maybe_unused]] char const* const invoiceCommand = QT_TRANSLATE_NOOP("orbalt::accounts::TMainF", "Credit Invoices");
// QT_TRANSLATE_NOOP3 gives a source and comment pair, so the same "Credit Invoices" text is
// registered again with the comment "report", and the report menu's entry is translated apart from
// the window's.
[[maybe_unused]] struct { char const* source; char const* comment; } const invoiceReportCommand =
    QT_TRANSLATE_NOOP3("orbalt::accounts::TMainF", "Credit Invoices", "report");

} // namespace

VoucherWindows::VoucherWindows(store::ActiveBooks& books, db::Notifier& notifier, ui::TBrDateForm& datePicker, QWidget* parent)
    : QObject(parent), m_books(books), m_dm(std::make_unique<TAccDM>(books, notifier))
{
    // The pickers are made first because the general, receipt and invoice windows are handed
    // references to them.
    m_accountPicker = new TLookUpAccPF(*m_dm, notifier, parent);
    m_costPicker = new TLookUpCostF(*m_dm, notifier, parent);
    m_gl = new TGLF(*m_dm, *m_accountPicker, *m_costPicker, notifier, parent);
    m_rec = new TRecieveF(*m_dm, *m_accountPicker, *m_costPicker, notifier, parent);
    m_invoices = new TVouchersF(*m_dm, *m_accountPicker, notifier, parent);
    m_invoiceDlg = new TCreditInvDlg(datePicker, notifier, parent);
    // The defaults: a real modal loop and the real preview. run and printCreditInvoices only go
    // through these members, so a test can replace both.
    execDialog = [](QDialog& d) { return d.exec(); };
    preview = [parent](report::Document doc, QString const& title, Qt::LayoutDirection dir) {
        report::previewModal(std::move(doc), title, dir, parent);
    };
}

// m_dm is a member and is destroyed after this body runs, so these explicit deletes give the order
// the comment below needs.
VoucherWindows::~VoucherWindows()
{
    // The windows go first: the data module's datasets must outlive them.
    for (QWidget* w : std::initializer_list<QWidget*>{m_gl, m_rec, m_invoices, m_invoiceDlg, m_accountPicker, m_costPicker})
        delete w;
}

void VoucherWindows::run(QList<db::Dataset*> const& datasets, QDialog& window)
{
    // m_watched makes each dataset get its handlers only on its first run; without it, every
    // opening would add another pair of handlers.
    for (auto* ds : datasets)
        if (!m_watched.contains(ds)) {
            m_watched.insert(ds);
            ds->events.afterPost.add([this](db::Dataset&) { m_changed = true; });
            ds->events.afterDelete.add([this](db::Dataset&) { m_changed = true; });
        }
    // Reset on each run, so vouchersChanged reports only what happened while this window was open.
    m_changed = false;
    bool const opened = m_dm->attempt([&] {
        for (auto* ds : datasets)
            ds->open();
    });
    // If any dataset fails to open, the window is not shown, but the closing loop below still runs
    // for every dataset.
    if (opened)
        execDialog(window);
    // Each dataset is cancelled and closed in its own attempt, so one failure does not stop the
    // rest. Cancel discards an insert or edit still pending when the window closed.
    for (auto* ds : datasets)
        m_dm->attempt([ds] {
            ds->cancel();
            ds->close();
        });
    if (m_changed)
        emit vouchersChanged();
}

void VoucherWindows::openGeneralVouchers()
{
    TAccDM& dm = *m_dm;
    run({&dm.AccBranch, &dm.CostT, &dm.GlT, &dm.GlTrT, &dm.SumQ4}, *m_gl);
}

void VoucherWindows::openReceiptWindow(bool receipts)
{
    TAccDM& dm = *m_dm;
    // The data module and the window both learn the kind before run opens the datasets.
    dm.setReceiptKind(receipts);
    m_rec->setReceipts(receipts);
    run({&dm.AccBranch, &dm.AccT2, &dm.CostT, &dm.RecT4, &dm.RecTrT, &dm.SumRQ}, *m_rec);
}

void VoucherWindows::openReceipts()
{
    openReceiptWindow(true);
}

void VoucherWindows::openPayments()
{
    openReceiptWindow(false);
}

void VoucherWindows::openCreditInvoices()
{
    TAccDM& dm = *m_dm;
    // The widest bounds: numbers 1 to 999999 and dates from 1900-01-01 to 2100-01-01. The invoice
    // window starts with every invoice inside them.
    dm.setInvoiceRange(1, 999999, QDate(1900, 1, 1), QDate(2100, 1, 1));
    run({&dm.Mvq2, &dm.MVQ, &dm.DVQ, &dm.SDVQ, &dm.Glt2, &dm.GlTrT2}, *m_invoices);
}

void VoucherWindows::printCreditInvoices()
{
    // Only an accepted dialog goes on to read and render.
    if (execDialog(*m_invoiceDlg) != QDialog::Accepted)
        return;
    try {
        store::ActiveContext const& ctx = m_books.context();
        reports::CreditInvoiceQuery query = m_invoiceDlg->query();
        reports::CreditInvoiceLayout layout;
        layout.noDate = m_invoiceDlg->noDate();
        layout.options.companyName = ctx.ActiveCompName;
        layout.options.language = query.arabicNames ? i18n::Language::Arabic : i18n::Language::English;
        // Reading and rendering can throw db::EngineError, which the notifier reports below
        // instead of a preview.
        reports::TVouchersRF printout(reports::readCreditInvoices(m_books.AccDB(), query), layout);
        report::Document doc;
        // render returns the page count; zero pages opens no preview.
        if (printout.render(doc) > 0)
            preview(std::move(doc), QStringLiteral("Credit Invoices"), printout.context().direction);
    } catch (db::EngineError const& e) {
        ui::reportEngineError(m_dm->notifier(), e);
    }
}

void VoucherWindows::connectCommands(std::function<QAction*(QString const&)> const& command)
{
    // The captions must match the main window's action texts exactly as spelled there. The
    // "report: " prefix names the Reports menu entry.
    struct Entry { char const* caption; void (VoucherWindows::*open)(); };
    for (auto e : {Entry{"General Vouchers", &VoucherWindows::openGeneralVouchers}, Entry{"Reciept Vouchers", &VoucherWindows::openReceipts},
                   Entry{"Payment Vouchers", &VoucherWindows::openPayments}, Entry{"Credit Invoices", &VoucherWindows::openCreditInvoices},
                   Entry{"report: Credit Invoices", &VoucherWindows::printCreditInvoices}})
        if (QAction* a = command(QString::fromUtf8(e.caption))) {
            a->setEnabled(true);
            connect(a, &QAction::triggered, this, e.open);
        }
}

} // namespace orbalt::accounts
