// `orbalt stock close` on a small stock fixture in company 1, year 2004, on each engine: the
// real program killed at each pause point and run again ends exactly where an uninterrupted
// transfer ends; refusals are one line and exit 2 with nothing changed.
#include "Admin.h"

#include "CliTestKit.h"
#include "ReadOnlyUser.h"
#include "TestEngines.h"

#include "schema/Schema.h"
#include "store/Store.h"

#include <QSqlRecord>
#include <gtest/gtest.h>

namespace {

// Fixture run once per engine name: each test gets a new TestPlace with its own data root, and
// `out` and `err` hold the lines of the last in-process or child run.
struct StockClosingCli : ::testing::TestWithParam<QString> {
    std::unique_ptr<orbalt::test::TestPlace> place;
    QStringList out, err;

    QString root() const { return place->dirPath(QStringLiteral("Data")); }

    void SetUp() override
    {
        place = std::make_unique<orbalt::test::TestPlace>(GetParam());
        place->useForPrograms();
        // Clearing the pause variable keeps a value left in the environment from making a child
        // program stop. Clearing the password makes `init` run with none set.
        qunsetenv("ORBALT_STOCK_CLOSING_PAUSE_AT");
        qunsetenv("ORBALT_PASSWORD");
        ASSERT_EQ(run(QStringLiteral("init")), 0) << err.join(u'\n').toStdString();
        // Every later command reads this password from the environment. result() opens the store
        // with the same one.
        qputenv("ORBALT_PASSWORD", "7593");
        ASSERT_EQ(run(QStringLiteral("company add --no 1 --name Alpha")), 0);
        ASSERT_EQ(run(QStringLiteral("year add --company 1 --year 2004")), 0);
        struct Master {
            const char* table;
            QStringList rows;
        };
        // The Parts rows mix empty, negative and fractional OnOrder, C_OnHand and OrderLimit
        // values, so the carried rows show how each field crosses into the next year.
        const Master masters[] = {
            {"Stores", {"Store_No,Store_Name", "1,Main", "2,North"}},
            {"Vendors", {"VendorNo,VendorName,Preferred", "V1,Acme,True", "V2,Bolt Co,False"}},
            {"MItems", {"PartNo,Description,Cost,ListPrice", "P1,Bolt,2.5,4", "P2,Nut,1,1.75", "P3,Washer,0.125,0.3"}},
            {"Parts", {"StoreN,PartNo,VendorNo,OnHand,OnOrder,C_OnHand,OrderLimit", "1,P1,V1,20,3,7.6,2", "1,P2,V1,5,,6.5,",
                       "2,P1,V2,4,,,", "2,P3,V2,9,-2,7.4,"}},
            {"Customer", {"CustNo,Company", "1,Zed Trading"}},
            {"Employee", {"EmpNo,LastName,FirstName,HireDate", "7,Haddad,Rana,2001-05-01"}},
        };
        for (auto const& m : masters) {
            // The one m.csv path is reused for every table, written again just before its import.
            QString const file = orbalt::test::writeText(place->dirPath(QStringLiteral("m.csv")), m.rows.join(u'\n') + u'\n');
            ASSERT_EQ(run(QStringLiteral("stock import --company 1 --year 2004 --table %1 %2").arg(QString::fromLatin1(m.table), file)), 0)
                << m.table << ": " << err.join(u'\n').toStdString();
        }
    }

    // Runs the command inside this process with the data root put first, collecting its lines into
    // `out` and `err`. Both prompt callbacks answer with an empty string. The line is split on
    // spaces, so no argument can hold one.
    int run(QString const& line)
    {
        out.clear();
        err.clear();
        orbalt::admin::Io io{[this](QString const& l) { out << l; }, [this](QString const& l) { err << l; },
                             [](QString const&) { return QString(); }, [] { return QString(); }};
        return orbalt::admin::run(QStringList{QStringLiteral("--data-root"), root()} + line.split(u' ', Qt::SkipEmptyParts), io);
    }

    // Given whole to the child program, not split from a line.
    QStringList closeArgs() const
    {
        return {QStringLiteral("--data-root"), root(), QStringLiteral("stock"), QStringLiteral("close"),
                QStringLiteral("--company"), QStringLiteral("1"), QStringLiteral("--year"), QStringLiteral("2004")};
    }
    // Runs the close as a separate program, the same way killInChildAt starts it, so uninterrupted
    // runs and killed runs go through the same executable.
    int closeInChild() { return orbalt::test::runCli(closeArgs(), out, err); }
    // Starts the close with ORBALT_STOCK_CLOSING_PAUSE_AT set to `point` and kills it there,
    // leaving whatever that step had written.
    void killInChildAt(QString const& point)
    {
        orbalt::test::killCliAt(closeArgs(), QStringLiteral("ORBALT_STOCK_CLOSING_PAUSE_AT"), point);
    }

    // What a transfer leaves: the year rows (and the one opened last), every carried table of
    // 2005 row by row, and its stock rows as the command line exports them.
    QString result()
    {
        orbalt::db::Session session;
        session.addPassword(QStringLiteral("7593"));
        orbalt::store::Store st(orbalt::store::Settings(root()), session);
        QString text;
        auto dump = [&](orbalt::db::Database& db, QString const& table) {
            // Ordering by the first three columns makes two dumps of equal data give equal text
            // whatever order the engine returns rows in.
            QSqlQuery q = db.exec(QStringLiteral("SELECT * FROM %1 ORDER BY 1, 2, 3").arg(db.quote(table)));
            text += table + u'\n';
            while (orbalt::db::nextRow(q)) {
                for (int c = 0; c < q.record().count(); ++c)
                    text += q.value(c).toString() + u'|';
                text += u'\n';
            }
        };
        dump(st.master(), QStringLiteral("AliasData"));
        // Before any transfer only AliasData is dumped, so the refusal test compares just the year
        // list.
        if (st.years(1).size() > 1) {
            auto next = st.openYear(1, QStringLiteral("2005"));
            for (QString const t : {"Employee", "MItems", "Parts", "Vendors", "StoreData", "VList", "Customer", "Orders", "Items"})
                dump(*next, t);
            // This run replaces `out` and `err`, so a caller must read them before calling
            // result().
            EXPECT_EQ(run(QStringLiteral("stock rows --company 1 --year 2005")), 0) << err.join(u'\n').toStdString();
            text += out.join(u'\n');
        }
        return text;
    }
};

TEST_P(StockClosingCli, AKilledTransferRunAgainEndsAsOneNeverInterrupted)
{
    ASSERT_EQ(closeInChild(), 0) << err.join(u'\n').toStdString();
    // A full transfer prints seven "Carried …" lines.
    EXPECT_EQ(out.filter(QStringLiteral("Carried ")).size(), 7);
    EXPECT_TRUE(out.contains(QStringLiteral("13 rows carried into 2005 (created); 4 stock rows start with their counted quantity")))
        << out.join(u'\n').toStdString();
    EXPECT_EQ(out.last(), "Please run Orbalt data Maintenance|Regenerate Data Indexes and restart your program");
    // The uninterrupted run's dump is the reference that each killed-and-rerun pass must equal
    // exactly.
    QString const expected = result();
    // Each carried row takes its counted C_OnHand, rounded, as both InitQ and OnHand, and C_OnHand
    // comes out empty: 7.6 gives 8, 6.5 gives 6, 7.4 gives 7 and an empty count gives 0. OnOrder
    // and OrderLimit carry over unchanged.
    for (char const* row : {"1,P1,V1,8,8,3,,2,", "1,P2,V1,6,6,,,,", "2,P1,V2,0,0,,,,", "2,P3,V2,7,7,-2,,,"})
        EXPECT_TRUE(expected.contains(QLatin1String(row))) << row << "\n" << expected.toStdString();

    // Each pass removes 2005, kills a close at one pause point, then runs the close to its end.
    // The end must match the reference whatever the killed run left behind.
    for (QString const point : {"year created", "tables carried", "opening quantities set", "next year written"}) {
        SCOPED_TRACE(point.toStdString());
        // Deleting 2005 returns the store to its state before any transfer, so each pause point
        // starts from the same place.
        ASSERT_EQ(run(QStringLiteral("year delete --company 1 --year 2005")), 0) << err.join(u'\n').toStdString();
        killInChildAt(point);
        ASSERT_EQ(closeInChild(), 0) << err.join(u'\n').toStdString();
        EXPECT_EQ(result(), expected);
    }
    // Run again on a transferred year: the same end.
    ASSERT_EQ(closeInChild(), 0) << err.join(u'\n').toStdString();
    // A close on a year whose successor already exists reuses that year instead of failing, and
    // the dump stays equal to the reference.
    EXPECT_TRUE(out.join(u'\n').contains(QStringLiteral("(existing year reused)")));
    EXPECT_EQ(result(), expected);
}

TEST_P(StockClosingCli, RefusalsAreOneLineWithNothingChanged)
{
    // No close has run yet, so this dump is AliasData alone.
    QString const before = result();
    // The returned bytes are the new read-only user's password, set as ORBALT_PASSWORD in the last
    // case.
    QByteArray const readOnly = orbalt::test::addReadOnlyUser(root());
    struct Case {
        QString line;
        QByteArray password;
        char const* message;
    };
    Case const cases[] = {
        {QStringLiteral("stock close --company 1 --year 2003"), "7593", "company 1 has no year 2003"},
        {QStringLiteral("stock close --company 2 --year 2004"), "7593", "company 2 has no year 2004"},
        {QStringLiteral("stock close --company 1 --year 2004"), readOnly, "this password has read-only rights: nothing was changed"},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.line.toStdString());
        qputenv("ORBALT_PASSWORD", c.password);
        // Each refusal exits with 2 and writes exactly one error line.
        EXPECT_EQ(run(c.line), 2);
        EXPECT_EQ(err, QStringList{QString::fromLatin1(c.message)});
    }
    // Restores the full-rights password for the year close below.
    qputenv("ORBALT_PASSWORD", "7593");
    EXPECT_EQ(result(), before);

    // A year closed read-only by the accounting closing.
    ASSERT_EQ(run(QStringLiteral("year close --company 1 --year 2004")), 0) << err.join(u'\n').toStdString();
    // The accounting close is run twice on the same year, and the second run must also exit 0
    // before the stock close is tried.
    ASSERT_EQ(run(QStringLiteral("year close --company 1 --year 2004")), 0) << err.join(u'\n').toStdString();
    QString const closed = result();
    // With 2004 closed read-only, the stock close refuses, and the dump stays as the accounting
    // close left it.
    EXPECT_EQ(run(QStringLiteral("stock close --company 1 --year 2004")), 2);
    EXPECT_EQ(err, QStringList{"Year 2004 of company 1 is closed read-only: its stock cannot be transferred; nothing was changed"});
    EXPECT_EQ(result(), closed);
}

// Runs every test once for each engine that engines() lists, named by engineName.
INSTANTIATE_TEST_SUITE_P(Engines, StockClosingCli, orbalt::test::engines(), orbalt::test::engineName);

} // namespace
