// The stock documents and cards from the program, on the offscreen platform over a real year:
// the range dialogs (defaults, date and number checks), each report run by name to a captured
// preview in both languages, "Print Invoice" from the transaction window, and the two browsing
// windows ("Client / Ord" and "Fast Items Query").
#include "CardWindows.h"
#include "QueryWindows.h"
#include "StockReportWindows.h"
#include "StockRules.h"
#include "TEdOrderF.h"

#include "db/Dataset.h"
#include "i18n/Language.h"
#include "ui/Localized.h"

#include "QtPrinters.h"
#include "RecordingNotifier.h"
#include "TestDataRoot.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <gtest/gtest.h>

using namespace orbalt;
using namespace orbalt::stock;
using Mode = TRangeDlg::Mode;

namespace {

// Uses the program's current short date format, so the expected texts match what the dialogs
// display under any format.
QString shortDate(QDate d)
{
    return d.toString(i18n::shortDateFormat());
}

// Saves a screenshot only when ORBALT_GRAB_DIR is set. The suffix -ar or -en follows the current
// language, so one name serves both language runs. Pending events are processed first, so layout
// and painting are done before the grab.
void grab(QWidget& w, QString const& name)
{
    if (!qEnvironmentVariableIsSet("ORBALT_GRAB_DIR"))
        return;
    QApplication::processEvents();
    w.grab().save(qEnvironmentVariable("ORBALT_GRAB_DIR") + u'/' + name
                  + (i18n::isArabic() ? QStringLiteral("-ar.png") : QStringLiteral("-en.png")));
}

// Each test gets a fresh 2004 year of company 1 on the engine given by the test parameter, a data
// module over it, and the document and card reports registered in runners. Report output is
// recorded in shown instead of being displayed.
class CardWindowsTest : public test::EngineTest {
protected:
    void SetUp() override
    {
        root().addCompanyYear(1, QStringLiteral("2004"), QStringLiteral("Alpha Stores"));
        session.addPassword(QStringLiteral("7593"));
        books = std::make_unique<store::ActiveBooks>(root().storeAs(QStringLiteral("7593")), session);
        books->activate(1, QStringLiteral("Alpha Stores"), QStringLiteral("2004"));
        dm = std::make_unique<TAccDM>(*books, notifier);
        output = std::make_unique<ReportOutput>(nullptr);
        // Previews and prints are both recorded. A print gets no direction, so it is stored as
        // left-to-right with printed set.
        output->preview = [this](report::Document doc, QString const& title, Qt::LayoutDirection dir) {
            shown.push_back({std::move(doc), title, dir, false});
        };
        output->print = [this](report::Document doc, QString const& title) {
            shown.push_back({std::move(doc), title, Qt::LeftToRight, true});
        };
        // &parent becomes the parent of the range dialogs, and dialog() finds them later through
        // findChildren.
        addDocumentAndCardReports(runners, *dm, notifier, *output, &parent);
        books_();
    }
    void TearDown() override
    {
        // The runners are dropped before the data module they were registered with, and the books
        // after it. The language is set back to English so the next test starts in English.
        runners.clear();
        dm.reset();
        books.reset();
        ui::switchProgramLanguage(i18n::Language::English);
        EngineTest::TearDown();
    }
    db::Database& year() { return books->AccDB(); }
    void sql(QString const& statement, QVariantList const& params = {}) { year().exec(statement, params); }

    // Two stores, two items with stock, a client with a sale invoiced nine days after its date
    // and a purchase, a client without transactions, and a transfer.
    void books_()
    {
        sql("INSERT INTO StoreData (Store_No, Store_Name) VALUES (1, 'Main'), (2, 'Harbour')");
        sql("INSERT INTO MItems (PartNo, Description, Cost, ListPrice, UnitKind) VALUES "
            "('A100', 'Bolt', 2, 3.5, 'Box'), ('B200', 'Hinge', 4, 6, 'Piece')");
        sql("INSERT INTO Parts (StoreN, PartNo, VendorNo, OnHand, InitQ) VALUES "
            "(1, 'A100', 'V1', 12, 20), (2, 'A100', 'V2', 3, 0), (1, 'B200', 'V1', 7, 7)");
        sql("INSERT INTO Customer (CustNo, Company, Phone) VALUES ('1', 'Acme Trading', '555'), ('2', 'Beta Stores', '777')");
        sql("INSERT INTO Employee (EmpNo, LastName, FirstName) VALUES (4, 'Haddad', 'Sami')");
        // Every order has employee 4, ItemsTotal and SumExtPrice 30, AmountPaid 10, no discount
        // and StoreN2 2; the 30 and 10 give the AmountDue of 20 checked later.
        auto order = [this](int no, QString const& kind, QString const& saleDate, QVariant shipDate, QVariant custNo) {
            sql("INSERT INTO Orders (OrderNo, Kind, SaleDate, ShipDate, CustNo, EmpNo, ItemsTotal, SumExtPrice, AmountPaid, "
                "Discount, StoreN2, GlNo) VALUES (?, ?, ?, ?, ?, 4, 30, 30, 10, 0, 2, 0)",
                {no, kind, saleDate, shipDate, custNo});
        };
        // Every line is item 1 in store 1, from vendor V1, at entry price 10, with no discount.
        auto line = [this](int no, QString const& kind, QString const& part, int qty, QString const& date) {
            sql("INSERT INTO Items (OrderNo, Kind, ItemNo, PartNo, Qty, Discount, StoreN, EntryPrice, VendorNo, TrDate) "
                "VALUES (?, ?, 1, ?, ?, 0, 1, 10, 'V1', ?)",
                {no, kind, part, qty, date});
        };
        order(5, "Sales", "2004-03-01", "2004-03-10", "1");
        line(5, "Sales", "A100", 3, "2004-03-01");
        order(6, "Purchase", "2004-02-01", "2004-02-01", "1");
        line(6, "Purchase", "A100", 10, "2004-02-01");
        // The transfer has no ship date and no client, so client 1 ends up with two orders: 5 and
        // 6.
        order(7, "Stores", "2004-04-01", QVariant(), QVariant());
        line(7, "Stores", "B200", 2, "2004-04-01");
    }

    // Runs a report by name; `fill` sets the dialog's boxes before "OK".
    void run(QString const& name, Mode mode, std::function<void(TRangeDlg&)> fill = {}, ReportAction action = ReportAction::View)
    {
        TRangeDlg* dlg = dialog(mode);
        // The dialog's boxes are filled and OK pressed from a zero-delay timer, which fires once
        // the runner has shown the dialog and is waiting on it. A refused OK leaves the dialog
        // visible, so it is rejected to let the runner return.
        QTimer::singleShot(0, dlg, [dlg, fill, name] {
            if (fill)
                fill(*dlg);
            grab(*dlg, QStringLiteral("range-") + dlg->objectName());
            dlg->ok();
            if (dlg->isVisible())
                dlg->reject();   // refused: the message is in the notifier
        });
        // As an ASSERT inside a void helper, a failure ends only run(), not the calling test.
        ASSERT_TRUE(runners.contains(name)) << name.toStdString();
        runners.value(name)(action);
    }
    TRangeDlg* dialog(Mode mode)
    {
        // Returns the first range dialog under parent with the given mode, or nullptr if there is
        // none.
        for (auto* d : parent.findChildren<TRangeDlg*>())
            if (d->mode() == mode)
                return d;
        return nullptr;
    }

    struct Shown {
        report::Document doc;
        QString title;
        Qt::LayoutDirection direction;
        bool printed;
    };
    db::Session session;
    test::RecordingNotifier notifier;
    std::unique_ptr<store::ActiveBooks> books;
    std::unique_ptr<TAccDM> dm;
    std::unique_ptr<ReportOutput> output;
    ReportRunners runners;
    QWidget parent;
    std::vector<Shown> shown;
};

TEST_P(CardWindowsTest, DialogsStartWithTheirDefaultsAndKeepWhatWasChosen)
{
    struct Case { Mode mode; char const* fromNo; char const* toNo; QDate from; char const* range; };
    // The expected defaults of each mode. The To date of every mode defaults to today.
    const Case cases[] = {
        {Mode::ItemCard, "", "zzzzzzzzzzzzzzzzz", {1988, 1, 1}, "Items with Number ranging:"},
        {Mode::StoreCard, "1", "9999999", {1988, 1, 1}, "Stores with Number ranging:"},
        {Mode::Transfers, "", "zzzzzzzzzzzzzzzzz", {1988, 1, 1}, "Items with Number ranging:"},
        {Mode::VendorCard, "1", "999999999", {2000, 1, 1}, "Vendors with Number ranging:"},
        {Mode::Orders, "1", "9999999", {1988, 1, 1}, "Orders with Number ranging:"},
    };
    for (auto const& c : cases) {
        TRangeDlg* d = dialog(c.mode);
        ASSERT_NE(d, nullptr);
        SCOPED_TRACE(d->objectName().toStdString());
        d->show();
        EXPECT_EQ(d->fromNo()->text(), c.fromNo);
        EXPECT_EQ(d->toNo()->text(), c.toNo);
        EXPECT_EQ(d->fromDate()->text(), shortDate(c.from));
        EXPECT_EQ(d->toDate()->text(), shortDate(QDate::currentDate()));
        EXPECT_EQ(d->rangeLabel()->text(), c.range);
        // Only the item card, the store card and the orders dialog show a kind box.
        EXPECT_EQ(d->kindBox()->isVisibleTo(d), c.mode == Mode::ItemCard || c.mode == Mode::StoreCard || c.mode == Mode::Orders);
        d->reject();
    }
    // The orders dialog offers "Stores" and no "Without Invoice"; "All" is chosen.
    EXPECT_EQ(dialog(Mode::Orders)->kindBox()->itemData(0).toString(), "Stores");
    EXPECT_EQ(dialog(Mode::Orders)->invoiceBox()->count(), 2);
    EXPECT_EQ(dialog(Mode::ItemCard)->invoiceBox()->currentData().toString(), "All");

    // A changed date stays for the next use; an emptied one takes its default again.
    TRangeDlg* d = dialog(Mode::ItemCard);
    d->fromDate()->setText(shortDate({2004, 2, 1}));
    // The To date is cleared before show(), so the assertion below sees the default restored on
    // showing.
    d->toDate()->clear();
    d->show();
    EXPECT_EQ(d->fromDate()->text(), shortDate({2004, 2, 1}));
    EXPECT_EQ(d->toDate()->text(), shortDate(QDate::currentDate()));
    d->reject();
    // A store card leaves the item card's captions and range alone.
    EXPECT_EQ(d->rangeLabel()->text(), "Items with Number ranging:");
    EXPECT_EQ(d->toNo()->text(), "zzzzzzzzzzzzzzzzz");
}

TEST_P(CardWindowsTest, OkRefusesBadDatesAndNumbersAndStaysOpen)
{
    struct Case { Mode mode; char const* from; char const* to; char const* order; char const* message; };
    const Case cases[] = {
        {Mode::ItemCard, "31/02/2004", "01/01/2005", "1", "  Invalid date specified"},
        {Mode::Orders, "01/01/2004", "soon", "1", "  Invalid date specified"},
        {Mode::VendorCard, "01/05/2004", "30/04/2004", "1", "\"TO\" date cannot be less than \"FROM\" date"},
        {Mode::StoreCard, "01/01/2004", "01/01/2005", "x1", "'x1' is not a valid floating point value"},
        {Mode::ItemCard, "01/01/2004", "01/01/2005", "", nullptr},   // an empty number takes its default
    };
    for (auto const& c : cases) {
        TRangeDlg* d = dialog(c.mode);
        SCOPED_TRACE(d->objectName().toStdString() + " " + c.from + " " + c.to);
        notifier.clear();
        d->show();
        d->fromDate()->setText(QString::fromLatin1(c.from));
        d->toDate()->setText(QString::fromLatin1(c.to));
        (c.mode == Mode::StoreCard ? d->fromNo() : d->fromOrder())->setText(QString::fromLatin1(c.order));
        d->ok();
        // A refusal keeps the dialog open with exactly one message; an acceptance hides it with
        // none.
        EXPECT_EQ(d->isVisible(), c.message != nullptr);
        EXPECT_EQ(notifier.texts(), c.message ? QStringList{QString::fromUtf8(c.message)} : QStringList());
        d->reject();
    }
    // In Arabic the dialog and its messages are Arabic.
    ui::switchProgramLanguage(i18n::Language::Arabic);
    TRangeDlg* d = dialog(Mode::ItemCard);
    d->show();
    EXPECT_EQ(d->windowTitle(), QString::fromUtf8("كرت صنف"));
    EXPECT_EQ(d->layoutDirection(), Qt::RightToLeft);
    notifier.clear();
    // Day 32 is rejected just like 31 February in English, but the message comes in Arabic.
    d->toDate()->setText("32/01/2004");
    d->ok();
    EXPECT_EQ(notifier.texts(), QStringList{QString::fromUtf8("  تاريخ غير صحيح")});
    d->reject();
    d->toDate()->setText("01/01/2005");
    // fromOrder 1 is the default that the emptied number took in the last loop case, and 1 January
    // 2004 is that case's From date.
    EXPECT_EQ(dialog(Mode::ItemCard)->cardQuery().fromOrder, 1);
    EXPECT_EQ(dialog(Mode::ItemCard)->cardQuery().fromDate, QDate(2004, 1, 1));
}

// Each report of the documents and cards runs from its name to pages, in both languages.
TEST_P(CardWindowsTest, EachReportPreviewsItsPagesInBothLanguages)
{
    // The range covers all of 2004, so every transaction in books_ falls inside it.
    auto early = [](TRangeDlg& d) {
        d.fromDate()->setText(shortDate({2004, 1, 1}));
        d.toDate()->setText(shortDate({2004, 12, 31}));
    };
    struct Case { char const* name; Mode mode; char const* text; int pages; };
    const Case cases[] = {
        {"Item Card", Mode::ItemCard, "Periodec OnHand", 2},   // B200 has a page without lines: its line is a transfer
        {"Store Card", Mode::StoreCard, "Store No", 1},
        {"Stores Transaction", Mode::Transfers, "Harbour", 2},
        {"Orders Report", Mode::Orders, "Orders Report", 3},
        {"Vendor Card", Mode::VendorCard, "", 0},   // no transaction names a vendor: nothing shows
    };
    // Each case runs once in English and once in Arabic. The report text is checked only in
    // English, where the captions are known.
    for (auto lang : {i18n::Language::English, i18n::Language::Arabic}) {
        ui::switchProgramLanguage(lang);
        for (auto const& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (lang == i18n::Language::Arabic ? " ar" : " en"));
            shown.clear();
            notifier.clear();
            run(QString::fromLatin1(c.name), c.mode, early);
            // An empty notifier log means the dialog accepted its input and the report raised no
            // message.
            EXPECT_TRUE(notifier.log().isEmpty()) << notifier.texts().join(" | ").toStdString();
            if (c.pages == 0) {
                EXPECT_TRUE(shown.empty());
                continue;
            }
            ASSERT_EQ(shown.size(), 1u);
            EXPECT_EQ(shown[0].doc.pageCount(), c.pages);
            EXPECT_EQ(shown[0].direction, ui::directionOf(lang));
            EXPECT_FALSE(shown[0].printed);
            if (lang == i18n::Language::English) {
                EXPECT_EQ(shown[0].title, c.name);
                EXPECT_TRUE(shown[0].doc.texts().join(u'\n').contains(QString::fromLatin1(c.text)))
                    << shown[0].doc.texts().join(" | ").toStdString();
            } else {
                EXPECT_NE(shown[0].title, c.name);   // the Arabic name
            }
        }
    }
    // "Sales Return" selects nothing here; "Print" goes to the printer.
    shown.clear();
    run("Orders Report", Mode::Orders, [&](TRangeDlg& d) {
        early(d);
        d.kindBox()->setCurrentIndex(d.kindBox()->findData("Sales Return"));
    });
    EXPECT_TRUE(shown.empty());
    run("Item Card", Mode::ItemCard, early, ReportAction::Print);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_TRUE(shown[0].printed);
}

// "Print Invoice" prints the current sale although it was invoiced nine days after its date;
// it is enabled only while the sale has its invoice and is not posted.
TEST_P(CardWindowsTest, PrintInvoiceShowsTheCurrentTransaction)
{
    TEdOrderF window(*dm, notifier);
    // "Print Invoice" is run as a view, so its document lands in shown through the preview
    // capture.
    window.printInvoice = [this] { runners.value("Print Invoice")(ReportAction::View); };
    window.pages()->setCurrentIndex(int(allKinds().indexOf("Sales")));
    window.show();
    QApplication::processEvents();
    auto* button = window.control<QPushButton>("Sales", "PrintInvoice");
    ASSERT_NE(button, nullptr);
    ASSERT_TRUE(dm->Orders.locate({"OrderNo"}, {5}));
    // Lets the window react to the changed current order before the button state is read.
    QApplication::processEvents();
    EXPECT_TRUE(button->isEnabled());
    button->click();
    ASSERT_EQ(shown.size(), 1u);
    QString const page = shown[0].doc.texts().join(u'\n');
    EXPECT_TRUE(page.contains("Invoice")) << page.toStdString();
    EXPECT_TRUE(page.contains("Acme Trading")) << page.toStdString();
    // The sale's single line has quantity 3.
    EXPECT_TRUE(page.contains("Total QTY= 3")) << page.toStdString();
    // The Purchase page has no PrintInvoice button at all.
    EXPECT_EQ(window.control<QPushButton>("Purchase", "PrintInvoice"), nullptr);
    grab(window, "order-print-invoice");

    // The Post flag goes through the dialect's encoding of a logical value, so the statement works
    // on every engine. The refresh lets the window see the change.
    sql("UPDATE Orders SET Post = ? WHERE OrderNo = 5", {year().dialect().toDb(db::FieldType::Logical, true)});
    dm->Orders.refresh();
    QApplication::processEvents();
    EXPECT_FALSE(button->isEnabled());
    window.reject();
}

TEST_P(CardWindowsTest, OrdersByClientsFollowsTheToggleAndTheDates)
{
    TOrdByCustF w(*dm, notifier);
    w.show();
    QApplication::processEvents();
    // Both clients are listed, including client 2, who has no transactions.
    EXPECT_EQ(w.clients().recordCount(), 2);   // the full client table
    ASSERT_TRUE(w.clients().locate({"CustNo"}, {"1"}));
    EXPECT_EQ(w.orders().recordCount(), 2);
    ASSERT_TRUE(w.orders().locate({"OrderNo"}, {5}));
    EXPECT_EQ(w.orders().value(u"AmountDue").value<db::Money>(), db::Money::fromDouble(20));   // 30 − 10

    // Down: the clients with a transaction in the dates last entered (March 2004), once each.
    TRangeDlg& range = w.rangeDialog();
    // defineQuery shows the range dialog, so the dates are entered and OK pressed from the timer
    // while the dialog is waiting.
    QTimer::singleShot(0, &range, [&] {
        range.fromDate()->setText(shortDate({2004, 3, 1}));
        range.toDate()->setText(shortDate({2004, 3, 31}));
        range.ok();
    });
    w.defineQuery();
    EXPECT_EQ(w.clients().recordCount(), 2);   // still up: the full list
    w.activateButton()->setChecked(true);
    // Only Acme Trading has a transaction in March: sale 5, dated 2004-03-01.
    EXPECT_EQ(w.clients().recordCount(), 1);
    EXPECT_EQ(w.clients().asString(u"Company"), "Acme Trading");
    EXPECT_TRUE(notifier.log().isEmpty());
    grab(w, "client-ord");

    // Nothing in the range: the message, and the full list returns.
    QTimer::singleShot(0, &range, [&] {
        range.fromDate()->setText(shortDate({2004, 6, 1}));
        range.toDate()->setText(shortDate({2004, 6, 30}));
        range.ok();
    });
    w.defineQuery();
    EXPECT_EQ(notifier.texts(), QStringList{"No matching records in the specified date range."});
    EXPECT_EQ(w.clients().recordCount(), 2);
    w.reject();
    // Rejecting the window closes its client list.
    EXPECT_FALSE(w.clients().isActive());

    // In Arabic, mirrored, with its own texts.
    ui::switchProgramLanguage(i18n::Language::Arabic);
    // The toggle is reset before the window is shown again in Arabic.
    w.activateButton()->setChecked(false);
    w.show();
    QApplication::processEvents();
    EXPECT_EQ(w.layoutDirection(), Qt::RightToLeft);
    EXPECT_EQ(w.activateButton()->text(), QString::fromUtf8("تفعيل الاستعلام"));
    EXPECT_EQ(w.clientGrid()->model()->headerData(1, Qt::Horizontal).toString(), QString::fromUtf8("الشركة"));
    grab(w, "client-ord");
    w.reject();
}

TEST_P(CardWindowsTest, FastItemsQueryShowsTheItemsStockAndTotals)
{
    TFastQueryF w(*dm, notifier);
    w.show();
    QApplication::processEvents();
    EXPECT_EQ(w.items().recordCount(), 2);
    EXPECT_EQ(w.items().asString(u"PartNo"), "A100");
    // A100 is stocked in two stores, 12 in Main and 3 in Harbour, which gives the total of 15.
    EXPECT_EQ(w.stock().recordCount(), 2);
    EXPECT_EQ(w.totalQuantity()->text(), "15");
    // A100's list price of 3.5 is counted for each of its two stock rows: 3.5 + 3.5 = 7.000.
    EXPECT_EQ(w.totalPrice()->text(), "7.000");   // the list price once per stock row
    // Searching by description moves to the item; the stock rows and totals follow.
    w.searchField()->setCurrentIndex(1);
    w.searchBox()->setText("hin");
    // "hin" picks Hinge, which is B200, stocked only in store 1 (Main) with 7 on hand.
    EXPECT_EQ(w.items().asString(u"PartNo"), "B200");
    EXPECT_EQ(w.stock().recordCount(), 1);
    EXPECT_EQ(w.stock().asString(u"Store_Name"), "Main");
    EXPECT_EQ(w.totalQuantity()->text(), "7");
    grab(w, "fast-query");
    w.reject();
    EXPECT_FALSE(w.items().isActive());

    ui::switchProgramLanguage(i18n::Language::Arabic);
    w.show();
    QApplication::processEvents();
    EXPECT_EQ(w.windowTitle(), QString::fromUtf8("استعلام سريع عن الاصناف"));
    EXPECT_EQ(w.layoutDirection(), Qt::RightToLeft);
    EXPECT_EQ(w.totalQuantity()->text(), "15");   // opened afresh on the first item
    EXPECT_TRUE(w.searchBox()->text().isEmpty());
    grab(w, "fast-query");
    w.reject();
}

// Runs every test once for each engine in test::engines(), with engineName naming each run.
INSTANTIATE_TEST_SUITE_P(Engines, CardWindowsTest, orbalt::test::engines(), orbalt::test::engineName);

} // namespace
