// The listing dialogs and the commands that run the listings, on the offscreen platform.
#include "ListingBooks.h"

#include "CancelAt.h"
#include "RecordingNotifier.h"
#include "ui/ListingDialogs.h"
#include "ui/ListingWindows.h"

#include "report/ui/ReportPreview.h"
#include "ui/Localized.h"
#include "ui/TBrDateForm.h"

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <gtest/gtest.h>

using namespace orbalt;
using namespace orbalt::accounts;

namespace {

// Opens the listing books through the store as the active year and connects every listing command
// to test-owned actions. Previews are captured into fields instead of being shown.
class ListingWindowsTest : public test::ListingBooksTest {
protected:
    void SetUp() override
    {
        // The base fixture and listingBooks must fill the databases before the store opens them
        // below.
        ListingBooksTest::SetUp();
        listingBooks();
        session.addPassword(QStringLiteral("7593"));
        books = std::make_unique<store::ActiveBooks>(root().storeAs(QStringLiteral("7593")), session);
        books->activate(1, QStringLiteral("Alpha Trading"), QStringLiteral("2004"));
        windows = std::make_unique<ListingWindows>(*books, notifier, picker, nullptr);
        // Each preview records the document, title and direction, and counts one run, so tests can
        // tell whether a listing was shown.
        windows->preview = [this](report::Document doc, QString const& title, Qt::LayoutDirection dir) {
            shown = std::move(doc);
            shownTitle = title;
            shownDirection = dir;
            ++previews;
        };
        // The first request for a caption creates a disabled action. Any action the tests later
        // find enabled was therefore enabled by the listing windows.
        windows->connectCommands([this](QString const& caption) {
            auto& a = actions[caption];
            if (!a) {
                a = std::make_unique<QAction>();
                a->setEnabled(false);
            }
            return a.get();
        });
    }
    void TearDown() override
    {
        // The windows are reset before the books they were built on.
        windows.reset();
        books.reset();
        ListingBooksTest::TearDown();
    }
    // The dialog is "shown" by running `fill` on it; the dialog's own buttons close it.
    void answer(std::function<void(QDialog&)> fill)
    {
        // Replaces the modal loop. The dialog is shown, filled (fill is expected to click OK or
        // Cancel), hidden, and its result is returned as the answer.
        windows->execDialog = [fill](QDialog& d) {
            d.show();
            fill(d);
            d.hide();
            return d.result();
        };
    }
    // at throws when no command was connected under that caption.
    void trigger(char const* caption) { actions.at(QString::fromUtf8(caption))->trigger(); }

    db::Session session;
    std::unique_ptr<store::ActiveBooks> books;
    test::RecordingNotifier notifier;
    ui::TBrDateForm picker;
    std::unique_ptr<ListingWindows> windows;
    std::map<QString, std::unique_ptr<QAction>> actions;
    report::Document shown;
    QString shownTitle;
    Qt::LayoutDirection shownDirection = Qt::LeftToRight;
    int previews = 0;
};

} // namespace

TEST_P(ListingWindowsTest, DialogDefaultsAndChecks)
{
    // Every connected command is enabled, and exactly seven captions were requested.
    for (auto const& [caption, action] : actions)
        EXPECT_TRUE(action->isEnabled()) << caption.toStdString();
    EXPECT_EQ(actions.size(), 7u);

    // All four dialogs share a ReportRange, so its defaults and first label are checked on each
    // one.
    ListingDlg* dialogs[] = {windows->glDescribedDialog(), windows->glTotalDialog(), windows->recDescribedDialog(),
                             windows->recTotalDialog()};
    for (ListingDlg* d : dialogs) {
        ReportRange& r = d->range();
        EXPECT_EQ(r.FromAccNo->text(), QStringLiteral("1"));
        EXPECT_EQ(r.ToAccNo->text(), QStringLiteral("20000"));
        EXPECT_EQ(r.FromDate->text(), QStringLiteral("01/01/1988"));
        EXPECT_EQ(r.ToDate->text(), QStringLiteral("01/01/2100"));
        EXPECT_TRUE(r.DisableCost->isChecked());
        EXPECT_EQ(r.AccB1, nullptr);
        EXPECT_EQ(r.label(0)->text(), QStringLiteral("From No :"));
    }
    EXPECT_FALSE(windows->glDescribedDialog()->Continues->isChecked());
    EXPECT_EQ(windows->glTotalDialog()->VoucherType->checkedText(), QStringLiteral("All"));
    EXPECT_EQ(windows->recDescribedDialog()->PaymentMethod->checkedText(), QStringLiteral("Cash/Check"));
    EXPECT_EQ(windows->recDescribedDialog()->VoucherKind->checkedText(), QStringLiteral("R/P"));
    // The receipt total dialog has no payment-method group at all.
    EXPECT_EQ(windows->recTotalDialog()->PaymentMethod, nullptr);

    // The dates are checked as in every report dialog; the dialog stays open.
    struct Case {
        char const* from;
        char const* to;
        char const* message;   // nullptr: accepted
    };
    // Three cases: an impossible day, a from-date after the to-date, and equal dates, which are
    // accepted.
    Case const cases[] = {
        {"32/01/2004", "01/02/2004", "  تاريخ خاطئ"},
        {"01/03/2004", "01/02/2004", "\"من\" لا يمكن أن تكون أقل من \"الى\" التاريخ"},
        {"01/02/2004", "01/02/2004", nullptr},
    };
    for (ListingDlg* d : dialogs)
        for (auto const& c : cases) {
            notifier.clear();
            d->show();
            // The result is reset so an Accepted left by an earlier case cannot make a rejected
            // case look accepted.
            d->setResult(0);
            d->range().FromDate->setText(QString::fromUtf8(c.from));
            d->range().ToDate->setText(QString::fromUtf8(c.to));
            d->OkBtn->click();
            if (c.message) {
                // The message must be the only one raised, not merely one of several.
                EXPECT_EQ(notifier.texts(), QStringList{QString::fromUtf8(c.message)}) << d->objectName().toStdString();
                EXPECT_TRUE(d->isVisible());
            } else {
                EXPECT_TRUE(notifier.texts().isEmpty());
                EXPECT_EQ(d->result(), QDialog::Accepted);
            }
            d->hide();
        }

    // A number bound that is not a whole number stops the run; so does Cancel.
    for (char const* bad : {"ToNo", "ToCostNo"}) {
        notifier.clear();
        answer([bad](QDialog& d) {
            d.findChild<QLineEdit*>(QString::fromUtf8(bad))->setText(QStringLiteral("2x"));
            static_cast<ListingDlg&>(d).OkBtn->click();
        });
        trigger("general vouchers: Total Report");
        EXPECT_EQ(notifier.texts(), QStringList{QStringLiteral("'2x' is not a valid integer value")}) << bad;
        // The field is restored so the next iteration has only one bad bound.
        windows->glTotalDialog()->findChild<QLineEdit*>(QString::fromUtf8(bad))->setText(QStringLiteral("20000"));
    }
    // After the two failed runs and this Cancel, no listing has reached the preview.
    answer([](QDialog& d) { static_cast<ListingDlg&>(d).CancelBtn->click(); });
    trigger("receipts: Total Report");
    EXPECT_EQ(previews, 0);
}

TEST_P(ListingWindowsTest, GeneralVoucherListings)
{
    // Each voucher on its own page, or continuously.
    for (bool continuous : {false, true}) {
        // Nine vouchers are listed: paged, each takes a page; continuous, they fit on two.
        answer([continuous](QDialog& d) {
            auto& dlg = static_cast<TGlQDlg&>(d);
            dlg.Continues->setChecked(continuous);
            dlg.OkBtn->click();
        });
        trigger("general vouchers: Described Report");
        EXPECT_EQ(shown.pageCount(), continuous ? 2 : 9);
    }
    EXPECT_EQ(shownTitle, QStringLiteral("Dercriped GV Report"));

    answer([](QDialog& d) {
        auto& dlg = static_cast<TGlQDlg2&>(d);
        // With the kind and a from-date of 01/02/2004, voucher 4 is kept and voucher 1, remark
        // Cash sales, is dropped.
        dlg.VoucherType->button(1)->click();   // "Reciept"
        dlg.range().FromDate->setText(QStringLiteral("01/02/2004"));
        dlg.OkBtn->click();
    });
    trigger("general vouchers: Total Report");
    // Three previews: the two described runs and this total run.
    ASSERT_EQ(previews, 3);
    QStringList t = shown.texts();
    EXPECT_TRUE(t.contains(QStringLiteral("Invoice 7, Alpha")));
    EXPECT_FALSE(t.contains(QStringLiteral("Cash sales")));
    EXPECT_TRUE(t.contains(QStringLiteral("KD 500.000")));

    // The cost-centre range counts once "Disable Cost Center" is off; an empty result shows nothing.
    answer([](QDialog& d) {
        auto& dlg = static_cast<TGlQDlg2&>(d);
        // No cost centre numbered 3 or above exists, so the selection is empty and the preview
        // count stays at 3.
        dlg.VoucherType->button(4)->click();
        dlg.range().DisableCost->setChecked(false);
        dlg.range().FromCostNo->setText(QStringLiteral("3"));
        dlg.OkBtn->click();
    });
    trigger("general vouchers: Total Report");
    EXPECT_EQ(previews, 3);
}

// The voucher listing of one page per voucher shows its pages as they are made; stopped at
// its third page, it shows nothing.
TEST_P(ListingWindowsTest, AListingStoppedMidwayShowsNothing)
{
    // 1000 is never reached, so that run completes; 3 and 1 cancel the run partway through.
    for (qint64 stopAt : {qint64(1000), qint64(3), qint64(1)}) {
        SCOPED_TRACE(stopAt);
        auto* watch = new test::CancelAt(stopAt);
        std::vector<qint64> steps;
        int const before = previews;
        // The returned unique_ptr takes ownership of watch, so the test never deletes it.
        windows->progress = [watch] { return std::unique_ptr<db::Progress>(watch); };
        // Captured by reference, because steps and before are locals of this iteration.
        windows->preview = [&](report::Document doc, QString const&, Qt::LayoutDirection) {
            steps = watch->steps;   // the progress lives as long as the run
            shown = std::move(doc);
            ++previews;
        };
        answer([](QDialog& d) { static_cast<TGlQDlg&>(d).OkBtn->click(); });
        trigger("general vouchers: Described Report");
        if (stopAt < 1000) {
            // A cancelled run never reaches preview, so the count is unchanged.
            EXPECT_EQ(previews, before);
            continue;
        }
        ASSERT_EQ(previews, before + 1);
        // One step per voucher page, nine in all.
        EXPECT_EQ(steps, (std::vector<qint64>{1, 2, 3, 4, 5, 6, 7, 8, 9}));
    }
}

TEST_P(ListingWindowsTest, ReceiptListingsAndMasterLists)
{
    answer([](QDialog& d) {
        auto& dlg = static_cast<TRecQDlg&>(d);
        dlg.PaymentMethod->button(0)->click();   // "Cash"
        dlg.OkBtn->click();
    });
    trigger("receipts: Described Report");
    ASSERT_EQ(previews, 1);
    // R6 has no lines but still gets a page.
    EXPECT_EQ(shown.pageCount(), 3);   // R1, P2, R6: a page each
    EXPECT_EQ(shownTitle, QStringLiteral("Reciept&Payment Descriped Report"));

    answer([](QDialog& d) {
        auto& dlg = static_cast<TRecQDlg2&>(d);
        // The total report ignores the method, so P2's 120 and 10 plus P3's 60 (method cash, in
        // lower case) give 190.
        dlg.VoucherKind->button(1)->click();   // "Payment"
        dlg.OkBtn->click();
    });
    trigger("receipts: Total Report");
    ASSERT_EQ(previews, 2);
    EXPECT_TRUE(shown.texts().contains(QStringLiteral("KD 190.000")));

    struct Case {
        char const* command;
        char const* title;
        char const* text;
    };
    // These commands open no dialog; each trigger adds one preview, so 2 plus 3 makes 5.
    Case const cases[] = {
        {"report: Company Data", "Company Data", "Alpha Trading"},
        {"report: Cost Centers", "Cost Centers", "Branch Office"},
        {"report: Accounts", "Accounts", "Odd Branch"},
    };
    for (auto const& c : cases) {
        trigger(c.command);
        EXPECT_EQ(shownTitle, QString::fromUtf8(c.title));
        EXPECT_TRUE(shown.texts().contains(QString::fromUtf8(c.text))) << c.command;
    }
    EXPECT_EQ(previews, 5);
}

TEST_P(ListingWindowsTest, ArabicDialogsAndPages)
{
    // The texts and direction are read while Arabic is active. English is restored before any
    // assertion, so an ASSERT returning early cannot leave later tests in Arabic.
    ui::switchProgramLanguage(i18n::Language::Arabic);
    TGlQDlg& d = *windows->glDescribedDialog();
    answer([](QDialog& dlg) { static_cast<TGlQDlg&>(dlg).OkBtn->click(); });
    // Called directly rather than through the action, so the dialog has been built and translated
    // when it is read.
    windows->runGlDescribed();
    QString title = d.windowTitle(), from = d.range().label(0)->text(), continues = d.Continues->text();
    Qt::LayoutDirection dialogDirection = d.layoutDirection();
    // ORBALT_GRAB_DIR: pictures of the dialogs and the preview, to look at.
    if (QString dir = qEnvironmentVariable("ORBALT_GRAB_DIR"); !dir.isEmpty()) {
        for (QDialog* w : std::initializer_list<QDialog*>{&d, windows->recDescribedDialog()}) {
            w->show();
            w->grab().save(dir + u'/' + w->objectName() + QStringLiteral("_ar.png"));
            w->hide();
        }
        report::ReportPreview preview(shown, shownTitle, shownDirection);
        preview.resize(1000, 760);
        preview.show();
        preview.grab().save(dir + QStringLiteral("/preview_ar.png"));
    }
    ui::switchProgramLanguage(i18n::Language::English);
    EXPECT_EQ(title, QStringLiteral("تقرير قيود اليومية مفصل"));
    EXPECT_EQ(from, QStringLiteral("من رقم:"));
    EXPECT_EQ(continues, QStringLiteral("طباعة متصلة"));
    EXPECT_EQ(dialogDirection, Qt::RightToLeft);
    ASSERT_EQ(previews, 1);
    EXPECT_EQ(shownDirection, Qt::RightToLeft);
    EXPECT_TRUE(shown.texts().contains(QStringLiteral("قيود اليومية")));
    EXPECT_TRUE(shown.texts().contains(QStringLiteral("الاجمالي=")));
}

// Each test runs once for every engine returned by engines().
INSTANTIATE_TEST_SUITE_P(Engines, ListingWindowsTest, orbalt::test::engines(), orbalt::test::engineName);
