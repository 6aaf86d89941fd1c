// The voucher windows driven as a bookkeeper uses them, on each engine: general vouchers,
// receipts and payments, credit invoices with their printing dialog and printout.
#include "BooksFixture.h"

#include "ui/TCreditInvDlg.h"
#include "ui/TGLF.h"
#include "ui/TRecieveF.h"
#include "ui/TVouchersF.h"
#include "ui/VoucherGrid.h"
#include "ui/VoucherWindows.h"

#include "TVouchersRF.h"

#include "report/PdfOutput.h"
#include "ui/Localized.h"
#include "ui/TBrDateForm.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

using namespace orbalt;
using namespace orbalt::accounts;
using Button = ui::DbNavigator::Button;
using db::DsState;

namespace {

// Fixture over BooksTest with two master accounts, 1 and 4, and three branch accounts under them:
// 1101 named Cash, and 4101 and 4102 named Sales and Services. Each test opens a voucher window
// through VoucherWindows. Its execDialog is replaced, so a dialog never runs a modal loop and the
// test's step runs while the window is up.
class VoucherWindowTest : public test::BooksTest {
protected:
    void SetUp() override
    {
        // Runs first so the books exist before the accounts are written into them.
        BooksTest::SetUp();
        // Lines can only carry branch accounts. The masters are here so the tests can type "4" and
        // see it refused.
        account(QStringLiteral("1"), KindMaster, {});
        account(QStringLiteral("1101"), KindBranch, QStringLiteral("1"), 0, QStringLiteral("Debit"), QStringLiteral("Cash"));
        account(QStringLiteral("4"), KindMaster, {});
        account(QStringLiteral("4101"), KindBranch, QStringLiteral("4"), 0, QStringLiteral("Credit"), QStringLiteral("Sales"));
        account(QStringLiteral("4102"), KindBranch, QStringLiteral("4"), 0, QStringLiteral("Credit"), QStringLiteral("Services"));
        // From here on, tests read datasets through wdm(), the module the windows own, and not
        // through dm.
        dm.reset();   // the windows make their own data module
        // Built before windows, which takes a reference to it. TearDown resets windows first for
        // the same reason.
        picker = std::make_unique<ui::TBrDateForm>();
        windows = std::make_unique<VoucherWindows>(*books, notifier, *picker, nullptr);
        // Stands in for exec(). It shows the dialog and flushes events so the window is laid out,
        // then runs the test's step. It rejects the dialog only if it is still visible, so a
        // window the step closed keeps its own result.
        windows->execDialog = [this](QDialog& d) {
            d.show();
            QApplication::processEvents();
            // step is empty when a command runs outside inWindow; the dialog is then only shown
            // and closed.
            if (step)
                step(d);
            // This reject goes through the window's own close checks, so an unbalanced voucher may
            // still refuse it. The hide below covers that case.
            if (d.isVisible())
                d.reject();
            d.hide();   // a window that refused to close is closed by the test
            return d.result();
        };
    }
    // windows goes before picker, which it references. The language is reset so the next test's
    // English texts hold.
    void TearDown() override
    {
        windows.reset();
        picker.reset();
        ui::switchProgramLanguage(i18n::Language::English);
        BooksTest::TearDown();
    }
    // The data module of the open windows. GlT, GlTrT, RecT4 and MVQ are read here, not in the
    // fixture's own module.
    TAccDM& wdm() { return windows->dm(); }

    // Runs a main-window command with `s` done while its window is up.
    void inWindow(void (VoucherWindows::*open)(), std::function<void(QDialog&)> s)
    {
        // Set only for the one command, so the execDialog above runs this step for that dialog
        // alone.
        step = std::move(s);
        (windows.get()->*open)();
        // Cleared so that a later dialog shown outside inWindow does not rerun this step or use
        // its captured references.
        step = {};
    }

    // A typed cell of a lines grid, committed as the editor commits it; row -1 is the row
    // being typed, `last` the blank row that adds a line.
    static constexpr int here = -1, last = -2;
    // Writes through the lines model's setData as the cell editor would, and returns its answer.
    // False means the model refused the value, for example a master account or an out-of-range
    // amount.
    static bool type(LinesGrid* grid, int row, QString const& field, QString const& text)
    {
        LinesModel* m = grid->linesModel();
        // Resolves the row sentinels. here becomes the model's current row, and last becomes its
        // final row. With two saved lines and the blank row, rowCount is 3, so last is row 2.
        row = row == here ? m->currentRow() : row == last ? m->rowCount() - 1 : row;
        return m->setData(m->index(row, m->column(field)), text, Qt::EditRole);
    }

    // A balanced voucher written directly.
    void balancedVoucher(int no, double amount)
    {
        // Writes straight to the year with no window: a debit on 4101 and an equal credit on 4102.
        // QVariant() leaves the other side null.
        line(no, QStringLiteral("4101"), amount, QVariant());
        line(no, QStringLiteral("4102"), QVariant(), amount);
    }

    // Messages in the order they were shown. Tests compare the whole list, so a message shown
    // twice counts twice.
    QStringList said() { return notifier.texts(); }

    // Saves a picture of the window only when ORBALT_GRAB_DIR is set. Otherwise it does nothing,
    // so no test depends on it.
    static void grab(QWidget& w, QString const& name)
    {
        if (qEnvironmentVariableIsSet("ORBALT_GRAB_DIR"))
            w.grab().save(qEnvironmentVariable("ORBALT_GRAB_DIR") + u'/' + name + QStringLiteral(".png"));
    }

    std::unique_ptr<ui::TBrDateForm> picker;
    std::unique_ptr<VoucherWindows> windows;
    // Called by execDialog while the dialog is shown.
    std::function<void(QDialog&)> step;
};

} // namespace

// The window opens on the lowest voucher, 3. A new voucher takes the highest number plus one, 58;
// the gaps are not reused. The test then checks that an unbalanced voucher holds the window, and
// that once it balances it can be closed, posted and left.
TEST_P(VoucherWindowTest, GeneralVoucherIsBalancedBeforeItIsLeftOrClosed)
{
    balancedVoucher(3, 10);
    balancedVoucher(57, 20);   // numbers 1, 2 and 4 to 56 are missing
    // Read inside the step, because execDialog hides the dialog afterwards whatever the window
    // decided.
    bool closedAtLast = false;
    inWindow(&VoucherWindows::openGeneralVouchers, [&](QDialog& d) {
        TGLF& gl = static_cast<TGLF&>(d);
        EXPECT_EQ(gl.edit(QStringLiteral("Gl_No"))->text(), QStringLiteral("3"));
        EXPECT_TRUE(gl.checkYear()->isChecked());
        // Debit total, then credit total, each with three decimals.
        EXPECT_EQ(gl.totalsText(), QStringLiteral("10.000 / 10.000"));

        gl.openNewRecord();
        EXPECT_EQ(wdm().GlT.state(), DsState::Insert);
        EXPECT_EQ(gl.edit(QStringLiteral("Gl_No"))->text(), QStringLiteral("58"));
        // The date is set on the dataset directly, with no editor involved.
        wdm().GlT.setValue(u"Gl_Date", QDate(2004, 5, 1));
        QTest::keyClicks(gl.edit(QStringLiteral("Gl_Rem")), QStringLiteral("rent"));

        // A Master account is refused at column exit and the cell is emptied; the header was saved first.
        EXPECT_FALSE(type(gl.grid(), 0, QStringLiteral("GlTr_AccNo"), QStringLiteral("4")));
        // Exactly one message, even though the header was written to the database before the line
        // was checked (see the query below).
        ASSERT_EQ(notifier.log().size(), 1);
        EXPECT_EQ(notifier.log()[0].text, QStringLiteral("Account Number Not Found"));
        EXPECT_EQ(notifier.log()[0].caption, QStringLiteral("Error"));
        EXPECT_TRUE(wdm().GlTrT.isNull(u"GlTr_AccNo"));
        EXPECT_EQ(year().scalar(QStringLiteral("SELECT Gl_Rem FROM GlData WHERE Gl_No = 58")).toString(), QStringLiteral("rent"));
        // Cleared so the next said() checks see only messages that come after this point.
        notifier.clear();

        EXPECT_TRUE(type(gl.grid(), 0, QStringLiteral("GlTr_AccNo"), QStringLiteral("4101")));
        // here is the row of account 4101 that was just typed.
        EXPECT_TRUE(type(gl.grid(), here, QStringLiteral("GlTr_D"), QStringLiteral("100")));
        gl.linesNavigator()->click(Button::Post);
        // Posting the first line and inserting another leaves the blank row as the current row for
        // the credit line.
        gl.linesNavigator()->click(Button::Insert);
        EXPECT_TRUE(type(gl.grid(), here, QStringLiteral("GlTr_AccNo"), QStringLiteral("4102")));
        EXPECT_TRUE(type(gl.grid(), here, QStringLiteral("GlTr_C"), QStringLiteral("99.5")));
        gl.linesNavigator()->click(Button::Post);
        EXPECT_TRUE(said().isEmpty()) << said().join(u'|').toStdString();
        EXPECT_EQ(gl.totalsText(), QStringLiteral("100.000 / 99.500"));

        // 100 against 99.5: the voucher can neither be left, closed nor posted.
        gl.headerNavigator()->click(Button::Prior);
        gl.closeVoucher();
        gl.reject();
        // Three attempts, three refusals: one each for moving to the prior voucher, closing and
        // rejecting.
        EXPECT_EQ(said(), QStringList(3, QStringLiteral("Total Not Equals")));
        EXPECT_TRUE(gl.isVisible());
        // Still on 58: the Prior move was refused along with the rest.
        EXPECT_EQ(wdm().GlT.asInt(u"Gl_No"), 58);
        EXPECT_FALSE(wdm().GlT.asBool(u"Gl_Post"));
        grab(gl, QStringLiteral("TGLF-unbalanced-en"));

        // Row 1 is the credit line. Raising it to 100 balances the voucher.
        ASSERT_TRUE(type(gl.grid(), 1, QStringLiteral("GlTr_C"), QStringLiteral("100")));
        gl.linesNavigator()->click(Button::Post);
        EXPECT_EQ(gl.totalsText(), QStringLiteral("100.000 / 100.000"));
        notifier.clear();
        // Now balanced, closing posts the voucher. The posted state makes the lines read-only,
        // hides Delete and disables the close button.
        gl.closeVoucher();
        EXPECT_TRUE(said().isEmpty());
        EXPECT_TRUE(year().scalar(QStringLiteral("SELECT Gl_Post FROM GlData WHERE Gl_No = 58")).toBool());
        EXPECT_TRUE(gl.postedMark()->isVisible());
        EXPECT_FALSE(gl.closeVoucherButton()->isEnabled());
        EXPECT_FALSE(gl.grid()->linesModel()->flags(gl.grid()->linesModel()->index(0, 0)).testFlag(Qt::ItemIsEditable));
        EXPECT_FALSE(gl.linesNavigator()->button(Button::Delete)->isVisible());

        // The window is hidden and shown again, with events flushed, before its Arabic title and
        // direction are checked.
        ui::switchProgramLanguage(i18n::Language::Arabic);
        gl.hide();
        gl.show();
        QApplication::processEvents();
        wdm().GlT.last();
        EXPECT_EQ(gl.windowTitle(), QStringLiteral("قيود اليومية"));
        EXPECT_EQ(gl.layoutDirection(), Qt::RightToLeft);
        grab(gl, QStringLiteral("TGLF-posted-ar"));
        // Allowed now that the voucher is balanced, so the window closes itself rather than being
        // hidden by execDialog.
        gl.reject();
        closedAtLast = !gl.isVisible();
    });
    EXPECT_TRUE(closedAtLast);
    // Once the command returns, the header dataset is closed.
    EXPECT_FALSE(wdm().GlT.isActive()) << "the command closes what it opened";
}

// With no vouchers, the first number is 1. A date in 2003 lies outside the 2004 year. While the
// year box is checked, entering the lines is refused with a warning. Unchecking it lets the lines
// start, and the header is saved at that point.
TEST_P(VoucherWindowTest, CheckYearGuardsTheHeaderDate)
{
    inWindow(&VoucherWindows::openGeneralVouchers, [&](QDialog& d) {
        TGLF& gl = static_cast<TGLF&>(d);
        gl.openNewRecord();
        EXPECT_EQ(wdm().GlT.asInt(u"Gl_No"), 1);
        wdm().GlT.setValue(u"Gl_Date", QDate(2003, 12, 31));
        EXPECT_TRUE(gl.checkYear()->isEnabled());
        gl.linesNavigator()->click(Button::Insert);
        EXPECT_EQ(said(), QStringList{QStringLiteral("Warning! you entered a wrong year")});
        EXPECT_EQ(wdm().GlT.state(), DsState::Insert);
        // The refusal leaves the header still being typed, and the lines are not started.
        EXPECT_EQ(wdm().GlTrT.state(), DsState::Browse);

        gl.checkYear()->setChecked(false);
        gl.linesNavigator()->click(Button::Insert);
        EXPECT_EQ(wdm().GlTrT.state(), DsState::Insert);
        // Starting the lines is what writes the header.
        EXPECT_EQ(year().scalar(QStringLiteral("SELECT COUNT(*) FROM GlData WHERE Gl_No = 1")).toInt(), 1);
        // Drops the blank line, so only the header remains.
        gl.linesNavigator()->click(Button::Cancel);
    });
}

// A saved header without lines holds the window: moving off it and starting another voucher are
// refused. Closing then deletes it, with a warning.
TEST_P(VoucherWindowTest, ClosingOnANewHeaderWithoutLinesDeletesIt)
{
    balancedVoucher(5, 10);
    inWindow(&VoucherWindows::openGeneralVouchers, [&](QDialog& d) {
        TGLF& gl = static_cast<TGLF&>(d);
        gl.openNewRecord();
        wdm().GlT.setValue(u"Gl_Date", QDate(2004, 6, 1));
        // Saved as 6, one past the existing 5.
        gl.headerNavigator()->click(Button::Post);
        ASSERT_EQ(year().scalar(QStringLiteral("SELECT COUNT(*) FROM GlData WHERE Gl_No = 6")).toInt(), 1);
        // Leaving it or starting another is refused while it has no lines.
        gl.headerNavigator()->click(Button::First);
        gl.openNewRecord();
        // One message for the First move and one for the new record; both carry the caption
        // checked below.
        EXPECT_EQ(said(), QStringList(2, QStringLiteral("CanNot Open New Record")));
        EXPECT_EQ(notifier.log()[0].caption, QStringLiteral("Warning! No Details"));
        notifier.clear();
        gl.reject();
        EXPECT_FALSE(gl.isVisible());
    });
    // The deletion message is logged as the window closes, so it is checked after the command
    // returns.
    ASSERT_EQ(notifier.log().size(), 1);
    EXPECT_EQ(notifier.log()[0].text, QStringLiteral("Record Will be Deleted"));
    EXPECT_EQ(notifier.log()[0].caption, QStringLiteral("Warning! No Details"));
    // Only voucher 5 remains; header 6 is gone.
    EXPECT_EQ(year().scalar(QStringLiteral("SELECT COUNT(*) FROM GlData")).toInt(), 1);

    // A voucher with lines, and a header never saved, are left as they are.
    notifier.clear();
    // A header only started and never saved leaves nothing to delete and nothing to say.
    inWindow(&VoucherWindows::openGeneralVouchers, [&](QDialog& d) {
        static_cast<TGLF&>(d).openNewRecord();
    });
    EXPECT_TRUE(said().isEmpty());
    EXPECT_EQ(year().scalar(QStringLiteral("SELECT COUNT(*) FROM GlData")).toInt(), 1);
}

// The main window's year chart follows the journal: a voucher window that saved or deleted
// says so once it closes; one only looked at, or left with a header never saved, does not.
TEST_P(VoucherWindowTest, AWindowThatChangedTheJournalSaysSoWhenItCloses)
{
    balancedVoucher(5, 10);
    // Records each vouchersChanged signal that the windows emit.
    QSignalSpy changed(windows.get(), &VoucherWindows::vouchersChanged);
    // Each case holds a label, what the step does in the window, and how many signals closing must
    // bring.
    struct Case {
        char const* name;
        std::function<void(TGLF&)> act;
        int said;
    } const cases[] = {
        {"looked at", [](TGLF& gl) { gl.headerNavigator()->click(Button::Last); }, 0},
        {"a header typed, never saved", [](TGLF& gl) { gl.openNewRecord(); }, 0},
        {"a header saved, deleted on closing for want of lines",
         [&](TGLF& gl) {
             gl.openNewRecord();
             wdm().GlT.setValue(u"Gl_Date", QDate(2004, 6, 1));
             gl.headerNavigator()->click(Button::Post);
             // The signal waits for the window to close, even though the header is already in the
             // database.
             EXPECT_EQ(changed.count(), 0) << "not while the window is open";
         },
         1},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        // Cleared so each case counts only its own window's signals.
        changed.clear();
        inWindow(&VoucherWindows::openGeneralVouchers, [&](QDialog& d) { c.act(static_cast<TGLF&>(d)); });
        EXPECT_EQ(changed.count(), c.said);
    }
    // Only voucher 5 is left; the third case's header was deleted on closing.
    EXPECT_EQ(year().scalar(QStringLiteral("SELECT COUNT(*) FROM GlData")).toInt(), 1);
}

// An amount cell refuses what a line may not carry: beyond the largest amount as it is typed,
// a negative debit or credit when the line is saved.
TEST_P(VoucherWindowTest, AmountCellsRefuseWhatALineMayNotCarry)
{
    // The first two texts are refused as they are typed, and the cell stays empty. A negative
    // amount is taken into the cell but refused when the line is posted.
    inWindow(&VoucherWindows::openGeneralVouchers, [&](QDialog& d) {
        TGLF& gl = static_cast<TGLF&>(d);
        gl.openNewRecord();
        wdm().GlT.setValue(u"Gl_Date", QDate(2004, 6, 1));
        ASSERT_TRUE(type(gl.grid(), 0, QStringLiteral("GlTr_AccNo"), QStringLiteral("4101")));
        // Both are past the largest amount the cell takes, one positive and one negative with
        // thousands separators.
        for (auto text : {QStringLiteral("1000000000000"), QStringLiteral("-1,000,000,000,000.5")}) {
            notifier.clear();
            EXPECT_FALSE(type(gl.grid(), here, QStringLiteral("GlTr_D"), text)) << text.toStdString();
            EXPECT_EQ(said(), QStringList{QStringLiteral("Amount out of range")}) << text.toStdString();
            EXPECT_TRUE(wdm().GlTrT.isNull(u"GlTr_D"));
        }
        for (auto field : {QStringLiteral("GlTr_D"), QStringLiteral("GlTr_C")}) {
            notifier.clear();
            ASSERT_TRUE(type(gl.grid(), here, field, QStringLiteral("-5")));
            gl.linesNavigator()->click(Button::Post);
            EXPECT_EQ(said(), QStringList{QStringLiteral("Incomplete Data")}) << field.toStdString();
            // Emptied again so the next field is tried with only itself negative.
            ASSERT_TRUE(type(gl.grid(), here, field, QString()));
        }
        gl.linesNavigator()->click(Button::Cancel);
    });
    // Neither refused line reached the database.
    EXPECT_EQ(year().scalar(QStringLiteral("SELECT COUNT(*) FROM GlTrData")).toInt(), 0);
}

// Voucher 9 exists, so the general voucher made from the receipt is 10. Receipt numbering starts
// at 1 on its own. Payments share the window but count their own numbers and do not show receipts.
TEST_P(VoucherWindowTest, ReceiptBecomesAGeneralVoucherAndPaymentsCountApart)
{
    balancedVoucher(9, 1);
    inWindow(&VoucherWindows::openReceipts, [&](QDialog& d) {
        TRecieveF& rec = static_cast<TRecieveF&>(d);
        EXPECT_EQ(rec.windowTitle(), QStringLiteral("Reciept Vouchers"));
        EXPECT_EQ(rec.accountLabel()->text(), QStringLiteral("Debit Account"));
        rec.openNewRecord();
        EXPECT_EQ(rec.edit(QStringLiteral("Rec_No"))->text(), QStringLiteral("1"));
        wdm().RecT4.setValue(u"Rec_Date", QDate(2004, 7, 1));
        QTest::keyClicks(rec.edit(QStringLiteral("Rec_AccN")), QStringLiteral("1101"));
        QTest::keyClicks(rec.edit(QStringLiteral("Rec_Name")), QStringLiteral("Ahmad"));

        EXPECT_FALSE(type(rec.grid(), 0, QStringLiteral("RecTr_AccNo"), QStringLiteral("4")));
        // The receipt window words the same refusal differently from the general voucher window.
        EXPECT_EQ(said(), QStringList{QStringLiteral("Error !! Account Number Not Found")});
        notifier.clear();
        EXPECT_TRUE(type(rec.grid(), 0, QStringLiteral("RecTr_AccNo"), QStringLiteral("4101")));
        EXPECT_TRUE(type(rec.grid(), here, QStringLiteral("RecTr_Amount"), QStringLiteral("100")));
        EXPECT_TRUE(type(rec.grid(), last, QStringLiteral("RecTr_AccNo"), QStringLiteral("4102")));   // saves the first line
        EXPECT_TRUE(type(rec.grid(), here, QStringLiteral("RecTr_Amount"), QStringLiteral("200")));
        // A cheque date typed day first, 15/07/2004, is stored as 2004-07-15 (checked below).
        EXPECT_TRUE(type(rec.grid(), here, QStringLiteral("RecTr_ChDate"), QStringLiteral("15/07/2004")));
        rec.linesNavigator()->click(Button::Post);
        EXPECT_TRUE(said().isEmpty()) << said().join(u'|').toStdString();
        // 100 + 200.
        EXPECT_EQ(rec.totalText(), QStringLiteral("300.000"));
        EXPECT_EQ(rec.accountName()->text(), QStringLiteral("Cash"));
        grab(rec, QStringLiteral("TRecieveF-en"));

        // Writes a general voucher numbered 10. Its debits sum to the receipt total of 300, and
        // its lines are marked 'Reciept'. The receipt is then shown posted and cannot make another
        // voucher.
        rec.createGeneralVoucher();
        EXPECT_TRUE(said().isEmpty()) << said().join(u'|').toStdString();
        EXPECT_EQ(rec.glLabel()->text(), QStringLiteral("G.V No =[10]"));
        EXPECT_TRUE(rec.postedMark()->isVisible());
        EXPECT_FALSE(rec.createButton()->isEnabled());
        EXPECT_EQ(year().scalar(QStringLiteral("SELECT SUM(GlTr_D) FROM GlTrData WHERE Gl_No = 10")).toLongLong(),
                  money(300).raw());
        EXPECT_EQ(year().scalar(QStringLiteral("SELECT COUNT(*) FROM GlTrData WHERE Gl_No = 10 AND Gltr_KindD = 'Reciept'")).toInt(), 3);
        EXPECT_EQ(year().scalar(QStringLiteral("SELECT RecTr_ChDate FROM RecTrData WHERE RecTr_AccNo = '4102'")).toDate(), QDate(2004, 7, 15));
    });

    inWindow(&VoucherWindows::openPayments, [&](QDialog& d) {
        TRecieveF& pay = static_cast<TRecieveF&>(d);
        EXPECT_EQ(pay.windowTitle(), QStringLiteral("Payment Vouchers"));
        EXPECT_EQ(pay.accountLabel()->text(), QStringLiteral("Credit Account"));
        // The receipt saved above does not appear among payments.
        EXPECT_TRUE(wdm().RecT4.isEmpty()) << "the receipt is not a payment";
        pay.openNewRecord();
        // Numbered 1 even though receipt 1 exists: payments count apart.
        EXPECT_EQ(wdm().RecT4.asInt(u"Rec_No"), 1);
        EXPECT_EQ(wdm().RecT4.asString(u"IsRec"), QStringLiteral("False"));
        ui::switchProgramLanguage(i18n::Language::Arabic);
        pay.hide();
        pay.show();
        QApplication::processEvents();
        EXPECT_EQ(pay.windowTitle(), QStringLiteral("سندات صرف"));
        EXPECT_EQ(pay.accountLabel()->text(), QStringLiteral("حساب دائن"));
        grab(pay, QStringLiteral("TRecieveF-payment-ar"));
    });
}

// Two workstations start a voucher at the same moment: the second save is refused as a
// duplicate and keeps what was typed, so the user renumbers and saves.
// The number a new voucher shows is taken when it is saved: another workstation saving it
// meanwhile costs nothing. A number the clerk types is the clerk's, refused when taken.
TEST_P(VoucherWindowTest, SecondWorkstationSavingTheSameNumberLosesNothing)
{
    // Voucher 57 exists, so the new voucher shows 58. Another process then saves 58 before this
    // window saves. A number the clerk types and finds taken is refused with everything typed
    // kept. The shown number, though, moves to the next free one, 59, when it is saved.
    balancedVoucher(57, 5);
    inWindow(&VoucherWindows::openGeneralVouchers, [&](QDialog& d) {
        TGLF& gl = static_cast<TGLF&>(d);
        gl.openNewRecord();
        ASSERT_EQ(wdm().GlT.asInt(u"Gl_No"), 58);
        wdm().GlT.setValue(u"Gl_Date", QDate(2004, 8, 2));
        QTest::keyClicks(gl.edit(QStringLiteral("Gl_Rem")), QStringLiteral("typed here"));

        QProcess other;
        // The first four of the fixture's holder arguments, followed by the voucher number and
        // date for the helper to write.
        QStringList args = holderArgs(QString(), QString()).mid(0, 4);
        other.start(QStringLiteral(VOUCHER_WRITER_PATH), args << QStringLiteral("58") << QStringLiteral("2004-08-02"));
        // Up to 60 s for the other process. Its output is printed if it fails.
        ASSERT_TRUE(other.waitForFinished(60000));
        ASSERT_EQ(other.exitCode(), 0) << other.readAllStandardOutput().toStdString();

        gl.edit(QStringLiteral("Gl_No"))->selectAll();
        // 57 is taken, by the voucher written in setup.
        QTest::keyClicks(gl.edit(QStringLiteral("Gl_No")), QStringLiteral("57"));
        gl.linesNavigator()->click(Button::Insert);   // entering the lines saves the header
        EXPECT_EQ(said(), QStringList{QStringLiteral("Duplicate Data")});
        EXPECT_EQ(wdm().GlT.state(), DsState::Insert);
        // The refused save keeps the remark and date that were typed.
        EXPECT_EQ(wdm().GlT.asString(u"Gl_Rem"), QStringLiteral("typed here"));
        EXPECT_EQ(wdm().GlT.asDate(u"Gl_Date"), QDate(2004, 8, 2));
        notifier.clear();

        gl.edit(QStringLiteral("Gl_No"))->selectAll();
        QTest::keyClicks(gl.edit(QStringLiteral("Gl_No")), QStringLiteral("58"));   // the number shown, back
        gl.linesNavigator()->click(Button::Insert);
        EXPECT_EQ(said(), QStringList{});
        EXPECT_EQ(wdm().GlTrT.state(), DsState::Insert);
        // The shown number was taken meanwhile, so the header is saved as 59 and the edit shows
        // it.
        EXPECT_EQ(wdm().GlT.asInt(u"Gl_No"), 59);
        EXPECT_EQ(gl.edit(QStringLiteral("Gl_No"))->text(), QStringLiteral("59"));
        EXPECT_EQ(year().scalar(QStringLiteral("SELECT Gl_Rem FROM GlData WHERE Gl_No = 58")).toString(),
                  QStringLiteral("from the other workstation"));
        EXPECT_EQ(year().scalar(QStringLiteral("SELECT Gl_Rem FROM GlData WHERE Gl_No = 59")).toString(), QStringLiteral("typed here"));
        // Drops the blank line started above.
        gl.linesNavigator()->click(Button::Cancel);
    });
}

// Voucher 2 exists, so the invoice's general voucher is 3. Lines are refused until the header has
// a date. Creating the voucher is refused until both the debit and credit accounts are set.
TEST_P(VoucherWindowTest, CreditInvoiceWindowPostsItsVoucher)
{
    balancedVoucher(2, 1);
    inWindow(&VoucherWindows::openCreditInvoices, [&](QDialog& d) {
        TVouchersF& inv = static_cast<TVouchersF&>(d);
        inv.headerNavigator()->click(Button::Insert);
        EXPECT_EQ(inv.edit(QStringLiteral("VNo"))->text(), QStringLiteral("1"));
        // No date yet: the lines refuse every key.
        EXPECT_FALSE(type(inv.grid(), 0, QStringLiteral("Amount"), QStringLiteral("40")));
        EXPECT_EQ(said(), QStringList{QStringLiteral("Data in master Not Complete")});
        notifier.clear();

        wdm().MVQ.setValue(u"VDate", QDate(2004, 9, 1));
        QTest::keyClicks(inv.edit(QStringLiteral("DbAcc")), QStringLiteral("1101"));
        // Each line starts in the blank last row with its serial number; the amount goes into that
        // same row.
        for (auto [sn, amount] : {std::pair{"1", "40"}, std::pair{"2", "60"}}) {
            EXPECT_TRUE(type(inv.grid(), last, QStringLiteral("SN"), QString::fromLatin1(sn)));
            EXPECT_TRUE(type(inv.grid(), here, QStringLiteral("Amount"), QString::fromLatin1(amount)));
        }
        inv.linesNavigator()->click(Button::Post);
        // 40 + 60.
        EXPECT_EQ(inv.totalText(), QStringLiteral("100.000"));

        inv.createGeneralVoucher();   // no credit account yet
        EXPECT_EQ(said(), QStringList{QStringLiteral("Data in master Not Complete")});
        // The refusal wrote nothing: only voucher 2 exists.
        EXPECT_EQ(year().scalar(QStringLiteral("SELECT COUNT(*) FROM GlData")).toInt(), 1);

        QTest::keyClicks(inv.edit(QStringLiteral("CRAcc")), QStringLiteral("4101"));
        notifier.clear();
        inv.createGeneralVoucher();
        EXPECT_TRUE(said().isEmpty()) << said().join(u'|').toStdString();
        EXPECT_EQ(inv.glLabel()->text(), QStringLiteral("G.V No =[3]"));
        EXPECT_FALSE(inv.createButton()->isEnabled());
        EXPECT_EQ(inv.debitNames()->text(), QStringLiteral("Cash"));
        // Both journal lines of the invoice are marked 'CrInv'.
        EXPECT_EQ(year().scalar(QStringLiteral("SELECT COUNT(*) FROM GlTrData WHERE Gl_No = 3 AND Gltr_KindD = 'CrInv'")).toInt(), 2);
        grab(inv, QStringLiteral("TVouchersF"));
    });
}

// The printing dialog is shown directly, not through execDialog. ok() keeps it open with one
// message for a bad or reversed range, and hides it otherwise. Empty dates give the widest range.
TEST_P(VoucherWindowTest, PrintingDialogChecksItsDates)
{
    TCreditInvDlg& dlg = *windows->invoiceDialog();
    struct Case { const char* from; const char* to; const char* message; };
    const Case cases[] = {
        {"31/02/2004", "01/01/2020", "  Invalid date specified"},
        {"01/01/2004", "not a date", "  Invalid date specified"},
        {"01/05/2004", "30/04/2004", "\"TO\" date cannot be less than \"FROM\" date"},
        {"", "", nullptr},   // the widest range
    };
    for (auto const& c : cases) {
        notifier.clear();
        // Shown again each time, since an accepted case hides it.
        dlg.show();
        dlg.fromDate()->setText(QString::fromUtf8(c.from));
        dlg.toDate()->setText(QString::fromUtf8(c.to));
        dlg.ok();
        EXPECT_EQ(dlg.isVisible(), c.message != nullptr) << c.from << " " << c.to;
        EXPECT_EQ(said(), c.message ? QStringList{QString::fromUtf8(c.message)} : QStringList()) << c.from;
    }
    // Read after the last case, whose empty dates became 1900-01-01 to 2100-01-01.
    EXPECT_EQ(dlg.query().fromDate, QDate(1900, 1, 1));
    EXPECT_EQ(dlg.query().toDate, QDate(2100, 1, 1));
    // The terms the dialog starts with, 15 to 60, while no-terms is unchecked.
    EXPECT_EQ(dlg.query().terms, (std::pair{QStringLiteral("15"), QStringLiteral("60")}));
    dlg.noTermsBox()->setChecked(true);
    EXPECT_FALSE(dlg.fromTerm()->isEnabled());
    dlg.show();
    dlg.ok();
    EXPECT_FALSE(dlg.query().terms.has_value());
}

// The whole part has no leading zero, and the decimals are rounded to three places. For example,
// 1234.5678 gives "1234" and "568", 12.9996 rounds up into "13" and "000", and 0.5 gives "" and
// "500". Zero gives an empty whole part and three spaces.
TEST(CreditInvoicePrint, AmountsSplitIntoWholeAndDecimals)
{
    using reports::splitAmount;
    struct Case { double amount; const char* whole; const char* decimals; };
    const Case cases[] = {
        {12, "12", "000"}, {0.5, "", "500"},     {0, "", "   "},         {1234.5678, "1234", "568"},
        {-3.25, "-3", "250"}, {-0.25, "-", "250"}, {12.9996, "13", "000"}, {1000000, "1000000", "000"},
    };
    for (auto const& c : cases) {
        auto s = splitAmount(db::Money::fromDouble(c.amount));
        EXPECT_EQ(s.whole, QString::fromLatin1(c.whole)) << c.amount;
        EXPECT_EQ(s.decimals, QString::fromLatin1(c.decimals)) << c.amount;
    }
}

TEST_P(VoucherWindowTest, PrintedInvoiceSumsEachPageAfresh)
{
    db::Database& db = year();
    // The false value of a Logical field in this engine's form, for the Posted column.
    auto logical = db.dialect().toDb(db::FieldType::Logical, false);
    db.exec(QStringLiteral("INSERT INTO MVoucher (VNo, VDate, LPO, DbAcc, CRAcc, Posted, TAmount, Terms) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
            {7, QStringLiteral("2004-03-04"), QStringLiteral("PO-88"), QStringLiteral("1101"), QStringLiteral("4101"), logical,
             QStringLiteral("One hundred only"), QStringLiteral("30")});
    db.exec(QStringLiteral("UPDATE AccData SET Acc_AName2 = ? WHERE Acc_No = '1101'"), {QStringLiteral("الصندوق")});
    // Table and column names go through the engine's quoting; Desc is an SQL keyword.
    db.exec(QStringLiteral("INSERT INTO %1 (%2, %3, %4) VALUES ('1101', 'Main Street', ?)")
                .arg(db.quote(u"ACCState"), db.quote(u"AccountNo"), db.quote(u"Desc"), db.quote(u"Desc2")),
            {QStringLiteral("الشارع الرئيسي")});
    db::Dataset lines(db, schema::table(u"DVoucher"));
    lines.open();
    // 50 lines, each with an amount of 2.25 and a unit price of 0.5, coded C1 to C50. Only the
    // first line has a remark, which prints as "red/box".
    const int count = 50;
    for (int i = 1; i <= count; ++i) {
        lines.insert();
        lines.setValue(u"VNo", 7);
        lines.setValue(u"VDate", QDate(2004, 3, 4));
        lines.setValue(u"SN", i);
        lines.setValue(u"CodeNo", QStringLiteral("C%1").arg(i));
        lines.setValue(u"Remarks", i == 1 ? QStringLiteral("red") : QString());
        lines.setValue(u"Details", QStringLiteral("box"));
        lines.setValue(u"UnitPrice", money(0.5));
        lines.setValue(u"Amount", money(2.25));
        lines.post();
    }

    // English uses the English names and prints the date. Arabic uses the Arabic names and sets
    // noDate.
    for (bool arabic : {false, true}) {
        reports::CreditInvoiceQuery q;
        q.arabicNames = arabic;
        reports::CreditInvoiceLayout layout;
        layout.noDate = arabic;
        layout.options.language = arabic ? i18n::Language::Arabic : i18n::Language::English;
        reports::TVouchersRF printout(reports::readCreditInvoices(db, q), layout);
        report::Document doc;
        // render returns the page count; 50 lines fill two pages.
        ASSERT_EQ(printout.render(doc), 2);
        QStringList const all = doc.texts();
        EXPECT_TRUE(all.contains(arabic ? QStringLiteral("الصندوق") : QStringLiteral("Cash")));
        EXPECT_TRUE(all.contains(arabic ? QStringLiteral("الشارع الرئيسي") : QStringLiteral("Main Street")));
        EXPECT_EQ(all.contains(QStringLiteral("04/03/2004")), !arabic) << "No Date hides the date";
        EXPECT_TRUE(all.contains(QStringLiteral("red/box")));
        EXPECT_TRUE(all.contains(QStringLiteral("box")));
        EXPECT_TRUE(all.contains(QStringLiteral("One hundred only")));

        // Each page's footer sums the lines printed on it; the invoice total closes the last page.
        int printed = 0;
        for (auto const& page : doc.pages()) {
            QStringList texts = page.texts();
            // Counts the line codes on this page: texts of "C" followed by a digit.
            int const onPage = int(std::count_if(texts.begin(), texts.end(), [](QString const& t) {
                return t.size() > 1 && t[0] == u'C' && t[1].isDigit();
            }));
            printed += onPage;
            // The page total is computed again for each page. A page with 20 lines, for example,
            // should show 45.000, split as "45" and "000".
            auto expected = reports::splitAmount(money(2.25 * onPage));
            int at = int(texts.indexOf(QStringLiteral("Page Total")));
            ASSERT_GE(at, 0);
            EXPECT_EQ(texts.value(at + 1), expected.whole) << "page " << page.number;
            EXPECT_EQ(texts.value(at + 2), expected.decimals) << "page " << page.number;
            EXPECT_GE(texts.count(QStringLiteral("500")), onPage) << "unit price 0.5: decimals 500 under a blank whole part";
        }
        EXPECT_EQ(printed, count);
        int total = int(all.indexOf(QStringLiteral("Total =")));
        ASSERT_GE(total, 0);
        // 50 × 2.25 = 112.5, split as "112" and "500".
        EXPECT_EQ(all.value(total + 1), QStringLiteral("112"));
        EXPECT_EQ(all.value(total + 2), QStringLiteral("500"));

        // The same pages as a PDF file.
        QString const pdf = root().tempPath(arabic ? QStringLiteral("invoice-ar.pdf") : QStringLiteral("invoice-en.pdf"));
        {
            report::PdfSink sink(pdf, QStringLiteral("Credit Invoices"));
            // A fresh read and printout, so the PDF does not depend on what the first render left
            // behind.
            reports::TVouchersRF again(reports::readCreditInvoices(db, q), layout);
            ASSERT_EQ(again.render(sink), 2);
            // The sink is finished and destroyed at the end of this scope, before the file is
            // opened below.
            sink.finish();
        }
        QFile file(pdf);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        // Checks only that the file starts with the PDF header.
        EXPECT_TRUE(file.read(5) == "%PDF-");
        if (qEnvironmentVariableIsSet("ORBALT_GRAB_DIR"))
            QFile::copy(pdf, qEnvironmentVariable("ORBALT_GRAB_DIR") + u'/' + QFileInfo(pdf).fileName());
    }
}

// Runs each VoucherWindowTest once per database engine, named by engineName.
INSTANTIATE_TEST_SUITE_P(Engines, VoucherWindowTest, orbalt::test::engines(), orbalt::test::engineName);
