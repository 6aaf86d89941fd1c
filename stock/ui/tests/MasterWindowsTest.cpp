// The stock master data windows driven through their fields, navigators, searches and print
// buttons over a real year on the offscreen platform: entering records, the refusals of the
// data module and the engine, key changes carried into the stock rows, the stock row browser
// and editor, and both languages.
#include "MasterWindows.h"

#include "RecordingNotifier.h"
#include "TestDataRoot.h"

#include "ui/Localized.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

using namespace orbalt;
using namespace orbalt::stock;
using Button = ui::DbNavigator::Button;
using db::DsState;

namespace {

// Selects which of the six master windows `open` builds; the cases also print its integer value in
// their scoped traces.
enum class Window { Stores, Vendors, Items, Parts, Employees, Clients };

// Builds a real company year with known store, vendor, item, stock row, client and employee rows,
// then drives the windows over it. Members are public so that the case tables' lambdas, which get
// the fixture by reference, can call its helpers.
class MasterWindowsTest : public ::testing::Test {
public:   // the cases' actions drive the fixture
    // Order matters: the data root holds the year, the session must know the password before
    // `ActiveBooks` opens the store with it, and the rows are inserted before `TAccDM` is built
    // over the open books.
    void SetUp() override
    {
        root = std::make_unique<test::TestDataRoot>();
        root->addCompanyYear(1, QStringLiteral("2004"));
        session = std::make_unique<db::Session>();
        session->addPassword(QStringLiteral("7593"));
        books = std::make_unique<store::ActiveBooks>(root->storeAs(QStringLiteral("7593")), *session);
        books->activate(1, QStringLiteral("Test Company"), QStringLiteral("2004"));
        // Store 2 is "Harbour". Several cases below rely on it holding the A100/V1 stock row while
        // store 1 holds A100/V2 and A200/V1.
        sql(QStringLiteral("INSERT INTO StoreData (Store_No, Store_Name) VALUES (1, 'Main'), (2, 'Harbour')"));
        // V1 is "Local" and V2 is "Forign", spelled as the table stores it. The vendor kind cases
        // compare against these exact texts.
        sql(QStringLiteral("INSERT INTO Vendors (VendorNo, VendorName, Kind) VALUES ('V1', 'Delta Supply', 'Local'), "
                           "('V2', 'Gulf Trading', 'Forign')"));
        // B300 ("Hinge") has no stock row, so it is the item that can be deleted and the one new
        // stock rows are entered for.
        sql(QStringLiteral("INSERT INTO MItems (PartNo, Description, UnitKind, Cost, ListPrice, PPrice) VALUES "
                           "('A100', 'Bolt', 'Box', 2, 3.5, 3), ('A200', 'Nut', 'Piece', 1, 1.25, 1), ('B300', 'Hinge', 'Piece', 4, 6, 5)"));
        // A100 has two stock rows and A200 one, three in all. The browser's row count and the item
        // renumbering case count these rows.
        sql(QStringLiteral("INSERT INTO Parts (StoreN, PartNo, VendorNo, OnHand, OnOrder, OrderLimit) VALUES "
                           "(2, 'A100', 'V1', 5, 0, 2), (1, 'A100', 'V2', 0, 0, 0), (1, 'A200', 'V1', 20, 0, 25)"));
        sql(QStringLiteral("INSERT INTO Customer (CustNo, Company, Phone) VALUES ('1', 'Acme Trading', '555-0101'), "
                           "('2', 'Beta Stores', '555-0202')"));
        sql(QStringLiteral("INSERT INTO Employee (EmpNo, LastName, FirstName) VALUES (4, 'Haddad', 'Sami'), (7, 'Nasser', 'Lina')"));
        dm = std::make_unique<TAccDM>(*books, notifier);
    }
    // Releases in dependency order. The window and browser go before the data module they use, the
    // data module before the books, and the books before the root that holds the year. The
    // language goes back to English so that each case starts in English.
    void TearDown() override
    {
        window.reset();
        browser.reset();
        dm.reset();
        books.reset();
        ui::switchProgramLanguage(i18n::Language::English);
        root.reset();
    }

    // Helpers that run SQL straight on the year's database, bypassing the windows, to seed rows
    // and check what was stored.
    db::Database& year() { return books->AccDB(); }
    void sql(QString const& statement, QVariantList const& params = {}) { year().exec(statement, params); }
    QVariant scalar(QString const& query, QVariantList const& params = {}) { return year().scalar(query, params); }
    // Lists the texts of every message the windows sent through the recording notifier since it
    // was last cleared.
    QStringList said() const { return notifier.texts(); }

    // Assigning a new window destroys the one opened before, so each call leaves one master window
    // alive. The window is shown and events are processed so that its tables open and its fields
    // fill before the case reads them.
    MasterWindow& open(Window which)
    {
        switch (which) {
        case Window::Stores: window = std::make_unique<TStoreF>(*dm, notifier); break;
        case Window::Vendors: window = std::make_unique<TVendorF>(*dm, notifier); break;
        case Window::Items: window = std::make_unique<TMItemsF>(*dm, notifier); break;
        case Window::Parts: window = std::make_unique<TEdPartsForm>(*dm, notifier); break;
        case Window::Employees: window = std::make_unique<TEmp2F>(*dm, notifier); break;
        case Window::Clients: window = std::make_unique<TEdCustForm>(*dm, notifier); break;
        }
        window->show();
        QApplication::processEvents();
        return *window;
    }
    // Clears the box first, so the keystrokes replace the field's text instead of being appended
    // to it.
    void type(QString const& field, QString const& text)
    {
        auto* edit = window->control<QLineEdit>(field);
        ASSERT_TRUE(edit) << field.toStdString();
        edit->clear();
        QTest::keyClicks(edit, text);
    }
    // Picks the entry showing `text` in a list of the window, as a click would.
    void choose(QString const& name, QString const& text)
    {
        auto* combo = window->control<QComboBox>(name);
        ASSERT_TRUE(combo) << name.toStdString();
        int const i = combo->findText(text);
        ASSERT_GE(i, 0) << text.toStdString();
        // `setCurrentIndex` alone is not treated as a user pick. The test also emits `activated`,
        // the signal a real click sends, so the window's pick handlers run.
        combo->setCurrentIndex(i);
        emit combo->activated(i);
    }
    // Presses a navigator button as the user would, so the window's own checks and the data
    // module's rules run.
    void click(Button b) { window->navigator()->click(b); }
    // Deletes the current record, answering the question with Yes.
    void deleteRecord()
    {
        // The notifier records the answer before the click, because the Delete button asks its
        // question while the click is being handled.
        notifier.answer(true);
        click(Button::Delete);
    }
    // The stock row editor on the row of a store, item and vendor.
    void onPart(int store, QString const& part, QString const& vendor)
    {
        // Moves the stock rows dataset onto the row with that three-part key. The assertion fails
        // the case when no such row exists.
        ASSERT_TRUE(dm->Parts.locate({QStringLiteral("StoreN"), QStringLiteral("PartNo"), QStringLiteral("VendorNo")}, {store, part, vendor}));
    }
    // Processes pending events first so the picture shows the laid-out window. It saves a PNG only
    // when ORBALT_GRAB_DIR is set, and otherwise does nothing.
    static void grab(QWidget& w, QString const& name)
    {
        QApplication::processEvents();
        if (qEnvironmentVariableIsSet("ORBALT_GRAB_DIR"))
            w.grab().save(qEnvironmentVariable("ORBALT_GRAB_DIR") + u'/' + name + QStringLiteral(".png"));
    }

    // Declared in the order they depend on each other, so destruction in reverse order also tears
    // down the windows before `dm` and `dm` before `books`.
    std::unique_ptr<test::TestDataRoot> root;
    std::unique_ptr<db::Session> session;
    std::unique_ptr<store::ActiveBooks> books;
    test::RecordingNotifier notifier;
    std::unique_ptr<TAccDM> dm;
    std::unique_ptr<MasterWindow> window;
    std::unique_ptr<TBrPartsForm> browser;
};

// ---- refusals and what is allowed --------------------------------------------------------

struct RefusalCase {
    // Shown by SCOPED_TRACE, so a failure names the case.
    char const* name;
    std::function<void(MasterWindowsTest&)> act;
    QString message;          // what the user is told; empty: nothing
    char const* query;        // what is stored afterwards
    // Compared through `toString`, so an integer count and a text column are both checked against
    // the scalar query's result.
    QVariant stored;
};

TEST_F(MasterWindowsTest, RefusalsComeFromTheRulesAndTheEngine)
{
    QString const deleteRefused =
        QStringLiteral("Error You Can't Delete This Items, It Has a Transaction other wise reset onhand and on order");
    // Builds a case body. It sets the amounts on the store 2 row (A100/V1), opens the stock row
    // editor on that row and deletes it with a Yes answer.
    auto stockRow = [](double onHand, double onOrder) {
        return [onHand, onOrder](MasterWindowsTest& t) {
            t.sql(QStringLiteral("UPDATE Parts SET OnHand = ?, OnOrder = ? WHERE StoreN = 2"), {onHand, onOrder});
            t.open(Window::Parts);
            t.onPart(2, QStringLiteral("A100"), QStringLiteral("V1"));
            t.deleteRecord();
        };
    };
    // The first three cases show that each amount is judged on its own: 0.6 in either column
    // refuses the delete, while 0.4 in both (0.8 together) is let through.
    const RefusalCase cases[] = {
        {"stock row with 0.6 on hand", stockRow(0.6, 0), deleteRefused,
         "SELECT COUNT(*) FROM Parts WHERE StoreN = 2", 1},
        {"stock row with 0.6 on order", stockRow(0, 0.6), deleteRefused,
         "SELECT COUNT(*) FROM Parts WHERE StoreN = 2", 1},
        {"stock row with 0.4 on hand and on order", stockRow(0.4, 0.4), {}, "SELECT COUNT(*) FROM Parts WHERE StoreN = 2", 0},
        {"stock row without a vendor",
         [](MasterWindowsTest& t) {
             t.open(Window::Parts);
             t.click(Button::Insert);
             t.choose(QStringLiteral("ItemtNo"), QStringLiteral("B300"));
             t.choose(QStringLiteral("Stores"), QStringLiteral("Main"));
             t.type(QStringLiteral("OnHand"), QStringLiteral("3"));
             t.click(Button::Post);
             EXPECT_EQ(t.dm->Parts.state(), DsState::Insert);   // stays in edit to be corrected
         },
         QStringLiteral("Incomplete Data"), "SELECT COUNT(*) FROM Parts WHERE PartNo = 'B300'", 0},
        {"master item with stock rows",
         [](MasterWindowsTest& t) {
             t.open(Window::Items);
             ASSERT_TRUE(t.dm->MItemsT.locate({QStringLiteral("PartNo")}, {QStringLiteral("A100")}));
             t.deleteRecord();
         },
         QStringLiteral("Master has detail records. Cannot delete or modify."), "SELECT COUNT(*) FROM MItems WHERE PartNo = 'A100'", 1},
        {"master item without stock rows",
         [](MasterWindowsTest& t) {
             t.open(Window::Items);
             ASSERT_TRUE(t.dm->MItemsT.locate({QStringLiteral("PartNo")}, {QStringLiteral("B300")}));
             t.deleteRecord();
         },
         {}, "SELECT COUNT(*) FROM MItems WHERE PartNo = 'B300'", 0},
        {"store name of 20 characters",
         [](MasterWindowsTest& t) {
             t.open(Window::Stores);
             t.click(Button::Insert);
             t.type(QStringLiteral("Store_No"), QStringLiteral("3"));
             // The box accepts 30 characters, but the expected stored value is the first 15 of the
             // 20 typed ("Northern Wareho"). The length limit is applied when the data is stored,
             // not by the box.
             EXPECT_EQ(t.window->control<QLineEdit>(QStringLiteral("Store_Name"))->maxLength(), 30);
             t.type(QStringLiteral("Store_Name"), QStringLiteral("Northern Warehouse A"));
             t.click(Button::Post);
         },
         {}, "SELECT Store_Name FROM StoreData WHERE Store_No = 3", QStringLiteral("Northern Wareho")},
        {"store named by stock rows",
         [](MasterWindowsTest& t) {
             t.open(Window::Stores);
             ASSERT_TRUE(t.dm->StoreT.locate({QStringLiteral("Store_No")}, {2}));
             // Unlike an item with stock rows, a store still named by stock rows is deleted
             // without any message.
             t.deleteRecord();
         },
         {}, "SELECT COUNT(*) FROM StoreData WHERE Store_No = 2", 0},
        {"vendor with the number of another",
         [](MasterWindowsTest& t) {
             t.open(Window::Vendors);
             t.click(Button::Insert);
             t.type(QStringLiteral("VendorNo"), QStringLiteral("V2"));
             t.click(Button::Post);
         },
         QStringLiteral("Duplicate Data"), "SELECT VendorName FROM Vendors WHERE VendorNo = 'V2'", QStringLiteral("Gulf Trading")},
    };
    // Each case changes or deletes seeded rows, so it is given a fresh year. The teardown and
    // setup run by the framework are called by hand between cases. The notifier is cleared after
    // setup so that only the messages from the case's own actions are checked.
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        notifier.clear();
        c.act(*this);
        QStringList errors;
        // Only messages of kind "error" count. Questions such as the delete confirmation are also
        // logged and must not fail the comparison.
        for (auto const& m : notifier.log())
            if (m.kind == u"error")
                errors << m.text;
        // An empty message in the table means the action must raise no error at all.
        EXPECT_EQ(errors, c.message.isEmpty() ? QStringList() : QStringList{c.message});
        EXPECT_EQ(scalar(QString::fromLatin1(c.query)).toString(), c.stored.toString());
    }
}

// ---- entering records --------------------------------------------------------------------

struct EntryCase {
    Window window;
    QList<std::pair<char const*, char const*>> typed;    // field, text
    char const* query;                                    // the new record, fields joined by '|'
    char const* stored;
};

TEST_F(MasterWindowsTest, RecordsAreEnteredThroughTheFieldsAndTheNavigator)
{
    // Each case types only some fields. Untyped ones keep their defaults, as the vendor's "Local"
    // kind and the client's number show.
    const EntryCase cases[] = {
        {Window::Stores, {{"Store_No", "5"}, {"Store_Name", "Depot"}, {"Store_Addr", "Port Road"}, {"Store_rem", "cold"}},
         "SELECT Store_Name || '|' || Store_Addr || '|' || Store_rem FROM StoreData WHERE Store_No = 5", "Depot|Port Road|cold"},
        {Window::Vendors, {{"VendorNo", "V9"}, {"VendorName", "Atlas"}, {"City", "Tunis"}, {"Phone", "71 000"}},
         "SELECT VendorName || '|' || City || '|' || Phone || '|' || Kind FROM Vendors WHERE VendorNo = 'V9'", "Atlas|Tunis|71 000|Local"},
        {Window::Items, {{"PartNo", "C400"}, {"Description", "Washer"}, {"UnitKind", "Bag"}, {"Cost", "0.75"}, {"ListPrice", "1.5"}},
         "SELECT Description || '|' || UnitKind || '|' || Cost || '|' || ListPrice FROM MItems WHERE PartNo = 'C400'",
         "Washer|Bag|0.75|1.5"},
        {Window::Employees, {{"EmpNo", "12"}, {"LastName", "Saleh"}, {"FirstName", "Omar"}, {"PhoneExt", "214"}, {"Salary", "900"}},
         "SELECT LastName || '|' || FirstName || '|' || PhoneExt || '|' || Salary FROM Employee WHERE EmpNo = 12",
         "Saleh|Omar|214|900.0"},
        {Window::Clients, {{"Company", "Gamma Foods"}, {"City", "Sfax"}, {"Contact", "Mona"}},
         "SELECT CustNo || '|' || Company || '|' || City || '|' || Contact FROM Customer WHERE Company = 'Gamma Foods'",
         "3|Gamma Foods|Sfax|Mona"},   // numbered after the last client
    };
    for (auto const& c : cases) {
        // Prints the enum's integer value, since the window has no name of its own.
        SCOPED_TRACE(int(c.window));
        open(c.window);
        click(Button::Insert);
        for (auto const& [field, text] : c.typed)
            type(QString::fromLatin1(field), QString::fromLatin1(text));
        click(Button::Post);
        // Browse state after Post means the record was accepted and the dataset left insert mode.
        EXPECT_EQ(window->dataset().state(), DsState::Browse);
        EXPECT_EQ(scalar(QString::fromLatin1(c.query)).toString(), QString::fromLatin1(c.stored));
        // Closing releases the window's tables before the next case opens another window over the
        // same data module.
        window->closeButton()->click();
    }
    // Checks that all five inserts together sent no message of any kind, not only no errors.
    EXPECT_TRUE(said().isEmpty()) << said().join(u'\n').toStdString();
}

struct DateCase {
    Window window;
    char const* field;
    char const* query;
};

TEST_F(MasterWindowsTest, DatesAreTypedIntoTheirBoxes)
{
    const DateCase cases[] = {
        {Window::Employees, "HireDate", "SELECT HireDate FROM Employee WHERE EmpNo = 4"},
        {Window::Items, "ExpDate", "SELECT ExpDate FROM MItems WHERE PartNo = 'A100'"},
        {Window::Clients, "LastInvoiceDate", "SELECT LastInvoiceDate FROM Customer WHERE CustNo = '1'"},
        {Window::Parts, "BDate", "SELECT BDate FROM Parts WHERE StoreN = 1 AND PartNo = 'A100'"},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.field);
        open(c.window);
        auto* box = window->control<QLineEdit>(QString::fromLatin1(c.field));
        ASSERT_TRUE(box);
        // The seeded rows have no dates, so each box starts empty rather than showing a default
        // date.
        EXPECT_EQ(box->text(), QString());   // no date yet: blank
        QTest::keyClicks(box, QStringLiteral("14/03/2004"));
        EXPECT_EQ(box->text(), QStringLiteral("14/03/2004"));
        click(Button::Post);
        // Checks only the prefix, because the engine can store the date with a time part after the
        // day.
        EXPECT_TRUE(scalar(QString::fromLatin1(c.query)).toString().startsWith(QStringLiteral("2004-03-14")))
            << scalar(QString::fromLatin1(c.query)).toString().toStdString();
        window->closeButton()->click();
    }
    // What does not read as a date stores nothing; emptying the box clears the date.
    open(Window::Employees);
    auto* hired = window->control<QLineEdit>(QStringLiteral("HireDate"));
    hired->selectAll();
    // 31 February does not exist, so the post leaves the 14 March date stored by the loop above.
    QTest::keyClicks(hired, QStringLiteral("31/02/2004"));
    click(Button::Post);
    EXPECT_TRUE(scalar(QStringLiteral("SELECT HireDate FROM Employee WHERE EmpNo = 4")).toString().startsWith(QStringLiteral("2004-03-14")));
    hired->selectAll();
    QTest::keyClick(hired, Qt::Key_Delete);
    click(Button::Post);
    // An emptied box stores NULL, not an empty string or a zero date.
    EXPECT_TRUE(scalar(QStringLiteral("SELECT HireDate FROM Employee WHERE EmpNo = 4")).isNull());
}

// The checkbox is stored as the integer 1, and the kind is stored in its English form whatever the
// interface language shows.
TEST_F(MasterWindowsTest, VendorsPreferenceAndKindAreStoredAsTheTableKeepsThem)
{
    open(Window::Vendors);
    ASSERT_TRUE(dm->Vendors.locate({QStringLiteral("VendorNo")}, {QStringLiteral("V1")}));
    auto* preferred = window->control<QCheckBox>(QStringLiteral("Preferred"));
    ASSERT_TRUE(preferred);
    EXPECT_FALSE(preferred->isChecked());
    preferred->click();
    choose(QStringLiteral("Kind"), QStringLiteral("Forign"));
    click(Button::Post);
    EXPECT_EQ(scalar(QStringLiteral("SELECT Kind FROM Vendors WHERE VendorNo = 'V1'")).toString(), QStringLiteral("Forign"));
    // The dataset reads the stored integer back as a boolean.
    EXPECT_TRUE(dm->Vendors.asBool(u"Preferred"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT Preferred FROM Vendors WHERE VendorNo = 'V1'")).toInt(), 1);
    // The other vendor shows its own values.
    click(Button::Next);
    EXPECT_FALSE(preferred->isChecked());
    EXPECT_EQ(window->control<QComboBox>(QStringLiteral("Kind"))->currentText(), QStringLiteral("Forign"));
    EXPECT_EQ(window->control<QLineEdit>(QStringLiteral("VendorName"))->text(), QStringLiteral("Gulf Trading"));

    // In Arabic the kinds show in Arabic and are stored as the table keeps them.
    window->closeButton()->click();
    // The language is switched before the window is built, so the new window's lists and labels
    // come up in Arabic.
    ui::switchProgramLanguage(i18n::Language::Arabic);
    open(Window::Vendors);
    ASSERT_TRUE(dm->Vendors.locate({QStringLiteral("VendorNo")}, {QStringLiteral("V1")}));
    EXPECT_EQ(window->control<QComboBox>(QStringLiteral("Kind"))->currentText(), QStringLiteral("خارجي"));
    choose(QStringLiteral("Kind"), QStringLiteral("محلي"));
    click(Button::Post);
    // The Arabic entry picked maps back to "Local", the stored form seeded for V1.
    EXPECT_EQ(scalar(QStringLiteral("SELECT Kind FROM Vendors WHERE VendorNo = 'V1'")).toString(), QStringLiteral("Local"));
}

TEST_F(MasterWindowsTest, OpeningStockAndCountsAreEnteredInTheStockRowEditor)
{
    open(Window::Parts);
    click(Button::Insert);
    // Picking the item by its description has to fill in the number list and the catalogue fields:
    // B300's unit "Piece" and list price 6 from the seeded MItems row.
    choose(QStringLiteral("Description"), QStringLiteral("Hinge"));
    // Choosing by description shows the number and the catalogue row.
    EXPECT_EQ(window->control<QComboBox>(QStringLiteral("ItemtNo"))->currentText(), QStringLiteral("B300"));
    EXPECT_EQ(window->control<QLineEdit>(QStringLiteral("UnitKind"))->text(), QStringLiteral("Piece"));
    EXPECT_EQ(window->control<QLineEdit>(QStringLiteral("ListPrice"))->text(), QStringLiteral("6"));
    choose(QStringLiteral("Stores"), QStringLiteral("Harbour"));
    choose(QStringLiteral("Vendor"), QStringLiteral("Gulf Trading"));
    // Picking the vendor shows that vendor's kind, "Forign" for V2 as seeded.
    EXPECT_EQ(window->control<QLineEdit>(QStringLiteral("Vkind"))->text(), QStringLiteral("Forign"));
    type(QStringLiteral("InitQ"), QStringLiteral("12"));
    type(QStringLiteral("OnHand"), QStringLiteral("12"));
    type(QStringLiteral("C_OnHand"), QStringLiteral("11"));
    type(QStringLiteral("OrderLimit"), QStringLiteral("4"));
    click(Button::Post);
    // Asserted because the value checks below make sense only if the new row was stored. The
    // message log is printed to explain a refusal.
    ASSERT_EQ(dm->Parts.state(), DsState::Browse) << said().join(u'\n').toStdString();
    EXPECT_EQ(scalar(QStringLiteral("SELECT InitQ || '|' || OnHand || '|' || C_OnHand || '|' || OrderLimit FROM Parts "
                                    "WHERE StoreN = 2 AND PartNo = 'B300' AND VendorNo = 'V2'"))
                  .toString(),
              QStringLiteral("12.0|12.0|11.0|4.0"));
    EXPECT_EQ(window->control<QLineEdit>(QStringLiteral("Tot"))->text(), Money::fromDouble(48).toString());   // 4 × 12
    // 12 on hand is above the order limit of 4, so the row is not back ordered.
    EXPECT_FALSE(window->control<QCheckBox>(QStringLiteral("BackOrd"))->isChecked());
    // Read-only: what comes from the catalogue and what is computed.
    for (char const* shown : {"Tot", "Vkind", "Cost", "ListPrice", "PPrice", "ItemRemarks", "UnitKind", "ExpDate"})
        EXPECT_TRUE(window->control<QLineEdit>(QString::fromLatin1(shown))->isReadOnly()) << shown;
}

struct BackOrdCase {
    QVariant onHand, orderLimit;
    bool backOrdered;
};

// Each case writes the amounts straight to the store 2 row and refreshes the dataset, so both the
// computed field and the checkbox are recomputed from stored data.
TEST_F(MasterWindowsTest, BackorderedWhenOnHandIsAtOrBelowTheLimit)
{
    // An empty amount counts as zero. For example, 2 on hand with no limit gives 2 <= 0, false,
    // and nothing on hand with limit 1 gives 0 <= 1, true.
    const BackOrdCase cases[] = {
        {QVariant(), QVariant(), true},   // both empty: 0 <= 0
        {3, 3, true},
        {2.5, 3, true},
        {5, 3, false},
        {2, QVariant(), false},
        {QVariant(), 1, true},
    };
    open(Window::Parts);
    auto* check = window->control<QCheckBox>(QStringLiteral("BackOrd"));
    for (auto const& c : cases) {
        SCOPED_TRACE(c.onHand.toString().toStdString() + " / " + c.orderLimit.toString().toStdString());
        sql(QStringLiteral("UPDATE Parts SET OnHand = ?, OrderLimit = ? WHERE StoreN = 2"), {c.onHand, c.orderLimit});
        // Without the refresh the dataset would keep the values it read before the UPDATE.
        dm->Parts.refresh();
        onPart(2, QStringLiteral("A100"), QStringLiteral("V1"));
        EXPECT_EQ(dm->Parts.asBool(u"BackOrd"), c.backOrdered);
        EXPECT_EQ(check->isChecked(), c.backOrdered);
    }
}

TEST_F(MasterWindowsTest, ChangedItemNumberIsCarriedIntoTheStockRows)
{
    open(Window::Items);
    ASSERT_TRUE(dm->MItemsT.locate({QStringLiteral("PartNo")}, {QStringLiteral("A100")}));
    type(QStringLiteral("PartNo"), QStringLiteral("A101"));
    click(Button::Post);
    EXPECT_TRUE(said().isEmpty()) << said().join(u'\n').toStdString();
    // A100 had two stock rows (store 2 with V1 and store 1 with V2). Both must now carry A101,
    // with none left under the old number.
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM Parts WHERE PartNo = 'A101'")).toInt(), 2);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM Parts WHERE PartNo = 'A100'")).toInt(), 0);
}

// ---- search ------------------------------------------------------------------------------

struct SearchCase {
    Window window;
    int field;
    char const* word;
    bool partial;
    char const* keyField;
    QVariant found;
};

TEST_F(MasterWindowsTest, SearchMakesTheFoundRecordCurrent)
{
    // The field number picks the search column in each window's own list, with 0 for the key.
    // Partial matches ignore case, so "harb" finds "Harbour" and "nas" finds "Nasser".
    const SearchCase cases[] = {
        {Window::Stores, 1, "harb", true, "Store_No", 2},
        {Window::Stores, 0, "2", false, "Store_No", 2},
        {Window::Vendors, 1, "Gulf Trading", false, "VendorNo", QStringLiteral("V2")},
        {Window::Items, 1, "box", true, "PartNo", QStringLiteral("A100")},
        {Window::Items, 0, "B300", false, "PartNo", QStringLiteral("B300")},
        {Window::Parts, 1, "A200", false, "VendorNo", QStringLiteral("V1")},
        {Window::Employees, 1, "nas", true, "EmpNo", 7},
        {Window::Clients, 2, "555-0202", false, "CustNo", QStringLiteral("2")},
        {Window::Clients, 1, "beta", true, "CustNo", QStringLiteral("2")},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(std::string(c.word));
        open(c.window);
        // Starts from the first record, so a found record that is already current cannot pass by
        // accident.
        window->dataset().first();
        ui::SearchWindow* s = window->searchWindow();
        s->setFieldIndex(c.field);
        s->setWord(QString::fromLatin1(c.word));
        s->setPartial(c.partial);
        // `search` returns whether a match was made current. The key column of the current record
        // is then compared with the row expected.
        EXPECT_TRUE(s->search());
        EXPECT_EQ(window->dataset().value(QString::fromLatin1(c.keyField)).toString(), c.found.toString());
        window->closeButton()->click();
    }
    // A word that matches nothing exactly is told and the record stays.
    open(Window::Vendors);
    ui::SearchWindow* s = window->searchWindow();
    s->setFieldIndex(0);
    s->setWord(QStringLiteral("V7"));
    s->setPartial(false);
    EXPECT_FALSE(s->search());
    // An exact search for V7, which does not exist, fails and only the "Record Not Found" message
    // is sent.
    EXPECT_EQ(said(), QStringList{QStringLiteral("Record Not Found")});
}

// ---- tables opened while shown -----------------------------------------------------------

TEST_F(MasterWindowsTest, WindowsOpenTheirTablesWhenShownAndCloseThemWhenClosed)
{
    // The stock row editor opens the catalogue, store and vendor tables it shows in its lists
    // along with the stock rows.
    open(Window::Parts);
    for (db::Dataset* t : {&dm->Parts, &dm->MItemsT, &dm->StoreT, &dm->Vendors})
        EXPECT_TRUE(t->isActive());
    // A record being typed is saved when the window closes.
    onPart(1, QStringLiteral("A200"), QStringLiteral("V1"));
    // The typed count is not posted by hand. The close below must save it, as the stored 19
    // checks.
    type(QStringLiteral("C_OnHand"), QStringLiteral("19"));
    window->closeButton()->click();
    EXPECT_FALSE(window->isVisible());
    for (db::Dataset* t : {&dm->Parts, &dm->MItemsT, &dm->StoreT, &dm->Vendors})
        EXPECT_FALSE(t->isActive());
    EXPECT_EQ(scalar(QStringLiteral("SELECT C_OnHand FROM Parts WHERE StoreN = 1 AND PartNo = 'A200'")).toDouble(), 19.0);

    // A table the main window keeps open stays open.
    dm->Cust.open();
    open(Window::Clients);
    window->closeButton()->click();
    EXPECT_TRUE(dm->Cust.isActive());
}

TEST_F(MasterWindowsTest, ClientEditorOpensOnTheClientNamed)
{
    auto* clients = new TEdCustForm(*dm, notifier);
    window.reset(clients);
    // Picks the client by number before showing, so the window comes up on that record rather than
    // the first one.
    clients->openOn(QStringLiteral("2"));
    clients->show();
    EXPECT_EQ(window->control<QLineEdit>(QStringLiteral("Company"))->text(), QStringLiteral("Beta Stores"));
    EXPECT_EQ(window->control<QLineEdit>(QStringLiteral("Company"))->maxLength(), 30);
}

// ---- the stock rows browser and editor ---------------------------------------------------

TEST_F(MasterWindowsTest, BrowserOpensTheEditorOnTheFirstStockRowOfTheItem)
{
    browser = std::make_unique<TBrPartsForm>(*dm, notifier);
    QVariantList shownOn;
    // Replaces the modal run of the stock row editor. It records the row the editor opened on and
    // checks the store list and the sort choice, then rejects, so no modal loop blocks the test.
    browser->execDialog = [&](QDialog& d) {
        d.show();
        QApplication::processEvents();
        auto& editor = static_cast<TEdPartsForm&>(d);
        shownOn = {dm->Parts.value(u"StoreN").toInt(), dm->Parts.asString(u"VendorNo")};
        // Store 1 is "Main" and store 2 "Harbour", as seeded.
        EXPECT_EQ(editor.control<QComboBox>(QStringLiteral("Stores"))->currentText(), dm->Parts.value(u"StoreN").toInt() == 1 ? "Main" : "Harbour");
        EXPECT_TRUE(editor.sortButton(TEdPartsForm::Sort::StoreNo)->isChecked());
        d.reject();
        return int(QDialog::Rejected);
    };
    browser->show();
    QApplication::processEvents();
    QTableView* grid = browser->grid();
    // One grid row per seeded stock row. Column 1 shows the item's description from the catalogue.
    ASSERT_EQ(grid->model()->rowCount(), 3);
    EXPECT_EQ(grid->model()->index(0, 1).data().toString(), QStringLiteral("Bolt"));   // the item's description

    // Double-click on A100 in store 2: the editor opens on A100's first row (store 1) and the browser stays.
    ASSERT_TRUE(dm->Parts.locate({QStringLiteral("StoreN"), QStringLiteral("PartNo")}, {2, QStringLiteral("A100")}));
    // The dataset's record number is the grid row of the current stock row.
    QModelIndex const cell = grid->model()->index(dm->Parts.recNo(), 0);
    // Emits the grid's signal directly, as a double-click would.
    grid->doubleClicked(cell);
    // With rows ordered by store number, A100's first row is the store 1 row with vendor V2, not
    // the store 2 row that was double-clicked.
    EXPECT_EQ(shownOn, (QVariantList{1, QStringLiteral("V2")}));
    EXPECT_TRUE(browser->isVisible());
    EXPECT_TRUE(dm->Parts.isActive());   // the editor leaves the browser's tables open

    // "&Edit" on A200: the browser closes after the editor.
    ASSERT_TRUE(dm->Parts.locate({QStringLiteral("PartNo")}, {QStringLiteral("A200")}));
    // The Edit button closes the browser once the editor returns, and its tables close with it.
    browser->editButton()->click();
    EXPECT_EQ(shownOn, (QVariantList{1, QStringLiteral("V1")}));
    EXPECT_FALSE(browser->isVisible());
    EXPECT_FALSE(dm->Parts.isActive());
}

// The navigator creates only the moving buttons, so the editing buttons are absent rather than
// just disabled.
TEST_F(MasterWindowsTest, BrowserMovesButDoesNotEdit)
{
    browser = std::make_unique<TBrPartsForm>(*dm, notifier);
    for (Button b : {Button::First, Button::Prior, Button::Next, Button::Last, Button::Refresh})
        EXPECT_TRUE(browser->navigator()->button(b)) << int(b);
    for (Button b : {Button::Insert, Button::Delete, Button::Edit, Button::Post, Button::Cancel})
        EXPECT_FALSE(browser->navigator()->button(b)) << int(b);
}

// The two sort choices act as radio buttons, and each reorders the stock rows dataset.
TEST_F(MasterWindowsTest, SortByOrdersTheStockRowsAndClearsTheOtherChoice)
{
    auto& editor = static_cast<TEdPartsForm&>(open(Window::Parts));
    auto order = [&] {
        QStringList rows;
        for (int r = 0; r < dm->Parts.recordCount(); ++r)
            rows << dm->Parts.valueAtRow(r, u"StoreN").toString() + u'/' + dm->Parts.valueAtRow(r, u"PartNo").toString();
        return rows;
    };
    EXPECT_EQ(editor.sort(), TEdPartsForm::Sort::StoreNo);
    // Ordered by store number, store 1's two rows (A100/V2 and A200/V1) come first.
    EXPECT_EQ(order().mid(0, 2).filter(QStringLiteral("1/")).size(), 2);
    editor.sortButton(TEdPartsForm::Sort::PartNo)->click();
    EXPECT_FALSE(editor.sortButton(TEdPartsForm::Sort::StoreNo)->isChecked());
    // Ordered by item number, the A200 row comes last and an A100 row first.
    EXPECT_EQ(order().last(), QStringLiteral("1/A200"));
    EXPECT_TRUE(order().first().endsWith(QStringLiteral("/A100")));
}

// ---- printing the form -------------------------------------------------------------------

TEST_F(MasterWindowsTest, PrintFormImageAsksAndPrintsOnYesOnly)
{
    // The temporary directory receives one PDF per window and answer, and removes them when the
    // test ends.
    QTemporaryDir dir;
    for (Window w : {Window::Clients, Window::Parts}) {
        for (bool yes : {false, true}) {
            SCOPED_TRACE(std::to_string(int(w)) + (yes ? " yes" : " no"));
            open(w);
            QString const file = dir.filePath(QStringLiteral("form-%1-%2.pdf").arg(int(w)).arg(yes));
            // Sends the window's printing to a PDF file instead of a real printer, so the test can
            // check whether anything was printed.
            window->makePrinter = [file] {
                auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
                printer->setOutputFormat(QPrinter::PdfFormat);
                printer->setOutputFileName(file);
                return printer;
            };
            notifier.clear();
            // The answer is set before the click, because the question is asked inside it.
            notifier.answer(yes);
            ASSERT_TRUE(window->printButton());
            window->printButton()->click();
            EXPECT_EQ(said(), QStringList{QStringLiteral("   Print this form?")});
            // A No answer must produce no file. More than 1000 bytes shows that a Yes drew the
            // form onto the page.
            EXPECT_EQ(QFile::exists(file), yes);
            if (yes) {
                EXPECT_GT(QFile(file).size(), 1000);
            }
            window->closeButton()->click();
        }
    }
    // Only the clients and stock rows print their form.
    for (Window w : {Window::Stores, Window::Vendors, Window::Items, Window::Employees})
        EXPECT_FALSE(open(w).printButton());
}

// ---- both languages ----------------------------------------------------------------------

TEST_F(MasterWindowsTest, FieldsAfterTheFirstFollowTheReadingSideAndVendorNamesReadLeftToRight)
{
    // Keeps only the horizontal part of a box's alignment, so vertical flags do not affect the
    // comparison.
    auto side = [&](QString const& field) {
        return window->control<QLineEdit>(field)->alignment() & (Qt::AlignLeft | Qt::AlignRight);
    };
    for (auto lang : {i18n::Language::English, i18n::Language::Arabic}) {
        ui::switchProgramLanguage(lang);
        // Text fields follow the reading side: right in Arabic, left in English.
        Qt::Alignment const reading = lang == i18n::Language::Arabic ? Qt::AlignRight : Qt::AlignLeft;
        open(Window::Vendors);
        // Key fields stay left-aligned in both languages, like the client's number below.
        EXPECT_EQ(side(QStringLiteral("VendorNo")), Qt::AlignLeft);
        for (char const* field : {"VendorName", "Address1", "City", "FAX"})
            EXPECT_EQ(side(QString::fromLatin1(field)), reading) << field;
        // The vendor name box keeps left-to-right layout even when the window itself follows
        // Arabic.
        EXPECT_EQ(window->control(QStringLiteral("VendorName"))->layoutDirection(), Qt::LeftToRight);
        EXPECT_EQ(window->layoutDirection(), ui::directionOf(lang));
        open(Window::Clients);
        EXPECT_EQ(side(QStringLiteral("CustNo")), Qt::AlignLeft);
        EXPECT_EQ(side(QStringLiteral("Company")), reading);
        // The stock row's first field is its item list: every text field follows the language,
        // the read-only ones too.
        open(Window::Parts);
        // The stock row window's first field is a list, so every one of these boxes, read-only
        // ones included, follows the language.
        for (char const* field : {"InitQ", "OnHand", "Vkind", "Tot", "Cost", "UnitKind"})
            EXPECT_EQ(side(QString::fromLatin1(field)), reading) << field;
    }
}

// Builds every window once, then shows each in English and in Arabic. Each visible text must
// change between the two languages, and each window must be wide enough for its layout.
TEST_F(MasterWindowsTest, EveryLabelSpeaksTheWindowsLanguage)
{
    browser = std::make_unique<TBrPartsForm>(*dm, notifier);
    QList<std::pair<QWidget*, QString>> windows;
    // Keeps the closed windows alive, so the same objects are shown again after the language
    // switch and their texts can be compared one for one.
    std::vector<std::unique_ptr<MasterWindow>> all;
    for (Window w : {Window::Stores, Window::Vendors, Window::Items, Window::Parts, Window::Employees, Window::Clients}) {
        open(w);
        // Closing, not destroying, lets each window be reopened later under the other language.
        window->close();
        all.push_back(std::move(window));
    }
    QHash<QString, QStringList> english;
    for (auto lang : {i18n::Language::English, i18n::Language::Arabic}) {
        ui::switchProgramLanguage(lang);
        bool const arabic = lang == i18n::Language::Arabic;
        std::vector<QWidget*> shown{browser.get()};
        for (auto const& w : all)
            shown.push_back(w.get());
        for (QWidget* w : shown) {
            w->show();
            QApplication::processEvents();
            grab(*w, w->objectName() + (arabic ? QStringLiteral("-ar") : QStringLiteral("-en")));
            if (w == browser.get()) {   // BackOrd in words of the language, not "True"/"False"
                QString const cell = browser->grid()->model()->index(0, 3).data().toString();
                QStringList const words = arabic ? QStringList{QStringLiteral("نعم"), QStringLiteral("لا")}
                                                 : QStringList{QStringLiteral("Yes"), QStringLiteral("No")};
                EXPECT_TRUE(words.contains(cell)) << cell.toStdString();
            }
            QStringList texts{w->windowTitle()};
            for (auto* l : w->findChildren<QLabel*>())
                if (!l->text().isEmpty())
                    texts << l->text();
            // Direct children only, so the texts come from the window's own buttons rather than
            // those of nested widgets.
            for (auto* b : w->findChildren<QAbstractButton*>(Qt::FindDirectChildrenOnly))
                if (!b->text().isEmpty())
                    texts << b->text();
            if (!arabic) {
                english.insert(w->objectName(), texts);
            } else {
                // English runs first, so the English texts of the same window are already stored.
                // Texts are paired by position, which is why both lists must have the same length.
                QStringList const& was = english.value(w->objectName());
                ASSERT_EQ(texts.size(), was.size()) << w->objectName().toStdString();
                for (int i = 0; i < texts.size(); ++i)
                    EXPECT_NE(texts[i], was[i]) << w->objectName().toStdString() << ": " << was[i].toStdString();
            }
            // Nothing is cut off: the window is at least as large as its layout needs.
            EXPECT_GE(w->width(), w->minimumSizeHint().width()) << w->objectName().toStdString();
            // Closing before the next window is shown leaves one of them on screen at a time.
            w->close();
        }
    }
}

} // namespace
