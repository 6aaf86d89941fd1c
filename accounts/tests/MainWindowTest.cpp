// The accounting program's start on the offscreen platform: login, caption, year indicator,
// languages, calculator key, and the end of the program on a wrong password.
#include "ui/TMainF.h"

#include "auth/Login.h"
#include "db/Dataset.h"
#include "schema/Schema.h"
#include "ui/CompanyWindows.h"
#include "ui/Localized.h"
#include "ui/TCalcF.h"
#include "ui/TPasswordDlg.h"
#include "ui/ClosingWindows.h"
#include "ui/VoucherWindows.h"
#include "ui/YearChart.h"

#include "../../common/ui/tests/ModalWatcher.h"
#include "QtPrinters.h"
#include "RecordingNotifier.h"
#include "TestDataRoot.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QLabel>
#include <QLegendMarker>
#include <QLineSeries>
#include <QMenu>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QToolButton>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

using namespace orbalt;

namespace {

// Run once for each engine. Each test starts with one company, Alpha Trading, whose year 2004 is
// recorded as the last opened, in the store reached with 7593, the password the tests log in with.
class MainWindowTest : public orbalt::test::EngineTest {
protected:
    void SetUp() override
    {
        root().addCompanyYear(1, "2004", "Alpha Trading");
        // The caption and ActiveYear checks rely on this record of the last company and year.
        store::recordLastOpened(root().storeAs("7593").master(), {1, "Alpha Trading", "2004"});
        m_settings = std::make_unique<store::Settings>(root().path());
        m_store = std::make_unique<store::Store>(*m_settings, m_session);
        startProgram();
    }
    // The program as it starts: its books, the login and the main window.
    void startProgram()
    {
        // The main window is given the dialog when it is built, so it goes before the dialog.
        m_main.reset();
        m_dlg.reset();
        // Everything from the books onward is rebuilt on each start, so
        // FirstStartAfterAddingAYearNamesItsCompany can start twice in one test after changing the
        // language row.
        m_books = std::make_unique<store::ActiveBooks>(*m_store, m_session);
        m_login = std::make_unique<auth::Login>(*m_settings);
        m_dlg = std::make_unique<ui::TPasswordDlg>(*m_login, *m_books, *m_settings, "Orbalt Accounting");
        m_main = std::make_unique<accounts::TMainF>(*m_books, *m_settings, m_notifier, *m_dlg);
        // The main window appears only when the dialog reports a login; after a wrong password it
        // stays hidden.
        QObject::connect(m_dlg.get(), &ui::TPasswordDlg::loggedIn, m_main.get(), &QWidget::show);
    }
    void TearDown() override
    {
        // Destroyed in the reverse order of building, users before what they were given.
        m_main.reset();
        m_dlg.reset();
        m_login.reset();
        m_books.reset();
        m_store.reset();
        // The program language is set by a free function, so it is set back to English and the
        // next test does not start mirrored.
        ui::switchProgramLanguage(i18n::Language::English);
        EngineTest::TearDown();
    }
    void logIn(QString const& password)
    {
        m_dlg->show();
        QTest::keyClicks(m_dlg->passwordBox(), password);
        m_dlg->okButton()->click();
        // Lets the events queued by the click run before the test checks the windows.
        QApplication::processEvents();
    }
    // The label that shows the year's state, such as New Year Entry or Closed Year - Read Only.
    QString label1() const { return m_main->findChild<QLabel*>("Label1")->text(); }

    // Declared first so it is destroyed last, after the store and books that were built with it.
    db::Session m_session;
    test::RecordingNotifier m_notifier;
    std::unique_ptr<store::Settings> m_settings;
    std::unique_ptr<store::Store> m_store;
    std::unique_ptr<store::ActiveBooks> m_books;
    std::unique_ptr<auth::Login> m_login;
    std::unique_ptr<ui::TPasswordDlg> m_dlg;
    std::unique_ptr<accounts::TMainF> m_main;
};

TEST_P(MainWindowTest, LoginShowsTheLastCompanyAndYearInTheCaption)
{
    logIn("7593");
    ASSERT_TRUE(m_main->isVisible());
    EXPECT_FALSE(m_dlg->isVisible());
    // The caption joins the company name and the year with fixed spacing, so the whole string is
    // compared.
    EXPECT_EQ(m_main->windowTitle(), "Alpha Trading        A12004            ");
    EXPECT_EQ(m_main->versionText(), "1.1.0.0");
    EXPECT_EQ(label1(), "New Year Entry");
    EXPECT_FALSE(m_main->yearStatePixmap().isNull());
    EXPECT_EQ(m_main->toolBarActions().size(), 20);
    // Nothing was reported through the notifier during the start.
    EXPECT_TRUE(m_notifier.log().isEmpty());
}

// `orbalt company add` and `year add` record no company and year as opened last; the first start
// opens the first year and names its company, in either language.
TEST_P(MainWindowTest, FirstStartAfterAddingAYearNamesItsCompany)
{
    auto& master = root().storeAs("7593").master();
    // Clears the last-opened columns, as adding a company and year leaves them.
    master.exec("UPDATE " + master.quote(u"AliasData") + " SET " + master.quote(u"Alias_LastN") + " = NULL, "
                    + master.quote(u"Alias_LastNa") + " = NULL, " + master.quote(u"Alias_LastD") + " = NULL",
                {}, db::Op::Update);
    // Arabic first, then English, each with a fresh program start.
    for (auto lang : {i18n::Language::Arabic, i18n::Language::English}) {
        // The table is emptied before the insert, so this computer has exactly one language row.
        master.exec("DELETE FROM " + master.quote(u"Lng"), {}, db::Op::Delete);
        master.exec("INSERT INTO " + master.quote(u"Lng") + " VALUES (?, ?)", {m_settings->computerName(), int(lang)}, db::Op::Insert);
        startProgram();
        logIn("7593");
        ASSERT_TRUE(m_main->isVisible());
        EXPECT_EQ(m_main->layoutDirection(), lang == i18n::Language::Arabic ? Qt::RightToLeft : Qt::LeftToRight);
        EXPECT_EQ(m_main->windowTitle(), "Alpha Trading        A12004            ");
        // With nothing recorded, the first year is the one opened.
        EXPECT_EQ(m_books->context().ActiveYear, "2004");
    }
    EXPECT_TRUE(m_notifier.log().isEmpty());
}

TEST_P(MainWindowTest, WrongPasswordEndsTheProgram)
{
    QSignalSpy end(m_dlg.get(), &ui::TPasswordDlg::programEnd);
    // Records the text and caption of each message box shown while it lives.
    test::ModalWatcher watcher;
    logIn("7594");
    EXPECT_EQ(end.count(), 1);
    EXPECT_EQ(watcher.texts, QStringList{"Sorry wrong Password , Program will be terminated"});
    EXPECT_EQ(watcher.captions, QStringList{"Warning"});
    EXPECT_FALSE(m_main->isVisible());
}

TEST_P(MainWindowTest, ArabicMirrorsTheMainWindowAndWindowsOpenedAfterwards)
{
    logIn("7593");
    ASSERT_TRUE(m_main->isVisible());
    // After the switch the menu bar and the label are in Arabic and laid out right to left.
    m_main->command("Switch to Arabic")->trigger();
    EXPECT_EQ(m_main->layoutDirection(), Qt::RightToLeft);
    EXPECT_EQ(m_main->menuBar()->actions().value(0)->text(), QString::fromUtf8("البيانات الاساسية"));
    EXPECT_EQ(label1(), QString::fromUtf8("سنة ادخال جديدة"));
    // Switching back and forth before reading the table shows that each switch replaces the
    // computer's row rather than adding one.
    m_main->command("Switch to English")->trigger();
    m_main->command("Switch to Arabic")->trigger();

    auto& master = m_books->AccMasterDb();
    QSqlQuery q = master.exec("SELECT " + master.quote(u"Lang") + " FROM " + master.quote(u"Lng") + " WHERE "
                                  + master.quote(u"CName") + " = ?",
                              {m_settings->computerName()});
    ASSERT_TRUE(q.next());
    // The row holds the Arabic setting from the last switch.
    EXPECT_EQ(q.value(0).toInt(), 2);
    EXPECT_FALSE(q.next());   // exactly one row for this computer

    // The company window follows each later switch, whenever it is shown.
    ui::TCompF2* comp = m_main->companyWindow();
    comp->show();
    EXPECT_EQ(comp->layoutDirection(), Qt::RightToLeft);
    EXPECT_EQ(comp->windowTitle(), QString::fromUtf8("بيانات الشركة"));
    EXPECT_TRUE(comp->fieldEdit("Comp_AName")->alignment() & Qt::AlignRight);
    // Its number stays left-aligned while the Arabic name aligns right.
    EXPECT_TRUE(comp->fieldEdit("Comp_No")->alignment() & Qt::AlignLeft);
    comp->hide();

    m_main->command("Switch to English")->trigger();
    EXPECT_EQ(m_main->layoutDirection(), Qt::LeftToRight);
    EXPECT_EQ(label1(), "New Year Entry");
    comp->show();
    EXPECT_EQ(comp->layoutDirection(), Qt::LeftToRight);
    EXPECT_TRUE(comp->fieldEdit("Comp_AName")->alignment() & Qt::AlignLeft);
    comp->hide();
}

TEST_P(MainWindowTest, ReadOnlyYearShowsItsStateAndF10OpensTheCalculator)
{
    {
        // Sets Alias_Close on the first AliasData row, marking the year closed. The dataset goes
        // out of scope before the login reads it.
        db::Dataset al(root().storeAs("7593").master(), schema::table(u"AliasData"));
        al.open();
        al.edit();
        al.setValue(u"Alias_Close", true);
        al.post();
    }
    logIn("7593");
    EXPECT_EQ(label1(), "Closed Year - Read Only");
    // The closed year is opened with a session password other than the one typed.
    EXPECT_EQ(m_books->context().SessionPassword, "quirk");

    bool seen = false;
    // The timer is set before the key press, yet seen is checked as soon as it returns. The lambda
    // therefore runs from the event loop the calculator's opening enters, and closing the
    // calculator there lets the key press return.
    QTimer::singleShot(0, m_main.get(), [&] {
        seen = m_main->calculator()->isVisible();
        m_main->calculator()->close();
    });
    QTest::keyClick(m_main.get(), Qt::Key_F10);
    EXPECT_TRUE(seen);
}

TEST_P(MainWindowTest, TheYearChartAndThemeIconsInBothLanguages)
{
    logIn("7593");
    auto& db = m_books->AccDB();
    auto const& dl = db.dialect();
    auto q = [&db](QStringView n) { return db.quote(n); };
    // Converts an amount into the form this engine stores.
    auto money = [&dl](double v) { return dl.toDb(db::FieldType::Money, QVariant::fromValue(db::Money::fromDouble(v))); };
    // Cash 1101 (opening 1000, the account of a receipt), sales 31 in March, rent 41 in May.
    for (auto const& [no, nature, cls, fbal] : {std::tuple{"1101", "Debit", "Balance Sheet", 1000.0},
                                                std::tuple{"31", "Credit", "Profit and Loss", 0.0},
                                                std::tuple{"41", "Debit", "Profit and Loss", 0.0}})
        db.exec(QStringLiteral("INSERT INTO %1 (%2, %3, %4, %5, %6, %7) VALUES (?, ?, 'Branch', ?, ?, ?)")
                    .arg(q(u"AccData"), q(u"Acc_No"), q(u"Acc_AName"), q(u"Acc_Kind"), q(u"Acc_D_C"), q(u"Acc_Bs"), q(u"Acc_FBal")),
                {QString::fromLatin1(no), QString::fromLatin1(no), QString::fromLatin1(nature), QString::fromLatin1(cls), money(fbal)},
                db::Op::Insert);
    // Makes 1101 a receipt voucher's cash account, which makes it a cash account for the chart.
    db.exec(QStringLiteral("INSERT INTO %1 (%2, %3, %4) VALUES (1, 'True', '1101')").arg(q(u"RecData"), q(u"Rec_No"), q(u"IsRec"), q(u"Rec_AccN")),
            {}, db::Op::Insert);
    struct Line { int gl; char const* acc; double d, c; QDate date; };
    Line const lines[] = {{1, "1101", 700, 0, {2004, 3, 9}}, {1, "31", 0, 700, {2004, 3, 9}},
                          {2, "41", 200, 0, {2004, 5, 2}}, {2, "1101", 0, 200, {2004, 5, 2}}};
    // Two entries of two lines each; the journal header is written with the first line of each
    // entry.
    for (int i = 0; i < 4; ++i) {
        Line const& l = lines[i];
        if (i % 2 == 0)
            db.exec(QStringLiteral("INSERT INTO %1 (%2, %3) VALUES (?, ?)").arg(q(u"GlData"), q(u"Gl_No"), q(u"Gl_Date")),
                    {l.gl, dl.toDb(db::FieldType::Date, l.date)}, db::Op::Insert);
        // Lines are numbered 1 to 4, and a zero debit or credit is stored as null.
        db.exec(QStringLiteral("INSERT INTO %1 (%2, %3, %4, %5, %6, %7) VALUES (?, ?, ?, ?, ?, ?)")
                    .arg(q(u"GlTrData"), q(u"Gl_No"), q(u"GL_Count"), q(u"GlTr_AccNo"), q(u"GlTr_D"), q(u"GlTr_C"), q(u"Gltr_Date")),
                {l.gl, i + 1, QString::fromLatin1(l.acc), l.d ? money(l.d) : QVariant(), l.c ? money(l.c) : QVariant(),
                 dl.toDb(db::FieldType::Date, l.date)},
                db::Op::Insert);
    }
    accounts::YearChart* chart = m_main->yearChart();
    ASSERT_TRUE(chart->isVisible());
    // The lines were written after the chart was built, so its figures are read again.
    chart->menuButton()->menu()->actions().value(0)->trigger();   // "Refresh"
    ASSERT_EQ(chart->figures().months.size(), 12u);
    EXPECT_EQ(chart->figures().months[2].revenue, db::Money::fromUnits(700));
    EXPECT_EQ(chart->figures().months[4].expenses, db::Money::fromUnits(200));
    // December's cash is 1000 opening, plus the 700 March receipt, minus the 200 May rent: 1500.
    EXPECT_EQ(chart->figures().months[11].cash, db::Money::fromUnits(1500));
    auto* bars = qobject_cast<QBarSeries*>(chart->resultChart()->series().value(0));
    ASSERT_TRUE(bars);
    // Bar 2 is March, with its 700 of revenue.
    EXPECT_DOUBLE_EQ(bars->barSets().value(0)->at(2), 700);
    auto* cash = qobject_cast<QLineSeries*>(chart->cashChart()->series().value(0));
    ASSERT_TRUE(cash);
    EXPECT_DOUBLE_EQ(cash->at(11).y(), 1500);

    // It follows the journal without its menu: after a voucher window that changed it closes,
    // and after a closing or its undoing.
    auto* vouchers = m_main->findChild<accounts::VoucherWindows*>();
    auto* closing = m_main->findChild<accounts::ClosingWindows*>();
    ASSERT_TRUE(vouchers && closing);
    struct Follow { char const* name; std::function<void()> signal; double rent; };
    // Each signal alone must refresh the chart. The rent line is changed to 300, then 250, and
    // May's expenses must follow without the menu.
    for (Follow const& f : {Follow{"vouchers", [&] { emit vouchers->vouchersChanged(); }, 300},
                            Follow{"closing", [&] { emit closing->yearStateChanged(store::YearState::Open); }, 250}}) {
        SCOPED_TRACE(f.name);
        db.exec(QStringLiteral("UPDATE %1 SET %2 = ? WHERE %3 = '41'").arg(q(u"GlTrData"), q(u"GlTr_D"), q(u"GlTr_AccNo")),
                {money(f.rent)}, db::Op::Update);
        f.signal();
        EXPECT_EQ(chart->figures().months[4].expenses, db::Money::fromDouble(f.rent));
    }

    // In Arabic no text on the axes, title, legend or menu may hold a Latin letter; in English
    // each must.
    QRegularExpression const latin(QStringLiteral("[A-Za-z]"));
    struct Case { char const* command; char const* lng; bool rtl; };
    for (Case c : {Case{"Switch to Arabic", "ar", true}, Case{"Switch to English", "en", false}}) {
        SCOPED_TRACE(c.lng);
        m_main->command(c.command)->trigger();
        QApplication::processEvents();   // the language change reaches the chart
        for (QChart* ch : {chart->resultChart(), chart->cashChart()}) {
            auto* months = qobject_cast<QBarCategoryAxis*>(ch->axes(Qt::Horizontal).value(0));
            ASSERT_TRUE(months);
            EXPECT_EQ(months->count(), 12);
            // Months in reading order: March is the third from the right in Arabic.
            if (auto* bars = qobject_cast<QBarSeries*>(ch->series().value(0)))
                EXPECT_DOUBLE_EQ(bars->barSets().value(0)->at(c.rtl ? 9 : 2), 700);
            // The amounts axis moves to the right side in Arabic.
            EXPECT_EQ(ch->axes(Qt::Vertical).value(0)->alignment(), c.rtl ? Qt::AlignRight : Qt::AlignLeft);
            QStringList texts = months->categories();
            texts << ch->title();
            for (QLegendMarker* marker : ch->legend()->markers())
                texts << marker->label();
            for (QString const& t : texts)
                EXPECT_EQ(t.contains(latin), !c.rtl) << t.toStdString();
        }
        // Menu separators carry no text, so in English they are expected to hold no Latin letter.
        for (QAction* a : chart->menuButton()->menu()->actions())
            EXPECT_EQ(a->text().contains(latin), !c.rtl && !a->isSeparator()) << a->text().toStdString();
        if (QIcon::themeName() == u"breeze") {   // the theme's icons, not drawn glyphs
            EXPECT_EQ(m_main->toolBarActions().value(0)->icon().name(), QStringLiteral("view-institution"));
            EXPECT_EQ(m_main->command("Exit")->icon().name(), QStringLiteral("application-exit"));
        }
        if (qEnvironmentVariableIsSet("ORBALT_GRAB_DIR")) {   // to be looked at
            m_main->resize(1100, 700);
            QApplication::processEvents();
            // One screenshot per language, named by its code.
            m_main->grab().save(qEnvironmentVariable("ORBALT_GRAB_DIR") + QStringLiteral("/accounts-main-%1.png").arg(c.lng));
        }
    }

    // Saved from its menu: a picture and a PDF; a path that cannot be written leaves nothing.
    QTemporaryDir dir;
    QString const png = dir.filePath(QStringLiteral("year.png")), pdf = dir.filePath(QStringLiteral("year.pdf"));
    // The picture is drawn at the chart widget's own size.
    ASSERT_TRUE(chart->saveImage(png));
    EXPECT_EQ(QImage(png).size(), chart->size());
    ASSERT_TRUE(chart->savePdf(pdf));
    QProcess text;
    // pdftotext must be installed; the "-" argument sends the extracted text to standard output.
    text.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
    ASSERT_TRUE(text.waitForFinished());
    EXPECT_TRUE(QString::fromUtf8(text.readAllStandardOutput()).contains(QStringLiteral("Revenue, Expenses and Result by Month")));
    // A folder that does not exist makes both saves fail, and no PDF is left behind.
    QString const missing = dir.filePath(QStringLiteral("no/such/folder/year.pdf"));
    EXPECT_FALSE(chart->savePdf(missing));
    EXPECT_FALSE(chart->saveImage(dir.filePath(QStringLiteral("no/such/folder/year.png"))));
    EXPECT_FALSE(QFileInfo::exists(missing));

    // Without the theme the tool bar keeps its drawn glyphs.
    QString const theme = QIcon::themeName();
    // With a theme that does not exist, the language switch rebuilds the tool bar with drawn
    // icons. The theme is restored before the checks so that later tests see the original one.
    QIcon::setThemeName(QStringLiteral("no-such-theme"));
    m_main->command("Switch to English")->trigger();
    QIcon glyph = m_main->toolBarActions().value(0)->icon();
    QIcon::setThemeName(theme);
    EXPECT_FALSE(glyph.isNull());
    // An icon that is not null but has no theme name is a drawn one.
    EXPECT_TRUE(glyph.name().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Engines, MainWindowTest, orbalt::test::engines(), orbalt::test::engineName);

} // namespace
