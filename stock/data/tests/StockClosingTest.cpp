// Closing a stock period into the next year: what the new year holds afterwards, an existing
// next year, the refusals, and that a stopped transfer run again ends as an uninterrupted one.
#include "StockFixture.h"

#include "StockClosing.h"

#include "db/Dataset.h"
#include "schema/Schema.h"
#include "store/ActiveContext.h"

#include <QFileInfo>

using namespace orbalt;
using namespace orbalt::test;
using stock::StockClosing;

namespace {

// Every row of a table in key order, one line each.
QString rows(db::Database& db, QString const& table, QString const& where = {})
{
    // Prints each row as its values joined by '|', ordered by the table's primary key from the
    // schema, so two databases or two moments compare as plain text whatever order the engine
    // returns; a null value prints as an empty field.
    db::TableDef const& t = schema::table(table);
    QStringList order;
    for (auto const& k : t.primaryKey)
        order << db.quote(k);
    // `where` is pasted in as raw text before ORDER BY, so a caller passes a whole "WHERE ..."
    // clause; the default empty string selects every row.
    QSqlQuery q = db.exec(QStringLiteral("SELECT * FROM %1 %2 ORDER BY %3").arg(db.quote(t.name), where, order.join(u',')));
    QString text;
    while (db::nextRow(q)) {
        for (int c = 0; c < q.record().count(); ++c)
            text += q.value(c).toString() + u'|';
        text += u'\n';
    }
    return text;
}

// Thrown from the checkpoint hook to stop a transfer at a named point; being a type of the test's
// own, EXPECT_THROW tells it apart from the store and engine errors.
struct Stopped {};

} // namespace

class StockClosingTest : public StockTest {
public:   // the case tables reach the helpers too
    // Fills Employee, VList and Customer with values beyond their keys, so that the field-by-field
    // comparison of carried tables has something to lose.
    void SetUp() override
    {
        StockTest::SetUp();
        exec("INSERT INTO Employee (EmpNo, LastName, FirstName, Salary) VALUES (7, 'Haddad', 'Rami', 1200.5)");
        exec("INSERT INTO VList (VendorNo, VListNo, VVDate, Terms, OrderNo, Amount) VALUES ('V1', 'L1', '2004-05-01', 'Cash', '12', 99.25)");
        exec("UPDATE Customer SET City = 'Amman', Kind = 'Cash'");
    }

    // A stock row with its count, its open quantity and fields that must come over unchanged.
    void countedRow(double storeN, char const* partNo, char const* vendorNo, QVariant count, QVariant onOrder = {})
    {
        // InitQ 3 and OnHand 41 differ from every opening a case expects, so a row carried over
        // without its opening being set would fail the check; BDate, OrderLimit and Tot must come
        // over unchanged.
        exec("INSERT INTO Parts (StoreN, PartNo, VendorNo, BDate, C_OnHand, InitQ, OnHand, OnOrder, OrderLimit, Tot) "
             "VALUES (?, ?, ?, '2004-06-30', ?, 3, 41, ?, 5, 17.5)",
             {storeN, QString::fromLatin1(partNo), QString::fromLatin1(vendorNo), count, onOrder});
    }

    store::Store& store() { return books->store(); }
    // The same data root opened under another password; the refusal case expects its writes to
    // fail with a read-only engine error.
    store::Store& readOnlyStore() { return root().storeAs(QStringLiteral("quirk")); }
    // The next year is opened by the alias the closing is expected to give it, which years2005
    // checks is the only one for 2005.
    db::Database& nextYear() { return root().open(QStringLiteral("A12005")); }
    db::Database& master() { return store().master(); }

    // A new closing of company 1's year 2004 on each call, so every run starts without state left
    // by the last.
    StockClosing closing() { return StockClosing(store(), 1, QStringLiteral("2004")); }

    QStringList years2005()
    {
        QStringList names;
        for (auto const& y : store().years(1))
            if (y.year == u"2005")
                names << y.alias;
        return names;
    }
    // The year the master records as opened last; it only moves to 2005 once a carry has finished.
    QString lastOpenedYear() { return store::readLastOpened(master())->year; }

    // The new year's carried tables and transactions, and the year rows of the master.
    QString newYearState()
    {
        // The master's year rows, every carried table, and the new year's Orders and Items, as one
        // text; a failed or stopped run is judged by comparing it before and after.
        QString text = rows(master(), QStringLiteral("AliasData"));
        for (auto const& t : StockClosing::carriedTables() + QStringList{QStringLiteral("Orders"), QStringLiteral("Items")})
            text += t + u'\n' + rows(nextYear(), t);
        return text;
    }
};

// Openings take the count rounded half to even: 6.5 gives 6, 7.5 gives 8, 0.5 gives 0, -2.5 gives
// -2, while 7.6 and 7.4 round to 8 and 7 as usual; a row never counted opens at 0.
TEST_P(StockClosingTest, StockRowsStartTheNewYearWithTheirCountsRoundedHalfToEven)
{
    struct Case {
        char const* partNo;
        QVariant count;
        double opening;
    };
    Case const cases[] = {
        {"P1", QVariant(), 0},   // never counted
        {"P2", 7.6, 8},
        {"Q7", 7.4, 7},
        {"R1", 6.5, 6},
        {"R2", 7.5, 8},
        {"R3", 0.5, 0},
        {"R4", -2.5, -2},
    };
    for (auto const& c : cases) {
        // Only the R items lack a catalogue entry from the fixture, so they get one here.
        if (QByteArray(c.partNo).startsWith('R'))
            item(c.partNo, 1, 1);
        countedRow(1, c.partNo, "V1", c.count, 9);
    }
    // With no open quantity given, OnOrder stays null in the new year rather than becoming 0.
    countedRow(2, "P1", "V2", 12.0);   // another store, no open quantity
    QString const closingYearBefore = rows(year(), QStringLiteral("Parts"));

    auto const result = closing().run();

    EXPECT_TRUE(result.yearCreated);
    // Eight rows: the seven cases of store 1 plus the store 2 row.
    EXPECT_EQ(result.stockRows, 8);
    for (auto const& c : cases) {
        SCOPED_TRACE(c.partNo);
        QSqlQuery q = nextYear().exec(
            QStringLiteral("SELECT OnHand, InitQ, C_OnHand, OnOrder, BDate, OrderLimit, Tot FROM Parts WHERE StoreN = 1 AND PartNo = ?"),
            {QString::fromLatin1(c.partNo)});
        ASSERT_TRUE(db::nextRow(q));
        EXPECT_EQ(q.value(0).toDouble(), c.opening);
        EXPECT_EQ(q.value(1).toDouble(), c.opening);
        EXPECT_TRUE(q.value(2).isNull()) << "the count is cleared";
        EXPECT_EQ(q.value(3).toDouble(), 9) << "the open quantity is carried";
        EXPECT_EQ(q.value(4).toString(), "2004-06-30");
        EXPECT_EQ(q.value(5).toDouble(), 5);
        EXPECT_EQ(q.value(6).toDouble(), 17.5);
    }
    auto other = nextYear().exec(QStringLiteral("SELECT OnHand, InitQ, OnOrder FROM Parts WHERE StoreN = 2"));
    ASSERT_TRUE(db::nextRow(other));
    EXPECT_EQ(other.value(0).toDouble(), 12);
    EXPECT_EQ(other.value(1).toDouble(), 12);
    EXPECT_TRUE(other.value(2).isNull());

    // The other tables come over with every field; the closing year is left as it was.
    for (QString const t : {"Employee", "MItems", "Vendors", "StoreData", "VList", "Customer"})
        EXPECT_EQ(rows(nextYear(), t), rows(year(), t)) << t.toStdString();
    // The closing year's stock rows, counts included, are not touched by the transfer.
    EXPECT_EQ(rows(year(), QStringLiteral("Parts")), closingYearBefore);
    EXPECT_EQ(years2005(), QStringList{"A12005"});
    EXPECT_EQ(lastOpenedYear(), "2005");
}

// The 2005 year already exists with its own vendor, cost and stock row; the carry replaces
// Vendors, MItems and Parts with 2004's, while 2005's transactions stay and only the open one is
// revalued.
TEST_P(StockClosingTest, AnExistingNextYearIsReusedAndItsStockTablesReplaced)
{
    countedRow(1, "P1", "V1", 4.0, 2);
    store().addYear(1, QStringLiteral("2005"));
    db::Database& next = nextYear();
    next.exec(QStringLiteral("INSERT INTO Vendors (VendorNo, VendorName) VALUES ('OLD', 'Only in 2005')"));
    next.exec(QStringLiteral("INSERT INTO MItems (PartNo, Cost) VALUES ('P1', 99)"));
    next.exec(QStringLiteral("INSERT INTO Parts (StoreN, PartNo, VendorNo, OnHand, C_OnHand) VALUES (1, 'P1', 'V1', 100, 3)"));
    // An open sale valued at 2005's cost of 99, and a posted one.
    next.exec(QStringLiteral("INSERT INTO Orders (OrderNo, Kind, SaleDate, SumCostPrice, Post) VALUES (1, 'Sales', '2005-01-03', 495, ?), "
                             "(2, 'Sales', '2005-01-04', 99, ?)"),
              {false, true});
    next.exec(QStringLiteral("INSERT INTO Items (OrderNo, Kind, ItemNo, PartNo, StoreN, VendorNo, Qty) VALUES (1, 'Sales', 1, 'P1', 1, 'V1', 5), "
                             "(2, 'Sales', 1, 'P1', 1, 'V1', 1)"));

    auto const result = closing().run();

    EXPECT_FALSE(result.yearCreated);
    EXPECT_EQ(years2005(), QStringList{"A12005"}) << "no second year row";
    EXPECT_EQ(rows(next, QStringLiteral("Vendors")), rows(year(), QStringLiteral("Vendors")));
    EXPECT_EQ(rows(next, QStringLiteral("MItems")), rows(year(), QStringLiteral("MItems")));
    // The opening is the rounded count 4, neither 2005's stored 100 nor less the six units 2005
    // sold.
    EXPECT_EQ(next.scalar(QStringLiteral("SELECT OnHand FROM Parts")).toDouble(), 4) << "the sale of 2005 no longer counts";
    EXPECT_EQ(next.scalar(QStringLiteral("SELECT COUNT(*) FROM Parts")).toInt(), 1);
    EXPECT_EQ(next.scalar(QStringLiteral("SELECT COUNT(*) FROM Items")).toInt(), 2) << "the transactions of 2005 stay";
    // Totals are compared as Money so that the check is at money precision rather than exact
    // doubles.
    auto cost = [&](int no) { return m(next.scalar(QStringLiteral("SELECT SumCostPrice FROM Orders WHERE OrderNo = ?"), {no}).toDouble()); };
    // Five units at the carried cost of 2.5 give 12.5, replacing the 495 that 2005's cost of 99
    // gave.
    EXPECT_EQ(cost(1), m(5 * 2.5)) << "the open sale follows the carried catalogue";
    EXPECT_EQ(cost(2), m(99)) << "the posted one keeps the cost its voucher took";
    EXPECT_EQ(lastOpenedYear(), "2005");
}

TEST_P(StockClosingTest, RefusedBeforeAnythingChanges)
{
    countedRow(1, "P1", "V1", 4.0);
    struct Case {
        char const* name;
        std::function<void(StockClosingTest&)> arrange;
        std::function<store::Store&(StockClosingTest&)> store;
        bool byYearState;   // else by the password's rights
    };
    // Returns an arrangement setting Alias_Post and Alias_Close on every year row of the master;
    // the second case clears what the first set.
    auto flags = [](bool posted, bool closed) {
        return [=](StockClosingTest& t) {
            t.master().exec(QStringLiteral("UPDATE AliasData SET Alias_Post = ?, Alias_Close = ?"), {posted, closed});
        };
    };
    Case const cases[] = {
        {"closed read-only year", flags(true, true), [](StockClosingTest& t) -> store::Store& { return t.store(); }, true},
        {"read-only password", flags(false, false),
         [](StockClosingTest& t) -> store::Store& { return t.readOnlyStore(); }, false},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        // Arranged before `before` is read, so only changes made by the closing itself count.
        c.arrange(*this);
        QString const before = rows(master(), QStringLiteral("AliasData"));
        // Built outside the try, since both cases must be refused by run() and not by the
        // constructor.
        StockClosing closing(c.store(*this), 1, QStringLiteral("2004"));
        try {
            closing.run();
            ADD_FAILURE() << "not refused";
        } catch (store::StoreError const& e) {
            EXPECT_TRUE(c.byYearState) << e.message().toStdString();
        } catch (db::EngineError const& e) {
            EXPECT_FALSE(c.byYearState);
            EXPECT_EQ(e.code(), db::ErrorCode::ReadOnly);
        }
        EXPECT_EQ(rows(master(), QStringLiteral("AliasData")), before);
        // Neither the year's directory nor its database may exist after a refusal.
        EXPECT_FALSE(QFileInfo::exists(store().paths().yearDir(1, QStringLiteral("2005"))));
        EXPECT_FALSE(db::Database::exists(store().yearLocation(1, QStringLiteral("2005"))));
    }
    // A year closed with entries allowed is transferred.
    flags(true, false)(*this);
    StockClosing(store(), 1, QStringLiteral("2004")).run();
    EXPECT_EQ(lastOpenedYear(), "2005");
}

TEST_P(StockClosingTest, AFailedCarryLeavesTheNewYearAsItWas)
{
    countedRow(1, "P1", "V1", 4.0);
    store().addYear(1, QStringLiteral("2005"));
    db::Database& next = nextYear();
    next.exec(QStringLiteral("INSERT INTO Vendors (VendorNo) VALUES ('KEEP')"));
    // The engine refuses one stock row of the new year, after the other tables are written.
    QString const condition = QStringLiteral("NEW.PartNo = 'P1'");
    if (next.dialect().backend() == db::Backend::Postgres) {
        next.exec(QStringLiteral("CREATE FUNCTION refuse_parts() RETURNS trigger AS $$ BEGIN IF %1 THEN "
                                 "RAISE EXCEPTION 'write refused by the test'; END IF; RETURN NEW; END $$ LANGUAGE plpgsql").arg(condition));
        next.exec(QStringLiteral("CREATE TRIGGER refuse_parts BEFORE INSERT ON Parts FOR EACH ROW EXECUTE FUNCTION refuse_parts()"));
    } else {
        next.exec(QStringLiteral("CREATE TRIGGER refuse_parts BEFORE INSERT ON Parts WHEN %1 BEGIN "
                                 "SELECT RAISE(ABORT, 'write refused by the test'); END").arg(condition));
    }
    // Taken after the triggers exist; the triggers are not part of the compared state.
    QString const before = newYearState();

    EXPECT_THROW(closing().run(), db::EngineError);

    EXPECT_EQ(newYearState(), before);
    EXPECT_EQ(lastOpenedYear(), "2004");
}

// A transfer stopped at any of its points and then run again ends as one that was never
// stopped; so does a second run after a complete one.
TEST_P(StockClosingTest, AStoppedTransferRunAgainEndsAsAnUninterruptedOne)
{
    countedRow(1, "P1", "V1", 7.6, 2);
    // A row never counted, so the reference state shows a zero opening coming over as well.
    countedRow(1, "P2", "V2", QVariant());
    closing().run();
    QString const uninterrupted = newYearState();
    EXPECT_TRUE(uninterrupted.contains(u"P2"));

    // The checkpoints in the order a run reaches them; each iteration stops at one.
    for (QString const point : {"year created", "tables carried", "opening quantities set", "next year written"}) {
        SCOPED_TRACE(point.toStdString());
        // The complete run before made 2005 the year opened last, and the constructor refuses any
        // other year, so 2004 is set back as the last opened before each try.
        master().exec(QStringLiteral("UPDATE AliasData SET Alias_LastD = '2004' WHERE Alias_Year = '2004'"));
        // Each stopped run starts again from a transfer that has to create the new year.
        store().deleteYear(1, QStringLiteral("2005"));
        stock::StockClosingHooks stop;
        stop.checkpoint = [&](QString const& reached) {
            if (reached == point)
                throw Stopped{};
        };
        EXPECT_THROW(closing().run(stop), Stopped);
        EXPECT_EQ(lastOpenedYear(), "2004") << "the closing year stays the one opened last until the carry is done";
        // Run again without hooks, over whatever the stopped run left, it must end in the
        // reference state.
        closing().run();
        EXPECT_EQ(newYearState(), uninterrupted);
    }
    // After the loop 2005 exists and is complete, so this run goes through the existing-year path
    // and must change nothing.
    master().exec(QStringLiteral("UPDATE AliasData SET Alias_LastD = '2004' WHERE Alias_Year = '2004'"));
    closing().run();
    EXPECT_EQ(newYearState(), uninterrupted);
}

TEST_P(StockClosingTest, ProgressNamesEveryTableAndCountsTheStockRows)
{
    countedRow(1, "P1", "V1", 1.0);
    countedRow(1, "P2", "V1", 2.0);
    QStringList tables;
    QList<int> rowsDone;
    stock::StockClosingHooks hooks;
    // Called once per carried table, in order, with done counting 1 up to 7 of 7.
    hooks.tableCarried = [&](QString const& t, int done, int total) {
        tables << t;
        EXPECT_EQ(done, tables.size());
        EXPECT_EQ(total, 7);
    };
    // Called once before the first stock row and once after each, so two rows give 0, 1, 2.
    hooks.openingSet = [&](int done, int total) {
        rowsDone << done;
        EXPECT_EQ(total, 2);
    };
    closing().run(hooks);
    EXPECT_EQ(tables, StockClosing::carriedTables());
    EXPECT_EQ(rowsDone, (QList<int>{0, 1, 2}));
}

TEST_P(StockClosingTest, TheYearToCloseIsTheOneOpenedLast)
{
    // The master names company 1's 2004 as opened last; a closing of any other year, here 2003, is
    // refused when constructed.
    EXPECT_EQ(StockClosing::lastOpened(store()), std::make_pair(1, QStringLiteral("2004")));
    EXPECT_THROW(StockClosing(store(), 1, QStringLiteral("2003")), store::StoreError);
}

INSTANTIATE_TEST_SUITE_P(Engines, StockClosingTest, orbalt::test::engines(), orbalt::test::engineName);
