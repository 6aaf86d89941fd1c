// The report builder window on the offscreen platform: choosing a database, running, saving,
// loading and deleting reports with the register and the files, printing and exporting, the
// refusals a user meets, and the window in Arabic.
#include "builder/ui/TDelRepF.h"
#include "builder/ui/TREpBuilderF.h"
#include "builder/ui/TRepOF.h"

#include "builder/ReportRegister.h"
#include "report/Xlsx.h"
#include "ui/Localized.h"

#include "RecordingNotifier.h"
#include "ServerForReports.h"
#include "TestDataRoot.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>
#include <QToolButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

using namespace orbalt;
using builder::TREpBuilderF;

namespace {

// The grid's cells as the user sees and edits them.
QString cell(TREpBuilderF const& w, int row, int column)
{
    // Reads the display text, so a balance stored as 1500000 shows as "150.000".
    return w.resultModel()->index(row, column).data().toString();
}
bool editable(TREpBuilderF const& w, int row, int column)
{
    // The model's editable flag decides whether the grid lets a cell be changed.
    return w.resultModel()->flags(w.resultModel()->index(row, column)) & Qt::ItemIsEditable;
}
void edit(TREpBuilderF& w, int row, int column, QString const& text)
{
    // Goes through setData, as the grid's editor would. The model then writes the row to the
    // database or refuses it with a message.
    w.resultModel()->setData(w.resultModel()->index(row, column), text, Qt::EditRole);
}
int rowCount(TREpBuilderF const& w)
{
    // Counts only the rows the model has fetched so far, not the whole result.
    return w.resultModel()->rowCount();
}

// The English refusal word for word, as the notifier records it.
QString const LimitMessage = QStringLiteral("You have reached maximum count of custom reports 20 ,please remove some reports to proceed");

class BuilderWindowTest : public test::EngineTest {
protected:
    void SetUp() override
    {
        // A company year whose database the tests open as "A12004".
        root().addCompanyYear(1, QStringLiteral("2004"), QStringLiteral("Alpha"));
        test::prepareServerForReports(root());
        // The master store is opened with password 7593, which open() also adds by default. The
        // last-opened record is what openLastUsed() finds.
        auto& master = root().storeAs(QStringLiteral("7593")).master();
        store::recordLastOpened(master, {1, QStringLiteral("Alpha"), QStringLiteral("2004")});
        db::Database& year = root().open(QStringLiteral("A12004"));
        // Two accounts, stored as 1500000 and 250000. The grid shows them as 150.000 and 25.000.
        year.exec(QStringLiteral("INSERT INTO %1 (%2, %3, %4) VALUES ('1101', 'Cash', 1500000), ('1102', 'Bank', 250000)")
                      .arg(year.quote(u"AccData"), year.quote(u"Acc_No"), year.quote(u"Acc_AName"), year.quote(u"Acc_FBal")));
    }
    void TearDown() override
    {
        // The window refers to the books and the books to the store, so they are destroyed in that
        // order. The language is reset so the next test starts in English.
        m_window.reset();
        m_books.reset();
        m_store.reset();
        ui::switchProgramLanguage(i18n::Language::English);
        EngineTest::TearDown();
    }
    TREpBuilderF& open(QString const& registerTable = QStringLiteral("SRprts"), bool enforceLimit = true,
                       QString const& password = QStringLiteral("7593"))
    {
        // The earlier window goes first, since it refers to the books replaced below.
        m_window.reset();
        m_session.removeAllPasswords();
        // Only this password is in the session, so it alone decides the rights the databases
        // grant.
        m_session.addPassword(password);
        m_settings = std::make_unique<store::Settings>(root().path());
        m_store = std::make_unique<store::Store>(*m_settings, m_session);
        m_books = std::make_unique<store::ActiveBooks>(*m_store, m_session);
        // Opens the year recorded in SetUp, which the window then lists among its databases.
        m_books->openLastUsed(QStringLiteral("Opening"));
        m_window = std::make_unique<TREpBuilderF>(*m_books, notifier, TREpBuilderF::Program{registerTable, enforceLimit});
        // Shown, so key clicks, window activation and the grid's scrolling behave as they would
        // for a user.
        m_window->show();
        return *m_window;
    }
    QStringList registered(QString const& table = QStringLiteral("SRprts"))
    {
        // Reads the register table in KoMaster directly, apart from the window.
        return builder::ReportRegister(root().open(QStringLiteral("KoMaster")), table).names();
    }
    QString sqlFolder() { return root().path() + QStringLiteral("/SqlFiles"); }

    test::RecordingNotifier notifier;

private:
    db::Session m_session;
    std::unique_ptr<store::Settings> m_settings;
    std::unique_ptr<store::Store> m_store;
    std::unique_ptr<store::ActiveBooks> m_books;
    std::unique_ptr<TREpBuilderF> m_window;
};

TEST_P(BuilderWindowTest, WritesRunsAndSavesAReportThatLoadsAndRunsAgain)
{
    TREpBuilderF& w = open();
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Orbalt Report Builder"));
    ASSERT_EQ(w.aliasList()->count(), 3);
    EXPECT_EQ(w.aliasList()->currentText(), QStringLiteral("A12004"));
    // On failure the notifier's messages are printed to show why the tables were not listed.
    ASSERT_FALSE(w.tableList()->findItems(QStringLiteral("AccData"), Qt::MatchFixedString).isEmpty()) << notifier.texts().join(u"|").toStdString();
    w.tableList()->setCurrentItem(w.tableList()->findItems(QStringLiteral("AccData"), Qt::MatchFixedString).front());
    EXPECT_GT(w.columnList()->count(), 5);

    // Double clicks build the text; F9 runs it.
    auto click = [](QListWidget* list, QString const& text) {
        // value(0) gives a null item when the text is missing, which the assert catches.
        QListWidgetItem* item = list->findItems(text, Qt::MatchFixedString).value(0);
        ASSERT_TRUE(item) << text.toStdString();
        // Emitting the signal stands for the double click the window listens to.
        emit list->itemDoubleClicked(item);
    };
    click(w.commandList(), QStringLiteral("Select"));
    click(w.commandList(), QStringLiteral("*"));
    click(w.commandList(), QStringLiteral("From"));
    click(w.tableList(), QStringLiteral("AccData"));
    // Compared simplified and lower-cased, so the spacing and case of the inserted words do not
    // matter.
    EXPECT_EQ(w.sqlEdit()->toPlainText().simplified().toLower(), QStringLiteral("select * from accdata"));
    w.sqlEdit()->setPlainText(QStringLiteral("SELECT Acc_No, Acc_AName, Acc_FBal FROM AccData ORDER BY Acc_No"));
    // F9 reaches the window's shortcut only once the window is active.
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    QTest::keyClick(w.sqlEdit(), Qt::Key_F9);
    // Both rows were fetched, so the count has no "so far".
    EXPECT_EQ(w.recordCountLabel()->text(), QStringLiteral("2"));
    ASSERT_EQ(rowCount(w), 2);
    EXPECT_EQ(cell(w, 0, 2), QStringLiteral("150.000"));

    w.labelEdit(0)->setText(QStringLiteral("Total"));
    w.expressionEdit(0)->setText(QStringLiteral("SUM(Acc_FBal)"));
    // The options button runs the dialog modally. The zero timer fires inside that dialog's event
    // loop, sets a title with no date, grid lines and landscape, and accepts.
    QTimer::singleShot(0, w.optionsWindow(), [&w] {
        w.optionsWindow()->setOptions({QStringLiteral("Opening balances"), false, true, true});
        w.optionsWindow()->accept();
    });
    // The button is found by its English text.
    for (auto* b : w.findChildren<QPushButton*>())
        if (b->text() == QStringLiteral("Report Options"))
            b->click();

    QSignalSpy changed(&w, &TREpBuilderF::reportsChanged);
    // A ".sql" suffix is accepted; the name registered is "Balances".
    ASSERT_TRUE(w.saveReport(QStringLiteral("Balances.sql")));
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(w.fileNameLabel()->text(), QDir::toNativeSeparators(sqlFolder() + QStringLiteral("/Balances.sql")));
    ASSERT_TRUE(w.saveReport(QStringLiteral("Balances")));   // again: files rewritten, no new item
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(registered(), QStringList{QStringLiteral("Balances")});
    // A saved report is four files sharing the base name.
    for (QString const ext : {".sql", ".Tbl", ".Exp", ".Als"})
        EXPECT_TRUE(QFile::exists(sqlFolder() + QStringLiteral("/Balances") + ext)) << ext.toStdString();

    // The report prints as the options say, with its summary.
    report::Document doc = w.printDocument();
    ASSERT_EQ(doc.pageCount(), 1);
    // Joined and split again so each text becomes one lower-cased entry. 175.000 is the sum of
    // 150.000 and 25.000.
    QStringList const texts = doc.texts().join(u'|').toLower().split(u'|');
    for (QString const t : {"opening balances", "acc_aname", "bank", "total", "175.000"})
        EXPECT_TRUE(texts.contains(t)) << t.toStdString();
    // A page wider than it is tall is landscape, as the options chose.
    EXPECT_GT(doc.pages()[0].size.width(), doc.pages()[0].size.height());
    // The screenshot is taken only when the environment names a folder.
    if (QString dir = qEnvironmentVariable("ORBALT_GRAB_DIR"); !dir.isEmpty()) {
        w.grab().save(dir + QStringLiteral("/TREpBuilderF_en.png"));
    }

    // A fresh window loads it from its menu item, chooses its database and runs it.
    TREpBuilderF& again = open();
    // Cleared, so the SQL checked below must come from the report.
    again.sqlEdit()->clear();
    again.openReport(QStringLiteral("Balances"));
    EXPECT_TRUE(notifier.texts().isEmpty()) << notifier.texts().join(u'\n').toStdString();
    EXPECT_EQ(again.sqlEdit()->toPlainText(), QStringLiteral("SELECT Acc_No, Acc_AName, Acc_FBal FROM AccData ORDER BY Acc_No"));
    EXPECT_EQ(rowCount(again), 2);
    EXPECT_EQ(again.expressionEdit(0)->text(), QStringLiteral("SUM(Acc_FBal)"));
    EXPECT_EQ(again.optionsWindow()->options().title, QStringLiteral("Opening balances"));
    EXPECT_TRUE(again.optionsWindow()->options().landscape);
}

TEST_P(BuilderWindowTest, RefusalsLeaveTheGridEmptyAndNothingWritten)
{
    // The "quirk" password opens the databases with less than full rights.
    TREpBuilderF& w = open(QStringLiteral("SRprts"), true, QStringLiteral("quirk"));
    w.sqlEdit()->setPlainText(QStringLiteral("UPDATE AccData SET Acc_AName = 'Gone'"));
    // Even with the query type box at index 1, the UPDATE is refused with one message and no rows
    // appear.
    w.queryTypeBox()->setCurrentIndex(1);
    EXPECT_FALSE(w.runQuery());
    EXPECT_EQ(rowCount(w), 0);
    EXPECT_EQ(notifier.texts().size(), 1) << notifier.texts().join(u"|").toStdString();
    // A read-only session adds no report either.
    EXPECT_FALSE(w.saveReport(QStringLiteral("Nope")));
    EXPECT_FALSE(QFile::exists(sqlFolder() + QStringLiteral("/Nope.sql")));

    // The default password gives full rights again.
    TREpBuilderF& full = open();
    full.sqlEdit()->setPlainText(QStringLiteral("SELECT count(*) FROM AccData WHERE Acc_AName = 'Gone'"));
    ASSERT_TRUE(full.runQuery());
    // No row was changed by the refused UPDATE.
    EXPECT_EQ(cell(full, 0, 0), QStringLiteral("0"));
    notifier.clear();
    // Names with path parts, a blank name and an empty name are each refused with one message.
    for (QString const name : {"../Up", "sub/Down", " ", ""}) {
        EXPECT_FALSE(full.saveReport(name)) << name.toStdString();
    }
    EXPECT_EQ(notifier.texts().size(), 4);
    // "../Up" would have reached the data root from the report folder; nothing appears there.
    EXPECT_FALSE(QDir(root().path() + QStringLiteral("/Up.sql")).exists());
    EXPECT_TRUE(registered().isEmpty());
}

TEST_P(BuilderWindowTest, TheTwentyFirstReportIsRefusedWhereTheProgramKeepsTheLimit)
{
    // SRprts and Rprts with the limit, and Rprts without it. Only the limited registers stop at
    // 20.
    struct Case {
        QString table;
        bool limit;
    } const cases[] = {{QStringLiteral("SRprts"), true}, {QStringLiteral("Rprts"), true}, {QStringLiteral("Rprts"), false}};
    for (auto const& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 %2").arg(c.table).arg(c.limit).toStdString());
        db::Database& master = root().open(QStringLiteral("KoMaster"));
        // Each case starts from an empty register.
        master.exec(QStringLiteral("DELETE FROM %1").arg(master.quote(c.table)));
        TREpBuilderF& w = open(c.table, c.limit);
        w.sqlEdit()->setPlainText(QStringLiteral("SELECT 1"));
        for (int i = 1; i <= 20; ++i)
            ASSERT_TRUE(w.saveReport(QStringLiteral("R%1").arg(i)));
        notifier.clear();
        // With the limit the 21st save fails and shows only the limit message; without it the save
        // succeeds silently.
        EXPECT_EQ(w.saveReport(QStringLiteral("R21")), !c.limit);
        EXPECT_EQ(notifier.texts(), c.limit ? QStringList{LimitMessage} : QStringList{});
        EXPECT_EQ(registered(c.table).size(), c.limit ? 20 : 21);
        EXPECT_TRUE(w.saveReport(QStringLiteral("R5")));   // an existing name is saved again
    }
    // In Arabic the message is the Arabic one.
    ui::switchProgramLanguage(i18n::Language::Arabic);
    // SRprts still holds the twenty reports of the first case, so R22 meets the limit.
    TREpBuilderF& w = open(QStringLiteral("SRprts"), true);
    notifier.clear();
    EXPECT_FALSE(w.saveReport(QStringLiteral("R22")));
    EXPECT_EQ(notifier.texts(),
              QStringList{QStringLiteral("لقد وصلت الى أقصى عدد مسموح به للتقارير 20, يجب ازالة بعض التقارير للاستمرار")});
}

TEST_P(BuilderWindowTest, DeletingRemovesRecordFilesAndNothingElse)
{
    TREpBuilderF& w = open();
    w.sqlEdit()->setPlainText(QStringLiteral("SELECT 1"));
    // Two reports, so the delete window has something to keep.
    ASSERT_TRUE(w.saveReport(QStringLiteral("Keep")));
    ASSERT_TRUE(w.saveReport(QStringLiteral("Drop")));
    QSignalSpy changed(&w, &TREpBuilderF::reportsChanged);

    builder::TDelRepF* del = w.deleteWindow();
    del->show();
    ASSERT_EQ(del->list()->count(), 2);
    del->list()->setCurrentRow(0);   // "Drop.sql" in name order
    ASSERT_EQ(del->list()->currentItem()->text(), QStringLiteral("Drop.sql"));
    // One click removes the register row and the four files and emits reportsChanged once.
    del->deleteButton()->click();
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(registered(), QStringList{QStringLiteral("Keep")});
    // Only Keep's four files remain, in case-sensitive name order, where capitals sort before
    // ".sql".
    EXPECT_EQ(QDir(sqlFolder()).entryList(QDir::Files, QDir::Name),
              (QStringList{"Keep.Als", "Keep.Exp", "Keep.Tbl", "Keep.sql"}));
    EXPECT_EQ(del->list()->count(), 1);
}

TEST_P(BuilderWindowTest, ExportsTheResultToAWorkbookNamedByTheSheet)
{
    TREpBuilderF& w = open();
    // Export is enabled only once the sheet has a name.
    EXPECT_FALSE(w.exportButton()->isEnabled());
    w.sheetNameEdit()->setText(QStringLiteral("Accounts"));
    EXPECT_TRUE(w.exportButton()->isEnabled());
    w.sqlEdit()->setPlainText(QStringLiteral("SELECT Acc_No, Acc_FBal FROM AccData ORDER BY Acc_No"));
    ASSERT_TRUE(w.runQuery());
    QString const dir = root().tempPath(QStringLiteral("out"));
    QDir().mkpath(dir);
    // The workbook's file name comes from the sheet name.
    ASSERT_TRUE(w.exportToExcel(dir));
    auto sheets = report::readXlsx(dir + QStringLiteral("/Accounts.xlsx"));
    ASSERT_EQ(sheets.size(), 1u);
    EXPECT_EQ(sheets[0].name, QStringLiteral("Accounts"));
    // The 250000 stored for account 1102 is written as the number 25.0.
    EXPECT_DOUBLE_EQ(sheets[0].cell(2, 1)->number, 25.0);
    // A sheet name with path parts is refused.
    w.sheetNameEdit()->setText(QStringLiteral("../Outside"));
    EXPECT_FALSE(w.exportToExcel(dir));
}

TEST_P(BuilderWindowTest, GridEditsChangeTheRowOfAOneTableResultOnly)
{
    // Reads the stored balance straight from the database, apart from the window.
    auto fbal = [this](char const* no) {
        db::Database& year = root().open(QStringLiteral("A12004"));
        return year.scalar(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?").arg(year.quote(u"Acc_FBal"), year.quote(u"AccData"), year.quote(u"Acc_No")),
                           {QString::fromLatin1(no)}).toLongLong();
    };
    TREpBuilderF& w = open();
    // Both accounts pass the filter; row 1 is account 1102.
    w.sqlEdit()->setPlainText(QStringLiteral("SELECT Acc_No, Acc_AName, Acc_FBal FROM AccData WHERE Acc_No > '1' ORDER BY Acc_No"));
    ASSERT_TRUE(w.runQuery());
    EXPECT_FALSE(editable(w, 0, 0));   // the key
    ASSERT_TRUE(editable(w, 1, 2));
    // "99.5" typed in the grid is stored as 995000, on the same scale as 1500000 shown as 150.000.
    edit(w, 1, 2, QStringLiteral("99.5"));
    EXPECT_EQ(fbal("1102"), 995000);
    EXPECT_EQ(fbal("1101"), 1500000);
    EXPECT_EQ(cell(w, 1, 2), QStringLiteral("99.500"));
    edit(w, 0, 2, QStringLiteral("lots"));   // refused: the old value comes back
    EXPECT_EQ(notifier.texts().size(), 1) << notifier.texts().join(u"|").toStdString();
    EXPECT_EQ(cell(w, 0, 2), QStringLiteral("150.000"));
    EXPECT_EQ(fbal("1101"), 1500000);

    // No edits where the rows are not one table's, or the session may not write.
    for (QString const sql : {"SELECT Acc_AName, Acc_FBal FROM AccData", "SELECT Acc_No, Acc_FBal * 2 FROM AccData",
                              "SELECT a.Acc_No, a.Acc_FBal FROM AccData a JOIN AccData b ON a.Acc_No = b.Acc_No"}) {
        w.sqlEdit()->setPlainText(sql);
        ASSERT_TRUE(w.runQuery()) << sql.toStdString();
        EXPECT_FALSE(editable(w, 0, 1)) << sql.toStdString();
    }
    // The read-only session refuses edits even on a single-table result with its key.
    TREpBuilderF& readOnly = open(QStringLiteral("SRprts"), true, QStringLiteral("quirk"));
    readOnly.sqlEdit()->setPlainText(QStringLiteral("SELECT Acc_No, Acc_FBal FROM AccData"));
    ASSERT_TRUE(readOnly.runQuery());
    EXPECT_FALSE(editable(readOnly, 0, 1));
}

TEST_P(BuilderWindowTest, TheGridFetchesRowsAsItScrollsAndSaysHowManyItHas)
{
    TREpBuilderF& w = open();
    // The row generator differs by engine; both give 1,200 rows.
    bool const sqlite = test::backendOf(GetParam()) == db::Backend::Sqlite;
    w.sqlEdit()->setPlainText(sqlite ? QStringLiteral("WITH RECURSIVE g(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM g WHERE i < 1200) "
                                                      "SELECT i AS n FROM g")
                                     : QStringLiteral("SELECT i AS n FROM generate_series(1, 1200) AS g(i)"));
    ASSERT_TRUE(w.runQuery());
    // Rows arrive 500 at a time: one page when the query runs and another when the grid reaches
    // the bottom. Until the end is reached, the label says "so far".
    EXPECT_EQ(rowCount(w), 500);
    EXPECT_EQ(w.recordCountLabel()->text(), QStringLiteral("500 so far"));
    w.grid()->scrollToBottom();
    EXPECT_EQ(rowCount(w), 1000);
    EXPECT_EQ(w.recordCountLabel()->text(), QStringLiteral("1000 so far"));
    // The last-row button goes to the last row of the whole result.
    for (auto* b : w.findChildren<QToolButton*>())
        if (b->text() == QStringLiteral(">|"))
            b->click();
    EXPECT_EQ(rowCount(w), 1200);
    EXPECT_EQ(w.recordCountLabel()->text(), QStringLiteral("1200"));
    // The current row is the last one, index 1199 of 1,200.
    EXPECT_EQ(w.grid()->currentIndex().row(), 1199);
    EXPECT_EQ(cell(w, 1199, 0), QStringLiteral("1200"));
    EXPECT_TRUE(notifier.texts().isEmpty()) << notifier.texts().join(u'|').toStdString();
}

TEST_P(BuilderWindowTest, StopEndsARunningQueryAndTheWindowGoesOn)
{
    TREpBuilderF& w = open();
    bool const sqlite = test::backendOf(GetParam()) == db::Backend::Sqlite;
    // A query that never ends on SQLite (unbounded recursion) and a 30-second sleep on the server.
    w.sqlEdit()->setPlainText(sqlite ? QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n) SELECT max(i) FROM n")
                                     : QStringLiteral("SELECT pg_sleep(30)"));
    bool stopEnabled = false, runEnabled = true, sqlEnabled = true;
    // The click comes while the query runs: the window takes its events meanwhile.
    QTimer::singleShot(400, &w, [&] {
        stopEnabled = w.stopButton()->isEnabled();
        runEnabled = w.runButton()->isEnabled();
        sqlEnabled = w.sqlEdit()->isEnabled();
        QTest::mouseClick(w.stopButton(), Qt::LeftButton);
    });
    QElapsedTimer clock;
    clock.start();
    EXPECT_FALSE(w.runQuery());
    // Well under the server's 30 seconds, so the stop ended the query.
    EXPECT_LT(clock.elapsed(), 15000);
    EXPECT_TRUE(stopEnabled);
    EXPECT_FALSE(runEnabled);
    EXPECT_FALSE(sqlEnabled);
    EXPECT_EQ(notifier.texts(), QStringList{QStringLiteral("The query was stopped")});
    // After the stop, the controls are back as they were before the run.
    EXPECT_FALSE(w.stopButton()->isEnabled());
    EXPECT_TRUE(w.runButton()->isEnabled());
    EXPECT_EQ(rowCount(w), 0);
    // The same window runs the next query normally.
    w.sqlEdit()->setPlainText(QStringLiteral("SELECT count(*) FROM AccData"));
    ASSERT_TRUE(w.runQuery());
    EXPECT_EQ(cell(w, 0, 0), QStringLiteral("2"));
}

TEST_P(BuilderWindowTest, ArabicWindowRunsRightToLeftWithTheSqlLeftToRight)
{
    // Switched before the window is made, so the window is built in Arabic.
    ui::switchProgramLanguage(i18n::Language::Arabic);
    TREpBuilderF& w = open();
    EXPECT_EQ(w.layoutDirection(), Qt::RightToLeft);
    EXPECT_EQ(w.grid()->layoutDirection(), Qt::RightToLeft);
    EXPECT_EQ(w.menuBar()->layoutDirection(), Qt::RightToLeft);
    // The SQL and the expressions stay left-to-right inside the right-to-left window.
    EXPECT_EQ(w.sqlEdit()->layoutDirection(), Qt::LeftToRight);
    EXPECT_EQ(w.expressionEdit(0)->layoutDirection(), Qt::LeftToRight);
    // The summary labels cannot be edited in the Arabic window.
    EXPECT_FALSE(w.labelEdit(0)->isEnabled());
    EXPECT_NE(w.windowTitle(), QStringLiteral("Orbalt Report Builder"));
    w.optionsWindow()->show();
    // The grid-lines choice is hidden in the Arabic options window.
    EXPECT_FALSE(w.optionsWindow()->gridLinesBox()->isVisible());
    w.deleteWindow()->show();
    if (QString dir = qEnvironmentVariable("ORBALT_GRAB_DIR"); !dir.isEmpty()) {
        w.optionsWindow()->grab().save(dir + QStringLiteral("/TRepOF_ar.png"));
        w.deleteWindow()->grab().save(dir + QStringLiteral("/TDelRepF_ar.png"));
    }
    // Hidden again, so the run below happens with only the main window shown.
    w.optionsWindow()->hide();
    w.deleteWindow()->hide();
    w.sqlEdit()->setPlainText(QStringLiteral("SELECT Acc_No, Acc_AName FROM AccData"));
    ASSERT_TRUE(w.runQuery());
    if (QString dir = qEnvironmentVariable("ORBALT_GRAB_DIR"); !dir.isEmpty())
        w.grab().save(dir + QStringLiteral("/TREpBuilderF_ar.png"));
}

} // namespace

// Every test runs once for each engine, under that engine's name.
INSTANTIATE_TEST_SUITE_P(Engines, BuilderWindowTest, test::engines(), test::engineName);
