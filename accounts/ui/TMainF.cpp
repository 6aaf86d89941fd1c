/*
 * The accounting program's main window, built on the shared ProgramWindow. The constructor passes
 * the program's identity, names the windows that take the company's text colour, and creates the
 * dialogs that are made once and reused. It then builds the menus and tool bar, and only after
 * that creates each group of windows. Each group wires itself to its menu actions by looking them
 * up by caption through command(). The year chart fills the central widget. It is refreshed when
 * vouchers change, when the year state changes and when showCompanyLook applies another company's
 * look.
 */
#include "TMainF.h"

#include "ChartWindows.h"
#include "ClosingWindows.h"
#include "FinancialWindows.h"
#include "ListingWindows.h"
#include "ReportWindows.h"
#include "VoucherWindows.h"
#include "YearChart.h"

#include "builder/ui/ReportBuilderHookup.h"
#include "ui/Appearance.h"
#include "ui/CompanyWindows.h"
#include "ui/GuiNotifier.h"
#include "ui/TBrDateForm.h"
#include "ui/TColorF.h"
#include "ui/TPasswordDlg.h"

#include <QMenu>
#include <QVBoxLayout>

namespace orbalt::accounts {

namespace {

using ToolDef = ui::ProgramWindow::ToolButton;

// Tool bar entries, handed to addToolButtons at the end of buildMenus. Each gives a command
// caption, the tool text marked for translation in TMainF's context so tr can find it later, a
// short label and a colour.
const ToolDef toolDefs[] = {
    {"Company Data", QT_TRANSLATE_NOOP("orbalt::accounts::TMainF", "Company"), "Co", 0x2e86c1},
    {"Accounts", QT_TRANSLATE_NOOP("orbalt::accounts::TMainF", "Accounts"), "Ac", 0x1f618d},
    {"Open Specific Account", QT_TRANSLATE_NOOP("orbalt::accounts::TMainF", "Open Accounts"), "Op", 0x117a65},
    {"Change Active Password", QT_TRANSLATE_NOOP("orbalt::accounts::TMainF", "Change Active Password"), "Pw", 0x7d3c98},
    {"DeActive Closing Year", QT_TRANSLATE_NOOP("orbalt::accounts::TMainF", "DeActive Closed Year"), "DY", 0x884ea0},
    {"Exit", QT_TRANSLATE_NOOP("orbalt::accounts::TMainF", "Exit"), "Ex", 0xc0392b},
    {"General Vouchers", QT_TRANSLATE_NOOP("orbalt::accounts::TMainF", "General Vouchers"), "GV", 0xca6f1e},
    {"Reciept Vouchers", QT_TRANSLATE_NOOP("orbalt::accounts::TMainF", "Reciept Vouchers"), "RV", 0xd68910},
    {"Payment Vouchers", QT_TRANSLATE_NOOP("orbalt::accounts::TMainF", "Payment Vouchers"), "PV", 0xb9770e},
    {"Trial Balance", QT_TRANSLATE_NOOP("orbalt::accounts::TMainF", "Trial Balance"), "TB", 0x148f77},
    {"General Ledger", QT_TRANSLATE_NOOP("orbalt::accounts::TMainF", "General Ledger"), "GL", 0x138d75},
    {"TAccounts", QT_TRANSLATE_NOOP("orbalt::accounts::TMainF", "TAccounts"), "TA", 0x229954},
    {"Profit And Loss", QT_TRANSLATE_NOOP("orbalt::accounts::TMainF", "Profit and Loss"), "PL", 0x28b463},
    {"Balance Sheet", QT_TRANSLATE_NOOP("orbalt::accounts::TMainF", "Balance Sheet"), "BS", 0x239b56},
    {"Color And Background", QT_TRANSLATE_NOOP("orbalt::accounts::TMainF", "Color And BackGround"), "Cl", 0xa93226},
    {"Calculator", QT_TRANSLATE_NOOP("orbalt::accounts::TMainF", "Calculator"), "F10", 0x5d6d7e},
    {"Report Builder", QT_TRANSLATE_NOOP("orbalt::accounts::TMainF", "Report Builder"), "RB", 0x515a5a},
    {"Switch to Arabic", QT_TRANSLATE_NOOP("orbalt::accounts::TMainF", "Arabic"), "ع", 0x1e8449},
    {"Switch to English", QT_TRANSLATE_NOOP("orbalt::accounts::TMainF", "English"), "En", 0x2874a6},
    {"Contents", QT_TRANSLATE_NOOP("orbalt::accounts::TMainF", "Help"), "?", 0x34495e},
};

} // namespace

// The description handed to ProgramWindow includes the reports folder string "Rprts", which is
// also given to the report builder below so both use the same folder.
TMainF::TMainF(store::ActiveBooks& books, store::Settings const& settings, db::Notifier& notifier,
               ui::TPasswordDlg& login, QWidget* parent)
    : ui::ProgramWindow(books, settings, notifier, login,
                        {QStringLiteral("accounts"), programVersion(), QStringLiteral("/version1.txt"),
                         QStringLiteral("Rprts"), QT_TRANSLATE_NOOP("orbalt::ui::TAboutF", "Orbalt Accounting"),
                         QStringLiteral("Ver 1.11   2004")},
                        parent)
{
    // The windows that take the company's text colour.
    ui::Appearance::instance().colourWindowsOf({
        QStringLiteral("TAccF"), QStringLiteral("TBsGroupF"), QStringLiteral("TCostF"), QStringLiteral("TRecieveF"),
        QStringLiteral("TGLF"), QStringLiteral("TAccSearchF"), QStringLiteral("TAccStatF"), QStringLiteral("TAccTrDlg"),
        QStringLiteral("TBalTrDlg"), QStringLiteral("TCompF2"), QStringLiteral("TCompSearchF"), QStringLiteral("TCostSearchF"),
        QStringLiteral("TDeActiveF"), QStringLiteral("TREpBuilderF"), QStringLiteral("TGlQDlg"), QStringLiteral("TGlQDlg2"),
        QStringLiteral("TLookUpCostF"), QStringLiteral("TLookUpCompF"), QStringLiteral("TProDlg"), QStringLiteral("TRecQDlg"),
        QStringLiteral("TRecQDlg2"), QStringLiteral("TWPF"), QStringLiteral("TPasswordDlg"), QStringLiteral("TEndPeriodF"),
        QStringLiteral("TRepOF"), QStringLiteral("TLookUpAccPF"), QStringLiteral("TBSDlg"),
    });
    // The windows this program opens, made once and reused.
    m_dateForm = new ui::TBrDateForm(this);
    m_colorF = new ui::TColorF(books, this);
    m_deActive = new ui::TDeActiveF(settings, this);
#ifdef ORBALT_ACCOUNTS2
    // The limit is fixed at compile time, so one source serves both builds.
    bool const reportLimit = true;
#else
    bool const reportLimit = false;   // the first build saves past 20; later names get no entry
#endif
    // The builder exists before buildMenus runs, because the saved-report entries made there call
    // m_builder->openReport.
    m_builder = new builder::TREpBuilderF(books, notifier, {QStringLiteral("Rprts"), reportLimit}, this);

    // Menus come first: the window groups below find their actions through command() by caption,
    // and those actions are created in buildMenus.
    buildMenus();
    builder::connectReportBuilder(*this, *m_builder);
    // Each group gets only this lookup function, not the main window, and resolves its own
    // captions through it.
    auto commands = [this](QString const& caption) { return command(caption); };
    // The chart of accounts, cost centres, statement details and balance-sheet groups.
    auto* chartWindows = new ChartWindows(books, notifier, this);
    chartWindows->connectCommands(commands);
    // Trial balance, general ledger and statement of account; their "Accounts Record" buttons
    // show the chart's account picker.
    auto* reportWindows = new ReportWindows(books, notifier, *m_dateForm, this);
    // The report windows reuse the account picker owned by the chart windows, so the chart group
    // must be created first.
    reportWindows->setAccountPicker(*chartWindows->accountPicker());
    reportWindows->connectCommands(commands);
    // General vouchers, receipts and payments, credit invoices and their printing.
    auto* voucherWindows = new VoucherWindows(books, notifier, *m_dateForm, this);
    voucherWindows->connectCommands(commands);
    // Master data lists and voucher listings.
    (new ListingWindows(books, notifier, *m_dateForm, this))->connectCommands(commands);
    // Closing Period, Retained Earnings and the supervisor's step back.
    auto* closingWindows = new ClosingWindows(books, notifier, *m_deActive, this);
    closingWindows->connectCommands(commands);
    // yearStateChanged is also connected to the year chart further down, so one closing or undo
    // updates both the caption's year state and the chart, in connection order.
    connect(closingWindows, &ClosingWindows::yearStateChanged, this, &TMainF::showYearStateAs);
    // When the closing windows decide the program must end, they close the main window rather than
    // quitting directly.
    connect(closingWindows, &ClosingWindows::programEnds, this, &QWidget::close);
    // Profit and loss, trading and balance sheet, with the results they keep for the session.
    (new FinancialWindows(books, notifier, *m_dateForm, this))->connectCommands(commands);

    // The year at a glance over the company's background.
    m_yearChart = new YearChart(books, notifier, centralWidget());
    (new QVBoxLayout(centralWidget()))->addWidget(m_yearChart);
    // It follows the journal: once a voucher window that saved or deleted closes, and after a
    // closing or its undoing.
    connect(voucherWindows, &VoucherWindows::vouchersChanged, m_yearChart, &YearChart::refresh);
    connect(closingWindows, &ClosingWindows::yearStateChanged, m_yearChart, &YearChart::refresh);
}

TMainF::~TMainF() = default;

void TMainF::buildMenus()
{
    // Commands whose windows are not part of this build yet are shown disabled.
    QMenu* main = addMenu(QT_TR_NOOP("Main Data"));
    // Company Data runs the shared company window modally; exec blocks until it closes.
    connect(addCommand(main, QT_TR_NOOP("Company Data")), &QAction::triggered, companyWindow(), &QDialog::exec);
    addCommand(main, QT_TR_NOOP("Cost Centers"), false);
    addCommand(main, QT_TR_NOOP("Accounts"), false);
    addCommand(main, QT_TR_NOOP("Statement of Account "), false);
    addCommand(main, QT_TR_NOOP("Balance Sheet Groups"), false);
    main->addSeparator();
    // The open-account, password and exit commands come from ProgramWindow helpers, which create
    // both the action and its behaviour.
    addOpenSpecificAccount(main);
    addChangeActivePassword(main);
    // The deactivate dialog created in the constructor is reused on every trigger.
    connect(addCommand(main, QT_TR_NOOP("DeActive Closing Year")), &QAction::triggered, m_deActive, &QDialog::exec);
    main->addSeparator();
    addExit(main);

    QMenu* trans = addMenu(QT_TR_NOOP("Transactions"));
    addCommand(trans, QT_TR_NOOP("General Vouchers"), false);
    addCommand(trans, QT_TR_NOOP("Reciept Vouchers"), false);
    addCommand(trans, QT_TR_NOOP("Payment Vouchers"), false);
    addCommand(trans, QT_TR_NOOP("Credit Invoices"), false);
    trans->addSeparator();
    addCommand(trans, QT_TR_NOOP("Retained Earnings"), false);
    addCommand(trans, QT_TR_NOOP("Closing Period"), false);

    QMenu* reports = addMenu(QT_TR_NOOP("Reports"));
    // Main Data appears twice, once as a top menu and once as a submenu of Reports; the two are
    // separate menus with separate actions.
    QMenu* masterReports = addMenu(QT_TR_NOOP("Main Data"), reports);
    // The third argument is a disambiguation, so report commands that share a caption with a
    // main-data command, such as Company Data or Cost Centers, get their own translation entries.
    addCommand(masterReports, QT_TRANSLATE_NOOP3("orbalt::accounts::TMainF", "Company Data", "report"), false);
    addCommand(masterReports, QT_TRANSLATE_NOOP3("orbalt::accounts::TMainF", "Cost Centers", "report"), false);
    addCommand(masterReports, QT_TRANSLATE_NOOP3("orbalt::accounts::TMainF", "Accounts", "report"), false);
    QMenu* glReports = addMenu(QT_TR_NOOP("General Vouchers"), reports);
    // The same caption under two submenus is told apart by the "general vouchers" and "receipts"
    // disambiguations.
    addCommand(glReports, QT_TRANSLATE_NOOP3("orbalt::accounts::TMainF", "Described Report", "general vouchers"), false);
    addCommand(glReports, QT_TRANSLATE_NOOP3("orbalt::accounts::TMainF", "Total Report", "general vouchers"), false);
    QMenu* recReports = addMenu(QT_TR_NOOP("Reciept/Payment V."), reports);
    addCommand(recReports, QT_TRANSLATE_NOOP3("orbalt::accounts::TMainF", "Described Report", "receipts"), false);
    addCommand(recReports, QT_TRANSLATE_NOOP3("orbalt::accounts::TMainF", "Total Report", "receipts"), false);
    reports->addSeparator();
    addCommand(reports, QT_TR_NOOP("Trial Balance"), false);
    addCommand(reports, QT_TR_NOOP("General Ledger"), false);
    // The trailing space matches the Main Data caption above; captions are looked up exactly, so
    // it must stay in both.
    addCommand(reports, QT_TRANSLATE_NOOP3("orbalt::accounts::TMainF", "Statement of Account ", "report"), false);
    addCommand(reports, QT_TR_NOOP("TAccounts"), false);
    addCommand(reports, QT_TR_NOOP("Profit And Loss"), false);
    addCommand(reports, QT_TR_NOOP("Balance Sheet"), false);
    addCommand(reports, QT_TRANSLATE_NOOP3("orbalt::accounts::TMainF", "Credit Invoices", "report"), false);
    reports->addSeparator();
    // Held for the saved custom reports; each opens the builder with its report run.
    holdReportEntries(reports, [this](QString const& name) { m_builder->openReport(name); });

    QMenu* options = addMenu(QT_TR_NOOP("Options"));
    connect(addCommand(options, QT_TR_NOOP("Color And Background")), &QAction::triggered, m_colorF, &QDialog::exec);
    addCalculator(options);
    // Added enabled and without a connection in this function.
    addCommand(options, QT_TR_NOOP("Report Builder"));
    options->addSeparator();
    // One call takes both captions, the command to switch to Arabic and the one to switch back to
    // English.
    addLanguageSwitch(options, QT_TR_NOOP("Switch to Arabic"), QT_TR_NOOP("Switch to English"));
    addHelpMenu();
    // Tool buttons are added last, after every menu command they may stand for exists.
    addToolButtons(toolDefs);
}

void TMainF::showCompanyLook()
{
    try {
        // The look is read from the master database for the active company number in the books'
        // context.
        auto look = store::readCompanyLook(books().AccMasterDb(), books().context().ActiveCompNo);
        // A company with no stored look gets a default-constructed CompanyLook, so the previous
        // company's colours do not stay on screen.
        ui::Appearance::instance().apply(look.value_or(store::CompanyLook{}));
    } catch (db::EngineError const& e) {
        // A database error is reported through the notifier and the look is left unchanged; the
        // chart below is still refreshed.
        ui::reportEngineError(notifier(), e);
    }
    m_yearChart->refresh();   // another company or year is open
}

} // namespace orbalt::accounts
