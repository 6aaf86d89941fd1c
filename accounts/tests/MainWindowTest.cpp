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

#include "../../common/ui/tests/ModalWatcher.h"
#include "QtPrinters.h"
#include "RecordingNotifier.h"
#include "TestDataRoot.h"

#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

using namespace orbalt;

namespace {

class MainWindowTest : public orbalt::test::EngineTest {
protected:
    void SetUp() override
    {
        root().addCompanyYear(1, "2004", "Alpha Trading");
        store::recordLastOpened(root().storeAs("7593").master(), {1, "Alpha Trading", "2004"});
        m_settings = std::make_unique<store::Settings>(root().path());
        m_store = std::make_unique<store::Store>(*m_settings, m_session);
        startProgram();
    }
    // The program as it starts: its books, the login and the main window.
    void startProgram()
    {
        m_main.reset();
        m_dlg.reset();
        m_books = std::make_unique<store::ActiveBooks>(*m_store, m_session);
        m_login = std::make_unique<auth::Login>(*m_settings);
        m_dlg = std::make_unique<ui::TPasswordDlg>(*m_login, *m_books, *m_settings, "Orbalt Accounting");
        m_main = std::make_unique<accounts::TMainF>(*m_books, *m_settings, m_notifier, *m_dlg);
        QObject::connect(m_dlg.get(), &ui::TPasswordDlg::loggedIn, m_main.get(), &QWidget::show);
    }
    void TearDown() override
    {
        m_main.reset();
        m_dlg.reset();
        m_login.reset();
        m_books.reset();
        m_store.reset();
        ui::switchProgramLanguage(i18n::Language::English);
        EngineTest::TearDown();
    }
    void logIn(QString const& password)
    {
        m_dlg->show();
        QTest::keyClicks(m_dlg->passwordBox(), password);
        m_dlg->okButton()->click();
        QApplication::processEvents();
    }
    QString label1() const { return m_main->findChild<QLabel*>("Label1")->text(); }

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
    EXPECT_EQ(m_main->windowTitle(), "Alpha Trading        A12004            ");
    EXPECT_EQ(m_main->versionText(), "1.1.0.0");
    EXPECT_EQ(label1(), "New Year Entry");
    EXPECT_FALSE(m_main->yearStatePixmap().isNull());
    EXPECT_EQ(m_main->toolBarActions().size(), 20);
    EXPECT_TRUE(m_notifier.log().isEmpty());
}

// `orbalt company add` and `year add` record no company and year as opened last; the first start
// opens the first year and names its company, in either language.
TEST_P(MainWindowTest, FirstStartAfterAddingAYearNamesItsCompany)
{
    auto& master = root().storeAs("7593").master();
    master.exec("UPDATE " + master.quote(u"AliasData") + " SET " + master.quote(u"Alias_LastN") + " = NULL, "
                    + master.quote(u"Alias_LastNa") + " = NULL, " + master.quote(u"Alias_LastD") + " = NULL",
                {}, db::Op::Update);
    for (auto lang : {i18n::Language::Arabic, i18n::Language::English}) {
        master.exec("DELETE FROM " + master.quote(u"Lng"), {}, db::Op::Delete);
        master.exec("INSERT INTO " + master.quote(u"Lng") + " VALUES (?, ?)", {m_settings->computerName(), int(lang)}, db::Op::Insert);
        startProgram();
        logIn("7593");
        ASSERT_TRUE(m_main->isVisible());
        EXPECT_EQ(m_main->layoutDirection(), lang == i18n::Language::Arabic ? Qt::RightToLeft : Qt::LeftToRight);
        EXPECT_EQ(m_main->windowTitle(), "Alpha Trading        A12004            ");
        EXPECT_EQ(m_books->context().ActiveYear, "2004");
    }
    EXPECT_TRUE(m_notifier.log().isEmpty());
}

TEST_P(MainWindowTest, WrongPasswordEndsTheProgram)
{
    QSignalSpy end(m_dlg.get(), &ui::TPasswordDlg::programEnd);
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
    m_main->command("Switch to Arabic")->trigger();
    EXPECT_EQ(m_main->layoutDirection(), Qt::RightToLeft);
    EXPECT_EQ(m_main->menuBar()->actions().value(0)->text(), QString::fromUtf8("البيانات الاساسية"));
    EXPECT_EQ(label1(), QString::fromUtf8("سنة ادخال جديدة"));
    m_main->command("Switch to English")->trigger();
    m_main->command("Switch to Arabic")->trigger();

    auto& master = m_books->AccMasterDb();
    QSqlQuery q = master.exec("SELECT " + master.quote(u"Lang") + " FROM " + master.quote(u"Lng") + " WHERE "
                                  + master.quote(u"CName") + " = ?",
                              {m_settings->computerName()});
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toInt(), 2);
    EXPECT_FALSE(q.next());   // exactly one row for this computer

    ui::TCompF2* comp = m_main->companyWindow();
    comp->show();
    EXPECT_EQ(comp->layoutDirection(), Qt::RightToLeft);
    EXPECT_EQ(comp->windowTitle(), QString::fromUtf8("بيانات الشركة"));
    EXPECT_TRUE(comp->fieldEdit("Comp_AName")->alignment() & Qt::AlignRight);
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
        db::Dataset al(root().storeAs("7593").master(), schema::table(u"AliasData"));
        al.open();
        al.edit();
        al.setValue(u"Alias_Close", true);
        al.post();
    }
    logIn("7593");
    EXPECT_EQ(label1(), "Closed Year - Read Only");
    EXPECT_EQ(m_books->context().SessionPassword, "quirk");

    bool seen = false;
    QTimer::singleShot(0, m_main.get(), [&] {
        seen = m_main->calculator()->isVisible();
        m_main->calculator()->close();
    });
    QTest::keyClick(m_main.get(), Qt::Key_F10);
    EXPECT_TRUE(seen);
}

INSTANTIATE_TEST_SUITE_P(Engines, MainWindowTest, orbalt::test::engines(), orbalt::test::engineName);

} // namespace
