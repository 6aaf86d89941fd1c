// From the main window's menu to a four-level chart, in English and in Arabic, as a bookkeeper
// works after logging in.
#include "ProgramFixture.h"
#include "ServerForReports.h"

#include "ui/TAccF.h"

#include "builder/ui/TREpBuilderF.h"

#include "auth/Login.h"
#include "ui/DbNavigator.h"
#include "ui/Localized.h"

#include <QAction>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QTableView>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

using namespace orbalt;
using namespace orbalt::accounts;
using Button = ui::DbNavigator::Button;

namespace {

// Typing as the keyboard sends it, Arabic letters included.
void typeText(QWidget* w, QString const& text)
{
    // Each character is sent as an event that carries only its text, with no key code, so Arabic
    // letters arrive exactly as typed.
    for (QChar c : text)
        QTest::sendKeyEvent(QTest::Click, w, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

class MainCommandsTest : public test::ProgramTest<test::EngineTest> {
protected:
    void SetUp() override
    {
        root().addCompanyYear(1, QStringLiteral("2004"), QStringLiteral("Alpha Trading"));
        openLast(QStringLiteral("Alpha Trading"));
        startProgram(m_notifier);
    }

    // Types one account into the chart window and saves it.
    static void typeAccount(TAccF& f, QString const& no, QString const& name, QString const& kind, QString const& up, QString const& fbal)
    {
        f.navigator()->click(Button::Insert);
        typeText(f.edit(QStringLiteral("Acc_No")), no);
        // editingFinished is emitted by hand because typing does not move the focus. The window
        // must handle the finished number before the rest is filled, and the kind choice is
        // clicked only when that leaves it enabled.
        emit f.edit(QStringLiteral("Acc_No"))->editingFinished();
        typeText(f.edit(QStringLiteral("Acc_AName")), name);
        if (f.kindChoice()->isEnabled())
            f.kindChoice()->button(kind)->click();
        if (!up.isEmpty())
            f.parentChoice()->choose(up);
        if (!fbal.isEmpty())
            typeText(f.edit(QStringLiteral("Acc_FBal")), fbal);
        f.navigator()->click(Button::Post);
    }

    db::Money balanceOf(QString const& no)
    {
        // Acc_FBal holds Money in its raw integer form.
        return db::Money::fromRaw(m_books->AccDB()
                                      .scalar(QStringLiteral("SELECT Acc_FBal FROM AccData WHERE Acc_No = ?"), {no})
                                      .toLongLong());
    }

    test::RecordingNotifier m_notifier;
};

} // namespace

TEST_P(MainCommandsTest, BookkeeperBuildsAFourLevelChartInBothLanguages)
{
    ASSERT_TRUE(m_main->isVisible());
    QAction* accounts = m_main->command(QStringLiteral("Accounts"));
    ASSERT_TRUE(accounts);
    // The captions are used exactly as the menu shows them, including the trailing space.
    for (auto caption : {"Accounts", "Cost Centers", "Statement of Account ", "Balance Sheet Groups"})
        EXPECT_TRUE(m_main->command(QString::fromUtf8(caption))->isEnabled()) << caption;

    struct Run { i18n::Language lang; const char* top; const char* names[4]; const char* title; };
    const Run runs[] = {
        {i18n::Language::English, "1", {"Assets", "Current Assets", "Cash", "Main Till"}, "Account Tree Record"},
        {i18n::Language::Arabic, "2", {"الخصوم", "الخصوم المتداولة", "الدائنون", "مورد رئيسي"}, "شجرة الحسابات"},
    };
    for (auto const& run : runs) {
        m_main->switchLanguage(run.lang);
        QString const top = QString::fromUtf8(run.top);
        // Each run builds a chain of numbers such as 1, 11, 111 and 1111. Levels 0 to 2 are
        // masters, each under the number before it, and only the level-3 branch gets the 250.5
        // balance.
        QStringList const numbers{top, top + u'1', top + QStringLiteral("11"), top + QStringLiteral("111")};
        QString title;
        QStringList treePath;
        bool calculatorShown = false;
        QTimer::singleShot(0, [&] {
            auto* f = qobject_cast<TAccF*>(QApplication::activeModalWidget());
            ASSERT_TRUE(f);
            title = f->windowTitle();
            // F10 brings the calculator up over the chart.
            QTimer::singleShot(0, [&calculatorShown] {
                QWidget* calc = QApplication::activeModalWidget();
                calculatorShown = calc && calc->objectName() == u"TCalcF";
                if (calc)
                    calc->close();
            });
            QTest::keyClick(f->edit(QStringLiteral("Acc_AName")), Qt::Key_F10);
            for (int level = 0; level < 4; ++level)
                typeAccount(*f, numbers[level], QString::fromUtf8(run.names[level]), level < 3 ? KindMaster : KindBranch,
                            level ? numbers[level - 1] : QString(), level == 3 ? QStringLiteral("250.5") : QString());
            // Walking from the current item up to the root collects the new branch's path, which
            // must be four items long.
            for (QTreeWidgetItem* item = f->tree()->currentItem(); item; item = item->parent())
                treePath.prepend(item->text(0));
            if (!qEnvironmentVariableIsEmpty("ORBALT_GRAB_DIR")) {
                QApplication::processEvents();
                f->grab().save(qEnvironmentVariable("ORBALT_GRAB_DIR") + QStringLiteral("/chart-%1.png").arg(top));
            }
            f->reject();
        });
        accounts->trigger();
        EXPECT_EQ(title, QString::fromUtf8(run.title));
        EXPECT_TRUE(calculatorShown);
        EXPECT_EQ(treePath.size(), 4) << "the new branch sits four levels deep";
        // All four accounts report 250.5, so the branch's balance reaches every master above it.
        for (auto const& no : numbers)
            EXPECT_EQ(balanceOf(no), db::Money::fromDouble(250.5)) << no.toStdString();
    }
    EXPECT_TRUE(m_notifier.log().isEmpty()) << m_notifier.texts().join(u'|').toStdString();
}

// A query written in the builder, saved, and run again from its entry of the Reports menu.
TEST_P(MainCommandsTest, ASavedQueryBecomesAReportsMenuEntryThatRunsIt)
{
    test::prepareServerForReports(root());
    QAction* open = m_main->command(QStringLiteral("Report Builder"));
    ASSERT_TRUE(open && open->isEnabled());
    auto tools = m_main->toolBarActions();
    ASSERT_TRUE(std::any_of(tools.begin(), tools.end(), [](QAction* a) { return a->text() == u"Report Builder" && a->isEnabled(); }));

    builder::TREpBuilderF* b = m_main->reportBuilder();
    // The timer is tied to the builder and runs once the builder has opened. It writes a query,
    // runs it, saves it as "Cost list" and closes the builder, which lets trigger return.
    QTimer::singleShot(0, b, [b] {
        b->sqlEdit()->setPlainText(QStringLiteral("SELECT Cost_No FROM CostData"));
        b->runQuery();
        b->saveReport(QStringLiteral("Cost list"));
        b->close();
    });
    open->trigger();
    EXPECT_TRUE(m_notifier.log().isEmpty()) << m_notifier.texts().join(u'|').toStdString();
    QAction* entry = m_main->customReportEntries().value(0);
    ASSERT_EQ(entry->text(), QStringLiteral("Cost list"));
    // The saved query's entry appears in the menu bar's third menu.
    ASSERT_TRUE(m_main->menuBar()->actions().value(2)->menu()->actions().contains(entry));

    // The centre is inserted only after the query was saved, and the SQL editor is cleared. The
    // one row in the grid therefore shows that the entry restores the saved SQL and runs it on the
    // current data.
    m_books->AccDB().exec(QStringLiteral("INSERT INTO CostData (Cost_No, Cost_AName) VALUES (4, 'Workshop')"), {}, db::Op::Insert);
    b->sqlEdit()->clear();
    entry->trigger();
    EXPECT_TRUE(b->isVisible());
    EXPECT_EQ(b->sqlEdit()->toPlainText(), QStringLiteral("SELECT Cost_No FROM CostData"));
    ASSERT_EQ(b->grid()->model()->rowCount(), 1);
    EXPECT_EQ(b->grid()->model()->index(0, 0).data().toString(), QStringLiteral("4"));
    b->close();
}

// Each test runs once per engine returned by engines(), and each run is named by engineName.
INSTANTIATE_TEST_SUITE_P(Engines, MainCommandsTest, orbalt::test::engines(), orbalt::test::engineName);
