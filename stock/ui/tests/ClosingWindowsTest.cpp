// The stock closing windows over a real year on the offscreen platform: "Closing Period"
// cancelled, transferred, failing and refused for a read-only year, with the session password
// it presents; "Closing Stock" with the total cost of each store; both grabbed in both languages.
#include "ClosingWindows.h"

#include "RecordingNotifier.h"
#include "TestDataRoot.h"

#include "store/ActiveContext.h"
#include "ui/Localized.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <memory>

using namespace orbalt;
using namespace orbalt::stock;

namespace {

// Fixture for company 1, year 2004, and the two closing windows. start() builds every member in
// dependency order, and TearDown releases them in reverse.
class ClosingWindowsTest : public ::testing::Test {
protected:
    // The year opened last (2004) as the stock program opens it after the login "7593".
    void SetUp() override { start(false); }
    // The build order is: data root, session password, settings, store, books activated on 2004,
    // seed rows, and last the data module and both windows. With closedYear true, the master's
    // AliasData rows get their posted and closed flags before activation, and the year gets no
    // seed rows.
    void start(bool closedYear)
    {
        root = std::make_unique<test::TestDataRoot>();
        root->addCompanyYear(1, QStringLiteral("2004"));
        session.addPassword(QStringLiteral("7593"));
        settings = std::make_unique<store::Settings>(root->path());
        st = std::make_unique<store::Store>(*settings, session);
        if (closedYear)
            st->master().exec(QStringLiteral("UPDATE AliasData SET Alias_Post = ?, Alias_Close = ?"), {true, true});
        // The AliasData update runs before this, so the flags are already set when the year is
        // activated.
        books = std::make_unique<store::ActiveBooks>(*st, session);
        books->activate(1, QStringLiteral("Test Company"), QStringLiteral("2004"));
        books->context().SavedPassword = QStringLiteral("7593");   // the stock login keeps the typed password
        if (!closedYear)
            sql(QStringLiteral("INSERT INTO StoreData (Store_No, Store_Name) VALUES (1, 'Main'), (2, 'Harbour'), (3, 'Empty')"));
        if (!closedYear)
            sql(QStringLiteral("INSERT INTO MItems (PartNo, Cost) VALUES ('A100', 2), ('A200', 1.2345), ('B300', 4)"));
        if (!closedYear)
            sql(QStringLiteral("INSERT INTO Parts (StoreN, PartNo, VendorNo, OnHand, C_OnHand) VALUES "
                               "(1, 'A100', 'V1', 5, 4.5), (1, 'A200', 'V1', 3, 3), (2, 'A100', 'V2', 1.5, NULL), (2, 'B300', 'V1', -2, 7.6)"));
        // The data module and windows are created only after the seed rows exist.
        dm = std::make_unique<TAccDM>(*books, notifier);
        endPeriod = std::make_unique<TEndPeriodF>(*dm, notifier);
        closeSt = std::make_unique<TCloseSTF>(*dm, notifier);
    }
    // Release order is windows, then data module, books and store. The language goes back to
    // English before the data root is removed, so the next test starts in English.
    void TearDown() override
    {
        closeSt.reset();
        endPeriod.reset();
        dm.reset();
        books.reset();
        st.reset();
        ui::switchProgramLanguage(i18n::Language::English);
        root.reset();
    }

    // Runs a statement on the active year's database; after a transfer that is the new year.
    void sql(QString const& statement) { books->AccDB().exec(statement); }
    // Years of company 1 as the store lists them; used to check whether a new year appeared.
    QStringList years()
    {
        QStringList y;
        for (auto const& r : st->years(1))
            y << r.year;
        return y;
    }
    // Reads the year the master records as last opened; the returned record is dereferenced
    // directly.
    QString lastOpened() { return store::readLastOpened(st->master())->year; }

    // Saves a PNG named after `name` into ORBALT_GRAB_DIR. It does nothing when the variable is
    // unset or empty. Pending events are processed first, so the window is laid out and painted
    // before the grab.
    static void grab(QWidget& w, QString const& name)
    {
        if (qEnvironmentVariableIsEmpty("ORBALT_GRAB_DIR"))
            return;
        QApplication::processEvents();
        w.grab().save(qEnvironmentVariable("ORBALT_GRAB_DIR") + u'/' + name + QStringLiteral(".png"));
    }

    test::RecordingNotifier notifier;
    db::Session session;
    std::unique_ptr<test::TestDataRoot> root;
    std::unique_ptr<store::Settings> settings;
    std::unique_ptr<store::Store> st;
    std::unique_ptr<store::ActiveBooks> books;
    std::unique_ptr<TAccDM> dm;
    std::unique_ptr<TEndPeriodF> endPeriod;
    std::unique_ptr<TCloseSTF> closeSt;
};

// Opening shows an enabled transfer button and an empty bar. Cancel rejects and hides the window,
// keeps 2004 as the only and last-opened year, keeps the typed password as the session password,
// and reports nothing.
TEST_F(ClosingWindowsTest, CancelChangesNothing)
{
    endPeriod->open();
    EXPECT_TRUE(endPeriod->transferButton()->isEnabled());
    EXPECT_EQ(endPeriod->progressBar()->value(), 0);
    endPeriod->cancelButton()->click();
    EXPECT_EQ(endPeriod->result(), QDialog::Rejected);
    EXPECT_FALSE(endPeriod->isVisible());
    EXPECT_EQ(years(), QStringList{"2004"});
    EXPECT_EQ(lastOpened(), "2004");
    EXPECT_EQ(books->context().SessionPassword, "7593");
    EXPECT_TRUE(notifier.log().isEmpty());
}

// The spy flag is set from the window's yearSwitched signal. After the transfer, 2005 with alias
// A12005 must be active and last opened, the bar full, and the transfer button disabled.
TEST_F(ClosingWindowsTest, TransferCarriesTheCountsAndSwitchesTheProgramToTheNewYear)
{
    bool switched = false;
    QObject::connect(endPeriod.get(), &TEndPeriodF::yearSwitched, [&] { switched = true; });
    endPeriod->open();
    endPeriod->transferButton()->click();

    EXPECT_EQ(endPeriod->result(), QDialog::Accepted);
    EXPECT_TRUE(notifier.log().isEmpty()) << notifier.texts().join(u'\n').toStdString();
    EXPECT_TRUE(switched);
    EXPECT_EQ(books->context().ActiveYear, "2005");
    EXPECT_EQ(books->context().ActiveAlias, "A12005");
    EXPECT_EQ(lastOpened(), "2005");
    EXPECT_EQ(endPeriod->progressBar()->value(), endPeriod->progressBar()->maximum());
    EXPECT_FALSE(endPeriod->transferButton()->isEnabled()) << "disabled from the opening quantities on";
    // Read through AccDB after the switch, so these are the rows of the 2005 year.
    QSqlQuery q = books->AccDB().exec(QStringLiteral("SELECT StoreN, PartNo, OnHand, InitQ FROM Parts ORDER BY StoreN, PartNo"));
    QStringList stock;
    while (db::nextRow(q))
        stock << QStringLiteral("%1 %2 %3 %4").arg(q.value(0).toInt()).arg(q.value(1).toString()).arg(q.value(2).toDouble()).arg(q.value(3).toDouble());
    // Each row is store, part, OnHand, InitQ. Both quantities equal the old C_OnHand: 4.5 gives 4,
    // 3 gives 3, NULL gives 0 and 7.6 gives 8. None of the old OnHand values (5, 3, 1.5, -2)
    // appear.
    EXPECT_EQ(stock, (QStringList{"1 A100 4 4", "1 A200 3 3", "2 A100 0 0", "2 B300 8 8"}));
}

TEST_F(ClosingWindowsTest, AFailingTransferSaysSoAndIsNotAccepted)
{
    // A 2005 year already exists before the transfer. It has a trigger that aborts every Parts
    // insert and one Vendors row, so the transfer fails at its first Parts write.
    st->addYear(1, QStringLiteral("2005"));
    auto next = st->openYear(1, QStringLiteral("2005"));
    next->exec(QStringLiteral("CREATE TRIGGER refuse_parts BEFORE INSERT ON Parts BEGIN SELECT RAISE(ABORT, 'write refused by the test'); END"));
    next->exec(QStringLiteral("INSERT INTO Vendors (VendorNo) VALUES ('KEEP')"));
    endPeriod->open();
    endPeriod->transferButton()->click();

    // The failure must leave the dialog open and not accepted. It reaches the notifier as exactly
    // one error containing the trigger's message, and both buttons stay usable with the bar back
    // at 0.
    EXPECT_NE(endPeriod->result(), QDialog::Accepted);
    EXPECT_TRUE(endPeriod->isVisible());
    ASSERT_EQ(notifier.log().size(), 1);
    EXPECT_EQ(notifier.log().first().kind, "error");
    EXPECT_TRUE(notifier.log().first().text.contains(u"write refused by the test")) << notifier.log().first().text.toStdString();
    EXPECT_TRUE(endPeriod->transferButton()->isEnabled());
    EXPECT_TRUE(endPeriod->cancelButton()->isEnabled());
    EXPECT_EQ(endPeriod->progressBar()->value(), 0);
    // The existing 2005 Vendors row survives the failed transfer, and the program stays on 2004.
    EXPECT_EQ(next->scalar(QStringLiteral("SELECT VendorNo FROM Vendors")).toString(), "KEEP");
    EXPECT_EQ(lastOpened(), "2004");
    EXPECT_EQ(books->context().ActiveYear, "2004");
    // Cancel still works after a failure and rejects the dialog.
    endPeriod->cancelButton()->click();
    EXPECT_EQ(endPeriod->result(), QDialog::Rejected);
}

TEST_F(ClosingWindowsTest, AReadOnlyYearPresentsTheReadOnlyPasswordAndIsRefused)
{
    // Tearing down here removes the SetUp stack before start(true) builds the closed-year one.
    // gtest calls TearDown again at the end, which then resets pointers that are already empty.
    TearDown();
    start(true);
    endPeriod->open();
    // Opening the window on the closed year makes "quirk" the session password, and it stays so
    // after Cancel.
    EXPECT_EQ(books->context().SessionPassword, "quirk");
    endPeriod->transferButton()->click();
    EXPECT_NE(endPeriod->result(), QDialog::Accepted);
    ASSERT_EQ(notifier.texts().size(), 1);
    // The refusal is one message naming the year and company. No 2005 year is listed, and no 2005
    // directory is created.
    EXPECT_EQ(notifier.texts().first(), "Year 2004 of company 1 is closed read-only: its stock cannot be transferred; nothing was changed");
    EXPECT_EQ(years(), QStringList{"2004"});
    EXPECT_FALSE(QFileInfo::exists(st->paths().yearDir(1, QStringLiteral("2005"))));
    endPeriod->cancelButton()->click();
    EXPECT_EQ(books->context().SessionPassword, "quirk");
}

TEST_F(ClosingWindowsTest, ClosingStockShowsTheTotalCostOfTheChosenStore)
{
    // Events are processed after show() so the store list is filled before it is counted.
    closeSt->show();
    QApplication::processEvents();
    ASSERT_EQ(closeSt->stores()->count(), 3);
    // The list offers every StoreData row. Choosing a row shows the sum of OnHand × Cost over that
    // store's Parts, with three decimals; 13.7035 is displayed as 13.704.
    EXPECT_TRUE(closeSt->totalCost()->isReadOnly());
    struct Case {
        int row;
        char const* name;
        char const* total;
    };
    Case const cases[] = {
        {0, "Main", "13.704"},      // 2 × 5 + 1.2345 × 3 = 13.7035
        {1, "Harbour", "-5.000"},   // 2 × 1.5 + 4 × −2
        {2, "Empty", "0.000"},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        closeSt->stores()->setCurrentRow(c.row);
        EXPECT_EQ(closeSt->stores()->currentItem()->text(), c.name);
        EXPECT_EQ(closeSt->totalCost()->text(), c.total);
    }
    // A store added while the window was closed shows at the next opening.
    closeSt->hide();
    // The store is inserted while the window is hidden, so the list must be refilled when it is
    // shown again.
    sql(QStringLiteral("INSERT INTO StoreData (Store_No, Store_Name) VALUES (4, 'New')"));
    closeSt->show();
    EXPECT_EQ(closeSt->stores()->count(), 4);
    // After reopening, the total is Main's again, so the first store is current.
    EXPECT_EQ(closeSt->totalCost()->text(), "13.704");
}

// The program language is switched before each window opens, so titles, texts and layout direction
// follow it. TearDown later switches back to English.
TEST_F(ClosingWindowsTest, BothWindowsInBothLanguages)
{
    struct Case {
        i18n::Language lang;
        char const* title;
        char const* button;
        char const* firstLine;
        char const* closeTitle;
        Qt::LayoutDirection direction;
    };
    Case const cases[] = {
        {i18n::Language::English, "Closing Period", "Transfer Stock Data", "This will Transfer Current Stock Data to new year Stock Data ",
         "Closing Stock", Qt::LeftToRight},
        {i18n::Language::Arabic, "اغلاق فترة", "ترحيل بيانات المخزون", "سيتم ترحيل بيانات المخزون الحالية الى بيانات مخزون السنة الجديدة",
         "اغلاق المخزون", Qt::RightToLeft},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(i18n::languageName(c.lang).toStdString());
        ui::switchProgramLanguage(c.lang);
        endPeriod->open();
        EXPECT_EQ(endPeriod->windowTitle(), c.title);
        EXPECT_EQ(endPeriod->transferButton()->text(), c.button);
        EXPECT_EQ(endPeriod->findChildren<QLabel*>().first()->text(), c.firstLine);
        EXPECT_EQ(endPeriod->layoutDirection(), c.direction);
        grab(*endPeriod, QStringLiteral("TEndPeriodF-") + i18n::languageName(c.lang));
        // Cancel closes the period window before the closing-stock window is shown in the same
        // language.
        endPeriod->cancelButton()->click();
        closeSt->show();
        EXPECT_EQ(closeSt->windowTitle(), c.closeTitle);
        EXPECT_EQ(closeSt->layoutDirection(), c.direction);
        grab(*closeSt, QStringLiteral("TCloseSTF-") + i18n::languageName(c.lang));
        closeSt->hide();
    }
}

} // namespace
