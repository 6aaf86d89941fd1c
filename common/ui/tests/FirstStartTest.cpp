// The first start on a data root without books, on the offscreen platform: the window in both
// languages, each choice making the books it names (or saying why it cannot), and the own books
// led through the login to the first company and year.
#include "ui/FirstStart.h"

#include "auth/Login.h"
#include "ui/CompanyWindows.h"
#include "ui/DbNavigator.h"
#include "ui/Localized.h"
#include "ui/ProgramWindow.h"
#include "ui/TPasswordDlg.h"

#include "QtPrinters.h"
#include "RecordingNotifier.h"
#include "TestEngines.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

using namespace orbalt;

namespace {

// Parameterised by engine name. Each test gets a fresh place whose Data folder holds no books yet,
// and the first-start window is already shown.
class FirstStartTest : public ::testing::TestWithParam<QString> {
protected:
    void SetUp() override
    {
        m_place = std::make_unique<test::TestPlace>(GetParam());
        m_place->useForPrograms();
        m_settings = std::make_unique<store::Settings>(m_place->dirPath(QStringLiteral("Data")));
        m_store = std::make_unique<store::Store>(*m_settings, m_session);
        // Every test relies on a data root that has no books.
        ASSERT_FALSE(m_store->isInitialised());
        m_window = std::make_unique<ui::TFirstStartF>(*m_store, m_notifier);
        m_window->show();
    }
    void TearDown() override
    {
        m_window.reset();
        // The language button switches the whole program, so English is restored for the next
        // test.
        ui::switchProgramLanguage(i18n::Language::English);
    }

    // A separate session with the first password 7593 reads the stored workstation language,
    // whether or not m_session has that password yet.
    std::optional<i18n::Language> storedLanguage()
    {
        db::Session firstUser;
        firstUser.addPassword(QStringLiteral("7593"));
        store::Store books(*m_settings, firstUser);
        return i18n::readWorkstationLanguage(books.master(), m_settings->computerName());
    }

    // The window's texts, top to bottom, then its buttons.
    QStringList texts() const
    {
        QStringList out;
        for (auto* label : m_window->findChildren<QLabel*>())
            out << label->text();
        // The buttons always come after the labels, in a fixed order.
        for (auto* button : {m_window->ownBooksButton(), m_window->demoButton(), m_window->languageButton()})
            out << button->text();
        return out;
    }
    // Where a picture of the window goes for a person to look at (ORBALT_TEST_PICTURES).
    void keepPicture(QString const& name) const
    {
        // A picture is written only when ORBALT_TEST_PICTURES names a folder.
        QString const dir = qEnvironmentVariable("ORBALT_TEST_PICTURES");
        if (!dir.isEmpty())
            m_window->grab().save(dir + u'/' + name + QStringLiteral(".png"));
    }

    std::unique_ptr<test::TestPlace> m_place;
    std::unique_ptr<store::Settings> m_settings;
    // Declared before the store, which is given this session, so it outlives the store.
    db::Session m_session;
    std::unique_ptr<store::Store> m_store;
    test::RecordingNotifier m_notifier;
    std::unique_ptr<ui::TFirstStartF> m_window;
};

TEST_P(FirstStartTest, SpeaksBothLanguagesAndStartsOwnBooks)
{
    QString const where = QDir::toNativeSeparators(m_place->dirPath(QStringLiteral("Data")));
    struct Case {
        Qt::LayoutDirection direction;
        QStringList texts;
    };
    QString const shown = QChar(0x200E) + where + QChar(0x200E);   // left to right in either language
    Case const cases[] = {
        {Qt::LeftToRight,
         {QStringLiteral("Welcome to Orbalt"), QStringLiteral("There are no books on this computer yet. They will be kept in:"), shown,
          QStringLiteral("Start your own books: after the login, \"Company Data\" opens to add your company and, on its "
                         "\"Financial Years\" page, its first fiscal year; \"Open Specific Account\" then opens them. Or "
                         "open the demo books to look around first."),
          QStringLiteral("Start My Own Books"), QStringLiteral("Open the Demo Books"), QStringLiteral("العربية")}},
        {Qt::RightToLeft,
         {QStringLiteral("مرحباً بك في أوربالت"), QStringLiteral("لا توجد دفاتر على هذا الحاسوب بعد. ستُحفظ في:"), shown,
          QStringLiteral("ابدأ دفاترك: بعد الدخول تُفتح نافذة «بيانات الشركة» لتضيف شركتك، ثم سنتها المالية الأولى في صفحة "
                         "«السنوات المالية»؛ ثم تفتحهما نافذة «فتح حسابات معينة». أو افتح الدفاتر التجريبية لتتعرف على "
                         "البرنامج أولاً."),
          QStringLiteral("ابدأ دفاتري"), QStringLiteral("افتح الدفاتر التجريبية"), QStringLiteral("English")}},
    };
    // Each pass checks one language and then clicks the language button: English first, then
    // Arabic, then back to English.
    for (auto const& c : cases) {
        EXPECT_EQ(m_window->layoutDirection(), c.direction);
        EXPECT_EQ(texts(), c.texts);
        keepPicture(c.direction == Qt::LeftToRight ? QStringLiteral("first-start-en") : QStringLiteral("first-start-ar"));
        QTest::mouseClick(m_window->languageButton(), Qt::LeftButton);
    }
    EXPECT_EQ(m_window->layoutDirection(), Qt::LeftToRight);   // and back
    // One more click leaves Arabic chosen before the own books are started, which is why Arabic is
    // the stored language.
    QTest::mouseClick(m_window->languageButton(), Qt::LeftButton);

    QTest::mouseClick(m_window->ownBooksButton(), Qt::LeftButton);
    EXPECT_EQ(m_window->result(), QDialog::Accepted);
    EXPECT_EQ(m_window->choice(), ui::TFirstStartF::Choice::OwnBooks);
    EXPECT_TRUE(m_store->isInitialised());
    // The new books can be read only once the session knows the first password; they hold no
    // company yet.
    m_session.addPassword(QStringLiteral("7593"));
    EXPECT_TRUE(m_store->companies().isEmpty());
    EXPECT_EQ(storedLanguage(), i18n::Language::Arabic);   // the login speaks it too
    EXPECT_TRUE(m_notifier.texts().isEmpty());
}

// After the login the company window opens on the empty books; once a company and its first
// year are added there, "Select Company" opens that year.
TEST_P(FirstStartTest, OwnBooksLeadThroughTheLoginToTheFirstCompanyAndYear)
{
    QTest::mouseClick(m_window->ownBooksButton(), Qt::LeftButton);
    ASSERT_EQ(m_window->choice(), ui::TFirstStartF::Choice::OwnBooks);

    store::ActiveBooks books(*m_store, m_session);
    auth::Login login(*m_settings);
    ui::TPasswordDlg dlg(login, books, *m_settings, "Orbalt Accounting");
    ui::ProgramWindow main(books, *m_settings, m_notifier, dlg,
                           {QStringLiteral("accounts"), QStringLiteral("1.1.0.0"), QStringLiteral("/version1.txt"),
                            QStringLiteral("Rprts"), "Orbalt Accounting", QStringLiteral("Ver 1.11   2004")});
    // A successful login shows the program window.
    QObject::connect(&dlg, &ui::TPasswordDlg::loggedIn, &main, &QWidget::show);
    // Called before the login, so the company window opens once the password is accepted.
    main.leadToFirstCompany();

    // The person at the keyboard: adds the company and its year, then picks them.
    QStringList met;
    // A 20 ms timer plays the person at the keyboard. It fills in whichever of the two windows is
    // visible. The company branch closes its window with accept, and the expected list has each
    // window met once.
    QTimer person;
    QObject::connect(&person, &QTimer::timeout, [&] {
        ui::TCompF2* comp = main.companyWindow();
        if (comp->isVisible()) {
            met << QStringLiteral("company window");
            comp->navigator()->click(ui::DbNavigator::Button::Insert);
            comp->CompT().setValue(u"Comp_No", 1);
            comp->CompT().setValue(u"Comp_AName", QStringLiteral("First Trading"));
            comp->navigator()->click(ui::DbNavigator::Button::Post);
            comp->setNewYear(2026);
            comp->addYear();
            comp->accept();
        } else if (main.lookUpCompanyWindow()->isVisible()) {
            met << QStringLiteral("select company");
            main.lookUpCompanyWindow()->activateSelected();
        }
    });
    person.start(20);

    dlg.show();
    QTest::keyClicks(dlg.passwordBox(), QStringLiteral("7593"));
    dlg.okButton()->click();
    // Waits up to 10 seconds for the active year to become 2026, which happens after the look-up
    // window's activation.
    EXPECT_TRUE(QTest::qWaitFor([&] { return books.context().ActiveYear == u"2026"; }, 10000));
    EXPECT_EQ(met, (QStringList{QStringLiteral("company window"), QStringLiteral("select company")}));
    EXPECT_EQ(books.context().ActiveCompName, "First Trading");
    // The caption is the company name, eight spaces, then the alias A12026: company 1, year 2026.
    EXPECT_EQ(books.caption(), "First Trading        A12026");
    EXPECT_TRUE(main.isVisible());
    EXPECT_EQ(m_notifier.texts(), QStringList{});
}

TEST_P(FirstStartTest, DemoBooksOpenWithTheFirstPassword)
{
    // The demo choice writes no message.
    QTest::mouseClick(m_window->demoButton(), Qt::LeftButton);
    ASSERT_EQ(m_notifier.texts(), QStringList{});
    EXPECT_EQ(m_window->choice(), ui::TFirstStartF::Choice::DemoBooks);
    // The demo books hold one company with one year, and the stored language stays English because
    // the language was never switched.
    m_session.addPassword(QStringLiteral("7593"));
    ASSERT_EQ(m_store->companies().size(), 1);
    EXPECT_EQ(m_store->years(1).size(), 1);    EXPECT_EQ(storedLanguage(), i18n::Language::English);
}

// A data root that cannot be made is said in one line; the window stays for another try.
TEST_P(FirstStartTest, ADataRootThatCannotBeMadeIsSaid)
{
    if (GetParam() != u"sqlite")
        GTEST_SKIP() << "a server's books have no folder of their own";
    // With only the sqlite engine keeping its books in the Data folder, a plain file at that path
    // keeps the folder from being made.
    QFile blocker(m_place->dirPath(QStringLiteral("Data")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));   // a file where the folder would go
    blocker.close();
    QTest::mouseClick(m_window->ownBooksButton(), Qt::LeftButton);
    // The message names the data root. No choice is recorded, and the window stays shown.
    EXPECT_EQ(m_notifier.texts(), QStringList{QStringLiteral("Cannot write to the data root %1").arg(m_place->dirPath(QStringLiteral("Data")))});
    EXPECT_EQ(m_window->choice(), ui::TFirstStartF::Choice::None);
    EXPECT_TRUE(m_window->isVisible());
}

// Each test runs once per engine, named by engineName.
INSTANTIATE_TEST_SUITE_P(Engines, FirstStartTest, test::engines(), test::engineName);

} // namespace
