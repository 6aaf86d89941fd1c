// The closing windows from the main window's menu, after a login, in English and Arabic:
// "Closing Period" in each year state, the end of the program after a closing, the supervisor's
// "DeActive Closing Year", and "Retained Earnings" over WorkP.
#include "ProgramFixture.h"

#include "ui/TAccF.h"
#include "ui/TEndPeriodF.h"
#include "ui/TWPF.h"

#include "ui/DbNavigator.h"
#include "ui/Localized.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

using namespace orbalt;
using namespace orbalt::accounts;
using Button = ui::DbNavigator::Button;
using store::YearState;

namespace {

class ClosingWindowsTest : public test::ProgramTest<test::BooksTest> {
protected:
    void SetUp() override
    {
        BooksTest::SetUp();
        // Account 11 is a branch of master 1 and opens at 100. Account 2 is a credit-nature top
        // branch. Entry 1 debits 11 by 30 and credits 2 by 30, so the books balance before the
        // program starts.
        account(QStringLiteral("1"), KindMaster, {}, 100);
        account(QStringLiteral("11"), KindBranch, QStringLiteral("1"), 100, NatureDebit, QStringLiteral("الصندوق"));
        account(QStringLiteral("2"), KindBranch, {}, 100, NatureCredit);
        line(1, QStringLiteral("11"), 30, {});
        line(1, QStringLiteral("2"), {}, 30);
        // The fixture's own data module and books are reset before openLast and startProgram, so
        // the company is opened the way the program opens it after a login.
        dm.reset();
        books.reset();
        openLast(QStringLiteral("Test Company"));
        startProgram(notifier);
    }

    // Runs `step` on the modal window that `command` opens.
    template <class Window>
    void onModal(QString const& command, std::function<void(Window&)> step)
    {
        // Records whether a window of the expected type was found, so a command that opens
        // nothing, or opens another window, fails with the command's name instead of silently
        // skipping the step.
        bool seen = false;
        // The zero-delay timer runs from the event loop that the modal window starts, so it finds
        // that window active. Every step here ends by closing the window, which lets trigger
        // return to the test.
        QTimer::singleShot(0, [&] {
            auto* w = qobject_cast<Window*>(QApplication::activeModalWidget());
            seen = w != nullptr;
            if (w)
                step(*w);
        });
        m_main->command(command)->trigger();
        EXPECT_TRUE(seen) << command.toStdString();
    }

    static void grab(QWidget& w, QString const& name)
    {
        // Screenshots are taken only when ORBALT_GRAB_DIR is set. Pending events are processed
        // first so the grab shows the finished layout.
        if (qEnvironmentVariableIsEmpty("ORBALT_GRAB_DIR"))
            return;
        QApplication::processEvents();
        w.grab().save(qEnvironmentVariable("ORBALT_GRAB_DIR") + u'/' + name + QStringLiteral(".png"));
    }

    store::YearRow row(QString const& year)
    {
        // Scans the years of company 1 in that store. A year that is absent yields a default
        // YearRow, whose empty alias is how the tests detect that no 2005 year was created.
        for (auto const& r : root().storeAs(QStringLiteral("7593")).years(1))
            if (r.year == year)
                return r;
        return {};
    }

    void setState(bool posted, bool closed)
    {
        // Writes the 2004 flags straight into AliasData. The booleans go through the books'
        // dialect, so each engine receives its own form of a logical value.
        root().storeAs(QStringLiteral("7593")).master().exec(
            QStringLiteral("UPDATE AliasData SET Alias_Post = ?, Alias_Close = ? WHERE Alias_Year = '2004'"),
            {m_books->AccDB().dialect().toDb(db::FieldType::Logical, posted), m_books->AccDB().dialect().toDb(db::FieldType::Logical, closed)});
    }
};

TEST_P(ClosingWindowsTest, TextsOfEachStateInBothLanguagesAndCancelChangesNothing)
{
    // An empty button text marks the state in which the closing button must be hidden: already
    // posted and closed.
    struct Case {
        bool posted, closed;
        i18n::Language lang;
        char const *first, *second, *button, *stations;
    };
    Case const cases[] = {
        {false, false, i18n::Language::English, "This will close the current period Temporary,", "Modification Still Allowed",
         "Create New Year", "Please Close all other Work Stations"},
        {true, false, i18n::Language::English, "This will close the current period Finaly,", "Modification Not Allowed",
         "Close This Year", "Please Close all other Work Stations"},
        {true, true, i18n::Language::English, "You Already closed this current period Finaly,", "Modification Not Allowed", "",
         "Please Close all other Work Stations"},
        {false, false, i18n::Language::Arabic, "سوف يتم اغلاق هذه الفترة بشكل مؤقت,", "مازال مسموح بالتعديل", "تخليق سنة جديدة",
         "يرجى اغلاق نسخ البرنامج على الاجهزة الاخرى"},
        {true, false, i18n::Language::Arabic, "سوف يتم اغلاق هذه الفترة بشكل نهائي,", "التعديل غير مسموح به", "اغلاق هذه السنة",
         "يرجى اغلاق نسخ البرنامج على الاجهزة الاخرى"},
        {true, true, i18n::Language::Arabic, "لقد تم اغلاق هذه الفترة بشكل نهائي,", "التعديل غير مسموح به", "",
         "يرجى اغلاق نسخ البرنامج على الاجهزة الاخرى"},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.first);
        // The state and language are set before the window opens, because the window reads both
        // when it is built.
        setState(c.posted, c.closed);
        m_main->switchLanguage(c.lang);
        onModal<TEndPeriodF>(QStringLiteral("Closing Period"), [&](TEndPeriodF& f) {
            EXPECT_EQ(f.firstLine()->text(), QString::fromUtf8(c.first));
            EXPECT_EQ(f.secondLine()->text(), QString::fromUtf8(c.second));
            // The first character of the button text is non-zero only for a non-empty caption, so
            // this also checks that the button is hidden in the closed state.
            EXPECT_EQ(f.closingButton()->isVisible(), *c.button != 0);
            if (*c.button)
                EXPECT_EQ(f.closingButton()->text(), QString::fromUtf8(c.button));
            // The warning about other work stations has no accessor, so every label's text is
            // collected. On failure, the collected texts are printed joined by '|'.
            QStringList labels;
            for (QLabel* l : f.findChildren<QLabel*>())
                labels << l->text();
            EXPECT_TRUE(labels.contains(QString::fromUtf8(c.stations))) << labels.join(u'|').toStdString();
            EXPECT_EQ(f.cancelButton()->text(), c.lang == i18n::Language::Arabic ? QStringLiteral("الغاء") : QStringLiteral("Cancel"));
            EXPECT_EQ(f.progressBar()->value(), 0);
            EXPECT_EQ(f.layoutDirection(), ui::directionOf(c.lang));
            grab(f, QStringLiteral("closing-%1-%2%3").arg(c.lang == i18n::Language::Arabic ? "ar" : "en").arg(c.posted).arg(c.closed));
            // Cancel must leave both flags as they were and must not create a 2005 year; the
            // checks after onModal confirm this.
            f.cancelButton()->click();
        });
        store::YearRow r = row(QStringLiteral("2004"));
        EXPECT_EQ(r.posted, c.posted);
        EXPECT_EQ(r.closed, c.closed);
        EXPECT_TRUE(row(QStringLiteral("2005")).alias.isEmpty());
    }
    // Across all six openings, the notifier must not have recorded a single message.
    EXPECT_TRUE(notifier.log().isEmpty()) << notifier.texts().join(u'|').toStdString();
}

TEST_P(ClosingWindowsTest, CreateNewYearThenTheProgramEnds)
{
    QSignalSpy ended(m_main.get(), &TMainF::programEnd);
    int progressMax = -1, progressValue = -1;
    // The progress bar is read inside the step, right after the click, so the whole closing has
    // already run within the click. Three steps are counted, and all three completed.
    onModal<TEndPeriodF>(QStringLiteral("Closing Period"), [&](TEndPeriodF& f) {
        f.closingButton()->click();
        progressMax = f.progressBar()->maximum();
        progressValue = f.progressBar()->value();
    });
    EXPECT_EQ(progressMax, 3);
    EXPECT_EQ(progressValue, 3);
    // After the new year is created, the program asks for maintenance, emits programEnd once and
    // hides the main window. 2004 becomes posted and 2005 gets its own alias.
    EXPECT_EQ(notifier.texts(),
              QStringList{QStringLiteral("Please run Orbalt data Maintenance|Regenerate Data Indexes and restart your program")});
    EXPECT_EQ(ended.count(), 1);
    EXPECT_FALSE(m_main->isVisible());
    EXPECT_TRUE(row(QStringLiteral("2004")).posted);
    ASSERT_EQ(row(QStringLiteral("2005")).alias, QStringLiteral("A12005"));

    // The next start opens the new year, with the carried balances.
    stopProgram();
    startProgram(notifier);
    EXPECT_EQ(m_books->context().ActiveYear, QStringLiteral("2005"));
    // The carried balance of account 11 is its 100 opening balance plus the 30 debit from entry 1,
    // which gives 130.
    EXPECT_EQ(db::Money::fromRaw(m_books->AccDB().scalar(QStringLiteral("SELECT Acc_FBal FROM AccData WHERE Acc_No = '11'")).toLongLong()),
              money(130));
}

TEST_P(ClosingWindowsTest, DeActiveNeedsTheSupervisorAndStepsBackOncePerUse)
{
    // The program is restarted after the flags change, so the session reads the closed state at
    // start.
    setState(true, true);
    stopProgram();
    startProgram(notifier);
    EXPECT_EQ(m_main->yearStateText(), QStringLiteral("Closed Year - Read Only"));
    struct Use { char const* typed; bool enabled; char const* label; };
    // The first try types only part of the password, which leaves the button disabled. The correct
    // password then steps the year back one state. The same letters with a capital first are
    // rejected, which shows the check is case-sensitive. A second correct use steps back once
    // more.
    for (auto use : {Use{"bri", false, "Closed Year - Read Only"}, Use{"brim", true, "Closed Alowable Entry Year"},
                     Use{"Brim", false, "Closed Alowable Entry Year"}, Use{"brim", true, "New Year Entry"}}) {
        SCOPED_TRACE(use.typed);
        onModal<ui::TDeActiveF>(QStringLiteral("DeActive Closing Year"), [&](ui::TDeActiveF& f) {
            QTest::keyClicks(f.passwordBox(), QString::fromUtf8(use.typed));
            EXPECT_EQ(f.deactivateButton()->isEnabled(), use.enabled);
            if (use.enabled)
                f.deactivateButton()->click();
            else
                f.close();
        });
        EXPECT_EQ(m_main->yearStateText(), QString::fromUtf8(use.label));
        // The session still holds the read-only password, so it still treats the year as
        // read-only: the chart opens for browsing, not as an editor whose every save fails.
        EXPECT_EQ(m_books->yearState(), YearState::ClosedReadOnly);
        onModal<TAccF>(QStringLiteral("Accounts"), [&](TAccF& f) {
            EXPECT_TRUE(f.dm().AccT.isReadOnly());
            f.reject();
        });
    }
    // Two successful uses take 2004 from posted and closed to neither flag set.
    store::YearRow r = row(QStringLiteral("2004"));
    EXPECT_FALSE(r.posted);
    EXPECT_FALSE(r.closed);
    EXPECT_TRUE(notifier.log().isEmpty()) << notifier.texts().join(u'|').toStdString();
}

TEST_P(ClosingWindowsTest, RetainedEarningsEditsWorkP)
{
    for (auto lang : {i18n::Language::English, i18n::Language::Arabic}) {
        m_main->switchLanguage(lang);
        bool const arabic = lang == i18n::Language::Arabic;
        onModal<TWPF>(QStringLiteral("Retained Earnings"), [&](TWPF& f) {
            EXPECT_EQ(f.windowTitle(), arabic ? QStringLiteral("الارباح المدورة") : QStringLiteral("Retained Earnings"));
            f.navigator()->click(Button::Insert);
            // Each language inserts its own record: number 12 in English and 11 in Arabic. The two
            // numbers do not collide, and the COUNT of 2 afterwards proves both were saved.
            QTest::keyClicks(f.edit(QStringLiteral("WPN")), arabic ? QStringLiteral("11") : QStringLiteral("12"));
            QTest::keyClicks(f.edit(QStringLiteral("AccN")), QStringLiteral("11"));
            QTest::keyClicks(f.edit(QStringLiteral("Profit")), QStringLiteral("500"));
            QTest::keyClicks(f.edit(QStringLiteral("Begin")), QStringLiteral("100.25"));
            QTest::keyClicks(f.edit(QStringLiteral("Ending")), QStringLiteral("20"));
            f.navigator()->click(Button::Post);
            // The account name is filled from account 11's Arabic name when the record is posted.
            EXPECT_EQ(f.edit(QStringLiteral("AccName"))->text(), QStringLiteral("الصندوق"));
            // The figures give 419.75, which matches 500 − 100.25 + 20. startsWith lets the text
            // carry further formatting after the number. RT is computed and cannot be typed into.
            EXPECT_TRUE(f.edit(QStringLiteral("RT"))->text().startsWith(QStringLiteral("419.75"))) << f.edit(QStringLiteral("RT"))->text().toStdString();
            EXPECT_TRUE(f.edit(QStringLiteral("RT"))->isReadOnly());
            grab(f, QStringLiteral("retained-%1").arg(arabic ? "ar" : "en"));
            f.closeButton()->click();
        });
    }
    auto& y = m_books->AccDB();
    EXPECT_EQ(y.scalar(QStringLiteral("SELECT COUNT(*) FROM WorkP")).toInt(), 2);
    EXPECT_EQ(y.scalar(QStringLiteral("SELECT AccN FROM WorkP WHERE WPN = 12")).toString(), QStringLiteral("11"));
    // Begin is quoted through the engine's own quoting, since it is an SQL keyword. The stored raw
    // amount is compared as Money against 100.25.
    EXPECT_EQ(db::Money::fromRaw(y.scalar(QStringLiteral("SELECT %1 FROM WorkP WHERE WPN = 11").arg(y.quote(u"Begin"))).toLongLong()), money(100.25));
    EXPECT_TRUE(notifier.log().isEmpty()) << notifier.texts().join(u'|').toStdString();
}

// Every test runs once per engine returned by engines(), and each run is named by engineName.
INSTANTIATE_TEST_SUITE_P(Engines, ClosingWindowsTest, orbalt::test::engines(), orbalt::test::engineName);

} // namespace
