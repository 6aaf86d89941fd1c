// The stock transaction window driven as a clerk uses it, over a real year on the offscreen
// platform: pages, lines through the grid and the part chooser, the stock check, page changes,
// refusals, search, invoices, posting, unlocking and the Arabic layout.
#include "OrderLines.h"
#include "TCInvoiceDlg.h"
#include "TEdOrderF.h"
#include "TLookUpAccPF.h"
#include "TSearchDlg.h"

#include "RecordingNotifier.h"
#include "TestDataRoot.h"

#include "ui/Localized.h"
#include "ui/SearchWindow.h"
#include "ui/TBrDateForm.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <memory>

using namespace orbalt;
using namespace orbalt::stock;
using Button = ui::DbNavigator::Button;
using db::DsState;

namespace {

// Fixture that builds a fresh data root with one company year for each test, fills it with master
// data, and opens the transaction window over it. Dialogs the window shows run through
// `dialogStep` instead of a blocking modal loop.
class OrderWindowTest : public ::testing::Test {
protected:
    // The steps run in order. The year must be activated through `books` before `masterData()`
    // runs, because `sql()` writes through `books->AccDB()`. The window is built last, on
    // references to what was built before it.
    void SetUp() override
    {
        root = std::make_unique<test::TestDataRoot>();
        root->addCompanyYear(1, QStringLiteral("2004"));
        session = std::make_unique<db::Session>();
        session->addPassword(QStringLiteral("7593"));
        books = std::make_unique<store::ActiveBooks>(root->storeAs(QStringLiteral("7593")), *session);
        books->activate(1, QStringLiteral("Test Company"), QStringLiteral("2004"));
        masterData();
        dm = std::make_unique<TAccDM>(*books, notifier);
        window = std::make_unique<TEdOrderF>(*dm, notifier);
        // This replaces the window's modal execution. The result starts as Rejected, so a dialog
        // that no step answers counts as cancelled. The dialog is shown and events are processed
        // so its contents are laid out before the step drives it. The dialog's own result is then
        // returned to the window.
        window->execDialog = [this](QDialog& d) {
            d.setResult(QDialog::Rejected);
            d.show();
            QApplication::processEvents();
            // `dialogStep` is never cleared here, so one step set by `inDialog` runs in every
            // later dialog until another replaces it.
            if (dialogStep)
                dialogStep(d);
            d.hide();
            return d.result();
        };
    }
    // Teardown runs in the reverse order of construction. The window is built on `*dm`, which is
    // built on `*books`, so each goes before what it was built on. The language is put back to
    // English so a test that switched to Arabic does not leak into the next one.
    void TearDown() override
    {
        window.reset();
        dm.reset();
        books.reset();
        ui::switchProgramLanguage(i18n::Language::English);
        root.reset();
    }

    db::Database& year() { return books->AccDB(); }
    // Parameters bind positionally to the `?` marks in `statement`.
    void sql(QString const& statement, QVariantList const& params = {}) { year().exec(statement, params); }

    // Two stores, one vendor, three items, stock of two of them in store 1, a client, an
    // employee and the accounts postings go to.
    void masterData()
    {
        // Both stores exist, but only store 1 gets stock rows below, so store 2 exists only as a
        // second choice.
        sql(QStringLiteral("INSERT INTO StoreData (Store_No, Store_Name) VALUES (1, 'Main'), (2, 'Harbour')"));
        sql(QStringLiteral("INSERT INTO Vendors (VendorNo, VendorName, Kind) VALUES ('V1', 'Delta Supply', 'Local')"));
        // Only A100 and A200 get a Parts row below. B300 is in the catalogue with no stock
        // anywhere.
        sql(QStringLiteral("INSERT INTO MItems (PartNo, Description, Cost, ListPrice, PPrice) VALUES "
                           "('A100', 'Bolt', 2, 3.5, 3), ('A200', 'Nut', 1, 1.25, 1), ('B300', 'Hinge', 4, 6, 5)"));
        // A100 has 5 on hand and A200 has 20. These are the limits the stock check compares a
        // line's quantity with.
        sql(QStringLiteral("INSERT INTO Parts (StoreN, PartNo, VendorNo, OnHand, OnOrder) VALUES "
                           "(1, 'A100', 'V1', 5, 0), (1, 'A200', 'V1', 20, 0)"));
        sql(QStringLiteral("INSERT INTO Customer (CustNo, Company) VALUES ('1', 'Acme Trading'), ('2', 'Beta Stores')"));
        sql(QStringLiteral("INSERT INTO Employee (EmpNo, LastName, FirstName) VALUES (4, 'Haddad', 'Sami')"));
        // All four accounts are Branch and Debit. The account chooser tests rely on exactly these
        // four, sorted as Cash, Cost of Sales, Sales, Stock by name.
        for (auto const& [no, name] : {std::pair{"1101", "Cash"}, {"4101", "Sales"}, {"5101", "Cost of Sales"}, {"1301", "Stock"}})
            sql(QStringLiteral("INSERT INTO AccData (Acc_No, Acc_AName, Acc_Kind, Acc_D_C) VALUES (?, ?, 'Branch', 'Debit')"),
                {QString::fromLatin1(no), QString::fromLatin1(name)});
    }

    // A transaction written directly (without the window).
    void order(QString const& kind, int no, QDate date = QDate(2004, 3, 1))
    {
        // Totals, the amount paid, the discount and GlNo start at zero. The date is stored as ISO
        // text.
        sql(QStringLiteral("INSERT INTO Orders (OrderNo, Kind, SaleDate, ItemsTotal, AmountPaid, Discount, GlNo) "
                           "VALUES (?, ?, ?, 0, 0, 0, 0)"),
            {no, kind, date.toString(Qt::ISODate)});
    }
    void line(QString const& kind, int no, int itemNo, QString const& part, int qty)
    {
        // Every line written this way is in store 1, vendor V1, at price 1 with no discount. The
        // Parts counters are not touched, so a test that needs OnOrder to match its lines sets it
        // itself.
        sql(QStringLiteral("INSERT INTO Items (OrderNo, Kind, ItemNo, PartNo, Qty, Discount, StoreN, EntryPrice, VendorNo) "
                           "VALUES (?, ?, ?, ?, ?, 0, 1, 1, 'V1')"),
            {no, kind, itemNo, part, qty});
    }
    // This reads one counter of the store 1, vendor V1 stock row. The field name is spliced into
    // the SQL with `arg`, so it must be a column name and not user text.
    double counter(QString const& field, QString const& part)
    {
        return year()
            .scalar(QStringLiteral("SELECT %1 FROM Parts WHERE StoreN = 1 AND PartNo = ? AND VendorNo = 'V1'").arg(field), {part})
            .toDouble();
    }

    // Shows the window on a page, as the main window's command would.
    void open(QString const& kind)
    {
        // The tab is chosen by the kind's position in `allKinds()`, which assumes the tabs follow
        // that order. Making the window active lets focus changes reach it under the offscreen
        // platform.
        window->pages()->setCurrentIndex(int(allKinds().indexOf(kind)));
        window->show();
        // Without an active window, `setFocus` in `focus()` and the focus-driven switches of the
        // navigators would have no effect.
        QApplication::setActiveWindow(window.get());
        QApplication::processEvents();
    }
    // The window is the active one again (a dialog was up) and `w` takes the focus.
    void focus(QWidget* w)
    {
        // After a dialog has been shown, the window must be made active again or the focus request
        // is ignored.
        QApplication::setActiveWindow(window.get());
        w->setFocus();
        QApplication::processEvents();
    }
    // Runs `step` inside the next dialog the window shows.
    void inDialog(std::function<void(QDialog&)> step) { dialogStep = std::move(step); }

    // A typed cell of the current page's grid, committed as its editor commits it; `blank` is
    // the blank row that adds a line, `here` the line being typed.
    static constexpr int blank = -1, here = -2;
    // This returns whatever the model's `setData` returns, so a false result means the model
    // refused the text. It does not mean the line was refused at post time.
    bool type(int row, QString const& field, QString const& text)
    {
        OrderLinesModel* m = window->linesModel();
        // For example, with three rows in the model, `blank` becomes row 2, the last one, and
        // `here` becomes the model's current row. Any other value is used as it is.
        row = row == blank ? m->rowCount() - 1 : row == here ? m->currentRow() : row;
        return m->setData(m->index(row, m->column(field)), text, Qt::EditRole);
    }
    OrderLinesGrid* grid() { return window->grid(dm->currentKind()); }
    QStringList said() const { return notifier.texts(); }
    // The lines' column titles as the page shows them, in their visual order.
    QStringList shownColumns(QString const& kind)
    {
        OrderLinesGrid* g = window->grid(kind);
        QHeaderView* h = g->horizontalHeader();
        QStringList shown;
        // The loop walks visual positions, maps each to its logical column, and skips hidden ones.
        // The result is in the order a user reads across the header.
        for (int v = 0; v < h->count(); ++v) {
            int const logical = h->logicalIndex(v);
            if (!g->isColumnHidden(logical))
                shown << window->linesModel()->field(logical);
        }
        return shown;
    }
    void newTransaction()
    {
        window->ordersNavigator()->click(Button::Insert);
    }
    // The chooser finds `typed` in its search box and is left with OK.
    void chooseInChooser(QString const& typed)
    {
        // `typed` is captured by value because the step runs later, when the window opens its
        // chooser, after this call has returned.
        inDialog([typed](QDialog& d) {
            auto& chooser = static_cast<TSearchDlg&>(d);
            QTest::keyClicks(chooser.searchBox(), typed);
            chooser.okButton()->click();
        });
    }
    static void grab(QWidget& w, QString const& name)
    {
        // Events are processed first so widgets shown just before are laid out when they are
        // drawn. Nothing is saved unless ORBALT_GRAB_DIR is set.
        QApplication::processEvents();   // layouts of what has just been shown
        if (qEnvironmentVariableIsSet("ORBALT_GRAB_DIR"))
            w.grab().save(qEnvironmentVariable("ORBALT_GRAB_DIR") + u'/' + name + QStringLiteral(".png"));
    }

    std::unique_ptr<test::TestDataRoot> root;
    std::unique_ptr<db::Session> session;
    std::unique_ptr<store::ActiveBooks> books;
    test::RecordingNotifier notifier;
    std::unique_ptr<TAccDM> dm;
    std::unique_ptr<TEdOrderF> window;
    // This is set by `inDialog` and kept for every later dialog (see the note above on
    // `execDialog`).
    std::function<void(QDialog&)> dialogStep;
};

// One row of expectations per page. The table in the test below is indexed by tab position.
struct PageCase {
    QString kind;
    QStringList columns;      // line fields in the order shown
    QStringList header;       // header controls by field
    QStringList accounts;     // account fields with their choosers
    bool invoice;             // "Create Invoice" and its label
    bool post;                // "Post to Accounts", "ReCalculate Total" and the posted label
};

TEST_F(OrderWindowTest, EveryPageShowsItsHeaderLinesTotalsAndAccounts)
{
    // The entries must be in the order of the tabs, because `cases[i]` is compared with tab `i`.
    const PageCase cases[] = {
        {kinds::Stores, {"PartNo", "Description", "StoreN", "Qty", "CostPrice", "Remarks"},
         {"OrderNo", "SaleDate", "JobNo", "StoreN2"}, {"Acc7", "Acc8"}, false, true},
        {kinds::Damaged, {"PartNo", "Description", "StoreN", "Qty", "Remarks"}, {"OrderNo", "SaleDate", "JobNo"},
         {"Acc7", "Acc8"}, false, true},
        {kinds::Sales, {"PartNo", "Description", "StoreN", "EntryPrice", "Qty", "Discount", "ExtPrice", "Remarks"},
         {"OrderNo", "SaleDate", "CustNo", "BillTo", "EmpNo", "PO", "Terms", "ShipVIA", "ShipToContact", "ShipToAddr1",
          "ShipToCity", "ShipToZip", "ShipToCountry", "ShipToPhone", "JobNo", "SumExtPrice", "AmountPaid", "Discount",
          "CheckPaid", "VisaPaid", "Tot", "AmountDue"},
         {"Acc1", "Acc2", "Acc3", "Acc4", "Acc5", "Acc6", "Acc7", "Acc8"}, true, true},
        {kinds::SalesReturn, {"PartNo", "Description", "StoreN", "VendorNo", "EntryPrice", "Qty", "Discount", "ExtPrice", "Remarks"},
         {"OrderNo", "SaleDate", "CustNo", "BillTo", "SumExtPrice", "AmountPaid", "Discount", "AmountDue"},
         {"Acc1", "Acc2", "Acc3", "Acc6", "Acc7", "Acc8"}, false, true},
        {kinds::Purchase, {"PartNo", "Description", "StoreN", "VendorNo", "EntryPrice", "Qty", "ExtPrice", "Remarks"},
         {"OrderNo", "SaleDate", "EmpNo", "VendorNo", "Terms", "PO", "VListNo", "VVDate", "SumExtPrice", "AmountPaid", "Discount",
          "Tot", "AmountDue"},
         {"Acc1", "Acc2", "Acc3", "Acc6", "Acc7", "Acc8"}, true, true},
        {kinds::PurchaseReturn, {"PartNo", "Description", "StoreN", "EntryPrice", "Qty", "Discount", "ExtPrice", "Remarks"},
         {"OrderNo", "SaleDate", "VendorNo", "VListNo", "VVDate", "EmpNo", "Terms", "PO", "SumExtPrice", "AmountPaid",
          "Discount", "AmountDue"},
         {"Acc1", "Acc2", "Acc3", "Acc6", "Acc7", "Acc8"}, false, true},
        {kinds::Reserved, {"PartNo", "Description", "Qty", "StoreN", "VendorNo", "Remarks"}, {"OrderNo", "SaleDate"}, {}, false,
         false},
    };
    open(kinds::Stores);
    QTabWidget* tabs = window->pages();
    // There are seven pages, one per entry of `cases`, so the loop below can index both by the
    // same number.
    ASSERT_EQ(tabs->count(), 7);
    EXPECT_EQ(tabs->tabPosition(), QTabWidget::West);
    for (int i = 0; i < 7; ++i) {
        PageCase const& c = cases[i];
        SCOPED_TRACE(c.kind.toStdString());
        EXPECT_EQ(tabs->tabText(i), c.kind);
        EXPECT_EQ(window->kindBox(c.kind)->text(), c.kind);
        // The kind box shows the page's kind and cannot be edited.
        EXPECT_TRUE(window->kindBox(c.kind)->isReadOnly());
        EXPECT_EQ(shownColumns(c.kind), c.columns);
        for (auto const& f : c.header)
            EXPECT_NE(window->control<QWidget>(c.kind, f), nullptr) << f.toStdString();
        QStringList accounts;
        // The account numbers are probed from 1 to 8. A page's list is the numbers for which a
        // chooser button exists, and each such button must have its name box beside it.
        for (int n = 1; n <= 8; ++n)
            if (window->control<QPushButton>(c.kind, QStringLiteral("AccountsRecord%1").arg(n))) {
                accounts << QStringLiteral("Acc%1").arg(n);
                EXPECT_NE(window->control<QLineEdit>(c.kind, QStringLiteral("AccNA%1").arg(n)), nullptr);
            }
        EXPECT_EQ(accounts, c.accounts);
        // The invoice and posting controls are present or absent together with their labels, as
        // the case flags say.
        EXPECT_EQ(window->control<QPushButton>(c.kind, QStringLiteral("CreateInvoice")) != nullptr, c.invoice);
        EXPECT_EQ(window->invoiceLabel(c.kind) != nullptr, c.invoice);
        EXPECT_EQ(window->control<QPushButton>(c.kind, QStringLiteral("PostToAccounts")) != nullptr, c.post);
        EXPECT_EQ(window->control<QPushButton>(c.kind, QStringLiteral("ReCalculateTotal")) != nullptr, c.post);
        EXPECT_EQ(window->postedLabel(c.kind) != nullptr, c.post);
    }
    // These are the defaults on opening: the stock check is on, unlock is off until a password is
    // typed, and the password box hides what is typed.
    EXPECT_TRUE(window->checkStock()->isChecked());
    EXPECT_FALSE(window->unlockButton()->isEnabled());
    EXPECT_EQ(window->passwordBox()->echoMode(), QLineEdit::Password);
}

TEST_F(OrderWindowTest, NewTransactionTakesTheNextNumberOfItsKind)
{
    order(kinds::Sales, 7);
    order(kinds::Purchase, 12);
    open(kinds::Sales);
    // Opening a page makes its last transaction current. Here that is Sales 7. Purchase 12 belongs
    // to another kind.
    EXPECT_EQ(dm->Orders.asInt(u"OrderNo"), 7);   // the last of the kind is current
    newTransaction();
    ASSERT_EQ(dm->Orders.state(), DsState::Insert);
    // The number is the highest Sales number plus one: 7 + 1 gives 8. The higher Purchase number
    // 12 is not counted.
    EXPECT_EQ(window->control<QLineEdit>(kinds::Sales, QStringLiteral("OrderNo"))->text(), QStringLiteral("8"));
    // The insert is cancelled before the page changes, so the page change has nothing pending and
    // asks no question.
    dm->Orders.cancel();
    window->pages()->setCurrentIndex(int(allKinds().indexOf(kinds::Damaged)));
    newTransaction();
    // Damaged has no rows, so the first number of the kind is 1.
    EXPECT_EQ(dm->Orders.asInt(u"OrderNo"), 1);   // a kind without transactions starts at 1

    // A number of 0 or less typed becomes 1.
    auto* no = window->control<QLineEdit>(kinds::Damaged, QStringLiteral("OrderNo"));
    focus(no);
    // Ctrl+A selects the whole number so the typed "0" replaces it rather than adding to it.
    QTest::keyClick(no, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(no, QStringLiteral("0"));
    // The typed 0 reaches the field as it is. Only posting turns it into 1, as the stored row
    // shows.
    EXPECT_EQ(dm->Orders.asDouble(u"OrderNo"), 0);
    window->ordersNavigator()->click(Button::Post);
    EXPECT_EQ(dm->Orders.state(), DsState::Browse) << said().join(u'|').toStdString();
    EXPECT_EQ(year().scalar(QStringLiteral("SELECT OrderNo FROM Orders WHERE Kind = 'Damaged'")).toInt(), 1);
}

TEST_F(OrderWindowTest, SaleOfTwoLinesEnteredThroughTheChooserAndATypedNumber)
{
    open(kinds::Sales);
    newTransaction();
    // The client from "Bill To".
    auto* billTo = window->control<QComboBox>(kinds::Sales, QStringLiteral("BillTo"));
    int const beta = billTo->findText(QStringLiteral("Beta Stores"));
    ASSERT_GE(beta, 0);
    // `setCurrentIndex` alone does not emit `activated`. The signal is emitted by hand to stand
    // for a user's choice, and it fills CustNo with the client's number, 2.
    billTo->setCurrentIndex(beta);
    emit billTo->activated(beta);
    EXPECT_EQ(window->control<QLineEdit>(kinds::Sales, QStringLiteral("CustNo"))->text(), QStringLiteral("2"));
    // The employee is chosen by mouse; keys only confirm or leave.
    auto* soldBy = window->control<QComboBox>(kinds::Sales, QStringLiteral("EmpNo"));
    // There is one employee in the master data, so the list has one entry.
    ASSERT_EQ(soldBy->count(), 1);
    // Arrow and letter keys move through the list but leave EmpNo null. Only `activated` writes
    // it.
    QTest::keyClick(soldBy, Qt::Key_Down);
    QTest::keyClick(soldBy, Qt::Key_H);
    EXPECT_TRUE(dm->Orders.isNull(u"EmpNo"));
    // Activating the single entry writes employee 4. The box shows "LastName, FirstName".
    emit soldBy->activated(0);
    EXPECT_EQ(dm->Orders.asInt(u"EmpNo"), 4);
    EXPECT_EQ(soldBy->currentText(), QStringLiteral("Haddad, Sami"));

    // Entering the grid saves the header; F2 opens the chooser over the stock rows.
    focus(grid());
    // Moving the focus into the grid posts the header: the insert becomes Browse, and the line
    // buttons become the active navigator.
    EXPECT_EQ(dm->Orders.state(), DsState::Browse);
    EXPECT_EQ(window->editNavigator(), window->linesNavigator());
    // The chooser step must be set before F2, because the window opens the chooser during the key
    // press.
    chooseInChooser(QStringLiteral("a1"));
    QTest::keyClick(grid(), Qt::Key_F2);
    // The "a1" search picks A100. Its store and vendor come from the Parts row, and its price
    // comes from MItems' ListPrice (3.5, not Cost 2 or PPrice 3).
    EXPECT_EQ(dm->Items.asString(u"PartNo"), QStringLiteral("A100"));
    EXPECT_EQ(dm->Items.asDouble(u"StoreN"), 1);
    EXPECT_EQ(dm->Items.asString(u"VendorNo"), QStringLiteral("V1"));
    EXPECT_EQ(dm->Items.asMoney(u"EntryPrice"), db::Money::fromDouble(3.5));
    ASSERT_TRUE(type(here, QStringLiteral("Qty"), QStringLiteral("2")));

    // The second line by typing the start of its number: the first stock row it begins fills
    // the line, which keeps the typed text; the full number makes it a catalogue item.
    ASSERT_TRUE(type(blank, QStringLiteral("PartNo"), QStringLiteral("a2")));
    EXPECT_EQ(dm->Items.asString(u"PartNo"), QStringLiteral("a2"));
    EXPECT_EQ(dm->Items.asString(u"VendorNo"), QStringLiteral("V1"));
    EXPECT_EQ(dm->Items.asMoney(u"EntryPrice"), db::Money::fromDouble(1.25));
    // The available quantity is A200's OnHand of 20.
    EXPECT_EQ(dm->availableQty, 20);
    ASSERT_TRUE(type(here, QStringLiteral("PartNo"), QStringLiteral("A200")));
    ASSERT_TRUE(type(here, QStringLiteral("Qty"), QStringLiteral("4")));
    // The navigator posts the line in progress. The state check carries the notifier's messages
    // into the failure text.
    window->linesNavigator()->click(Button::Post);
    ASSERT_EQ(dm->Items.state(), DsState::Browse) << said().join(u'|').toStdString();

    EXPECT_EQ(dm->Items.recordCount(), 2);
    // The posted line of 2 is counted into A100's OnOrder.
    EXPECT_EQ(counter(QStringLiteral("OnOrder"), QStringLiteral("A100")), 2);
    // The total is 2 × 3.5 + 4 × 1.25 = 7 + 5 = 12, shown with three decimals. AmountPaid follows
    // the total.
    EXPECT_EQ(window->control<QLineEdit>(kinds::Sales, QStringLiteral("SumExtPrice"))->text(), QStringLiteral("12.000"));
    EXPECT_EQ(window->control<QLineEdit>(kinds::Sales, QStringLiteral("AmountPaid"))->text(), QStringLiteral("12.000"));
    // The grid shows the store's name, "Main", in place of store number 1.
    EXPECT_EQ(grid()->model()->data(grid()->model()->index(0, window->linesModel()->column(QStringLiteral("StoreN")))),
              QStringLiteral("Main"));
    // Both quantities are within stock, 2 of 5 and 4 of 20, so no warning was raised.
    EXPECT_FALSE(said().contains(QStringLiteral("Warning! you Exceeding the Stores Stock, Proceed?")));

    // The navigators follow the focus back to the header.
    focus(window->control<QLineEdit>(kinds::Sales, QStringLiteral("PO")));
    // Focusing a header field makes the header's navigator the edit navigator again.
    EXPECT_EQ(window->editNavigator(), window->ordersNavigator());
}

// The vendor card lists a purchase or a purchase return by the vendor chosen on its header,
// which may change while the transaction has lines.
TEST_F(OrderWindowTest, PurchaseAndPurchaseReturnTakeTheirVendorFromTheList)
{
    // A second vendor is added so the choice can differ from V1, the vendor of the line.
    sql(QStringLiteral("INSERT INTO Vendors (VendorNo, VendorName, Kind) VALUES ('V2', 'Echo Tools', 'Local')"));
    for (QString const& kind : {kinds::Purchase, kinds::PurchaseReturn}) {
        SCOPED_TRACE(kind.toStdString());
        order(kind, 3);
        line(kind, 3, 1, QStringLiteral("A100"), 1);
        open(kind);
        auto* vendor = window->control<QComboBox>(kind, QStringLiteral("VendorNo"));
        ASSERT_NE(vendor, nullptr);
        // `order()` writes no VendorNo, so the box opens with nothing selected.
        EXPECT_EQ(vendor->currentIndex(), -1);
        int const echo = vendor->findText(QStringLiteral("Echo Tools"));
        ASSERT_GE(echo, 0);
        vendor->setCurrentIndex(echo);
        emit vendor->activated(echo);
        // The header is posted while the transaction has a line, which shows that vendor changes
        // are not refused for lines.
        window->ordersNavigator()->click(Button::Post);
        EXPECT_EQ(dm->Orders.state(), DsState::Browse) << said().join(u'|').toStdString();
        EXPECT_EQ(year().scalar(QStringLiteral("SELECT VendorNo FROM Orders WHERE Kind = ?"), {kind}).toString(), QStringLiteral("V2"));
        EXPECT_EQ(vendor->currentText(), QStringLiteral("Echo Tools"));
        // The window is hidden so the next `open()` shows it again on the other page.
        window->hide();
    }
    // Neither kind produced any message, not even the page-change question.
    EXPECT_TRUE(said().isEmpty()) << said().join(u'|').toStdString();
}

TEST_F(OrderWindowTest, ChooserMissSaysSoAndAChoiceNeedsATransaction)
{
    open(kinds::Sales);
    chooseInChooser(QStringLiteral("Z"));
    // With no transaction in progress, the pick refuses before the chooser's result is used.
    window->pickPartNo();
    EXPECT_EQ(said(), QStringList{QStringLiteral("Data Not Complete !")});
    notifier.clear();
    newTransaction();
    grid()->setFocus();
    // The step set above still runs. "Z" matches no part, so no line is added.
    window->pickPartNo();
    EXPECT_EQ(said(), QStringList{QStringLiteral("No matching record found.")});
    EXPECT_EQ(dm->Items.recordCount(), 0);
}

struct StockCheckCase {
    QString kind;
    int qty;
    bool asked;
};

TEST_F(OrderWindowTest, StockCheckAsksBeforeALineTakesMoreThanTheRowHolds)
{
    // A100 holds 5. A Sales line of 6 is asked about, while 5 (equal to stock) is not. A purchase
    // adds stock, so even 600 is not asked about.
    const StockCheckCase cases[] = {
        {kinds::Sales, 6, true},
        {kinds::Sales, 5, false},
        {kinds::Purchase, 600, false},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE((c.kind + QString::number(c.qty)).toStdString());
        // The messages are cleared per case so `contains` only sees this case's question.
        notifier.clear();
        open(c.kind);
        newTransaction();
        grid()->setFocus();
        chooseInChooser(QStringLiteral("A100"));
        window->pickPartNo();
        if (c.kind == kinds::Purchase)
            ASSERT_TRUE(type(here, QStringLiteral("VendorNo"), QStringLiteral("V1")));
        ASSERT_TRUE(type(here, QStringLiteral("Qty"), QString::number(c.qty)));
        notifier.answer(false);   // No abandons the post
        // Answering No leaves the line in Insert, so the state tells whether the question was
        // asked.
        window->linesNavigator()->click(Button::Post);
        EXPECT_EQ(said().contains(QStringLiteral("Warning! you Exceeding the Stores Stock, Proceed?")), c.asked);
        EXPECT_EQ(dm->Items.state() == DsState::Browse, !c.asked);
        if (c.asked) {
            // Answering Yes to the same question lets the post go through.
            notifier.answer(true);
            window->linesNavigator()->click(Button::Post);
            EXPECT_EQ(dm->Items.state(), DsState::Browse);
        }
        window->hide();
    }
    // Unticked, nothing asks.
    notifier.clear();
    open(kinds::Sales);
    // With the box unticked, 9 against a stock of 5 posts without a question.
    window->checkStock()->setChecked(false);
    newTransaction();
    grid()->setFocus();
    chooseInChooser(QStringLiteral("A100"));
    window->pickPartNo();
    ASSERT_TRUE(type(here, QStringLiteral("Qty"), QStringLiteral("9")));
    window->linesNavigator()->click(Button::Post);
    EXPECT_EQ(dm->Items.state(), DsState::Browse);
    EXPECT_FALSE(said().contains(QStringLiteral("Warning! you Exceeding the Stores Stock, Proceed?")));
}

TEST_F(OrderWindowTest, LineDiscountOutsideZeroToAHundredIsRefused)
{
    open(kinds::Sales);
    // The stock check is turned off so that only the discount rule can refuse the post.
    window->checkStock()->setChecked(false);
    newTransaction();
    grid()->setFocus();
    chooseInChooser(QStringLiteral("A100"));
    window->pickPartNo();
    for (char const* typed : {"150", "-5", "100.01"}) {
        SCOPED_TRACE(typed);
        notifier.clear();
        // The typed value is accepted into the cell. The range is enforced only when posting.
        ASSERT_TRUE(type(here, QStringLiteral("Discount"), QString::fromLatin1(typed)));
        window->linesNavigator()->click(Button::Post);
        // Each value above 100 or below 0 gives exactly this one message, and the line stays in
        // Insert.
        EXPECT_EQ(said(), QStringList{QStringLiteral("Discount is a percentage from 0 to 100")});
        EXPECT_EQ(dm->Items.state(), DsState::Insert);
    }
    // 100 itself is inside the range, so it posts.
    ASSERT_TRUE(type(here, QStringLiteral("Discount"), QStringLiteral("100")));
    window->linesNavigator()->click(Button::Post);
    EXPECT_EQ(dm->Items.state(), DsState::Browse) << said().join(u'|').toStdString();
}

TEST_F(OrderWindowTest, PageChangeWithPendingDataAsksFirst)
{
    order(kinds::Purchase, 3);
    open(kinds::Sales);
    QTabWidget* tabs = window->pages();
    int const sales = int(allKinds().indexOf(kinds::Sales)), purchase = int(allKinds().indexOf(kinds::Purchase));

    newTransaction();
    // Answering No keeps the Sales tab, its kind and its unsaved insert.
    notifier.answer(false);
    tabs->setCurrentIndex(purchase);
    EXPECT_EQ(said(), QStringList{QStringLiteral("The Data Will be Cancel !!  Proceed ")});
    EXPECT_EQ(notifier.log().first().caption, QStringLiteral("Warning"));
    EXPECT_EQ(tabs->currentIndex(), sales);
    EXPECT_EQ(dm->currentKind(), kinds::Sales);
    EXPECT_EQ(dm->Orders.state(), DsState::Insert);

    notifier.clear();
    notifier.answer(true);
    // Answering Yes cancels the insert, so no Sales row is saved, and Purchase 3, the only one,
    // becomes current.
    tabs->setCurrentIndex(purchase);
    EXPECT_EQ(said(), QStringList{QStringLiteral("The Data Will be Cancel !!  Proceed ")});
    EXPECT_EQ(dm->currentKind(), kinds::Purchase);
    EXPECT_EQ(dm->Orders.state(), DsState::Browse);
    EXPECT_EQ(dm->Orders.asInt(u"OrderNo"), 3);
    EXPECT_EQ(year().scalar(QStringLiteral("SELECT COUNT(*) FROM Orders WHERE Kind = 'Sales'")).toInt(), 0);

    // Nothing pending: no question.
    notifier.clear();
    // With nothing pending, the tab changes with no message.
    tabs->setCurrentIndex(sales);
    EXPECT_TRUE(said().isEmpty());
    EXPECT_EQ(dm->currentKind(), kinds::Sales);
}

TEST_F(OrderWindowTest, HeaderOfATransactionWithLinesRefusesChangesUntilTheyAreDeleted)
{
    order(kinds::Stores, 4);
    line(kinds::Stores, 4, 1, QStringLiteral("A100"), 1);
    // Order 5 has no lines. It is the control case where the same attempts must pass silently.
    order(kinds::Stores, 5);   // no lines: free to change
    open(kinds::Stores);
    QString const details = QStringLiteral("Warning! You Have to Delete The Details First");
    auto* no = window->control<QLineEdit>(kinds::Stores, QStringLiteral("OrderNo"));
    auto* date = window->control<QDateEdit>(kinds::Stores, QStringLiteral("SaleDate"));
    auto* toStore = window->control<QComboBox>(kinds::Stores, QStringLiteral("StoreN2"));
    auto* calendar = window->control<QToolButton>(kinds::Stores, QStringLiteral("BrowseSaleDate"));
    struct Attempt {
        char const* what;
        std::function<void()> act;
    };
    const Attempt attempts[] = {
        {"number", [&] { QTest::keyClick(no, Qt::Key_9); }},
        {"date", [&] { QTest::keyClick(date, Qt::Key_Up); }},
        {"calendar", [&] { calendar->click(); }},
        {"destination", [&] { toStore->showPopup(); }},
    };
    // Any dialog opened by the attempts, such as the calendar, is accepted.
    inDialog([](QDialog& d) { d.accept(); });
    for (bool withLines : {true, false}) {
        // Order 4 (with a line) and then order 5 (without) are made current by their number.
        dm->Orders.locate({QStringLiteral("OrderNo")}, {withLines ? 4 : 5});
        for (auto const& a : attempts) {
            SCOPED_TRACE(std::string(a.what) + (withLines ? " with lines" : " without"));
            notifier.clear();
            a.act();
            // The destination popup is closed after every attempt so it does not stay open into
            // the next one.
            toStore->hidePopup();
            // With lines, each attempt raises the warning exactly once. Without lines, it raises
            // none.
            EXPECT_EQ(said(), withLines ? QStringList{details} : QStringList{});
        }
        if (withLines) {
            // The number keeps its value and nothing went into edit, so the refusals left the row
            // untouched.
            EXPECT_EQ(no->text(), QStringLiteral("4"));
            EXPECT_EQ(dm->Orders.state(), DsState::Browse);
        }
        // This drops any edit the attempts without lines began before the next order is located.
        dm->attempt([&] { dm->Orders.cancel(); });
    }
}

TEST_F(OrderWindowTest, SearchFindsByNumberOrDateAndSaysWhenNothingMatches)
{
    order(kinds::Sales, 1, QDate(2004, 1, 10));
    order(kinds::Sales, 2, QDate(2004, 2, 20));
    order(kinds::Sales, 3, QDate(2004, 2, 20));
    order(kinds::Purchase, 9, QDate(2004, 5, 5));
    open(kinds::Sales);
    struct Case {
        QString no, date;
        // 0 means no match, so the current order must stay 3.
        int found;   // 0: "Record Not Found"
    };
    // Dates are typed day/month/year. 20/02/2004 matches orders 2 and 3, and 2 is the one
    // expected. Number 9 and 05/05/2004 belong to a Purchase, and 31/02/2004 is not a real date.
    const Case cases[] = {
        {"1", "", 1},
        {"", "20/02/2004", 2},
        {"9", "", 0},            // a number of another kind
        {"", "05/05/2004", 0},
        {"", "31/02/2004", 0},   // not a date
    };
    for (auto const& c : cases) {
        SCOPED_TRACE((c.no + c.date).toStdString());
        notifier.clear();
        // Starting from the last order (3) each time makes a miss visible: it leaves 3 current.
        dm->Orders.last();
        QTest::keyClicks(window->searchNumber(), c.no);
        QTest::keyClicks(window->searchDate(), c.date);
        window->searchButton()->click();
        EXPECT_EQ(said(), c.found ? QStringList{} : QStringList{QStringLiteral("Record Not Found")});
        EXPECT_EQ(dm->Orders.asInt(u"OrderNo"), c.found ? c.found : 3);
        // Both boxes are emptied after every search, found or not.
        EXPECT_TRUE(window->searchNumber()->text().isEmpty());
        EXPECT_TRUE(window->searchDate()->text().isEmpty());
    }
}

TEST_F(OrderWindowTest, InvoiceIsCreatedWithTheDialogsDateAndFreezesTheLines)
{
    order(kinds::Sales, 1, QDate(2004, 3, 1));
    line(kinds::Sales, 1, 1, QStringLiteral("A100"), 2);
    // `line()` leaves the counters alone, so OnOrder is set to the line's 2 by hand.
    sql(QStringLiteral("UPDATE Parts SET OnOrder = 2 WHERE PartNo = 'A100'"));
    open(kinds::Sales);
    auto* create = window->control<QPushButton>(kinds::Sales, QStringLiteral("CreateInvoice"));
    ASSERT_TRUE(create->isEnabled());
    // No ShipDate yet, so the invoice label is hidden.
    EXPECT_FALSE(window->invoiceLabel(kinds::Sales)->isVisible());

    // Cancel changes nothing; the dialog opens on the transaction's date.
    QDate offered;
    // Rejecting captures the date offered without changing anything. A null ShipDate means no
    // invoice was made.
    inDialog([&](QDialog& d) {
        offered = static_cast<TCInvoiceDlg&>(d).date();
        d.reject();
    });
    create->click();
    EXPECT_EQ(offered, QDate(2004, 3, 1));
    EXPECT_TRUE(dm->Orders.isNull(u"ShipDate"));

    inDialog([](QDialog& d) {
        // Accepting with a different date shows that ShipDate takes the dialog's date and not the
        // transaction's.
        static_cast<TCInvoiceDlg&>(d).setDate(QDate(2004, 3, 4));
        d.accept();
    });
    create->click();
    EXPECT_EQ(dm->Orders.asDate(u"ShipDate"), QDate(2004, 3, 4));
    // Invoicing moves the 2 ordered out of stock: OnOrder goes from 2 to 0 and OnHand from 5 to 3.
    EXPECT_EQ(counter(QStringLiteral("OnOrder"), QStringLiteral("A100")), 0);
    EXPECT_EQ(counter(QStringLiteral("OnHand"), QStringLiteral("A100")), 3);
    EXPECT_TRUE(window->invoiceLabel(kinds::Sales)->isVisible());
    EXPECT_TRUE(window->invoiceLabel(kinds::Sales)->text().startsWith(QStringLiteral("Invoice With Date=")));
    // Once invoiced, the button is disabled, the lines are locked, and posting is open.
    EXPECT_FALSE(create->isEnabled());
    EXPECT_TRUE(window->linesModel()->isLocked());
    EXPECT_TRUE(window->control<QPushButton>(kinds::Sales, QStringLiteral("PostToAccounts"))->isEnabled());
}

TEST_F(OrderWindowTest, PostingWithChosenAccountsShowsTheVoucherAndLocksThePage)
{
    order(kinds::Damaged, 2);
    line(kinds::Damaged, 2, 1, QStringLiteral("A100"), 1);
    open(kinds::Damaged);
    // The chooser lists Branch accounts by name: Cash, Cost of Sales, Sales, Stock.
    for (auto const& [acc, row] : {std::pair{7, 1}, {8, 3}}) {
        inDialog([row](QDialog& d) {
            auto& chooser = static_cast<TLookUpAccPF&>(d);
            chooser.grid()->setCurrentIndex(chooser.grid()->model()->index(row, 0));
            chooser.okButton()->click();
        });
        // Each click opens the account chooser, whose step picks the row captured for that
        // account.
        window->control<QPushButton>(kinds::Damaged, QStringLiteral("AccountsRecord%1").arg(acc))->click();
    }
    EXPECT_EQ(dm->Orders.asString(u"Acc7"), QStringLiteral("5101"));
    EXPECT_EQ(dm->Orders.asString(u"Acc8"), QStringLiteral("1301"));
    EXPECT_EQ(window->control<QLineEdit>(kinds::Damaged, QStringLiteral("AccNA8"))->text(), QStringLiteral("Stock"));
    auto* post = window->control<QPushButton>(kinds::Damaged, QStringLiteral("PostToAccounts"));
    ASSERT_TRUE(post->isEnabled());
    post->click();
    // Posting sets Post and gives GlNo2 a voucher number above 0, which the label then shows.
    ASSERT_TRUE(dm->Orders.asBool(u"Post")) << said().join(u'|').toStdString();
    qint64 const glNo2 = dm->Orders.asInt(u"GlNo2");
    EXPECT_GT(glNo2, 0);
    QLabel* label = window->postedLabel(kinds::Damaged);
    EXPECT_TRUE(label->isVisible());
    EXPECT_EQ(label->text(), QStringLiteral("Posted To G.V.No=%1").arg(glNo2));
    // After posting, the post button, the account buttons and the header fields are disabled. The
    // grid stays enabled, but its model is locked.
    EXPECT_FALSE(post->isEnabled());
    EXPECT_FALSE(window->control<QPushButton>(kinds::Damaged, QStringLiteral("AccountsRecord7"))->isEnabled());
    EXPECT_FALSE(window->control<QWidget>(kinds::Damaged, QStringLiteral("JobNo"))->isEnabled());
    EXPECT_TRUE(window->grid(kinds::Damaged)->isEnabled());
    EXPECT_TRUE(window->linesModel()->isLocked());
}

// The chooser orders by name or by number and searches, as the accounting program's does.
TEST_F(OrderWindowTest, AccountChooserOrdersByNameOrNumberAndSearches)
{
    order(kinds::Damaged, 2);
    // The same checks run in each language. The insert is cancelled and the window hidden at the
    // end of each pass.
    for (auto lang : {i18n::Language::English, i18n::Language::Arabic}) {
        ui::switchProgramLanguage(lang);
        open(kinds::Damaged);
        QStringList byName, byNumber;
        inDialog([&](QDialog& d) {
            auto& chooser = static_cast<TLookUpAccPF&>(d);
            auto column = [&] {
                QStringList names;
                auto* m = chooser.grid()->model();
                for (int r = 0; r < m->rowCount(); ++r)
                    names << m->index(r, 0).data().toString();
                return names;
            };
            // The chooser opens ordered by name. Column 0 holds the account numbers, so each order
            // shows as a list of numbers.
            EXPECT_TRUE(chooser.orderByName());
            byName = column();
            chooser.findChild<QRadioButton*>(QStringLiteral("OrderByAccNo"))->click();
            EXPECT_FALSE(chooser.orderByName());
            byNumber = column();
            grab(chooser, lang == i18n::Language::Arabic ? QStringLiteral("account-chooser-ar") : QStringLiteral("account-chooser"));
            // "Sto…" by name, partially, in the list by number.
            ui::SearchWindow* search = chooser.searchWindow();
            search->setFieldIndex(1);
            search->setWord(QStringLiteral("sto"));
            search->setPartial(true);
            // The partial search for "sto" finds Stock and makes it current, so OK picks 1301 even
            // in number order.
            EXPECT_TRUE(search->search());
            chooser.okButton()->click();
        });
        window->control<QPushButton>(kinds::Damaged, QStringLiteral("AccountsRecord7"))->click();
        // By name the order is Cash, Cost of Sales, Sales, Stock. By number it is the plain
        // ascending order of the four numbers.
        EXPECT_EQ(byName, (QStringList{"1101", "5101", "4101", "1301"}));   // Cash, Cost of Sales, Sales, Stock
        EXPECT_EQ(byNumber, (QStringList{"1101", "1301", "4101", "5101"}));
        EXPECT_EQ(dm->Orders.asString(u"Acc7"), QStringLiteral("1301"));
        // The chosen account is dropped so the next language starts from the stored order.
        dm->attempt([&] { dm->Orders.cancel(); });
        window->hide();
    }
    EXPECT_TRUE(said().isEmpty()) << said().join(u'|').toStdString();
}

TEST_F(OrderWindowTest, UnlockPostOpensOnlyForTheSupervisorPassword)
{
    order(kinds::Stores, 1);
    // Post is written through the dialect's conversion for a logical field so it reads back as
    // true. GlNo2 5 stands for an earlier voucher.
    sql(QStringLiteral("UPDATE Orders SET Post = ?, GlNo2 = 5 WHERE OrderNo = 1"),
        {year().dialect().toDb(db::FieldType::Logical, true)});
    open(kinds::Stores);
    QLineEdit* box = window->passwordBox();
    QPushButton* unlock = window->unlockButton();
    EXPECT_TRUE(window->postedLabel(kinds::Stores)->isVisible());
    // Only the full word enables Unlock. A prefix or a longer text does not, and typing the full
    // word again after clearing enables it again.
    for (auto const& [typed, enabled] : {std::pair{"bri", false}, {"brim", true}, {"brimx", false}, {"brim", true}}) {
        box->clear();
        QTest::keyClicks(box, QString::fromLatin1(typed));
        EXPECT_EQ(unlock->isEnabled(), enabled) << typed;
    }
    // Unlocking clears Post, empties the box, disables the button again, hides the posted label
    // and opens posting once more.
    unlock->click();
    EXPECT_FALSE(dm->Orders.asBool(u"Post")) << said().join(u'|').toStdString();
    EXPECT_TRUE(box->text().isEmpty());
    EXPECT_FALSE(unlock->isEnabled());
    EXPECT_FALSE(window->postedLabel(kinds::Stores)->isVisible());
    EXPECT_TRUE(window->control<QPushButton>(kinds::Stores, QStringLiteral("PostToAccounts"))->isEnabled());
}

TEST_F(OrderWindowTest, ArabicMirrorsTheWindowAndSpeaksArabic)
{
    order(kinds::Purchase, 1);
    // At this point the Purchase order is the only order 1, so only it gets the ShipDate. The
    // Sales order is given its own just below.
    sql(QStringLiteral("UPDATE Orders SET ShipDate = '2004-03-02' WHERE OrderNo = 1"));
    order(kinds::Sales, 1);
    sql(QStringLiteral("UPDATE Orders SET ShipDate = '2004-03-02' WHERE OrderNo = 1 AND Kind = 'Sales'"));
    ui::switchProgramLanguage(i18n::Language::Arabic);
    open(kinds::Sales);
    EXPECT_EQ(window->layoutDirection(), Qt::RightToLeft);
    EXPECT_EQ(window->pages()->tabPosition(), QTabWidget::East);
    // Tab 2 is the Sales page. Its title, the kind box and the stock checkbox all take Arabic
    // text, while the stored kind stays English.
    EXPECT_EQ(window->pages()->tabText(2), QStringLiteral("مبيعات"));
    EXPECT_EQ(window->kindBox(kinds::Sales)->text(), QStringLiteral("مبيعات"));
    EXPECT_EQ(window->checkStock()->text(), QStringLiteral("فحص المخزون"));
    EXPECT_EQ(dm->currentKind(), kinds::Sales);   // the stored word stays English
    // The invoice label's Arabic prefix differs per page.
    EXPECT_TRUE(window->invoiceLabel(kinds::Sales)->text().startsWith(QStringLiteral("فاتورة بتاريخ")));
    // In Arabic the Sales invoice label has no '=', while the Purchase label below has one.
    EXPECT_FALSE(window->invoiceLabel(kinds::Sales)->text().contains(u'='));
    grab(*window, QStringLiteral("order-sales-ar"));
    window->pages()->setCurrentIndex(int(allKinds().indexOf(kinds::Purchase)));
    EXPECT_TRUE(window->invoiceLabel(kinds::Purchase)->isVisible());
    EXPECT_TRUE(window->invoiceLabel(kinds::Purchase)->text().startsWith(QStringLiteral("فاتورة بتاريخ =")));
    grab(*window, QStringLiteral("order-purchase-ar"));
    // The window's own refusals in its Arabic words.
    window->search();
    QTest::keyClicks(window->searchNumber(), QStringLiteral("77"));
    window->search();
    EXPECT_EQ(said(), QStringList{QStringLiteral("سجل غير موجود")});
}

// Every page fits the window in both languages, with the tabs on the reading side; with
// ORBALT_GRAB_DIR set the pages are also drawn there to be looked at.
TEST_F(OrderWindowTest, PagesFitTheWindowInBothLanguages)
{
    // The Sales order gets two lines so its page is drawn with a filled grid.
    order(kinds::Sales, 1);
    line(kinds::Sales, 1, 1, QStringLiteral("A100"), 2);
    line(kinds::Sales, 1, 2, QStringLiteral("A200"), 4);
    order(kinds::Stores, 1);
    for (auto lang : {i18n::Language::English, i18n::Language::Arabic}) {
        ui::switchProgramLanguage(lang);
        for (QString const& kind : {kinds::Sales, kinds::Stores, kinds::Purchase}) {
            open(kind);
            // Pictures are named by kind and language, and are saved only when ORBALT_GRAB_DIR is
            // set.
            grab(*window, QStringLiteral("order-%1-%2").arg(kind, i18n::languageName(lang)));
            QWidget const* page = window->pages()->currentWidget();
            // A page fits when its minimum size hint is no larger than its size in either
            // direction.
            EXPECT_LE(page->minimumSizeHint().width(), page->width()) << kind.toStdString();
            EXPECT_LE(page->minimumSizeHint().height(), page->height()) << kind.toStdString();
            // The tab bar is on the right when its centre lies past the middle of the tab widget,
            // which is expected in Arabic only.
            bool const tabsRight = window->pages()->tabBar()->geometry().center().x() > window->pages()->width() / 2;
            EXPECT_EQ(tabsRight, lang == i18n::Language::Arabic) << kind.toStdString();
            window->hide();
        }
    }
    window->partChooser().setCatalogue(false);
    // The dialogs of the window, in the language the loop ended with (Arabic).
    for (auto [dialog, name] : {std::pair<QDialog*, char const*>{&window->partChooser(), "chooser"},
                                {&window->invoiceDialog(), "invoice-date"},
                                {&window->accountChooser(), "account-chooser"}}) {
        dialog->show();
        QApplication::processEvents();
        EXPECT_EQ(dialog->layoutDirection(), Qt::RightToLeft) << name;
        grab(*dialog, QString::fromLatin1(name));
        dialog->hide();
    }
}

} // namespace
