// The report dialogs and the commands that run them, driven on the offscreen platform.
#include "Books.h"

#include "CancelAt.h"
#include "RecordingNotifier.h"
#include "ui/ReportWindows.h"
#include "ui/TAccTrDlg.h"
#include "ui/TBalTrDlg.h"
#include "ui/TLookUpAccPF.h"

#include "report/Xlsx.h"
#include "ui/GuiNotifier.h"
#include "ui/Localized.h"
#include "ui/TBrDateForm.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <gtest/gtest.h>

using namespace orbalt;
using namespace orbalt::accounts;

namespace {

// Each case starts with the small books active as company 1, year 2004. Dialogs are answered by
// code and previews are captured rather than shown.
class ReportWindowsTest : public test::BooksTest {
protected:
    void SetUp() override
    {
        BooksTest::SetUp();
        smallBooks();
        session.addPassword(QStringLiteral("7593"));
        // The store is opened under the same password that the session holds.
        books = std::make_unique<store::ActiveBooks>(root().storeAs(QStringLiteral("7593")), session);
        books->activate(1, QStringLiteral("Alpha Trading"), QStringLiteral("2004"));
        // No parent widget is given; the account picker starts unset, so the account buttons stay
        // disabled until setAccountPicker is called.
        windows = std::make_unique<ReportWindows>(*books, notifier, picker, nullptr);
        // Replaces the preview window. The document, title and direction are kept for assertions,
        // and previews counts how many runs got as far as a preview.
        windows->preview = [this](report::Document doc, QString const& title, Qt::LayoutDirection dir) {
            shown = std::move(doc);
            shownTitle = title;
            shownDirection = dir;
            ++previews;
        };
    }
    void TearDown() override
    {
        // The windows hold *books, so they must go before the books do.
        windows.reset();
        books.reset();
        BooksTest::TearDown();
    }
    // The dialog is "shown" by running `fill` on it; the dialog's own buttons close it.
    void answer(std::function<void(QDialog&)> fill)
    {
        // Shows the dialog first so that enabling that depends on visibility takes effect. The
        // fill step then runs at once, and the dialog's result is returned as exec would return
        // it. If fill clicks nothing, the last result stands.
        windows->execDialog = [fill](QDialog& d) {
            d.show();
            fill(d);
            d.hide();
            return d.result();
        };
    }

    db::Session session;
    std::unique_ptr<store::ActiveBooks> books;
    test::RecordingNotifier notifier;
    ui::TBrDateForm picker;
    std::unique_ptr<ReportWindows> windows;
    report::Document shown;
    QString shownTitle;
    Qt::LayoutDirection shownDirection = Qt::LeftToRight;
    int previews = 0;
};

} // namespace

TEST_P(ReportWindowsTest, TrialBalanceDialogDefaultsAndChecks)
{
    TBalTrDlg& d = *windows->trialBalanceDialog();
    ReportRange& r = d.range();
    EXPECT_EQ(r.FromAccNo->text(), QStringLiteral("1"));
    EXPECT_EQ(r.ToAccNo->text(), QStringLiteral("99999"));
    // Dates are dd/MM/yyyy; the defaults span 1988 to 2100.
    EXPECT_EQ(r.FromDate->text(), QStringLiteral("01/01/1988"));
    EXPECT_EQ(r.ToDate->text(), QStringLiteral("01/01/2100"));
    EXPECT_EQ(r.FromCostNo->text(), QStringLiteral("1"));
    EXPECT_EQ(r.ToCostNo->text(), QStringLiteral("20000"));
    EXPECT_TRUE(r.DisableCost->isChecked());
    EXPECT_TRUE(d.PrintBranches->isChecked());
    // AccB1 is disabled because no account picker has been set yet.
    EXPECT_FALSE(r.AccB1->isEnabled());   // no account picker given

    d.show();
    // "Excel" is live when shown; "File Name" decides after each change.
    EXPECT_TRUE(d.SEB->isEnabled());
    // Typing and then clearing forces a change, so the Excel button is judged on an empty name.
    d.sheet().SE->setText(QStringLiteral("x"));
    d.sheet().SE->setText(QString());
    EXPECT_FALSE(d.SEB->isEnabled());
    d.sheet().SE->setText(QStringLiteral("tb"));
    EXPECT_TRUE(d.SEB->isEnabled());
    EXPECT_FALSE(d.sheet().WSName->isEnabled());
    // Checking AddCB enables the worksheet name and row fields that it governs.
    d.sheet().AddCB->click();
    EXPECT_TRUE(d.sheet().WSName->isEnabled() && d.sheet().RowNo->isEnabled());

    struct Case {
        char const* from;
        char const* to;
        char const* message;   // nullptr: accepted
    };
    // The first case has an impossible day and the second has From later than To; each must give
    // exactly one message.
    Case const cases[] = {
        {"32/01/2004", "01/02/2004", "  تاريخ خاطئ"},
        {"01/03/2004", "01/02/2004", "\"من\" لا يمكن أن تكون أقل من \"الى\" التاريخ"},
        {"01/02/2004", "01/02/2004", nullptr},
    };
    for (auto const& c : cases) {
        notifier.clear();
        d.show();
        // Clearing the result keeps an earlier accepted case from passing the next check.
        d.setResult(0);
        r.FromDate->setText(QString::fromUtf8(c.from));
        r.ToDate->setText(QString::fromUtf8(c.to));
        d.OkBtn->click();
        if (c.message) {
            EXPECT_EQ(notifier.texts(), QStringList{QString::fromUtf8(c.message)});
            EXPECT_TRUE(d.isVisible());   // the dialog stays open
        } else {
            EXPECT_TRUE(notifier.texts().isEmpty());
            // Only valid dates close the dialog as accepted.
            EXPECT_EQ(d.result(), QDialog::Accepted);
        }
    }
    d.hide();
}

TEST_P(ReportWindowsTest, TrialBalancePreviewAndExport)
{
    answer([](QDialog& d) {
        auto& tb = static_cast<TBalTrDlg&>(d);
        tb.range().FromDate->setText(QStringLiteral("01/02/2004"));
        tb.range().ToDate->setText(QStringLiteral("31/12/2004"));
        // The click turns PrintBranches off from its default checked state.
        tb.PrintBranches->click();   // off: only Masters print
        tb.OkBtn->click();
    });
    windows->runTrialBalance();
    ASSERT_EQ(previews, 1);
    QStringList t = shown.texts();
    EXPECT_TRUE(t.contains(QStringLiteral("General Trial Balance")));
    EXPECT_TRUE(t.contains(QStringLiteral("Cash and Banks")));
    EXPECT_FALSE(t.contains(QStringLiteral("Main Cash Box")));
    // 64,650.000 is the end debit total of every Branch for February to December 2004, so hiding
    // Branch rows leaves the totals unchanged.
    EXPECT_TRUE(t.contains(QStringLiteral("64,650.000")));   // totals of every Branch still
    EXPECT_TRUE(t.contains(QStringLiteral("Alpha Trading")));

    QString file = root().tempPath(QStringLiteral("tb"));
    // SEB exports and closes without OK, so no preview is made.
    answer([file](QDialog& d) {
        auto& tb = static_cast<TBalTrDlg&>(d);
        tb.sheet().SE->setText(file);
        tb.SEB->click();
    });
    windows->runTrialBalance();
    EXPECT_EQ(previews, 1);   // exported, not previewed
    // The export adds .xlsx to the name in SE.
    auto sheets = report::readXlsx(file + QStringLiteral(".xlsx"));
    ASSERT_EQ(sheets.size(), 1u);
    EXPECT_EQ(sheets[0].cell(2, 0)->text, QStringLiteral("From Date 01/02/2004"));

    // A bare file name goes to the documents folder, not the working folder; the user is told
    // the full path and the desktop is asked to open that very file.
    QDir documents(root().tempPath(QStringLiteral("documents")));
    ASSERT_TRUE(documents.mkpath(QStringLiteral(".")));
    // Points the default save folder at a temp folder and replaces the desktop open hook, so
    // nothing is launched.
    windows->sheets.folder = documents.path();
    QStringList opened;
    windows->sheets.open = [&opened](QString const& path) { opened << path; };
    notifier.clear();
    answer([](QDialog& d) {
        auto& tb = static_cast<TBalTrDlg&>(d);
        tb.sheet().SE->setText(QStringLiteral("trial 2004"));
        tb.SEB->click();
    });
    windows->runTrialBalance();
    QString const expected = documents.absoluteFilePath(QStringLiteral("trial 2004.xlsx"));
    ASSERT_EQ(opened, QStringList{expected});
    EXPECT_TRUE(QFileInfo(opened[0]).isAbsolute());
    EXPECT_EQ(report::readXlsx(opened[0]).size(), 1u);
    // The bare name must not also be written to the current working folder.
    EXPECT_FALSE(QFileInfo::exists(QDir::current().absoluteFilePath(QStringLiteral("trial 2004.xlsx"))));
    // The message shows the path with native separators.
    EXPECT_EQ(notifier.texts(), QStringList{QStringLiteral("The spreadsheet was saved as\n") + QDir::toNativeSeparators(expected)});

    // A cost bound that is not a whole number stops the run, filter or not.
    answer([](QDialog& d) {
        auto& tb = static_cast<TBalTrDlg&>(d);
        // "2x" must be rejected even though DisableCost is still checked by default.
        tb.range().ToCostNo->setText(QStringLiteral("2x"));
        tb.OkBtn->click();
    });
    windows->runTrialBalance();
    EXPECT_EQ(previews, 1);
    EXPECT_TRUE(notifier.texts().contains(QStringLiteral("'2x' is not a valid integer value")));

    // Cancel runs nothing.
    answer([](QDialog& d) { static_cast<TBalTrDlg&>(d).CancelBtn->click(); });
    windows->runTrialBalance();
    EXPECT_EQ(previews, 1);
}

TEST_P(ReportWindowsTest, LedgerAndStatementCommands)
{
    QAction ledger, statement, trial;
    // connectCommands asks for an action by exact caption, including the prefix and trailing space
    // of the statement caption; nullptr stands for commands not wired here.
    windows->connectCommands([&](QString const& caption) -> QAction* {
        if (caption == u"Trial Balance")
            return &trial;
        if (caption == u"General Ledger")
            return &ledger;
        if (caption == u"report: Statement of Account ")
            return &statement;
        return nullptr;
    });
    // Each action returned is enabled once it is connected.
    EXPECT_TRUE(ledger.isEnabled() && statement.isEnabled() && trial.isEnabled());

    TAccTrDlg& d = *windows->ledgerDialog();
    // Button 4 is the voucher choice that is checked by default.
    EXPECT_TRUE(d.voucherButton(4)->isChecked());   // "All"
    answer([](QDialog& dlg) {
        auto& gl = static_cast<TAccTrDlg&>(dlg);
        gl.range().FromDate->setText(QStringLiteral("01/02/2004"));
        gl.voucherButton(1)->click();   // "Reciept"
        gl.OkBtn->click();
    });
    ledger.trigger();
    ASSERT_EQ(previews, 1);
    EXPECT_EQ(shownTitle, QStringLiteral("General Ledger Report"));
    // With only "Reciept" vouchers from 1 February, two accounts have lines, and each gets its own
    // page.
    EXPECT_EQ(shown.pageCount(), 2);   // 1201 and 31, a page each
    EXPECT_TRUE(shown.texts().contains(QStringLiteral("Invoice 7, Alpha")));

    // Default settings, run through the statement command.
    answer([](QDialog& dlg) { static_cast<TAccTrDlg&>(dlg).OkBtn->click(); });
    statement.trigger();
    ASSERT_EQ(previews, 2);
    // The title must match this exact spelling.
    EXPECT_EQ(shownTitle, QStringLiteral("Account Statemnet"));
    EXPECT_TRUE(shown.texts().contains(QStringLiteral("Statement of Account")));
    EXPECT_TRUE(shown.texts().contains(QStringLiteral("Block 4, Salmiya")));

    // Nothing in the selection: no preview.
    answer([](QDialog& dlg) {
        auto& gl = static_cast<TAccTrDlg&>(dlg);
        gl.range().FromAccNo->setText(QStringLiteral("5"));
        gl.range().ToAccNo->setText(QStringLiteral("6"));
        gl.OkBtn->click();
    });
    ledger.trigger();
    // Accounts 5 to 6 select nothing, so no preview is made and the count stays at two.
    EXPECT_EQ(previews, 2);
}

// "Accounts Record" shows the chart's account picker; its choice fills the bound's number and
// the grey name beside it, and a cancelled pick leaves both as they were.
TEST_P(ReportWindowsTest, AccountsRecordFillsNumberAndName)
{
    // A real chart picker over the active books, so picks come from the small books' accounts.
    accounts::TAccDM pickerDm(*books, notifier);
    TLookUpAccPF picker(pickerDm, notifier);
    windows->setAccountPicker(picker);

    QAction ledger, statement, trial;
    windows->connectCommands([&](QString const& caption) -> QAction* {
        return caption == u"Trial Balance" ? &trial : caption == u"General Ledger" ? &ledger
               : caption == u"report: Statement of Account "                    ? &statement : nullptr;
    });
    struct Case {
        char const* dialog;
        QAction* command;
        bool from;
        char const* account;   // nullptr: the pick is cancelled
        char const* name;
    };
    Case const cases[] = {
        {"trial balance", &trial, true, "1101", "Main Cash Box"},
        {"trial balance", &trial, false, "42", "Salaries"},
        {"general ledger", &ledger, true, "1201", "Customer Alpha"},
        {"general ledger", &ledger, false, "31", "Sales"},
        {"statement", &statement, true, "21", "Capital"},
        {"statement", &statement, false, "1102", "National Bank"},
        {"statement", &statement, false, nullptr, "National Bank"},   // kept from the case above
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(std::string(c.dialog) + (c.from ? " from " : " to ") + (c.account ? c.account : "cancelled"));
        QString caption, number, name;
        answer([&](QDialog& d) {
            // Only the trial balance dialog is told apart here; the ledger and statement commands
            // both use the ledger dialog.
            ReportRange& r = (&d == windows->trialBalanceDialog()) ? windows->trialBalanceDialog()->range()
                                                                    : windows->ledgerDialog()->range();
            QPushButton* button = c.from ? r.AccB1 : r.AccB2;
            EXPECT_TRUE(button->isEnabled());
            // Queued with a zero delay, so it runs inside the picker's modal loop that the button
            // click starts. It records the caption, then cancels or selects the account and
            // confirms.
            QTimer::singleShot(0, [&] {
                caption = picker.windowTitle();
                if (!c.account) {
                    picker.reject();
                    return;
                }
                EXPECT_TRUE(picker.list().locate({QStringLiteral("Acc_No")}, {QString::fromUtf8(c.account)}));
                picker.ok();
            });
            button->click();
            // Read after click returns, once the picker has closed.
            number = (c.from ? r.FromAccNo : r.ToAccNo)->text();
            name = (c.from ? r.AccN1 : r.AccN2)->text();
            // Resetting both bounds means each case starts from the defaults; the cancelled case
            // therefore expects "99999", while its name field keeps the previous pick.
            r.FromAccNo->setText(QStringLiteral("1"));   // the run itself is not under test here
            r.ToAccNo->setText(QStringLiteral("99999"));
            // Rejecting means no report runs, so previews stays at zero.
            static_cast<QDialog&>(d).reject();
        });
        // The command runs the dialog through the answer hook set above.
        c.command->trigger();
        EXPECT_EQ(caption, QStringLiteral("Branch Accounts LookUp Record"));
        EXPECT_EQ(number, QString::fromUtf8(c.account ? c.account : "99999"));
        EXPECT_EQ(name, QString::fromUtf8(c.name));
    }
    EXPECT_EQ(previews, 0);
    // On failure, the recorded messages are printed joined by "|".
    EXPECT_TRUE(notifier.texts().isEmpty()) << notifier.texts().join(u'|').toStdString();
}

TEST_P(ReportWindowsTest, ArabicReportsRunRightToLeft)
{
    // Language is switched back before any assertion, so a failure cannot leave Arabic active for
    // later tests.
    i18n::setCurrentLanguage(i18n::Language::Arabic);
    answer([](QDialog& d) { static_cast<TBalTrDlg&>(d).OkBtn->click(); });
    windows->runTrialBalance();
    i18n::setCurrentLanguage(i18n::Language::English);
    ASSERT_EQ(previews, 1);
    // Arabic runs hand the preview a right-to-left layout along with Arabic headings.
    EXPECT_EQ(shownDirection, Qt::RightToLeft);
    EXPECT_TRUE(shown.texts().contains(QStringLiteral("ميزان المراجعة العام")));
}

TEST_P(ReportWindowsTest, ALedgerStoppedMidwayShowsNothing)
{
    // The whole ledger runs to several pages, each one a step of the progress.
    auto ledger = [this](qint64 stopAt) {
        // The progress factory returns this object in a unique_ptr, so the run owns it and frees
        // it afterwards.
        auto* watch = new test::CancelAt(stopAt);
        windows->progress = [watch] { return std::unique_ptr<db::Progress>(watch); };
        answer([](QDialog& dlg) { static_cast<TAccTrDlg&>(dlg).OkBtn->click(); });
        std::vector<qint64> steps;
        QAction command;
        // Only the General Ledger caption gets an action; the other commands stay unconnected.
        windows->connectCommands([&](QString const& caption) { return caption == u"General Ledger" ? &command : nullptr; });
        // The progress object lives as long as the run; its record is read inside it.
        windows->preview = [this, watch, &steps](report::Document doc, QString const&, Qt::LayoutDirection) {
            steps = watch->steps;
            shown = std::move(doc);
            ++previews;
        };
        command.trigger();
        return steps;
    };
    // A limit of 1000 is beyond the page count, so the run finishes. It records one step per page,
    // and the last step equals the number of pages.
    auto steps = ledger(1000);
    ASSERT_EQ(previews, 1);
    int const pages = shown.pageCount();
    ASSERT_GT(pages, 2);
    EXPECT_EQ(steps.size(), size_t(pages));
    EXPECT_EQ(steps.back(), pages);

    // Stopping at step 2 cancels the run before any preview, so the count stays at one.
    ledger(2);   // stopped at the second page: no preview, nothing kept
    EXPECT_EQ(previews, 1);
}

// Totals that run beyond the largest amount while the ledger lays out its pages: the windows'
// one-line message, in the active language, and no preview.
TEST_P(ReportWindowsTest, TotalsBeyondTheLargestAmountAreSaidInOneLine)
{
    // 1000 lines of 999,999,999,999 on one account: each month's sum fits, their total not.
    for (int i = 0; i < 1000; ++i)
        line({100 + i / 500, QStringLiteral("42"), 999999999999.0, 0, QDate(2004, 4 + i / 500, 1), QStringLiteral("Large")});
    // Limits the ledger to account 42, which holds the large lines.
    answer([](QDialog& dlg) {
        auto& gl = static_cast<TAccTrDlg&>(dlg);
        gl.range().FromAccNo->setText(QStringLiteral("42"));
        gl.range().ToAccNo->setText(QStringLiteral("42"));
        gl.OkBtn->click();
    });
    for (auto lang : {i18n::Language::English, i18n::Language::Arabic}) {
        notifier.clear();
        i18n::setCurrentLanguage(lang);
        // Calls runLedger directly, without a connected command.
        windows->runLedger();
        i18n::setCurrentLanguage(i18n::Language::English);
        // The recorded text is the same English key in both languages; the Arabic wording comes
        // only from ui::message, which is checked below.
        EXPECT_EQ(notifier.texts(), QStringList{QStringLiteral("Amount out of range")});
        EXPECT_EQ(previews, 0);
    }
    // What the message box shows of it in Arabic.
    ui::switchProgramLanguage(i18n::Language::Arabic);
    // Translation is checked through ui::message with the program language switched, then switched
    // back.
    QString const arabic = ui::message("Amount out of range");
    ui::switchProgramLanguage(i18n::Language::English);
    EXPECT_EQ(arabic, QStringLiteral("المبلغ يتجاوز أكبر مبلغ مسموح به"));
}

// One instance of the suite per engine, named by test::engineName.
INSTANTIATE_TEST_SUITE_P(Engines, ReportWindowsTest, orbalt::test::engines(), orbalt::test::engineName);
