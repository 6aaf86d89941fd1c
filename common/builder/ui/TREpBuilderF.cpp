/*
 * A report builder window. The user picks a database alias, browses its tables and columns, writes
 * SQL with the help of double-click lists, and runs it through a QueryGuard whose rows a
 * ResultModel feeds to the grid. Reports are saved, loaded and deleted both in a register table on
 * the master database and in a report folder on disk, and each report's window layout is kept in
 * one shared ini file. `m_running` counts the busy phases opened through setRunning;
 * chooseDatabase, runQuery and closing check it first. Printing and exporting fetch every
 * remaining row before they use the result.
 */
#include "TREpBuilderF.h"

#include "TDelRepF.h"
#include "TRepOF.h"

#include "builder/GridReport.h"
#include "builder/ReportRegister.h"
#include "builder/SavedRun.h"
#include "builder/Summary.h"

#include "report/PdfOutput.h"
#include "report/ui/ReportPreview.h"
#include "store/Settings.h"
#include "ui/GuiNotifier.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSettings>
#include <QShortcut>
#include <QSignalBlocker>
#include <QSplitter>
#include <QStandardPaths>
#include <QApplication>
#include <QTableView>
#include <QToolButton>

namespace orbalt::builder {

namespace {

// The lists' items are SQL and stay as they are in either language.
char const* const SqlCommands[] = {"Select", "*", "From", "Where", "Order By", "Group By", "Update",
                                   "Left Outer Join", "Right Outer Join", "All Outer Join", "Delete", "Insert"};
char const* const SqlOperators[] = {"=", "<>", ">", "<", "And", "Or", "*", ",", ">=", "<=", "Like", "%"};

// One ini file holds the layout of every report, with one group per report base name.
QString layoutsPath()
{
    return store::Settings::configDir() + QStringLiteral("/reportlayouts.ini");
}

// The items are Latin-1 literals. The lists stay left-to-right even in a right-to-left window, so
// SQL reads the same in either language.
QListWidget* sqlList(QWidget* parent, char const* const* items, size_t n)
{
    auto* list = new QListWidget(parent);
    for (size_t i = 0; i < n; ++i)
        list->addItem(QString::fromLatin1(items[i]));
    list->setLayoutDirection(Qt::LeftToRight);
    return list;
}

} // namespace

TREpBuilderF::TREpBuilderF(store::ActiveBooks& books, db::Notifier& notifier, Program program, QWidget* parent)
    : LocalizedDialog(parent), m_books(books), m_notifier(notifier), m_program(std::move(program)),
      m_folder(reportFolder(books.store())), m_guard(books.session(), books.store().aliases())
{
    m_guard.applySettings(books.store().settings());
    // While the engine works on the user's query the window keeps painting and takes the Stop
    // button's click; the guard's own look-ups (tables, columns) are short and wait.
    m_guard.setPump([this] {
        // Events are processed for at most 20 ms per call, and only while a run is counted in
        // `m_running`. Outside a run the guard's look-ups block without pumping.
        if (m_running)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    });
    // The model reads rows through the same guard this window starts and stops.
    m_model = new ResultModel(m_guard, notifier, this);
    setObjectName(QStringLiteral("TREpBuilderF"));
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);
    m_options = new TRepOF(this);
    // The register's names are read through this callback each time the delete window refreshes,
    // so it sees reports saved since it was built.
    m_delete = new TDelRepF(m_folder, [this] { return ReportRegister(m_books.AccMasterDb(), m_program.registerTable).names(); }, this);
    connect(m_delete, &TDelRepF::deleteRequested, this, &TREpBuilderF::deleteReport);

    m_menuBar = new QMenuBar(this);
    buildMenus();

    m_aliasLabel = new QLabel(this);
    m_alias = new QComboBox(this);
    m_alias->setObjectName(QStringLiteral("AliasName"));
    m_tablesLabel = new QLabel(this);
    m_tables = new QListWidget(this);
    m_tables->setObjectName(QStringLiteral("TableNames"));
    m_tables->setLayoutDirection(Qt::LeftToRight);
    m_columnsLabel = new QLabel(this);
    m_columns = new QListWidget(this);
    m_columns->setObjectName(QStringLiteral("Columns"));
    m_columns->setLayoutDirection(Qt::LeftToRight);
    m_sql = new QPlainTextEdit(this);
    m_sql->setObjectName(QStringLiteral("SqlText"));
    m_sql->setLayoutDirection(Qt::LeftToRight);
    QFont mono = m_sql->font();
    mono.setFamily(QStringLiteral("monospace"));
    mono.setStyleHint(QFont::TypeWriter);
    m_sql->setFont(mono);
    m_commandsLabel = new QLabel(this);
    m_commands = sqlList(this, SqlCommands, std::size(SqlCommands));
    m_commands->setObjectName(QStringLiteral("SqlCommands"));
    m_operatorsLabel = new QLabel(this);
    m_operators = sqlList(this, SqlOperators, std::size(SqlOperators));
    m_operators->setObjectName(QStringLiteral("Operators"));
    m_queryTypeLabel = new QLabel(this);
    m_queryType = new QComboBox(this);
    m_queryType->setObjectName(QStringLiteral("QueryType"));
    // Three empty items whose texts come from retranslate. Their indexes 0, 1 and 2 are cast
    // straight to QueryType in runQuery, so their order matters.
    m_queryType->addItems({QString(), QString(), QString()});
    m_run = new QPushButton(this);
    m_run->setObjectName(QStringLiteral("Run"));
    m_clear = new QPushButton(this);
    m_clear->setObjectName(QStringLiteral("Clear"));
    m_stop = new QPushButton(this);
    m_stop->setObjectName(QStringLiteral("Stop"));
    // Only setRunning enables Stop, while a run or fetch is counted.
    m_stop->setEnabled(false);
    connect(m_stop, &QPushButton::clicked, this, [this] { m_guard.stop(); });

    m_grid = new QTableView(this);
    m_grid->setObjectName(QStringLiteral("ResultGrid"));
    m_grid->setModel(m_model);
    // With AnyKeyPressed, typing starts an edit. Whether a cell can be edited is left to the
    // model's flags.
    m_grid->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
    connect(m_model, &ResultModel::rowsChanged, this, &TREpBuilderF::showCount);
    connect(m_model, &ResultModel::busy, this, &TREpBuilderF::setRunning);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->horizontalHeader()->setStretchLastSection(true);
    auto* nav = new QHBoxLayout;
    char const* const marks[] = {"|<", "<", ">", ">|"};
    for (int i = 0; i < 4; ++i) {
        m_nav[i] = new QToolButton(this);
        m_nav[i]->setText(QString::fromLatin1(marks[i]));
        m_nav[i]->setLayoutDirection(Qt::LeftToRight);
        nav->addWidget(m_nav[i]);
    }
    m_countCaption = new QLabel(this);
    m_count = new QLabel(QStringLiteral("0"), this);
    m_count->setObjectName(QStringLiteral("RecordCount"));
    nav->addSpacing(12);
    nav->addWidget(m_countCaption);
    nav->addWidget(m_count);
    nav->addStretch();
    // A step of -2 goes to the first row, -1 to the prior row, 1 to the next row and 2 to the last
    // row. With 10 rows and no current index, the row is -1, so Next gives clamp(0, 0, 9) = 0 and
    // the column max(0, -1) = 0.
    auto move = [this](int step) {
        // The last row is the last of the whole result: the rest is fetched first.
        if (step == 2)
            m_model->fetchAll();
        int const rows = m_model->rowCount();
        if (rows == 0)
            return;
        int row = m_grid->currentIndex().row();
        // Next on the last loaded row stays there: with 500 rows at row 499, clamp(500, 0, 499) =
        // 499.
        row = step == -2 ? 0 : step == 2 ? rows - 1 : std::clamp(row + step, 0, rows - 1);
        m_grid->setCurrentIndex(m_model->index(row, std::max(0, m_grid->currentIndex().column())));
    };
    connect(m_nav[0], &QToolButton::clicked, this, [move] { move(-2); });
    connect(m_nav[1], &QToolButton::clicked, this, [move] { move(-1); });
    connect(m_nav[2], &QToolButton::clicked, this, [move] { move(1); });
    connect(m_nav[3], &QToolButton::clicked, this, [move] { move(2); });

    auto* summaryGrid = new QGridLayout;
    // Each pair takes two columns: caption and field of the label on grid row 0, and of the
    // expression on grid row 1.
    for (int i = 0; i < SummaryCount; ++i) {
        m_labelCaptions[i] = new QLabel(this);
        m_labels[i] = new QLineEdit(this);
        // Object names count from 1: "ExpLabel1", "Expression1" and so on.
        m_labels[i]->setObjectName(QStringLiteral("ExpLabel%1").arg(i + 1));
        m_labels[i]->setLayoutDirection(Qt::LeftToRight);
        m_expressionCaptions[i] = new QLabel(this);
        m_expressions[i] = new QLineEdit(this);
        m_expressions[i]->setObjectName(QStringLiteral("Expression%1").arg(i + 1));
        m_expressions[i]->setLayoutDirection(Qt::LeftToRight);
        summaryGrid->addWidget(m_labelCaptions[i], 0, i * 2);
        summaryGrid->addWidget(m_labels[i], 0, i * 2 + 1);
        summaryGrid->addWidget(m_expressionCaptions[i], 1, i * 2);
        summaryGrid->addWidget(m_expressions[i], 1, i * 2 + 1);
    }
    m_optionsButton = new QPushButton(this);
    m_print = new QPushButton(this);
    m_print->setObjectName(QStringLiteral("Print"));
    m_sheetLabel = new QLabel(this);
    m_sheet = new QLineEdit(this);
    m_sheet->setObjectName(QStringLiteral("SheetName"));
    m_export = new QPushButton(this);
    m_export->setObjectName(QStringLiteral("ExportToExcel"));
    // Export stays disabled until a worksheet name is typed (see the textChanged connection
    // below).
    m_export->setEnabled(false);
    m_fileName = new QLabel(this);
    m_fileName->setObjectName(QStringLiteral("FileName"));
    m_fileName->setTextInteractionFlags(Qt::TextSelectableByMouse);

    // Left: databases, tables, columns. Right: SQL text with its helper lists, then the result.
    auto* left = new QWidget(this);
    auto* leftLayout = new QVBoxLayout(left);
    leftLayout->setContentsMargins(0, 0, 0, 0);
    for (QWidget* w : std::initializer_list<QWidget*>{m_aliasLabel, m_alias, m_tablesLabel, m_tables, m_columnsLabel, m_columns})
        leftLayout->addWidget(w);
    auto* helpers = new QGridLayout;
    helpers->addWidget(m_commandsLabel, 0, 0);
    helpers->addWidget(m_operatorsLabel, 0, 1);
    helpers->addWidget(m_commands, 1, 0);
    helpers->addWidget(m_operators, 1, 1);
    auto* runBox = new QVBoxLayout;
    runBox->addWidget(m_queryTypeLabel);
    runBox->addWidget(m_queryType);
    runBox->addWidget(m_run);
    runBox->addWidget(m_clear);
    runBox->addWidget(m_stop);
    runBox->addStretch();
    helpers->addLayout(runBox, 1, 2);
    m_commands->setMinimumWidth(150);
    m_operators->setMinimumWidth(70);
    for (QListWidget* list : {m_commands, m_operators}) {
        list->setMaximumHeight(150);
        list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    }
    auto* top = new QWidget(this);
    auto* topLayout = new QHBoxLayout(top);
    topLayout->setContentsMargins(0, 0, 0, 0);
    topLayout->addWidget(m_sql, 3);
    topLayout->addLayout(helpers, 2);
    auto* resultBox = new QWidget(this);
    auto* resultLayout = new QVBoxLayout(resultBox);
    resultLayout->setContentsMargins(0, 0, 0, 0);
    resultLayout->addWidget(m_grid);
    resultLayout->addLayout(nav);
    auto* rightSplit = new QSplitter(Qt::Vertical, this);
    // The splitters' object names are the keys under which storeLayout and restoreLayout keep
    // their states. Renaming one loses the saved states.
    rightSplit->setObjectName(QStringLiteral("SqlSplit"));
    rightSplit->addWidget(top);
    rightSplit->addWidget(resultBox);
    rightSplit->setStretchFactor(1, 2);
    auto* mainSplit = new QSplitter(Qt::Horizontal, this);
    mainSplit->setObjectName(QStringLiteral("MainSplit"));
    mainSplit->addWidget(left);
    mainSplit->addWidget(rightSplit);
    mainSplit->setStretchFactor(1, 4);
    auto* actions = new QHBoxLayout;
    actions->addWidget(m_optionsButton);
    actions->addWidget(m_print);
    actions->addSpacing(16);
    actions->addWidget(m_sheetLabel);
    actions->addWidget(m_sheet);
    actions->addWidget(m_export);
    actions->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->setMenuBar(m_menuBar);
    layout->addWidget(mainSplit, 1);
    layout->addLayout(summaryGrid);
    layout->addLayout(actions);
    layout->addWidget(m_fileName);
    resize(1000, 680);

    // activated fires only on the user's choice, so the programmatic setCurrentIndex calls in
    // fillDatabases and chooseDatabase do not reopen the database a second time.
    connect(m_alias, &QComboBox::activated, this, [this](int i) { chooseDatabase(i); });
    connect(m_tables, &QListWidget::currentRowChanged, this, [this] { listColumns(); });
    for (QListWidget* list : {m_tables, m_commands, m_operators, m_columns})
        connect(list, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* item) { append(item->text()); });
    connect(m_run, &QPushButton::clicked, this, &TREpBuilderF::runQuery);
    // Clear empties only the SQL text; the grid's result stays.
    connect(m_clear, &QPushButton::clicked, m_sql, &QPlainTextEdit::clear);
    auto* f9 = new QShortcut(QKeySequence(Qt::Key_F9), this);
    connect(f9, &QShortcut::activated, this, &TREpBuilderF::runQuery);
    connect(m_optionsButton, &QPushButton::clicked, this, [this] {
        // The dialog starts from the current options; they are replaced only when it is accepted.
        m_options->setOptions(m_reportOptions);
        if (m_options->exec() == QDialog::Accepted)
            m_reportOptions = m_options->options();
    });
    connect(m_print, &QPushButton::clicked, this, &TREpBuilderF::print);
    connect(m_sheet, &QLineEdit::textChanged, this, [this](QString const& t) { m_export->setEnabled(!t.trimmed().isEmpty()); });
    connect(m_export, &QPushButton::clicked, this, [this] {
        // The workbook goes to the user's documents folder, or to the home folder when none is
        // known.
        QString dir = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
        if (dir.isEmpty())
            dir = QDir::homePath();
        exportToExcel(dir);
    });
    retranslate();
}

TREpBuilderF::~TREpBuilderF() = default;

// The menus and actions are created without text; retranslate fills it in, so this must run before
// the constructor's retranslate call. Close goes through QWidget::close and so through closeEvent.
void TREpBuilderF::buildMenus()
{
    m_fileMenu = m_menuBar->addMenu(QString());
    m_saveAct = m_fileMenu->addAction(QString(), this, &TREpBuilderF::saveDialog);
    m_loadAct = m_fileMenu->addAction(QString(), this, &TREpBuilderF::loadDialog);
    m_deleteAct = m_fileMenu->addAction(QString(), this, &TREpBuilderF::showDeleteWindow);
    m_fileMenu->addSeparator();
    m_closeAct = m_fileMenu->addAction(QString(), this, &QWidget::close);
    m_helpMenu = m_menuBar->addMenu(QString());
    m_contentsAct = m_helpMenu->addAction(QString(), this, &TREpBuilderF::helpRequested);
}

void TREpBuilderF::retranslate()
{
    setWindowTitle(tr("Orbalt Report Builder"));
    m_fileMenu->setTitle(tr("File"));
    m_saveAct->setText(tr("Save Report"));
    m_loadAct->setText(tr("Load Report"));
    m_deleteAct->setText(tr("Delete Report"));
    m_closeAct->setText(tr("Close"));
    m_helpMenu->setTitle(tr("Help"));
    m_contentsAct->setText(tr("Contents"));
    m_aliasLabel->setText(tr("Alias Name"));
    m_tablesLabel->setText(tr("Table Names"));
    m_columnsLabel->setText(tr("Columns"));
    m_commandsLabel->setText(tr("SQL Commands"));
    m_operatorsLabel->setText(tr("Operators"));
    m_queryTypeLabel->setText(tr("Query Type"));
    m_queryType->setItemText(0, tr("Select"));
    m_queryType->setItemText(1, tr("Update"));
    m_queryType->setItemText(2, tr("Delete"));
    m_run->setText(tr("Run (F9)"));
    m_clear->setText(tr("Clear"));
    m_stop->setText(tr("Stop"));
    m_countCaption->setText(tr("Record Count:"));
    for (int i = 0; i < SummaryCount; ++i) {
        m_labelCaptions[i]->setText(tr("Exp Label %1").arg(i + 1));
        m_expressionCaptions[i]->setText(tr("Expression %1").arg(i + 1));
        // The Arabic window keeps the labels as saved.
        m_labels[i]->setEnabled(layoutDirection() != Qt::RightToLeft);
    }
    m_optionsButton->setText(tr("Report Options"));
    m_print->setText(tr("Print"));
    m_sheetLabel->setText(tr("Worksheet Name"));
    m_export->setText(tr("Export to Excel"));
    m_nav[0]->setToolTip(tr("First"));
    m_nav[1]->setToolTip(tr("Prior"));
    m_nav[2]->setToolTip(tr("Next"));
    m_nav[3]->setToolTip(tr("Last"));
}

// Adopting folder files into the register is skipped when the master database is read-only, and an
// engine failure is ignored. The alias list is then rebuilt on every showing.
void TREpBuilderF::showEvent(QShowEvent* event)
{
    // Reports saved before the register kept them join it from this workstation's files.
    if (!m_books.AccMasterDb().isReadOnly()) {
        try {
            ReportRegister(m_books.AccMasterDb(), m_program.registerTable).adoptFiles(m_folder);
        } catch (db::EngineError const&) {
            // Tried again at the next showing.
        }
    }
    fillDatabases();
    LocalizedDialog::showEvent(event);
}

void TREpBuilderF::closeEvent(QCloseEvent* event)
{
    // A run in progress is stopped first; the window closes once it has ended.
    if (m_running) {
        m_guard.stop();
        event->ignore();
        return;
    }
    // The guard's database is closed before the base class handles the close.
    m_guard.close();
    LocalizedDialog::closeEvent(event);
}

// Runs modally; the database is closed once exec returns, however the window ended.
void TREpBuilderF::openDesign()
{
    followLanguage();
    exec();
    m_guard.close();
}

// Shows the window without blocking, then loads the named report, which may run it.
void TREpBuilderF::openReport(QString const& name)
{
    followLanguage();
    show();
    raise();
    activateWindow();
    loadReport(name);
}

void TREpBuilderF::fillDatabases()
{
    // Aliases are listed for the active year's alias when a year is open, otherwise for an empty
    // alias.
    QStringList const aliases = databaseAliases(m_books.hasYear() ? m_books.context().ActiveAlias : QString());
    m_alias->clear();
    m_alias->addItems(aliases);
    // The remembered position is clamped into the list: with three aliases and `m_database` 5, the
    // index becomes 2.
    m_alias->setCurrentIndex(std::clamp(m_database, 0, int(aliases.size()) - 1));
    // The database is reopened only when none is open or the alias changed, so an open session and
    // its result survive a re-showing.
    if (!m_guard.isOpen() || m_guard.alias() != m_alias->currentText())
        chooseDatabase(m_alias->currentIndex());
}

bool TREpBuilderF::chooseDatabase(int index)
{
    // Refused while a run is counted, since the run's result and the guard are in use.
    if (m_running)
        return false;
    // Everything is cleared and the guard closed before the index is checked, so a refused index
    // leaves no database open.
    clearResult();
    m_tables->clear();
    m_columns->clear();
    m_guard.close();
    QStringList const aliases = databaseAliases(m_books.hasYear() ? m_books.context().ActiveAlias : QString());
    // Positions outside the list, or those naming an empty alias, are refused with a warning.
    if (index < 0 || index >= aliases.size() || aliases[index].isEmpty()) {
        refuse(tr("No database at position %1 of the list").arg(index));
        return false;
    }
    m_database = index;
    // The combo is moved only when it holds the same list; otherwise its items no longer match
    // these indexes.
    if (m_alias->count() == aliases.size())
        m_alias->setCurrentIndex(index);
    try {
        // Whether the session may write is derived from the store's rights for this alias. Tables
        // are listed only after the open succeeds.
        m_guard.open(aliases[index], writesAllowed(m_books.store(), db::Rights::Full, aliases[index]));
        m_tables->addItems(m_guard.tables());
    } catch (db::EngineError const& e) {
        ui::reportEngineError(m_notifier, e);
        return false;
    }
    return true;
}

void TREpBuilderF::listColumns()
{
    m_columns->clear();
    QListWidgetItem* item = m_tables->currentItem();
    // With no current table or no open database, the column list stays empty.
    if (item && m_guard.isOpen())
        m_columns->addItems(m_guard.columns(item->text()));
}

void TREpBuilderF::append(QString const& text)
{
    m_sql->moveCursor(QTextCursor::End);
    // The text always goes to the end with a leading space: appending "Select" and then "*" adds "
    // Select *".
    m_sql->insertPlainText(u' ' + text);
}

bool TREpBuilderF::runQuery()
{
    if (m_running)
        return false;
    // The previous run is finished and its rows dropped before anything else.
    clearResult();
    // A closed guard reopens the remembered database first; if that fails, nothing runs.
    if (!m_guard.isOpen() && !chooseDatabase(m_database))
        return false;
    // Counted as running before the start, so the guard's pump processes events and Stop can be
    // clicked during the engine's work.
    setRunning(true);
    try {
        // With no item chosen, currentIndex is -1 and the query type falls back to index 0.
        auto const type = static_cast<QueryType>(std::max(0, m_queryType->currentIndex()));
        m_guard.start(m_sql->toPlainText(), type, true);
        // A live result: the rows of one table, changed in place where the session may write.
        std::optional<EditTarget> target;
        // A negative affected count marks a result with rows. Only then, and only when the guard
        // is writable, is an edit target derived from the SQL and the result's columns; otherwise
        // the grid is read-only.
        if (m_guard.affected() < 0 && m_guard.writable()) {
            QueryResult shape;
            shape.columns = m_guard.resultColumns();
            target = editTarget(m_sql->toPlainText(), shape);
        }
        m_model->showRun(std::move(target));
    } catch (db::EngineError const& e) {
        // The count is dropped before the error is reported, so the window is usable while the
        // message shows.
        setRunning(false);
        m_guard.finish();
        m_model->clear();
        ui::reportEngineError(m_notifier, e);
        return false;
    }
    setRunning(false);
    m_grid->resizeColumnsToContents();
    // Selects the first cell so the navigation buttons start from row 0.
    if (m_model->rowCount() > 0)
        m_grid->setCurrentIndex(m_model->index(0, 0));
    showCount();
    return true;
}

void TREpBuilderF::setRunning(bool running)
{
    // This is a counter rather than a flag. runQuery raises it to 1; a model fetch that signals
    // busy(true) during the run makes it 2, and busy(false) brings it back to 1. The final
    // setRunning(false) brings it to 0. The busy cursor is pushed only on the step from 0 to 1 and
    // restored only on reaching 0, so the override stack stays balanced.
    m_running += running ? 1 : -1;
    bool const idle = m_running == 0;
    for (QWidget* w : std::initializer_list<QWidget*>{m_menuBar, m_alias, m_tables, m_columns, m_sql, m_commands, m_operators, m_queryType,
                                                      m_run, m_clear, m_optionsButton, m_print, m_sheet, m_nav[0], m_nav[1], m_nav[2],
                                                      m_nav[3]})
        w->setEnabled(idle);
    // Export also needs a worksheet name, as in the textChanged connection.
    m_export->setEnabled(idle && !m_sheet->text().trimmed().isEmpty());
    // The grid stays usable while it fetches; a new fetch waits for the current one.
    m_stop->setEnabled(!idle);
    if (running && m_running == 1)
        QApplication::setOverrideCursor(Qt::BusyCursor);
    else if (idle)
        QApplication::restoreOverrideCursor();
}

void TREpBuilderF::clearResult()
{
    // Ends the guard's run as well as emptying the model, so a later fetch cannot reach the old
    // query.
    m_guard.finish();
    m_model->clear();
    m_count->setText(QStringLiteral("0"));
}

void TREpBuilderF::showCount()
{
    QueryResult const& r = m_model->result();
    // An update or delete shows its changed count: 3 changed rows give "3 row(s) changed". A
    // select shows the number of loaded rows, marked "so far" while the guard has more rows to
    // fetch.
    if (r.affected >= 0)
        m_count->setText(tr("%n row(s) changed", nullptr, r.affected));
    else if (m_model->complete())
        m_count->setText(QString::number(r.rows.size()));
    else
        m_count->setText(tr("%1 so far").arg(r.rows.size()));
}

// Reads the SummaryCount label and expression pairs in field order; setSummary writes them back
// the same way.
Summary TREpBuilderF::summary() const
{
    Summary s;
    for (int i = 0; i < SummaryCount; ++i) {
        s.labels[i] = m_labels[i]->text();
        s.expressions[i] = m_expressions[i]->text();
    }
    return s;
}

void TREpBuilderF::setSummary(Summary const& s)
{
    for (int i = 0; i < SummaryCount; ++i) {
        m_labels[i]->setText(s.labels[i]);
        m_expressions[i]->setText(s.expressions[i]);
    }
}

void TREpBuilderF::refuse(QString const& text)
{
    m_notifier.warn(text);
}

// Returns an empty string after warning when reportBase rejects the name. Every caller treats
// empty as a refusal.
QString TREpBuilderF::checkedBase(QString const& name)
{
    try {
        return reportBase(name);
    } catch (ReportFileError const&) {
        refuse(tr("A report name is a file name of the report folder (at most 80 characters, no folders)"));
        return {};
    }
}

bool TREpBuilderF::saveReport(QString const& name)
{
    // Others run what is saved here: only full rights save or replace a report.
    if (m_books.AccMasterDb().rights() != db::Rights::Full) {
        refuse(tr("Saving a report needs full rights: this password is read-only"));
        return false;
    }
    QString const base = checkedBase(name);
    if (base.isEmpty())
        return false;
    ReportRegister reg(m_books.AccMasterDb(), m_program.registerTable);
    SavedReport const report{m_sql->toPlainText(), m_reportOptions, summary(), m_database};
    bool added = false;
    try {
        // The register keeps the report for every workstation; the files are this one's copy.
        added = reg.save(base, report, m_program.enforceLimit, [&] { m_folder.save(base, report); });
    } catch (RegisterFull const&) {
        // RegisterFull comes from reg.save, which is given `m_program.enforceLimit`.
        refuse(tr("You have reached maximum count of custom reports 20 ,please remove some reports to proceed"));
        return false;
    } catch (db::EngineError const& e) {
        ui::reportEngineError(m_notifier, e);
        return false;
    } catch (ReportFileError const& e) {
        refuse(e.message());
        return false;
    }
    // The layout is stored only after a successful save, under the same base name.
    storeLayout(base);
    m_fileName->setText(QDir::toNativeSeparators(m_folder.sqlPath(base)));
    // Replacing an existing report leaves the list of reports unchanged, so reportsChanged is
    // emitted only for a new one.
    if (added)
        emit reportsChanged();
    return true;
}

bool TREpBuilderF::loadReport(QString const& name)
{
    // Cleared first, so a failed load shows no file name.
    m_fileName->clear();
    QString const base = checkedBase(name);
    if (base.isEmpty())
        return false;
    SavedReport r;
    try {
        ReportRegister reg(m_books.AccMasterDb(), m_program.registerTable);
        r = builder::loadReport(reg, m_folder, base);
    } catch (ReportFileError const&) {
        refuse(tr("Cannot read the report %1").arg(QDir::toNativeSeparators(m_folder.sqlPath(base))));
        return false;
    } catch (db::EngineError const& e) {
        ui::reportEngineError(m_notifier, e);
        return false;
    }
    m_sql->setPlainText(r.sql);
    m_fileName->setText(QDir::toNativeSeparators(m_folder.sqlPath(base)));
    // Summary and options are optional in a saved report; when absent, the current ones are kept.
    if (r.summary)
        setSummary(*r.summary);
    if (r.options) {
        m_reportOptions = *r.options;
        m_options->setOptions(m_reportOptions);
    }
    // Without B.Als the report runs only when the user runs it.
    if (r.databaseIndex) {
        // Switches to Select before running, whatever query type was chosen.
        m_queryType->setCurrentIndex(0);
        if (chooseDatabase(*r.databaseIndex))
            runQuery();
    }
    // Restored after the run, so saved column widths apply to the new result's columns.
    restoreLayout(base);
    return true;
}

bool TREpBuilderF::deleteReport(QString const& name)
{
    QString const base = checkedBase(name);
    if (base.isEmpty())
        return false;
    try {
        // The register entry is removed first. The files and the layout group are removed only
        // after that succeeds.
        ReportRegister(m_books.AccMasterDb(), m_program.registerTable).remove(base);
    } catch (db::EngineError const& e) {
        ui::reportEngineError(m_notifier, e);
        return false;
    }
    m_folder.removeFiles(base);
    QSettings(layoutsPath(), QSettings::IniFormat).remove(base);
    emit reportsChanged();
    return true;
}

report::Document TREpBuilderF::printDocument()
{
    report::Document doc;
    // The printed report has every row, not only those the grid has fetched so far.
    if (!m_model->fetchAll())
        return doc;
    try {
        ResultRows rows(m_model->result());
        GridReport rf(rows, m_reportOptions, summary(), layoutDirection());
        rf.render(doc);
    } catch (db::EngineError const& e) {
        ui::reportEngineError(m_notifier, e);
        // Returns an empty document rather than one that is partly rendered.
        return {};
    }
    return doc;
}

void TREpBuilderF::print()
{
    report::Document doc = printDocument();
    if (doc.isEmpty()) {
        // An empty document with rows means the failure was already reported, so only the no-rows
        // case gets a warning here.
        if (m_model->result().rows.empty())
            refuse(tr("Nothing to print: run a query that returns rows first"));
        return;
    }
    // The preview's title is the options' title, or the window title when that is empty.
    report::previewModal(std::move(doc), m_reportOptions.title.isEmpty() ? windowTitle() : m_reportOptions.title,
                         layoutDirection(), this);
}

bool TREpBuilderF::exportToExcel(QString const& folder)
{
    QString const sheet = m_sheet->text().trimmed();
    if (sheet.isEmpty())
        return false;
    // "Sales" passes, while "../x" is refused for its leading dot and its slash.
    if (sheet.contains(u'/') || sheet.contains(u'\\') || sheet.startsWith(u'.')) {
        refuse(tr("A worksheet name is a file name: no folders"));
        return false;
    }
    // The workbook's file name is derived from the sheet name by workbookFile and placed in the
    // given folder.
    QString const path = folder + u'/' + workbookFile(sheet);
    try {
        // Returns false when fetching fails; fetchAll has already told the user why.
        if (!m_model->fetchAll())
            return false;
        ResultRows rows(m_model->result());
        exportRows(rows, path, sheet);
    } catch (report::ReportError const& e) {
        refuse(e.message());
        return false;
    }
    // Reports the count of rows that were exported, all of them after fetchAll.
    m_notifier.inform(tr("Exported %n row(s) to %1", nullptr, int(m_model->result().rows.size())).arg(QDir::toNativeSeparators(path)));
    return true;
}

QString TREpBuilderF::askReportFile(bool saving)
{
    // Creates the report folder if it is missing, so the dialog can open there.
    QDir().mkpath(m_folder.dir());
    QString const title = saving ? tr("Save Report") : tr("Load Report");
    QString const path = saving ? QFileDialog::getSaveFileName(this, title, m_folder.dir(), tr("Reports (*.sql)"), nullptr,
                                                               QFileDialog::DontUseNativeDialog)
                                : QFileDialog::getOpenFileName(this, title, m_folder.dir(), tr("Reports (*.sql)"), nullptr,
                                                               QFileDialog::DontUseNativeDialog);
    if (path.isEmpty())
        return {};
    // The dialogs can browse anywhere; reports live in the report folder only.
    if (QFileInfo(path).absoluteDir() != QDir(m_folder.dir())) {
        refuse(tr("Reports are kept in the report folder %1").arg(QDir::toNativeSeparators(m_folder.dir())));
        return {};
    }
    return QFileInfo(path).fileName();
}

void TREpBuilderF::saveDialog()
{
    if (QString const name = askReportFile(true); !name.isEmpty())
        saveReport(name);
}

void TREpBuilderF::loadDialog()
{
    if (QString const name = askReportFile(false); !name.isEmpty())
        loadReport(name);
}

void TREpBuilderF::showDeleteWindow()
{
    // Modal: the builder waits until the delete window is closed.
    m_delete->exec();
}

void TREpBuilderF::storeLayout(QString const& base)
{
    // Each save overwrites the report's group with the window geometry, every splitter's state
    // keyed by its object name, and the current result's column widths.
    QSettings ini(layoutsPath(), QSettings::IniFormat);
    ini.beginGroup(base);
    ini.setValue(QStringLiteral("Geometry"), saveGeometry());
    for (auto* split : findChildren<QSplitter*>())
        ini.setValue(split->objectName(), split->saveState());
    QVariantList widths;
    for (int c = 0; c < m_model->columnCount(); ++c)
        widths << m_grid->columnWidth(c);
    ini.setValue(QStringLiteral("ColumnWidths"), widths);
}

void TREpBuilderF::restoreLayout(QString const& base)
{
    QSettings ini(layoutsPath(), QSettings::IniFormat);
    // A report with no stored layout keeps the window as it is.
    if (!ini.childGroups().contains(base))
        return;
    ini.beginGroup(base);
    restoreGeometry(ini.value(QStringLiteral("Geometry")).toByteArray());
    for (auto* split : findChildren<QSplitter*>())
        split->restoreState(ini.value(split->objectName()).toByteArray());
    QVariantList const widths = ini.value(QStringLiteral("ColumnWidths")).toList();
    // Widths apply only to columns present in both: 5 saved widths and a 3-column result set 3
    // columns.
    for (int c = 0; c < std::min<int>(int(widths.size()), m_model->columnCount()); ++c)
        m_grid->setColumnWidth(c, widths[c].toInt());
}

} // namespace orbalt::builder
