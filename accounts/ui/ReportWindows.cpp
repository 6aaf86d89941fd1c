/*
 * Runs the trial balance, general ledger and statement of account from the main window's actions.
 * Each run fills empty dates, shows its dialog through execDialog and reads the ranges into a
 * query with ReportRange::fillQuery. It then builds a banded layout that show previews. The ledger
 * and the statement share one dialog and askLedger. setAccountPicker connects the Accounts Record
 * buttons of both dialogs to one lookup form.
 */
#include "ReportWindows.h"

#include "TAccTrDlg.h"
#include "TBalTrDlg.h"
#include "TLookUpAccPF.h"

#include "TAccTrQRF.h"
#include "TBalRF1.h"
#include "TStatementRF.h"
#include "TrialBalanceExport.h"
#include "WatchedPreview.h"

#include "report/PdfOutput.h"
#include "report/ui/ReportPreview.h"
#include "ui/GuiNotifier.h"

#include <QAction>
#include <QCheckBox>
#include <QLineEdit>

namespace orbalt::accounts {

using namespace reports;

// Both dialogs are parented to the parent widget, which deletes them.
ReportWindows::ReportWindows(store::ActiveBooks& books, db::Notifier& notifier, ui::TBrDateForm& datePicker, QWidget* parent)
    : QObject(parent), m_books(books), m_notifier(notifier), m_parent(parent),
      m_tbDlg(new TBalTrDlg(datePicker, notifier, parent)), m_glDlg(new TAccTrDlg(datePicker, notifier, parent))
{
    execDialog = [](QDialog& d) { return d.exec(); };
    preview = [parent](report::Document doc, QString const& title, Qt::LayoutDirection dir) {
        report::previewModal(std::move(doc), title, dir, parent);
    };
    progress = progressDialogOver(parent);
}

ReportWindows::~ReportWindows() = default;

void ReportWindows::setAccountPicker(TLookUpAccPF& picker)
{
    // The picker hands the choice back by its target flag: set for "from", clear for "to".
    auto showAs = [&picker](PickerOwner owner) -> AccountPicker {
        // The returned function holds picker by reference, so the lookup form must outlive both
        // dialogs; exec is modal, and chosen stays empty unless the callback ran before it
        // returned.
        return [&picker, owner](bool from) {
            std::optional<PickedAccount> chosen;
            // The flag handed back to the callback is ignored; the side comes from the from
            // argument captured here.
            picker.setOwner(owner, from, [&chosen](bool, QString const& no, QString const& name) { chosen = {no, name}; });
            picker.exec();
            return chosen;
        };
    };
    m_tbDlg->range().setAccountPicker(showAs(PickerOwner::TrialBalance));
    m_glDlg->range().setAccountPicker(showAs(PickerOwner::Ledger));
}

void ReportWindows::connectCommands(std::function<QAction*(QString const&)> const& command)
{
    struct Entry { char const* caption; void (ReportWindows::*run)(); };
    // Captions must match the main window's exactly, including the trailing space of the
    // statement's; an unknown caption gives no action and is skipped.
    for (auto e : {Entry{"Trial Balance", &ReportWindows::runTrialBalance}, Entry{"General Ledger", &ReportWindows::runLedger},
                   Entry{"report: Statement of Account ", &ReportWindows::runStatement}})
        if (QAction* a = command(QString::fromUtf8(e.caption))) {
            a->setEnabled(true);
            connect(a, &QAction::triggered, this, e.run);
        }
}

void ReportWindows::show(report::BandedReport& layout, QString const& title)
{
    previewWatched(layout, title, progress, preview);
}

void ReportWindows::runTrialBalance()
{
    ReportRange& r = m_tbDlg->range();
    r.fillEmptyDates();
    if (execDialog(*m_tbDlg) != QDialog::Accepted)
        return;
    TrialBalanceQuery q;
    // A bad cost bound has already been reported by fillQuery, so the run just ends.
    if (!r.fillQuery(m_notifier, q))
        return;
    q.printBranches = m_tbDlg->printBranches();
    try {
        TrialBalance tb = computeTrialBalance(m_books.AccDB(), q);
        // Excel in the dialog sends the figures to the spreadsheet instead, and the preview is
        // skipped.
        if (m_tbDlg->exportRequested()) {
            sheets.deliver(m_tbDlg->sheet().target(), [&](auto const& target) { exportTrialBalance(tb, target); }, m_notifier);
            return;
        }
        TBalRF1 layout(tb, {i18n::currentLanguage(), m_books.context().ActiveCompName, QDate::currentDate()});
        show(layout, m_tbDlg->windowTitle());
    } catch (db::EngineError const& e) {
        ui::reportEngineError(m_notifier, e);
    } catch (report::ReportError const& e) {
        m_notifier.error(e.message());
    }
}

bool ReportWindows::askLedger(LedgerQuery& q)
{
    ReportRange& r = m_glDlg->range();
    r.fillEmptyDates();
    if (execDialog(*m_glDlg) != QDialog::Accepted)
        return false;
    if (!r.fillQuery(m_notifier, q))
        return false;
    // The voucher kind is read from the dialog only after the ranges were read without error.
    q.voucherKind = m_glDlg->voucherKind();
    return true;
}

void ReportWindows::runLedger()
{
    LedgerQuery q;
    if (!askLedger(q))
        return;
    try {
        TAccTrQRF layout(m_books.AccDB(), q, {i18n::currentLanguage(), m_books.context().ActiveCompName, QDate::currentDate()});
        show(layout, m_glDlg->windowTitle());
    } catch (db::EngineError const& e) {
        ui::reportEngineError(m_notifier, e);
    }
}

void ReportWindows::runStatement()
{
    LedgerQuery q;
    if (!askLedger(q))
        return;
    try {
        auto& ctx = m_books.context();
        // A company missing from the master database gives a default CompanyInfo, and the
        // statement still runs.
        CompanyInfo company = readCompanyInfo(m_books.AccMasterDb(), ctx.ActiveCompNo).value_or(CompanyInfo{});
        // The build decides: the second variant also prints the date range.
        TStatementRF layout(m_books.AccDB(), q, {i18n::currentLanguage(), ctx.ActiveCompName, QDate::currentDate()}, company,
                            BuildStatementVariant);
        show(layout, tr("Account Statemnet"));
    } catch (db::EngineError const& e) {
        ui::reportEngineError(m_notifier, e);
    }
}

} // namespace orbalt::accounts
