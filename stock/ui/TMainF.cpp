/*
 * Main window of the stock program. It owns the stock data module and builds the transaction,
 * stock-close and period-end windows on it. It registers the stock reports into m_reports and then
 * builds the menus and tool bar from that table, binding the report tool buttons by position once
 * the buttons exist. Stock transactions run modally and the module's datasets are closed when that
 * window returns; an accepted period close ends the program.
 */
#include "TMainF.h"

#include "ClosingWindows.h"
#include "MasterWindows.h"
#include "TEdOrderF.h"

#include "ui/CompanyWindows.h"
#include "ui/GuiNotifier.h"
#include "ui/TPasswordDlg.h"

#include <QMenu>
#include <QTabWidget>

namespace orbalt::stock {

namespace {

using ToolDef = ui::ProgramWindow::ToolButton;

// Tool bar: the commands it repeats, then the report buttons (each previews one stock report;
// they have no menu command of their own).
// The report each report button previews, by tool-bar position.
struct ReportButton {
    // Zero-based position of the button among the tool-bar actions.
    int index;
    // Key looked up in m_reports; a name with no registered report leaves its button as it was.
    char const* report;
};
// Indices 10 to 18 are the positions of the toolDefs entries with an empty first string, IR
// through VT in order. Inserting or removing a toolDefs entry before them would shift every report
// button onto the wrong action.
const ReportButton reportButtons[] = {
    {10, "Items Report"}, {11, "Items Report2"}, {12, "Ending Stock"},
    {13, "Stores Transaction"}, {14, "Item Card"}, {15, "Orders Report"},
    {16, "Items Total Report"}, {17, "UnitKind Total Report"}, {18, "Vendor Total Report"},
};

// Entries are listed in tool-bar order. An empty first string marks a report button that
// connectReportButtons wires up.
const ToolDef toolDefs[] = {
    {"Company Data", QT_TRANSLATE_NOOP("orbalt::stock::TMainF", "Company Data"), "Co", 0x2e86c1},
    {"Stores", QT_TRANSLATE_NOOP("orbalt::stock::TMainF", "Stores"), "St", 0x1f618d},
    {"Vendors", QT_TRANSLATE_NOOP("orbalt::stock::TMainF", "Vendors"), "Vn", 0x2874a6},
    {"Master Items", QT_TRANSLATE_NOOP("orbalt::stock::TMainF", "Master Items"), "MI", 0x117a65},
    {"Items", QT_TRANSLATE_NOOP("orbalt::stock::TMainF", "Items"), "It", 0x138d75},
    {"Fast Items Query", QT_TRANSLATE_NOOP("orbalt::stock::TMainF", "&Query"), "Q", 0x148f77},
    {"Open Specific Account", QT_TRANSLATE_NOOP("orbalt::stock::TMainF", "Open Specific Account"), "Op", 0x229954},
    {"Change Active Password", QT_TRANSLATE_NOOP("orbalt::stock::TMainF", "Change Active Password"), "Pw", 0x7d3c98},
    {"Exit", QT_TRANSLATE_NOOP("orbalt::stock::TMainF", "Exit"), "Ex", 0xc0392b},
    {"Stock Transactions", QT_TRANSLATE_NOOP("orbalt::stock::TMainF", "&Transactions"), "Tr", 0xca6f1e},
    {"", QT_TRANSLATE_NOOP("orbalt::stock::TMainF", "&Items R."), "IR", 0x5b2c6f},
    {"", QT_TRANSLATE_NOOP("orbalt::stock::TMainF", "It&ems R2."), "IR2", 0x6c3483},
    {"", QT_TRANSLATE_NOOP("orbalt::stock::TMainF", "E&nding Stock R."), "ES", 0x76448a},
    {"", QT_TRANSLATE_NOOP("orbalt::stock::TMainF", "Sto&re R."), "SR", 0x1a5276},
    {"", QT_TRANSLATE_NOOP("orbalt::stock::TMainF", "Ite&m Card R."), "IC", 0x21618c},
    {"", QT_TRANSLATE_NOOP("orbalt::stock::TMainF", "&Orders R."), "OR", 0x0e6655},
    {"", QT_TRANSLATE_NOOP("orbalt::stock::TMainF", "Item&s Total R."), "IT", 0x0b5345},
    {"", QT_TRANSLATE_NOOP("orbalt::stock::TMainF", "&Unit Kind R."), "UK", 0x7e5109},
    {"", QT_TRANSLATE_NOOP("orbalt::stock::TMainF", "&Vendor Total R."), "VT", 0x784212},
    {"Report Builder", QT_TRANSLATE_NOOP("orbalt::stock::TMainF", "Report Builder"), "RB", 0x515a5a},
    {"Calculator", QT_TRANSLATE_NOOP("orbalt::stock::TMainF", "Calculator"), "F10", 0x5d6d7e},
    {"Close Stock Period", QT_TRANSLATE_NOOP("orbalt::stock::TMainF", "&Close Period"), "CP", 0xa93226},
    {"Arabic", QT_TRANSLATE_NOOP("orbalt::stock::TMainF", "Arabic"), "ع", 0x1e8449},
    {"English", QT_TRANSLATE_NOOP("orbalt::stock::TMainF", "English"), "En", 0x2874a6},
    {"Contents", QT_TRANSLATE_NOOP("orbalt::stock::TMainF", "Help"), "?", 0x34495e},
};

} // namespace

// Picks a short date pattern from the first d, m or y, in either case, met in the given format,
// and falls back to mm/dd/yy when none occurs. For example, "dd.MM.yyyy" gives "dd/mm/yy",
// "yyyy-MM-dd" gives "yy/mm/dd", and "MM/dd/yyyy" or "" gives "mm/dd/yy". Only the leading letter
// counts; the order of the other two comes from the returned pattern.
QString clientOrdShortDate(QString const& currentFormat)
{
    for (QChar c : currentFormat) {
        switch (c.toLower().unicode()) {
        case u'd': return QStringLiteral("dd/mm/yy");
        case u'm': return QStringLiteral("mm/dd/yy");
        case u'y': return QStringLiteral("yy/mm/dd");
        default: break;
        }
    }
    return QStringLiteral("mm/dd/yy");
}

TMainF::TMainF(store::ActiveBooks& books, store::Settings const& settings, db::Notifier& notifier,
               ui::TPasswordDlg& login, QWidget* parent)
    : ui::ProgramWindow(books, settings, notifier, login,
                        {QStringLiteral("stock"), programVersion(), QStringLiteral("/version2.txt"),
                         QStringLiteral("SRprts"), QT_TRANSLATE_NOOP("orbalt::ui::TAboutF", "Orbalt Stock Control"),
                         QStringLiteral("Ver ") + programVersion()},
                        parent),
      m_dm(std::make_unique<TAccDM>(books, notifier))
{
    // The stock program has no previous-year database.
    books.setBindsPrevYear(false);
    // m_dm is built in the initializer list, so the data module exists before these windows bind
    // to it. Each window is parented to the main window.
    m_orderF = new TEdOrderF(*m_dm, notifier, this);
    m_closeST = new TCloseSTF(*m_dm, notifier, this);
    m_endPeriod = new TEndPeriodF(*m_dm, notifier, this);
    // The transfer leaves the program on the new year until it ends.
    connect(m_endPeriod, &TEndPeriodF::yearSwitched, this, [this] {
        updateCaption(false);
        ShowYearState();
    });
    m_output = std::make_unique<ReportOutput>(this);
    // Reports are registered before buildMenus, which hands m_reports to the report pickers and to
    // connectReportButtons. Registering them later would leave the report buttons unconnected.
    addDocumentAndCardReports(m_reports, *m_dm, notifier, *m_output, this);
    addListAndTotalReports(m_reports, *m_dm, notifier, *m_output, this);
    buildMenus();
}

TMainF::~TMainF() = default;

void TMainF::buildMenus()
{
    // Commands whose windows are not part of this build yet are shown disabled, with a hint.
    QMenu* main = addMenu(QT_TR_NOOP("Main Data"));
    connect(addCommand(main, QT_TR_NOOP("Company Data")), &QAction::triggered, companyWindow(), &QDialog::exec);
    QMenu* stockData = addMenu(QT_TR_NOOP("Main Stock Data"), main);
    // Each master window is created once here and reused on every menu call; exec shows it
    // modally.
    addWindowCommand(stockData, QT_TR_NOOP("Stores"), new TStoreF(*m_dm, notifier(), this));
    addWindowCommand(stockData, QT_TR_NOOP("Vendors"), new TVendorF(*m_dm, notifier(), this));
    addWindowCommand(stockData, QT_TR_NOOP("Master Items"), new TMItemsF(*m_dm, notifier(), this));
    addWindowCommand(stockData, QT_TR_NOOP("Items"), new TBrPartsForm(*m_dm, notifier(), this));
    addWindowCommand(stockData, QT_TR_NOOP("Employees"), new TEmp2F(*m_dm, notifier(), this));
    addWindowCommand(stockData, QT_TR_NOOP("Clients"), new TEdCustForm(*m_dm, notifier(), this));
    addCommand(main, QT_TR_NOOP("Fast Items Query"), false);
    main->addSeparator();
    addOpenSpecificAccount(main);
    addChangeActivePassword(main);
    main->addSeparator();
    addExit(main);

    QMenu* trans = addMenu(QT_TR_NOOP("Transactions"));
    connect(addCommand(trans, QT_TR_NOOP("Stock Transactions")), &QAction::triggered, this, &TMainF::openStockTransactions);
    QMenu* query = addMenu(QT_TR_NOOP("Stock Query"), trans);
    addCommand(query, QT_TR_NOOP("Client / Ord"), false);
    // Stock Close reuses m_closeST, which the constructor made.
    addWindowCommand(trans, QT_TR_NOOP("Stock Close"), m_closeST);

    QMenu* reports = addMenu(QT_TR_NOOP("Reports"));
    // Both pickers receive m_reports and the names of the reports they offer. Some of these names,
    // such as Vendor Card and Store Card, have no tool-bar button.
    m_mainReports = new TMainPickRpt(QStringLiteral("Main Stock Reports"),
                                     {"Stores Report", "Vendors Report", "Master Items Report", "Items Report", "Employees Report",
                                      "Customers Report", "Stores Stock", "Items Quantity", "Ending Stock", "Items Report2"},
                                     m_reports, this);
    m_transReports = new TMainPickRpt(QStringLiteral("Stock Trans. Reports"),
                                      {"Item Card", "Vendor Card", "Stores Transaction", "Orders Report", "Items Total Report",
                                       "UnitKind Total Report", "Store Card", "Vendor Total Report"},
                                      m_reports, this);
    addWindowCommand(reports, QT_TR_NOOP("Main Stock Reports"), m_mainReports);
    addWindowCommand(reports, QT_TR_NOOP("Stock Trans. Reports"), m_transReports);
    reports->addSeparator();
    // Held entries call runUserReport, which only shows a warning naming the report.
    holdReportEntries(reports, [this](QString const& name) { runUserReport(name); });

    QMenu* options = addMenu(QT_TR_NOOP("Options"));
    addCommand(options, QT_TR_NOOP("Report Builder"), false);
    addCalculator(options);
    connect(addCommand(options, QT_TR_NOOP("Close Stock Period")), &QAction::triggered, this, &TMainF::closeStockPeriod);
    options->addSeparator();
    addLanguageSwitch(options, QT_TR_NOOP("Arabic"), QT_TR_NOOP("English"));
    addHelpMenu();
    // connectReportButtons must follow addToolButtons, since it reads toolBarActions().
    addToolButtons(toolDefs);
    connectReportButtons();
}

void TMainF::connectReportButtons()
{
    QList<QAction*> tools = toolBarActions();
    for (auto const& b : reportButtons) {
        auto runner = m_reports.value(QString::fromUtf8(b.report));
        // A report that was never registered, or a position past the last tool-bar action, is
        // skipped, and its button is left as addToolButtons made it.
        if (!runner || b.index >= tools.size())
            continue;
        tools[b.index]->setEnabled(true);
        // The runner is captured by value, so each button holds its own copy of the callable. It
        // only ever previews (View), never prints.
        connect(tools[b.index], &QAction::triggered, this, [runner] { runner(ReportAction::View); });
    }
}

void TMainF::openStockTransactions()
{
    // The transfer page first: its kind becomes the current one when the window shows.
    m_orderF->pages()->setCurrentIndex(0);
    // exec blocks until the window closes. The datasets are then closed whether the window was
    // accepted or cancelled.
    m_orderF->exec();
    closeDatasets();
}

void TMainF::addWindowCommand(QMenu* menu, Caption caption, QDialog* window)
{
    // The window opens what it needs when shown and closes it again.
    connect(addCommand(menu, caption), &QAction::triggered, window, &QDialog::exec);
}

void TMainF::closeStockPeriod()
{
    if (m_endPeriod->exec() != QDialog::Accepted)
        return;   // cancelled, or the transfer failed and said why
    // Only an accepted period close tells the user to restart, and then the program exits.
    notifier().inform(TEndPeriodF::restartMessage());
    exitProgram();
}

void TMainF::runUserReport(QString const& name)
{
    notifier().warn(tr("The report \"%1\" needs the report builder, which is not available yet.").arg(name));
}

void TMainF::closeDatasets()
{
    TAccDM& dm = *m_dm;
    // These are the twenty datasets closed after the transaction window. They include AccBQ, which
    // the account chooser reopens each time it is shown.
    for (db::Dataset* ds : {&dm.Items, &dm.Items2, &dm.Orders, &dm.PartsNY, &dm.Parts, &dm.MItemsT, &dm.StoreT, &dm.Vendors,
                            &dm.Cust, &dm.Cust2, &dm.CustByComp, &dm.Emp2T, &dm.AccT, &dm.AccBQ, &dm.Glt2, &dm.GlTrT2,
                            &dm.LastItemQuery, &dm.STotal, &dm.SpartsT, &dm.SrchMItems})
        ds->close();
}

} // namespace orbalt::stock
