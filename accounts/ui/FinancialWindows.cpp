/*
 * Runs the three financial statements from the main window. Each run shows its dialog through
 * execDialog, turns the dialog's ranges into a query and computes the figures from the open books.
 * It then either hands them to the spreadsheet delivery or lays them out and previews them through
 * progress and preview. m_results is shared by both kinds of run: profit-and-loss and trading runs
 * record into it, and the balance sheet query takes PeriodResult from it. execDialog, preview and
 * progress are public members set in the constructor and can be replaced before a run.
 */
#include "FinancialWindows.h"

#include "TBSDlg.h"
#include "TProDlg.h"

#include "FinancialExport.h"
#include "TBshRF2.h"
#include "TProRF2.h"
#include "WatchedPreview.h"

#include "report/PdfOutput.h"
#include "report/ui/ReportPreview.h"
#include "ui/GuiNotifier.h"

#include <QAction>
#include <QCheckBox>
#include <QLineEdit>

namespace orbalt::accounts {

using namespace reports;

FinancialWindows::FinancialWindows(store::ActiveBooks& books, db::Notifier& notifier, ui::TBrDateForm& datePicker, QWidget* parent)
    : QObject(parent), m_books(books), m_notifier(notifier), m_proDlg(new TProDlg(m_results, datePicker, notifier, parent)),
      m_bsDlg(new TBSDlg(m_results, datePicker, notifier, parent))
{
    // By default a dialog runs modally with exec(), and a preview opens modally over the main
    // window.
    execDialog = [](QDialog& d) { return d.exec(); };
    preview = [parent](report::Document doc, QString const& title, Qt::LayoutDirection dir) {
        report::previewModal(std::move(doc), title, dir, parent);
    };
    progress = progressDialogOver(parent);
}

FinancialWindows::~FinancialWindows() = default;

void FinancialWindows::connectCommands(std::function<QAction*(QString const&)> const& command)
{
    struct Entry { char const* caption; void (FinancialWindows::*run)(); };
    for (auto e : {Entry{"TAccounts", &FinancialWindows::runTrading}, Entry{"Profit And Loss", &FinancialWindows::runProfitLoss},
                   Entry{"Balance Sheet", &FinancialWindows::runBalanceSheet}})
        if (QAction* a = command(QString::fromUtf8(e.caption))) {
            a->setEnabled(true);
            connect(a, &QAction::triggered, this, e.run);
        }
}

void FinancialWindows::runProfitLoss()
{
    runStatement(IncomeStatement::ProfitAndLoss);
}

void FinancialWindows::runTrading()
{
    runStatement(IncomeStatement::Trading);
}

void FinancialWindows::show(report::BandedReport& layout, QString const& title)
{
    previewWatched(layout, title, progress, preview);
}

void FinancialWindows::attempt(std::function<void()> const& run)
{
    // Only engine and report errors are caught and shown; any other exception leaves the run.
    try {
        run();
    } catch (db::EngineError const& e) {
        ui::reportEngineError(m_notifier, e);
    } catch (report::ReportError const& e) {
        m_notifier.error(e.message());
    }
}

void FinancialWindows::runStatement(IncomeStatement kind)
{
    // m_results hears of the run before the dialog shows. accepted() follows only after OK and a
    // query that fills, so a cancel or a bad range leaves it at start().
    m_results.start(kind);
    ReportRange& r = m_proDlg->range();
    r.fillEmptyDates();
    m_proDlg->prepare(kind);
    if (execDialog(*m_proDlg) != QDialog::Accepted)
        return;
    TrialBalanceQuery q;
    if (!r.fillQuery(m_notifier, q))
        return;
    m_results.accepted(kind, q.fromDate, q.toDate);
    attempt([&] {
        ProfitLoss pl = computeProfitLoss(m_books.AccDB(), kind, q);
        // An export returns before record(), so a spreadsheet run leaves an earlier run's stored
        // result in place for the balance sheet.
        if (m_proDlg->exportRequested()) {
            // The stored results stay.
            sheets.deliver(m_proDlg->sheet().target(), [&](auto const& target) { exportProfitLoss(pl, target); }, m_notifier);
            return;
        }
        if (pl.figures.rows.empty())
            return;   // nothing prints, nothing is stored
        // record() is reached only for a preview with rows. Its returned Money goes into the
        // layout beside the figures.
        Money result = m_results.record(pl);
        auto const& ctx = m_books.context();
        // The heading takes the current language, the active company name, today's date and the
        // active year.
        TProRF2 layout(pl, result, {i18n::currentLanguage(), ctx.ActiveCompName, QDate::currentDate(), ctx.ActiveYear});
        show(layout, m_proDlg->windowTitle());
    });
}

void FinancialWindows::runBalanceSheet()
{
    if (execDialog(*m_bsDlg) != QDialog::Accepted)
        return;
    ReportRange& r = m_bsDlg->range();
    BalanceSheetQuery q;
    if (!r.fillQuery(m_notifier, q))
        return;
    // After fillQuery, fromDate and endOfYear are taken from the balance sheet dialog itself.
    q.fromDate = m_bsDlg->fromDate();
    q.endOfYear = m_bsDlg->endOfYear();
    // PeriodResult is whatever the last profit-and-loss or trading preview recorded in this
    // session. Before any such run it is m_results' initial value.
    q.periodResult = m_results.PeriodResult;
    attempt([&] {
        BalanceSheet bs = computeBalanceSheet(m_books.AccDB(), q);
        if (m_bsDlg->exportRequested()) {
            sheets.deliver(m_bsDlg->sheet().target(), [&](auto const& target) { exportBalanceSheet(bs, target); }, m_notifier);
            return;
        }
        auto const& ctx = m_books.context();
        TBshRF2 layout(bs, {i18n::currentLanguage(), ctx.ActiveCompName, QDate::currentDate(), ctx.ActiveYear});
        show(layout, m_bsDlg->windowTitle());
    });
}

} // namespace orbalt::accounts
