// The profit and loss, trading and balance-sheet dialogs and the runs that keep their results
// for the session, driven on the offscreen platform.
#include "FinancialBooks.h"

#include "CancelAt.h"
#include "RecordingNotifier.h"
#include "ui/FinancialWindows.h"
#include "ui/TBSDlg.h"
#include "ui/TProDlg.h"

#include "report/Xlsx.h"
#include "ui/TBrDateForm.h"

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest.h>

using namespace orbalt;
using namespace orbalt::accounts;
using db::Money;

namespace {

class FinancialWindowsTest : public test::FinancialBooks {
protected:
    void SetUp() override
    {
        FinancialBooks::SetUp();
        financialBooks();
        retainedEarnings();
        session.addPassword(QStringLiteral("7593"));
        books = std::make_unique<store::ActiveBooks>(root().storeAs(QStringLiteral("7593")), session);
        books->activate(1, QStringLiteral("Alpha Trading"), QStringLiteral("2004"));
        // The windows object holds references to *books, notifier and picker, so it is created
        // after them and reset first in TearDown.
        windows = std::make_unique<FinancialWindows>(*books, notifier, picker, nullptr);
        // The preview hook is replaced so that nothing reaches the screen: each report is captured
        // with its title and direction, and previews counts the reports that a run would have
        // shown.
        windows->preview = [this](report::Document doc, QString const& title, Qt::LayoutDirection dir) {
            shown = std::move(doc);
            shownTitle = title;
            shownDirection = dir;
            ++previews;
        };
    }
    void TearDown() override
    {
        // Windows go before books, and both go before the base fixture's teardown, because each
        // refers to what the next one owns.
        windows.reset();
        books.reset();
        FinancialBooks::TearDown();
    }
    // The dialog is "shown" by running `fill` on it; its own buttons close it.
    void answer(std::function<void(QDialog&)> fill)
    {
        // The hook acts as exec: the dialog is shown so that visibility checks and button clicks
        // behave as they do on screen, fill ends it through a button, and the result the button
        // set is returned. The hook stays until the next answer call, so each run must be armed
        // first.
        windows->execDialog = [fill](QDialog& d) {
            d.show();
            fill(d);
            d.hide();
            return d.result();
        };
    }
    // Profit and loss or trading for February to December, "Disable TAccounts" as given.
    void runStatement(reports::IncomeStatement kind, bool disableTrading)
    {
        answer([disableTrading](QDialog& d) {
            auto& dlg = static_cast<TProDlg&>(d);
            dlg.range().FromDate->setText(QStringLiteral("01/02/2004"));
            dlg.range().ToDate->setText(QStringLiteral("31/12/2004"));
            // Click only when the state differs, so the box ends checked exactly when
            // disableTrading is true, whatever the kept dialog held from an earlier run.
            if (dlg.TradeCB->isChecked() != disableTrading)
                dlg.TradeCB->click();
            dlg.OkBtn->click();
        });
        // Both statements share one dialog; only the entry point differs.
        kind == reports::IncomeStatement::Trading ? windows->runTrading() : windows->runProfitLoss();
    }

    db::Session session;
    std::unique_ptr<store::ActiveBooks> books;
    test::RecordingNotifier notifier;
    ui::TBrDateForm picker;
    std::unique_ptr<FinancialWindows> windows;
    report::Document shown;
    QString shownTitle;
    // Starts left to right, so the Arabic test proves that the run changed it.
    Qt::LayoutDirection shownDirection = Qt::LeftToRight;
    int previews = 0;
};

} // namespace

TEST_P(FinancialWindowsTest, DialogDefaultsAndDateChecks)
{
    // Fresh dialog defaults: the account range ends at "9999999" and both boxes are checked.
    TProDlg& pro = *windows->profitLossDialog();
    EXPECT_EQ(pro.range().ToAccNo->text(), QStringLiteral("9999999"));
    EXPECT_TRUE(pro.TradeCB->isChecked());
    EXPECT_TRUE(pro.range().DisableCost->isChecked());
    // prepare(Trading) hides the "Disable TAccounts" box and the From account field and retitles
    // the dialog. Visibility means something only while the dialog is shown, hence the show and
    // hide around each group of checks.
    pro.prepare(reports::IncomeStatement::Trading);
    pro.show();
    EXPECT_FALSE(pro.TradeCB->isVisible());
    EXPECT_FALSE(pro.range().FromAccNo->isVisible());
    EXPECT_EQ(pro.windowTitle(), QStringLiteral("TAccounts"));
    pro.hide();
    pro.prepare(reports::IncomeStatement::ProfitAndLoss);
    pro.show();
    EXPECT_TRUE(pro.TradeCB->isVisible());
    EXPECT_EQ(pro.windowTitle(), QStringLiteral("Profit and Loss"));
    pro.hide();

    TBSDlg& bs = *windows->balanceSheetDialog();
    struct Case {
        SheetReportDlg* dialog;
        char const* from;
        char const* to;
        char const* message;   // nullptr: accepted
    };
    // Each case expects exactly one message, or none. The same reversed pair (From 01/03 after To
    // 01/02) is rejected by both dialogs, each with its own wording. Only the balance sheet
    // accepts an empty From, while 31/02 is a wrong date.
    Case const cases[] = {
        {&pro, "32/01/2004", "01/02/2004", "Wrong Date"},
        {&pro, "01/03/2004", "01/02/2004", "FROM Can Not be less than TO"},
        {&pro, "", "01/02/2004", "Wrong Date"},
        {&pro, "01/02/2004", "01/02/2004", nullptr},
        {&bs, "01/03/2004", "01/02/2004", "TO Can not be less than FROM"},
        {&bs, "", "31/02/2004", "Wrong Date"},
        {&bs, "", "01/02/2004", nullptr},   // no profit and loss run: from the very beginning
    };
    for (auto const& c : cases) {
        SheetReportDlg& d = *c.dialog;
        // Cleared per case, so each case sees only the messages its own click raised.
        notifier.clear();
        d.show();
        // Resets a result left Accepted by an earlier case, so the check below reflects this click
        // alone.
        d.setResult(0);
        d.range().FromDate->setText(QString::fromUtf8(c.from));
        d.range().ToDate->setText(QString::fromUtf8(c.to));
        d.OkBtn->click();
        if (c.message) {
            EXPECT_EQ(notifier.texts(), QStringList{QString::fromUtf8(c.message)}) << c.from << " " << c.to;
            // A rejected date keeps the dialog open for correction.
            EXPECT_TRUE(d.isVisible());
        } else {
            EXPECT_TRUE(notifier.texts().isEmpty()) << c.from << " " << c.to;
            EXPECT_EQ(d.result(), QDialog::Accepted);
        }
        d.hide();
    }
    EXPECT_FALSE(bs.range().FromDate->isVisible());
}

TEST_P(FinancialWindowsTest, ResultsCarryFromRunToRunIntoTheBalanceSheet)
{
    QAction pl, trading, balance;
    // The lambda maps the three command captions to local actions and anything else to null;
    // triggering those actions later runs the reports as menu commands would.
    windows->connectCommands([&](QString const& caption) -> QAction* {
        return caption == u"Profit And Loss" ? &pl : caption == u"TAccounts" ? &trading : caption == u"Balance Sheet" ? &balance : nullptr;
    });
    EXPECT_TRUE(pl.isEnabled() && trading.isEnabled() && balance.isEnabled());

    // Profit and loss with trading disabled stores PeriodResult -2450 and prints it with
    // separators as "-2,450.000".
    runStatement(reports::IncomeStatement::ProfitAndLoss, true);
    ASSERT_EQ(previews, 1);
    EXPECT_EQ(windows->results().PeriodResult, Money::fromDouble(-2450));
    EXPECT_TRUE(shown.texts().contains(QStringLiteral("-2,450.000")));

    // A cancelled trading run still clears the stored result.
    answer([](QDialog& d) { static_cast<TProDlg&>(d).CancelBtn->click(); });
    // Cancelling the trading dialog still resets PeriodResult to a zero Money.
    trading.trigger();
    EXPECT_EQ(windows->results().PeriodResult, Money());

    runStatement(reports::IncomeStatement::Trading, true);
    EXPECT_EQ(shownTitle, QStringLiteral("TAccounts"));
    EXPECT_EQ(windows->results().TradingResult, Money::fromDouble(3500));
    // With the box unchecked the result is 1050, which is -2450 plus the 3500 of the trading run.
    runStatement(reports::IncomeStatement::ProfitAndLoss, false);
    // Three previews: two profit-and-loss runs and one trading run; the cancelled run showed
    // nothing.
    ASSERT_EQ(previews, 3);
    EXPECT_EQ(windows->results().PeriodResult, Money::fromDouble(1050));
    EXPECT_TRUE(shown.texts().contains(QStringLiteral("1,050.000")));

    // An export runs no report: the stored results stay.
    QString file = root().tempPath(QStringLiteral("pl"));
    // Filling the SE field with a path and clicking SEB exports instead of previewing. The file is
    // written with ".xlsx" appended, and cell (1, 0) of its first sheet holds the title.
    answer([file](QDialog& d) {
        auto& dlg = static_cast<TProDlg&>(d);
        dlg.sheet().SE->setText(file);
        dlg.SEB->click();
    });
    windows->runProfitLoss();
    EXPECT_EQ(previews, 3);
    EXPECT_EQ(windows->results().PeriodResult, Money::fromDouble(1050));
    EXPECT_EQ(report::readXlsx(file + QStringLiteral(".xlsx"))[0].cell(1, 0)->text, QStringLiteral("Profit & Loss"));

    // The balance sheet takes the dates and the result of the last run.
    TBSDlg& bs = *windows->balanceSheetDialog();
    // The kept balance-sheet dialog is prefilled from the last run. The result label shows
    // "1050.000" without the thousands separator that the report prints.
    answer([](QDialog& d) {
        auto& dlg = static_cast<TBSDlg&>(d);
        EXPECT_EQ(dlg.range().FromDate->text(), QStringLiteral("01/02/2004"));
        EXPECT_EQ(dlg.range().ToDate->text(), QStringLiteral("31/12/2004"));
        EXPECT_EQ(dlg.ResultLabel->text(), QStringLiteral("1050.000"));
        // Moving To to 31/03 selects March, whose retained earnings of 200 appear on the sheet.
        dlg.range().ToDate->setText(QStringLiteral("31/03/2004"));
        dlg.OkBtn->click();
    });
    balance.trigger();
    ASSERT_EQ(previews, 4);
    QStringList t = shown.texts();
    EXPECT_TRUE(t.contains(QStringLiteral("Profit & Loss")));
    EXPECT_TRUE(t.contains(QStringLiteral("1,050.000")));
    EXPECT_TRUE(t.contains(QStringLiteral("200.000")));   // March's retained earnings
    EXPECT_FALSE(t.contains(QStringLiteral("Retained Earnings")) && t.contains(QStringLiteral("23")));

    // "End of Year Balance Sheet": the account shows its own balance, and the box is kept.
    answer([](QDialog& d) {
        auto& dlg = static_cast<TBSDlg&>(d);
        // EOY is clicked once; the check after the run shows it stays set on the dialog, which is
        // the same bs object kept for the session.
        dlg.EOY->click();
        dlg.OkBtn->click();
    });
    balance.trigger();
    EXPECT_TRUE(bs.endOfYear());
    EXPECT_TRUE(shown.texts().contains(QStringLiteral("Retained Earnings")));
    EXPECT_FALSE(shown.texts().contains(QStringLiteral("Profit & Loss")));
}

// Profit and loss and the balance sheet show their pages' progress; stopped, they show nothing.
TEST_P(FinancialWindowsTest, AStatementStoppedShowsNothing)
{
    // Each case is one way of running a statement that reports progress.
    struct Case {
        char const* name;
        std::function<void()> run;
    } const cases[] = {
        {"profit and loss", [&] { runStatement(reports::IncomeStatement::ProfitAndLoss, true); }},
        {"balance sheet",
         [&] {
             answer([](QDialog& d) { static_cast<TBSDlg&>(d).OkBtn->click(); });
             windows->runBalanceSheet();
         }},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        // With 1000 the run is expected to finish and preview; with 1 it is expected to stop at
        // its first page and show nothing.
        for (qint64 stopAt : {qint64(1000), qint64(1)}) {
            // The test never deletes watch: the hook hands it to the run inside a unique_ptr.
            auto* watch = new test::CancelAt(stopAt);
            windows->progress = [watch] { return std::unique_ptr<db::Progress>(watch); };
            std::vector<qint64> steps;
            // previews accumulates over all passes, so each pass compares against its own starting
            // count.
            int const before = previews;
            // Replaced on each pass, so that it captures this pass's watch.
            windows->preview = [&](report::Document doc, QString const&, Qt::LayoutDirection) {
                steps = watch->steps;   // the progress lives as long as the run
                shown = std::move(doc);
                ++previews;
            };
            c.run();
            if (stopAt == 1) {
                EXPECT_EQ(previews, before) << "stopped at its first page";
                continue;
            }
            ASSERT_EQ(previews, before + 1);
            // One progress step per rendered page, and the first progress text names the
            // preparation.
            EXPECT_EQ(steps.size(), size_t(shown.pageCount()));
            EXPECT_TRUE(watch->texts.value(0).startsWith(QStringLiteral("Preparing "))) << watch->texts.value(0).toStdString();
        }
    }
}

TEST_P(FinancialWindowsTest, ArabicBalanceSheetRunsRightToLeft)
{
    // The language is a global setting, so it is restored before any ASSERT can return early and
    // leave it set for later tests.
    i18n::setCurrentLanguage(i18n::Language::Arabic);
    answer([](QDialog& d) { static_cast<TBSDlg&>(d).OkBtn->click(); });
    windows->runBalanceSheet();
    i18n::setCurrentLanguage(i18n::Language::English);
    ASSERT_EQ(previews, 1);
    EXPECT_EQ(shownDirection, Qt::RightToLeft);
    // The Arabic captions must appear as well as the right-to-left direction.
    EXPECT_TRUE(shown.texts().contains(QStringLiteral("الميزانية عمومية")));
    EXPECT_TRUE(shown.texts().contains(QStringLiteral("الأرباح المدورة")));
}

// The suite runs once for each engine that engines() yields, and each run is named by engineName.
INSTANTIATE_TEST_SUITE_P(Engines, FinancialWindowsTest, orbalt::test::engines(), orbalt::test::engineName);
