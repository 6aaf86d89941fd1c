/*
 * Runs the master-data lists and the voucher listings from the main window's actions.
 * connectCommands wires each caption to a run method. The voucher runs first show their dialog and
 * read its selection. Every run then reads its rows inside guarded, builds a banded layout with
 * the shared layout options and hands it to show, which previews it through the replaceable
 * preview and progress hooks. The four dialogs are made once here and kept, so what was typed
 * stays between runs.
 */
#include "ListingWindows.h"

#include "ListingDialogs.h"

#include "TGlQRF.h"
#include "TMasterRF.h"
#include "TRecQrF.h"
#include "WatchedPreview.h"

#include "report/ui/ReportPreview.h"
#include "ui/GuiNotifier.h"

#include <QAction>
#include <QCheckBox>

namespace orbalt::accounts {

using namespace reports;

// The dialogs get the parent widget as their Qt parent, so they are deleted with it and not by
// this object; the default hooks run a dialog modally and preview over the same parent.
ListingWindows::ListingWindows(store::ActiveBooks& books, db::Notifier& notifier, ui::TBrDateForm& datePicker, QWidget* parent)
    : QObject(parent), m_books(books), m_notifier(notifier), m_glDlg(new TGlQDlg(datePicker, notifier, parent)),
      m_glDlg2(new TGlQDlg2(datePicker, notifier, parent)), m_recDlg(new TRecQDlg(datePicker, notifier, parent)),
      m_recDlg2(new TRecQDlg2(datePicker, notifier, parent))
{
    execDialog = [](QDialog& d) { return d.exec(); };
    preview = [parent](report::Document doc, QString const& title, Qt::LayoutDirection dir) {
        report::previewModal(std::move(doc), title, dir, parent);
    };
    progress = progressDialogOver(parent);
}

void ListingWindows::connectCommands(std::function<QAction*(QString const&)> const& command)
{
    struct Entry { char const* caption; void (ListingWindows::*run)(); };
    Entry const entries[] = {
        {"report: Company Data", &ListingWindows::runCompanies},
        {"report: Cost Centers", &ListingWindows::runCostCentres},
        {"report: Accounts", &ListingWindows::runAccounts},
        {"general vouchers: Described Report", &ListingWindows::runGlDescribed},
        {"general vouchers: Total Report", &ListingWindows::runGlTotal},
        {"receipts: Described Report", &ListingWindows::runRecDescribed},
        {"receipts: Total Report", &ListingWindows::runRecTotal},
    };
    // A caption the main window does not know gives a null action and is skipped, leaving that
    // command as it was; a found action is enabled and triggers the matching run method.
    for (auto e : entries)
        if (QAction* a = command(QString::fromUtf8(e.caption))) {
            a->setEnabled(true);
            connect(a, &QAction::triggered, this, e.run);
        }
}

void ListingWindows::guarded(std::function<void()> const& work)
{
    // Only db::EngineError is caught here; any other exception passes on to whoever triggered the
    // run.
    try {
        work();
    } catch (db::EngineError const& e) {
        ui::reportEngineError(m_notifier, e);
    }
}

void ListingWindows::show(report::BandedReport& layout, QString const& title)
{
    previewWatched(layout, title, progress, preview);
}

// Empty dates take the defaults before the dialog shows.
bool ListingWindows::ask(ListingDlg& dialog)
{
    dialog.range().fillEmptyDates();
    // Any result other than Accepted, such as Cancel or closing the window, means the report does
    // not run.
    return execDialog(dialog) == QDialog::Accepted;
}

namespace {

LayoutOptions layoutOptions(store::ActiveBooks& books)
{
    // Each layout gets the current language, the active company's name and today's date, read
    // afresh on every run.
    return {i18n::currentLanguage(), books.context().ActiveCompName, QDate::currentDate()};
}

} // namespace

void ListingWindows::runCompanies()
{
    guarded([this] {
        // The company list reads the master database; the other lists and listings read the open
        // year's database.
        std::vector<CompanyRow> rows = readCompanies(m_books.AccMasterDb());
        TCompRF layout(rows, layoutOptions(m_books));
        show(layout, tr("Company Data"));
    });
}

void ListingWindows::runCostCentres()
{
    guarded([this] {
        std::vector<CostCentreRow> rows = readCostCentres(m_books.AccDB());
        TCostRF layout(rows, layoutOptions(m_books));
        show(layout, tr("Cost Centers"));
    });
}

void ListingWindows::runAccounts()
{
    guarded([this] {
        std::vector<ChartListRow> rows = computeChartList(m_books.AccDB());
        TAccRF layout(rows, layoutOptions(m_books));
        show(layout, tr("Accounts"));
    });
}

void ListingWindows::runGlDescribed()
{
    ListingRange range;
    // The selection is read only after the dialog was accepted, and a false result ends the run
    // before any database work.
    if (!ask(*m_glDlg) || !m_glDlg->selection(range))
        return;
    // Capturing by reference works because guarded runs the work at once, while range is still in
    // scope.
    guarded([&] {
        std::vector<GlVoucher> vouchers = computeGlDescribed(m_books.AccDB(), range);
        TGlQRF layout(vouchers, m_glDlg->Continues->isChecked(), layoutOptions(m_books));
        show(layout, m_glDlg->windowTitle());
    });
}

void ListingWindows::runGlTotal()
{
    ListingRange range;
    if (!ask(*m_glDlg2) || !m_glDlg2->selection(range))
        return;
    guarded([&] {
        // The total listing also takes the kind chosen in the dialog, besides the range.
        GlTotalListing listing = computeGlTotals(m_books.AccDB(), range, m_glDlg2->kind());
        TGlQRF2 layout(listing, layoutOptions(m_books));
        show(layout, m_glDlg2->windowTitle());
    });
}

void ListingWindows::runRecDescribed()
{
    RecSelection s;
    if (!ask(*m_recDlg) || !m_recDlg->recSelection(s))
        return;
    guarded([&] {
        std::vector<RecVoucher> vouchers = computeRecDescribed(m_books.AccDB(), s);
        TRecQrF layout(vouchers, layoutOptions(m_books));
        show(layout, m_recDlg->windowTitle());
    });
}

void ListingWindows::runRecTotal()
{
    RecSelection s;
    if (!ask(*m_recDlg2) || !m_recDlg2->recSelection(s))
        return;
    guarded([&] {
        RecTotalListing listing = computeRecTotals(m_books.AccDB(), s);
        TRecQrF2 layout(listing, layoutOptions(m_books));
        show(layout, m_recDlg2->windowTitle());
    });
}

} // namespace orbalt::accounts
