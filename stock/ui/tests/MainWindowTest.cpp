// The stock program's start on the offscreen platform: login, caption and year state, the user
// report entries, every command of the menus in both languages, the language switch, the
// update check against a local HTTP server, and the "Client / Ord" short-date rule.
#include "TMainF.h"

#include "ClosingWindows.h"
#include "TEdOrderF.h"

#include "auth/Login.h"
#include "db/Dataset.h"
#include "schema/Schema.h"
#include "builder/ui/TREpBuilderF.h"
#include "ui/Localized.h"
#include "ui/StartAbout.h"
#include "ui/TPasswordDlg.h"

#include "../../../common/ui/tests/VersionServer.h"
#include "QtPrinters.h"
#include "RecordingNotifier.h"
#include "ServerForReports.h"
#include "TestDataRoot.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QTableWidget>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

using namespace orbalt;

namespace {

// The first of the letters d, m or y, in either case, picks dd/mm/yy, mm/dd/yy or yy/mm/dd; with
// none of them the form is mm/dd/yy. For example, "x y d" meets y first and gives yy/mm/dd, while
// "" and "/.-" give mm/dd/yy.
TEST(ClientOrdShortDate, FirstOfTheLettersDMYChoosesTheForm)
{
    struct Case { QString current, expected; };
    const Case cases[] = {
        {"dd/MM/yyyy", "dd/mm/yy"}, {"d.M.yy", "dd/mm/yy"},   {"DD-MM-YYYY", "dd/mm/yy"},
        {"M/d/yyyy", "mm/dd/yy"},   {"MM/dd/yy", "mm/dd/yy"}, {"mm-dd-yyyy", "mm/dd/yy"},
        {"yyyy-MM-dd", "yy/mm/dd"}, {"YY/DD/MM", "yy/mm/dd"}, {"", "mm/dd/yy"},
        {"/.-", "mm/dd/yy"},        {"ddd", "dd/mm/yy"},      {"x y d", "yy/mm/dd"},
    };
    for (auto const& c : cases)
        EXPECT_EQ(stock::clientOrdShortDate(c.current), c.expected) << c.current.toStdString();
}

// What a command opened: the window's class, direction and title.
struct Opened {
    QString window;
    Qt::LayoutDirection direction = Qt::LeftToRight;
    QString title;
};

// Visible top-level widgets; openedBy compares this set before and after a command.
QSet<QWidget*> visibleWindows()
{
    QSet<QWidget*> out;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible())
            out.insert(w);
    return out;
}

// Triggers a command and closes the window it opened, modal or not.
Opened openedBy(QAction* command)
{
    // A modal window blocks inside trigger(), so a 10 ms timer running in its event loop records
    // the active modal widget and closes it. A non-modal window returns at once and is found
    // afterwards as a newly visible top-level window.
    Opened seen;
    // Records class name, direction and title, then rejects a dialog and hides any window, so the
    // next command starts with nothing open.
    auto take = [&seen](QWidget* w) {
        seen = {QString::fromLatin1(w->metaObject()->className()), w->layoutDirection(), w->windowTitle()};
        if (auto* d = qobject_cast<QDialog*>(w))
            d->reject();
        w->hide();
    };
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (QWidget* w = QApplication::activeModalWidget())
            take(w);
    });
    watch.start(10);
    QSet<QWidget*> const before = visibleWindows();
    command->trigger();
    QApplication::processEvents();
    watch.stop();
    // Reached only when the timer caught nothing. If several new windows appeared, the record of
    // the last one taken is returned.
    if (seen.window.isEmpty())
        for (QWidget* w : visibleWindows() - before)
            take(w);
    return seen;
}

// Main-window fixture, run once per database engine by the instantiation at the end. SetUp opens
// the store with "7593"; start() builds the login dialog and main window.
class StockMainWindowTest : public orbalt::test::EngineTest {
protected:
    void SetUp() override
    {
        root().storeAs("7593");
        m_settings = std::make_unique<store::Settings>(root().path());
        m_store = std::make_unique<store::Store>(*m_settings, m_session);
    }
    void TearDown() override
    {
        // Windows and login go before the books and store, and the language is reset before the
        // engine fixture tears down the data.
        m_main.reset();
        m_dlg.reset();
        m_login.reset();
        m_books.reset();
        m_store.reset();
        ui::switchProgramLanguage(i18n::Language::English);
        EngineTest::TearDown();
    }
    // A company year opened last; `closed` marks it a closed, read-only year.
    void addYear(QString const& year, bool closed = false)
    {
        // Each year is added for company 1 as "Alpha Stores" and recorded as last opened, so the
        // year added last is the one the program opens. Alias_Close is set only on that year's
        // AliasData row.
        root().addCompanyYear(1, year, "Alpha Stores");
        auto& master = root().storeAs("7593").master();
        store::recordLastOpened(master, {1, "Alpha Stores", year});
        master.exec("UPDATE " + master.quote(u"AliasData") + " SET " + master.quote(u"Alias_Close") + " = ? WHERE "
                        + master.quote(u"Alias_Year") + " = ?",
                    {closed, year}, db::Op::Update);
    }
    // The program as it starts, logged in with the typed password.
    void start(QString const& password = "7593")
    {
        // Login keeps the typed password, and the main window is shown on loggedIn. The password
        // is typed key by key into the box, and OK is clicked.
        m_books = std::make_unique<store::ActiveBooks>(*m_store, m_session);
        m_login = std::make_unique<auth::Login>(*m_settings);
        m_login->keepTypedPassword(true);
        m_dlg = std::make_unique<ui::TPasswordDlg>(*m_login, *m_books, *m_settings, "Orbalt Stock Control ");
        m_main = std::make_unique<stock::TMainF>(*m_books, *m_settings, m_notifier, *m_dlg);
        QObject::connect(m_dlg.get(), &ui::TPasswordDlg::loggedIn, m_main.get(), &QWidget::show);
        m_dlg->show();
        QTest::keyClicks(m_dlg->passwordBox(), password);
        m_dlg->okButton()->click();
        QApplication::processEvents();
    }
    void addReports(QStringList const& names)
    {
        // Adds each name as a row of the stock report register SRprts.
        auto& master = root().storeAs("7593").master();
        for (QString const& name : names)
            master.exec("INSERT INTO " + master.quote(u"SRprts") + " (" + master.quote(u"RName") + ") VALUES (?)", {name}, db::Op::Insert);
    }
    // Text of the child named "Label1", the line that states the year's state.
    QString label1() const { return m_main->findChild<QLabel*>("Label1")->text(); }
    // Every command of the menus (user reports and submenus aside), by its shown text.
    QList<QAction*> menuCommands() const
    {
        QList<QAction*> out;
        // Walks submenus recursively, skipping separators and the user report entries, so only
        // fixed commands are counted.
        std::function<void(QMenu*)> walk = [&](QMenu* m) {
            for (QAction* a : m->actions()) {
                if (a->menu())
                    walk(a->menu());
                else if (!a->isSeparator() && !m_main->customReportEntries().contains(a))
                    out << a;
            }
        };
        for (QAction* a : m_main->menuBar()->actions())
            walk(a->menu());
        return out;
    }

    db::Session m_session;
    test::RecordingNotifier m_notifier;
    std::unique_ptr<store::Settings> m_settings;
    std::unique_ptr<store::Store> m_store;
    std::unique_ptr<store::ActiveBooks> m_books;
    std::unique_ptr<auth::Login> m_login;
    std::unique_ptr<ui::TPasswordDlg> m_dlg;
    std::unique_ptr<stock::TMainF> m_main;
};

TEST_P(StockMainWindowTest, EmptyAliasTableShowsTheOpeningCompanyAndBindsNoYear)
{
    start();
    ASSERT_TRUE(m_main->isVisible());
    // With no AliasData rows, the title is "Opening Company" padded with 8 + 12 spaces. No year
    // database is opened, though company 1 is still active.
    EXPECT_EQ(m_main->windowTitle(), "Opening Company" + QString(8 + 12, u' '));
    EXPECT_FALSE(m_books->hasYear());
    EXPECT_FALSE(m_books->AccDB().isOpen());
    EXPECT_EQ(m_books->context().ActiveCompNo, 1);
    EXPECT_EQ(m_main->versionText(), "1.12");
    EXPECT_EQ(label1(), "New Year Entry");
    EXPECT_TRUE(m_notifier.log().isEmpty());
}

TEST_P(StockMainWindowTest, OpensTheLastYearWithoutThePreviousOne)
{
    addYear("2003");
    addYear("2004");
    start();
    // The caption places the company name and the alias A12004 in space-padded fields.
    EXPECT_EQ(m_main->windowTitle(), "Alpha Stores        A12004            ");
    EXPECT_TRUE(m_books->AccDB().isOpen());
    // The previous year is not opened: PrevAlias holds the text "False" and AccDBP stays closed.
    EXPECT_EQ(m_books->context().PrevAlias, "False");
    EXPECT_FALSE(m_books->AccDBP().isOpen());
    EXPECT_FALSE(m_main->yearStatePixmap().isNull());
    QStringList aboutTexts;
    for (QLabel* l : m_main->aboutWindow()->findChildren<QLabel*>())
        aboutTexts << l->text();
    EXPECT_TRUE(aboutTexts.contains("Ver 1.12")) << aboutTexts.join(" | ").toStdString();
    EXPECT_TRUE(aboutTexts.contains("Orbalt Stock Control")) << aboutTexts.join(" | ").toStdString();
    EXPECT_TRUE(m_notifier.log().isEmpty());
}

// Unlike the accounting program, the typed password stays the session's for a closed year.
TEST_P(StockMainWindowTest, LoginKeepsTheTypedPasswordForAClosedYear)
{
    addYear("2004", true);
    start();
    ASSERT_TRUE(m_main->isVisible());
    EXPECT_EQ(label1(), "Closed Year - Read Only");
    EXPECT_EQ(m_books->context().SessionPassword, "7593");
    EXPECT_EQ(m_books->context().SavedPassword, "7593");
    // The year opened with the user's rights: a store can be added.
    auto& year = m_books->AccDB();
    year.exec("INSERT INTO " + year.quote(u"StoreData") + " (" + year.quote(u"Store_No") + ") VALUES (?)", {7}, db::Op::Insert);
}

TEST_P(StockMainWindowTest, UserReportsComeFromTheStockRegisterBlanksGetNoEntry)
{
    addYear("2004");
    // Read in the register's key order: "", " ", "Aged Stock", "Reorder List", "Zone 01" …
    QStringList names{"Reorder List", " ", "", "Aged Stock"};
    auto zone = [](int i) { return QStringLiteral("Zone %1").arg(i, 2, 10, QChar(u'0')); };
    for (int i = 1; i <= 20; ++i)
        names << zone(i);
    addReports(names);
    auto& master = root().storeAs("7593").master();
    // This row goes to Rprts, not SRprts, and must not appear among the stock program's reports.
    master.exec("INSERT INTO " + master.quote(u"Rprts") + " (" + master.quote(u"RName") + ") VALUES (?)", {"Accounting Only"}, db::Op::Insert);
    start();

    // Only the first 20 in key order are read: "", " ", Aged Stock, Reorder List and Zone 01 to
    // Zone 16.
    ASSERT_EQ(m_main->customReports().size(), 20);   // the most the menu carries
    EXPECT_EQ(m_main->customReports().mid(0, 5), (QStringList{"", " ", "Aged Stock", "Reorder List", zone(1)}));
    QStringList shown;
    QMenu* reports = m_main->menuBar()->actions().value(2)->menu();
    for (QAction* a : reports->actions())
        if (m_main->customReportEntries().contains(a))
            shown << a->text();
    // The two blank names get no menu entry, leaving 18: Aged Stock, Reorder List and Zone 01 to
    // Zone 16.
    QStringList expected{"Aged Stock", "Reorder List"};
    for (int i = 1; i <= 16; ++i)
        expected << zone(i);
    EXPECT_EQ(shown, expected);

    // Running one opens the builder with the report loaded and run.
    test::prepareServerForReports(root());
    builder::ReportFolder(root().path() + "/SqlFiles")
        .save("Aged Stock", {"SELECT Store_No FROM StoreData", {}, {}, 1});
    auto& year = m_books->AccDB();
    year.exec("INSERT INTO " + year.quote(u"StoreData") + " (" + year.quote(u"Store_No") + ") VALUES (?)", {3}, db::Op::Insert);
    // Entry index 2 must run Aged Stock, the third name of customReports().
    m_main->customReportEntries().value(2)->trigger();
    builder::TREpBuilderF* builder = m_main->reportBuilder();
    EXPECT_TRUE(builder->isVisible());
    EXPECT_EQ(builder->sqlEdit()->toPlainText(), "SELECT Store_No FROM StoreData");
    // The grid has one row, the Store_No 3 inserted just before.
    EXPECT_EQ(builder->grid()->model()->rowCount(), 1);
    EXPECT_TRUE(m_notifier.log().isEmpty()) << m_notifier.texts().join(" | ").toStdString();

    // The register is past its 20: a new report is refused, one deleted leaves its entry.
    EXPECT_FALSE(builder->saveReport("Aged Stock 2"));
    EXPECT_EQ(m_notifier.texts(),
              QStringList{"You have reached maximum count of custom reports 20 ,please remove some reports to proceed"});
    builder->deleteReport("Reorder List");
    // Deleting Reorder List brings Zone 17 into the first 20, so there are again 18 entries, now
    // from Aged Stock through Zone 17.
    EXPECT_EQ(m_main->customReports().mid(0, 4), (QStringList{"", " ", "Aged Stock", zone(1)}));
    QStringList after;
    for (QAction* a : reports->actions())
        if (m_main->customReportEntries().contains(a))
            after << a->text();
    EXPECT_EQ(after.mid(0, 2), (QStringList{"Aged Stock", zone(1)}));
    EXPECT_EQ(after.size(), 18);
    builder->close();
}

// Every command of the menus, in English and in Arabic: a window of the right kind in the
// language's direction, or disabled with the hint that it is not available yet.
TEST_P(StockMainWindowTest, EveryCommandOpensItsWindowOrSaysItIsNotAvailable)
{
    addYear("2004");
    start();
    struct Command { char const* caption; char const* window; };   // window empty: not available yet
    const Command commands[] = {
        {"Company Data", "orbalt::ui::TCompF2"},
        {"Stores", "orbalt::stock::TStoreF"},
        {"Vendors", "orbalt::stock::TVendorF"},
        {"Master Items", "orbalt::stock::TMItemsF"},
        {"Items", "orbalt::stock::TBrPartsForm"},
        {"Employees", "orbalt::stock::TEmp2F"},
        {"Clients", "orbalt::stock::TEdCustForm"},
        {"Fast Items Query", "orbalt::stock::TFastQueryF"},
        {"Open Specific Account", "orbalt::ui::TLookUpCompF"},
        {"Change Active Password", "orbalt::ui::TPasswordDlg"},
        {"Stock Transactions", "orbalt::stock::TEdOrderF"},
        {"Client / Ord", "orbalt::stock::TOrdByCustF"},
        {"Stock Close", "orbalt::stock::TCloseSTF"},
        {"Main Stock Reports", "orbalt::stock::TMainPickRpt"}, {"Stock Trans. Reports", "orbalt::stock::TMainPickRpt"},
        {"Report Builder", "orbalt::builder::TREpBuilderF"},
        {"Calculator", "orbalt::ui::TCalcF"},
        {"Close Stock Period", "orbalt::stock::TEndPeriodF"},
        {"Contents", "orbalt::ui::HelpWindow"},
        {"About", "orbalt::ui::TAboutF"},
    };
    // Exit, the two languages and Check Update have tests of their own.
    EXPECT_EQ(menuCommands().size(), std::size(commands) + 4);

    for (auto lang : {i18n::Language::English, i18n::Language::Arabic}) {
        // Switching the language must not change which windows open; every window opened must take
        // the language's direction.
        m_main->switchLanguage(lang);
        Qt::LayoutDirection const direction = ui::directionOf(lang);
        QString const notYet = lang == i18n::Language::Arabic ? QString::fromUtf8("غير متاح بعد") : "Not available yet";
        for (auto const& c : commands) {
            SCOPED_TRACE(std::string(c.caption) + (lang == i18n::Language::Arabic ? " (Arabic)" : ""));
            QAction* a = m_main->command(c.caption);
            ASSERT_NE(a, nullptr);
            // A command with an empty window name must be disabled and carry the "not available"
            // tooltip in the active language.
            if (!*c.window) {
                EXPECT_FALSE(a->isEnabled());
                EXPECT_EQ(a->toolTip(), notYet);
                continue;
            }
            ASSERT_TRUE(a->isEnabled());
            Opened seen = openedBy(a);
            EXPECT_EQ(seen.window, c.window);
            EXPECT_EQ(seen.direction, direction);
        }
    }
    // Opening "Change Active Password" leaves the login dialog in ChangeUser mode.
    EXPECT_EQ(m_dlg->mode(), auth::LoginMode::ChangeUser);
    EXPECT_TRUE(m_notifier.log().isEmpty()) << m_notifier.texts().join(" | ").toStdString();
}

TEST_P(StockMainWindowTest, StockTransactionsOpensOnTheTransferPageAndClosesItsData)
{
    addYear("2004");
    start();
    // The kind and page are preset to values the command must override.
    m_main->dm().setCurrentKind("Sales");
    stock::TEdOrderF* window = m_main->orderWindow();
    window->pages()->setCurrentIndex(2);
    QString kindWhileOpen;
    bool ordersOpen = false;
    // The timer runs inside the order window's modal loop, reads the state while it is open, then
    // closes it.
    QTimer::singleShot(0, window, [&] {
        kindWhileOpen = m_main->dm().currentKind();
        ordersOpen = m_main->dm().Orders.isActive();
        window->reject();
    });
    m_main->command("Stock Transactions")->trigger();
    EXPECT_EQ(kindWhileOpen, "Stores");
    EXPECT_TRUE(ordersOpen);
    // Closing the window closes both the Orders and Items datasets.
    EXPECT_FALSE(m_main->dm().Orders.isActive());
    EXPECT_FALSE(m_main->dm().Items.isActive());
}

TEST_P(StockMainWindowTest, ToolBarRepeatsTheCommandsReportButtonsWaitForTheirReports)
{
    addYear("2004");
    start();
    QList<QAction*> tools = m_main->toolBarActions();
    // The toolbar has 25 actions, all enabled, in this order; index 14 is the Item Card report
    // button.
    ASSERT_EQ(tools.size(), 25);
    QStringList enabled, disabled;
    for (QAction* a : tools)
        (a->isEnabled() ? enabled : disabled) << a->text();
    EXPECT_EQ(enabled, (QStringList{"Company Data", "Stores", "Vendors", "Master Items", "Items", "&Query",
                                    "Open Specific Account", "Change Active Password", "Exit", "&Transactions", "&Items R.",
                                    "It&ems R2.", "E&nding Stock R.", "Sto&re R.", "Ite&m Card R.", "&Orders R.", "Item&s Total R.",
                                    "&Unit Kind R.", "&Vendor Total R.", "Report Builder", "Calculator", "&Close Period", "Arabic",
                                    "English", "Help"}));
    EXPECT_TRUE(disabled.isEmpty()) << disabled.join(u',').toStdString();
    // A report button asks its report's dialog.
    EXPECT_EQ(openedBy(tools[14]).window, "orbalt::stock::TRangeDlg");
    // The report choice lists every report as one that runs.
    QStringList live;
    // Each list item's UserRole data is a report name; only enabled items count as live.
    QListWidget* choices = m_main->transReportsWindow()->list();
    m_main->transReportsWindow()->show();
    for (int i = 0; i < choices->count(); ++i)
        if (choices->item(i)->flags() & Qt::ItemIsEnabled)
            live << choices->item(i)->data(Qt::UserRole).toString();
    m_main->transReportsWindow()->reject();
    EXPECT_EQ(live, (QStringList{"Item Card", "Vendor Card", "Stores Transaction", "Orders Report", "Items Total Report",
                                 "UnitKind Total Report", "Store Card", "Vendor Total Report"}));
}

TEST_P(StockMainWindowTest, LanguageSwitchMirrorsAndStoresTheChoiceForThisComputer)
{
    addYear("2004");
    start();
    // Language rows stored in the master's Lng table for this computer's name.
    auto storedLanguage = [&]() -> QList<int> {
        auto& master = m_books->AccMasterDb();
        QSqlQuery q = master.exec("SELECT " + master.quote(u"Lang") + " FROM " + master.quote(u"Lng") + " WHERE "
                                      + master.quote(u"CName") + " = ?",
                                  {m_settings->computerName()});
        QList<int> out;
        while (q.next())
            out << q.value(0).toInt();
        return out;
    };
    struct Case { char const* command; Qt::LayoutDirection direction; char const* menu; char const* label; int lng; };
    const Case cases[] = {
        {"Arabic", Qt::RightToLeft, "البيانات الاساسية", "سنة ادخال جديدة", 2},
        {"English", Qt::LeftToRight, "Main Data", "New Year Entry", 1},
        {"Arabic", Qt::RightToLeft, "البيانات الاساسية", "سنة ادخال جديدة", 2},
    };
    for (auto const& c : cases) {
        // Switching three times must leave exactly one row for this computer: 2 for Arabic, 1 for
        // English.
        m_main->command(c.command)->trigger();
        EXPECT_EQ(m_main->layoutDirection(), c.direction);
        EXPECT_EQ(m_main->menuBar()->actions().value(0)->text(), QString::fromUtf8(c.menu));
        EXPECT_EQ(label1(), QString::fromUtf8(c.label));
        EXPECT_EQ(storedLanguage(), QList<int>{c.lng});   // one row for this computer, inserted once
        if (qEnvironmentVariableIsSet("ORBALT_GRAB_DIR")) {   // to be looked at
            QApplication::processEvents();
            m_main->grab().save(qEnvironmentVariable("ORBALT_GRAB_DIR") + QStringLiteral("/stock-main-%1.png").arg(c.lng));
        }
    }
    // After the last switch the commands are still found by their English captions while showing
    // Arabic text.
    EXPECT_EQ(m_main->command("Stock Transactions")->text(), QString::fromUtf8("حركات المخزون"));
    EXPECT_EQ(m_main->command("Stores")->text(), QString::fromUtf8("المخازن"));
}

TEST_P(StockMainWindowTest, CheckUpdateComparesTheVersionFileAsText)
{
    addYear("2004");
    start();
    // Versions compare as text, character by character. "1.9" and "1.2" sort after "1.12" and
    // count as new, while "1.100" and "1.11" sort before it. Only the first line of the body is
    // compared.
    struct Case { QByteArray body; i18n::Language lang; char const* message; };
    const Case cases[] = {
        {"1.9\r\nStock\r\n12\r\n", i18n::Language::English, "New Version Released!"},   // "1.9" > "1.12" as text
        {"1.12\n", i18n::Language::English, "You have the latest version!"},
        {"1.100\n", i18n::Language::English, "You have the latest version!"},
        {"1.2\n", i18n::Language::Arabic, "نسخة جديدة أصدرت!"},
        {"1.11\n", i18n::Language::Arabic, "للا يوجد اصدار جديد!"},
    };
    for (auto const& c : cases) {
        // Each case gets its own local server. UpdateServer in orbalt.ini under the config
        // directory points the check at it, and the language is switched before the check so the
        // reply comes in it.
        test::VersionServer server(c.body);
        QSettings ini(store::Settings::configDir() + "/orbalt.ini", QSettings::IniFormat);
        ini.setValue("UpdateServer", server.url().toString());
        ini.sync();
        m_main->switchLanguage(c.lang);
        m_notifier.clear();
        m_main->command("Check Update")->trigger();
        // The check answers asynchronously, so the test waits up to 10 seconds for the one
        // notification.
        QDeadlineTimer deadline(10000);
        while (m_notifier.log().isEmpty() && !deadline.hasExpired())
            QTest::qWait(10);
        ASSERT_EQ(m_notifier.log().size(), 1);
        EXPECT_EQ(m_notifier.log().first().kind, "inform");
        EXPECT_EQ(m_notifier.log().first().text, QString::fromUtf8(c.message)) << c.body.toStdString();
        // Only /version2.txt is requested from the server.
        EXPECT_EQ(server.paths, QStringList{"/version2.txt"});
    }
}

// A transfer that went through asks for the index rebuild and ends the program; a cancelled
// one leaves the program running on its year.
TEST_P(StockMainWindowTest, CloseStockPeriodEndsTheProgramOnlyAfterATransfer)
{
    addYear("2004");
    start();
    QSignalSpy ended(m_main.get(), &stock::TMainF::programEnd);
    stock::TEndPeriodF* closing = m_main->periodClosingWindow();

    // The timer runs inside the period window's modal loop and cancels it: no programEnd, still on
    // 2004, nothing reported.
    QTimer::singleShot(0, closing, [closing] { closing->cancelButton()->click(); });
    m_main->command("Close Stock Period")->trigger();
    EXPECT_EQ(ended.count(), 0);
    EXPECT_EQ(m_books->context().ActiveYear, "2004");
    EXPECT_TRUE(m_notifier.log().isEmpty());

    // This time it transfers. One restart message follows, programEnd is emitted once, the main
    // window hides, and the books are on 2005.
    QTimer::singleShot(0, closing, [closing] { closing->transferButton()->click(); });
    m_main->command("Close Stock Period")->trigger();
    EXPECT_EQ(m_notifier.texts(), QStringList{stock::TEndPeriodF::restartMessage()});
    EXPECT_EQ(ended.count(), 1);
    EXPECT_FALSE(m_main->isVisible());
    EXPECT_EQ(m_books->context().ActiveYear, "2005");
}

TEST_P(StockMainWindowTest, ExitClosesTheMainAndTheLoginWindow)
{
    addYear("2004");
    start();
    QSignalSpy ended(m_main.get(), &stock::TMainF::programEnd);
    QSignalSpy loginEnded(m_dlg.get(), &ui::TPasswordDlg::programEnd);
    // Exit emits programEnd from both the main window and the login dialog, and hides the main
    // window.
    m_main->command("Exit")->trigger();
    EXPECT_EQ(ended.count(), 1);
    EXPECT_EQ(loginEnded.count(), 1);
    EXPECT_FALSE(m_main->isVisible());
}

// Runs every StockMainWindowTest case once per engine from engines(), each instance named by
// engineName.
INSTANTIATE_TEST_SUITE_P(Engines, StockMainWindowTest, orbalt::test::engines(), orbalt::test::engineName);

} // namespace
